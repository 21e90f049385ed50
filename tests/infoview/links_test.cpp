#include "comm/connection/server_sites.h"
#include "comm/request_head.h"
#include "datastore/info/info_files.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/out_data.h"
#include "infoview/html/html_views.h"
#include "infoview/html/page_command.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/pellum_library.h"
#include "infoview/links/link_spec.h"
#include "infoview/web/web_links.h"
#include "infoview/web/web_settings.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/fake_quote_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

TEST(PageCommands, TheKindAndTheStockOfALinkOpenAPage)
{
    const TempHome home;
    const SampleMarkets markets;
    struct Case {
        QString url;
        std::optional<QString> command;
    };
    const Case cases[] = {
        {"http://news.example/page.htm?36;600000", "36;600000"},
        {"http://news.example/36;600000", "36;600000"},
        {"http://news.example/list.php?catid=36", std::nullopt},
        {"http://news.example/a.htm?105;600000;0", "105;600000;0"},
        {"http://news.example/a.htm?x=1;2", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PageCommandOfUrl(QUrl(test.url)), test.command) << test.url.toStdString();

    const std::optional<PageParam> chart = ParsePageCommand("36;600000");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->kind, PageKind(36));
    EXPECT_EQ(chart->stock, M::kPufa);
    const std::optional<PageParam> report = ParsePageCommand("130;沪深A股");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetKeyText(), "沪深A股");
    // A kind that pages may not open, and a stock that the table does not know, open nothing.
    EXPECT_FALSE(ParsePageCommand("200;600000"));
    EXPECT_FALSE(ParsePageCommand("36;688999"));
    EXPECT_FALSE(ParsePageCommand("36;"));
}

TEST(PageCommands, OnlyTheWebIsFollowed)
{
    EXPECT_TRUE(IsWebAddress(QUrl("https://news.example/a")));
    EXPECT_TRUE(IsWebAddress(QUrl("HTTP://news.example/a")));
    EXPECT_FALSE(IsWebAddress(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(IsWebAddress(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(IsWebAddress(QUrl("http:///nohost")));
}

TEST(LinkSpecs, TheKindIsTheSecondFieldInAnyCase)
{
    const std::pair<QString, LinkKind> cases[] = {
        {"上证信息", LinkKind::TreeItem},  {"tool.sh;EXE", LinkKind::Program},  {"tool.sh;exe", LinkKind::Program},
        {"http://a;url", LinkKind::Url},   {"http://a;URLIE", LinkKind::UrlIe}, {"text;txt", LinkKind::Text},
        {"a;xiadan;b", LinkKind::Trading}, {"a;other", LinkKind::TreeItem},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(ParseLinkSpec(text).kind, kind) << text.toStdString();
}

TEST(LinkSpecs, TheAccountGoesOnlyToAConfiguredHostAndIsEncoded)
{
    const TempHome home;
    WriteProfileString("网站地址", "主站", "news.example");
    const QString filled = FillLinkPlaceholders("http://news.example/login?u=%%USER&p=%%PASSWORD&again=%%USER&c=%s",
                                                "张三&co", "p@ss word", "600000");
    EXPECT_EQ(filled, "http://news.example/login?u=%E5%BC%A0%E4%B8%89%26co&p=p%40ss%20word&again=%%USER&c=600000");
    // Another site gets no account at all.
    EXPECT_EQ(FillLinkPlaceholders("http://other.example/?u=%%USER&p=%%PASSWORD", "me", "secret", ""),
              "http://other.example/?u=&p=");
    // Without a stock on the page the code's mark stays.
    EXPECT_EQ(FillLinkPlaceholders("http://other.example/f10/%s.html", "", "", ""), "http://other.example/f10/%s.html");
}

TEST(LinkSpecs, TheAddressBarNeverShowsTheFilledPassword)
{
    const TempHome home;
    WriteProfileString("网站地址", "主站", "news.example");
    const QString inQuery =
        FillLinkPlaceholders("http://news.example/login?u=%%USER&p=%%PASSWORD", "trader", "k3y/9", "");
    EXPECT_EQ(inQuery, "http://news.example/login?u=trader&p=k3y%2F9");
    EXPECT_EQ(DisplayAddress(QUrl(inQuery)), "http://news.example/login?u=trader&p=******");
    const QString inPath = FillLinkPlaceholders("http://news.example/in/%%PASSWORD/go", "trader", "k3y/9", "");
    EXPECT_EQ(DisplayAddress(QUrl(inPath)), "http://news.example/in/******/go");
    EXPECT_EQ(DisplayAddress(QUrl("http://me:pw@other.example/a?b=1")), "http://other.example/a?b=1");
}

TEST(LinkSpecs, ProgramsComeOnlyFromTheProgramFolder)
{
    const TempHome home;
    const QString tool = home.WriteText("Tools/run.sh", "#!/bin/sh\n");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.WriteText("plain.txt", "not a program");
    EXPECT_EQ(ResolveProgramPath("Tools\\run.sh"), QFileInfo(tool).canonicalFilePath());
    EXPECT_FALSE(ResolveProgramPath("plain.txt"));
    EXPECT_FALSE(ResolveProgramPath("../../bin/sh"));
    EXPECT_FALSE(ResolveProgramPath("/bin/sh"));
    EXPECT_FALSE(ResolveProgramPath(""));
}

TEST(LinkSpecs, EntriesAreCountedOverTheSectionsWithValues)
{
    const TempHome home;
    const QString path =
        home.WriteText("Setting/InfoTree.ini", "[甲]\r\n上证信息=a\r\n空=\r\n深证信息=b\r\n[乙]\r\n财经信息=c;url\r\n");
    EXPECT_EQ(ReadIniLink(path, {}, 0), "a");
    EXPECT_EQ(ReadIniLink(path, {}, 1), "b");
    EXPECT_EQ(ReadIniLink(path, {}, 2), "c;url");
    EXPECT_EQ(ReadIniLink(path, {}, 3), "");
    EXPECT_EQ(ReadIniLink(path, "乙", 0), "c;url");
    EXPECT_EQ(ReadIniLink(path, {}, 0, "深证信息"), "b");

    // Over all sections, the section of the link found comes back with it.
    QString section = "old";
    EXPECT_EQ(LoadWebLinks("InfoTree.ini", 2, {}, &section), "c;url");
    EXPECT_EQ(section, "乙");
    EXPECT_EQ(LoadWebLinks("InfoTree.ini", 0, "深证信息", &section), "b");
    EXPECT_EQ(section, "甲");
    EXPECT_EQ(LoadWebLinks("InfoTree.ini", 0, "空", &section), "");
    EXPECT_EQ(section, "");
}

TEST(WebLinks, APageLiesOnItsHostOrNowhere)
{
    const TempHome home;
    const std::optional<WebLink> flow = FindWebLink(42017);
    ASSERT_TRUE(flow);
    EXPECT_EQ(BuildWebLinkAddress(*flow), "") << "no host, no address";
    WriteProfileString("网站地址", "主站", "http://news.example/");
    EXPECT_EQ(BuildWebLinkAddress(*flow), "http://news.example/capitalflow.php?pid=1&gegu=5");
    WriteProfileString("网站地址", "论坛", "forum.example");
    EXPECT_EQ(BuildWebLinkAddress(*FindWebLink(42301)), "http://forum.example/viewthread.php?stid=1");
    EXPECT_FALSE(FindWebLink(42300));
    EXPECT_FALSE(FindWebLink(42414));
}

TEST(WebLinks, TheResearchLinkIsSignedWithTheStamp)
{
    const TempHome home;
    const QDateTime now(QDate(2024, 1, 5), QTime(10, 5, 0));
    // The server's time counts while it is less than ten minutes old, or ahead of the clock.
    EXPECT_EQ(ReportStamp({.serverTime = now.addSecs(-599), .now = now}), "2024010509");
    EXPECT_EQ(ReportStamp({.serverTime = now.addSecs(-600), .now = now}), "2024010510");
    EXPECT_EQ(ReportStamp({.serverTime = now.addSecs(3600), .now = now}), "2024010511");
    EXPECT_EQ(ReportStamp({.now = now}), "2024010510");

    EXPECT_EQ(SubstituteReportCode("1A0001").size(), 6);
    EXPECT_NE(SubstituteReportCode("600000"), SubstituteReportCode("600001"));
    EXPECT_EQ(SubstituteReportCode("xyz"), "xyz");

    EXPECT_EQ(BuildResearchReportAddress("yjyc", "600000", {.clientId = "ABCDEFGHIJ", .now = now}), "");
    const QDateTime later(QDate(2024, 1, 5), QTime(10, 30, 0));
    WriteProfileString("网站地址", "报告页", "http://reports.example:8080");
    const QString address = BuildResearchReportAddress("yjyc", "600000", {.clientId = "ABCDEFGHIJ", .now = later});
    EXPECT_TRUE(address.startsWith("http://reports.example:8080/report/frame.aspx?type=yjyc&code=" +
                                   SubstituteReportCode("600000") + "&client_id=ABCDEFGHIJ&aCode="));
    const QString check = address.section("aCode=", 1);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(check).hasMatch()) << check.toStdString();
    EXPECT_EQ(check, ReportCheckValue("ABCDEFGHIJ", "2024010510"));
    EXPECT_NE(check, ReportCheckValue("ABCDEFGHIJ", "2024010511"));
}

TEST(WebLinks, TheResearchStartPageCarriesTheKeyOfTheSettings)
{
    const TempHome home;
    EXPECT_EQ(BuildResearchStartAddress(), "");
    WriteProfileString("网站地址", "研究报告1", "rsch.example");
    EXPECT_EQ(BuildResearchStartAddress(), "http://rsch.example/rsch/pyra.aspx?key=b19e07a4d36f28c5e0a7b4d9f1c3e6a2");
    WriteProfileString("研究报告", "访问密钥", "own key");
    EXPECT_EQ(BuildResearchStartAddress(), "http://rsch.example/rsch/pyra.aspx?key=own%20key");
}

TEST(WebSettings, AValueFillsATemplateLiterally)
{
    EXPECT_EQ(FillAddressTemplate("http://a/%s.html?x=%s", "6&0?"), "http://a/6%260%3F.html?x=6%260%3F");
    EXPECT_EQ(FillAddressTemplate("", "600000"), "");
}

} // namespace
} // namespace kav

#include "infoview/info/info_tools.h"

namespace kav {
namespace {

TEST(InfoTools, AnAttachmentIsKeptUnderItsExtension)
{
    QString opened;
    SetAttachmentOpener([&](const QString& file) { opened = file; });
    const QString path = SaveTempFileAndOpen("正文", "../txt");
    SetAttachmentOpener({});
    EXPECT_EQ(opened, path);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("attach"));
    EXPECT_TRUE(path.endsWith("..txt") || path.endsWith(".txt"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QFile::remove(path);
}

} // namespace
} // namespace kav

#include <QProcess>

namespace kav {
namespace {

TEST(Programs, OnlyTheSameExecutableCountsAsRunning)
{
    const TempHome home;
    const QString sleeper = home.Path("sleep");
    ASSERT_TRUE(QFile::copy("/bin/sleep", sleeper));
    const QString other = home.Path("sleepwalker");
    ASSERT_TRUE(QFile::copy("/bin/sleep", other));
    QProcess running;
    running.start(sleeper, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_EQ(RunExternalProgram(sleeper, {"30"}, home.Path()), kProgramAlreadyRunning);
    // Its name is part of this path, but this is another program: it starts.
    const int started = RunExternalProgram(other, {"0"}, home.Path());
    EXPECT_GT(started, 32);
    EXPECT_NE(started, kProgramAlreadyRunning);
    EXPECT_EQ(RunExternalProgram({}, {}, {}), 0);
    EXPECT_EQ(RunExternalProgram(home.Path("outside.dll"), {}, {}), 0);
    running.kill();
    running.waitForFinished();
}

// A library of the program answers a link with parameters and a numbered kind through GetOutData; it loads once.
TEST(Programs, AnOutsideLibraryGetsTheParametersWithTheNumberOfTheKind)
{
    OutDllMap libraries;
    OutDataDll* library = GetOrLoadOutDll(libraries, "Plugins\\KavTestOutData.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetOrLoadOutDll(libraries, "Plugins\\KavTestOutData.dll"), library);
    EXPECT_EQ(GetOrLoadOutDll(libraries, "NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(libraries.size(), 2U);
    ReleaseOutDlls(libraries);
    EXPECT_TRUE(libraries.empty());

    const Result<Module> module = Module::Load("KavTestOutData");
    ASSERT_TRUE(module);
    const auto calls = module->Find<int()>("TestOutDataCalls");
    ASSERT_NE(calls, nullptr);
    const int before = calls();
    // "12 ab": 2 * 10 + 5.
    EXPECT_EQ(RunExternalProgram("KavTestOutData.dll", {"12", "ab"}, {}, "2"), 25);
    EXPECT_EQ(RunExternalProgram("KavTestOutData.DLL", {"x"}, {}, "257"), 2571);
    // Without parameters, or with a kind that is no number, the library is not asked.
    EXPECT_EQ(RunExternalProgram("KavTestOutData.dll", {}, {}, "2"), 0);
    EXPECT_EQ(RunExternalProgram("KavTestOutData.dll", {"x"}, {}, "交易"), 0);
    EXPECT_EQ(calls() - before, 2);
    EXPECT_EQ(RunExternalProgram("NoSuchLibrary.dll", {"x"}, {}, "2"), 0);
    ReleaseOutDlls(ProgramOutDlls());
}

// The container library is bound once; its window is what the library gives, and a failing call gives none.
TEST(Programs, TheBusinessContainerIsBoundOnceAndGivesItsWindow)
{
    EXPECT_EQ(PellumLibrary::GetContainerWindow(5), 0U);
    EXPECT_FALSE(PellumLibrary::Bind("NoSuchContainer.dll"));
    ASSERT_TRUE(PellumLibrary::Bind("KavTestPellum.dll"));
    EXPECT_TRUE(PellumLibrary::Bind("NoSuchContainer.dll")) << "a bound library stays bound";
    EXPECT_EQ(PellumLibrary::GetContainerWindow(5), 1005U);
    EXPECT_EQ(PellumLibrary::ContainerWindow(), 1005U);
    EXPECT_EQ(PellumLibrary::GetContainerWindow(-1), 0U);
    EXPECT_EQ(PellumLibrary::ContainerWindow(), 0U);
}

TEST(AttachLinks, TheLinkNamesTheAddressTheFileAndItsKind)
{
    const std::optional<AttachLink> link = ParseAttachLink("http://files.example/r.pdf&QXINFOQXURL&年报&2");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, QUrl("http://files.example/r.pdf"));
    EXPECT_EQ(link->name, "年报");
    EXPECT_EQ(link->Extension(), ".PDF");
    for (const char* refused :
         {"http://files.example/r.pdf", "http://a/r&QXINFOQXURL&年报", "http://a/r&QXINFOQXURL&&2",
          "http://a/r&QXINFOQXURL&年报&5", "http://a/r&QXINFOQXURL&年报&-1", "http://a/r&QXINFOQXURL&年报&x"})
        EXPECT_FALSE(ParseAttachLink(refused)) << refused;
    EXPECT_EQ(ParseAttachLink("http://a/r?id=7&QXINFOQXURL&表&4")->url, QUrl("http://a/r?id=7"));
    EXPECT_EQ(ParseAttachLink("URL: http://a/r?id=7&QXINFOQXURL&表&4")->url, QUrl("http://a/r?id=7"));
}

TEST(InfoAttachLinks, TheNameMustBeOneFileAndTheKindOneOfTheFive)
{
    const std::pair<const char*, const char*> accepted[] = {
        {"QXINFOATTATCH&年报&2", "年报.PDF"},
        {"附件&QXINFOATTATCH&&说明&0&x", "说明.TXT"},
        {"QXINFOATTATCH&table.xls&4", "table.xls"},
        {"QXINFOATTATCH&a.doc&1", "a.doc.HTM"},
    };
    for (const auto& [text, fileName] : accepted) {
        const std::optional<InfoAttachLink> link = ParseInfoAttachLink(text);
        ASSERT_TRUE(link) << text;
        EXPECT_EQ(link->FileName(), fileName) << text;
    }
    for (const char* refused :
         {"年报&2", "QXINFOATTATCH&年报", "QXINFOATTATCH&年报&5", "QXINFOATTATCH&年报&-1", "QXINFOATTATCH&年报&x",
          "QXINFOATTATCH&../a&2", "QXINFOATTATCH&a/b&2", "QXINFOATTATCH&a\\b&2", "QXINFOATTATCH&..&2",
          "QXINFOATTATCH&c:x&2", "QXINFOATTATCH& &2"})
        EXPECT_FALSE(ParseInfoAttachLink(refused)) << refused;
    // Without an opener a link still counts as one, and opens nothing.
    EXPECT_TRUE(OpenInfoAttachLink("QXINFOATTATCH&年报&2", {}));
    EXPECT_FALSE(OpenInfoAttachLink("http://a/r.pdf&QXINFOQXURL&年报&2", {}));
}

TEST(ReservationLinks, TheNumberAfterTheMarkerChoosesTheItem)
{
    std::vector<int> opened;
    const ScopedHook hook(SetReservationOpener, ReservationOpener([&](int number) { opened.push_back(number); }));
    EXPECT_TRUE(OpenReservationLink("http://info.example/item.htm?a=1&QXINFORESERVATION&12"));
    EXPECT_TRUE(OpenReservationLink("QXINFORESERVATION&&7&x"));
    // Without the number's piece nothing opens, but the link is not followed either.
    EXPECT_TRUE(OpenReservationLink("http://info.example/QXINFORESERVATION&"));
    EXPECT_FALSE(OpenReservationLink("http://info.example/item.htm?id=12"));
    EXPECT_EQ(opened, (std::vector<int>{12, 7}));
    EXPECT_EQ(ParseReservationLink("QXINFORESERVATION&abc"), 0);
    EXPECT_FALSE(ParseReservationLink("QXINFORESERVATION"));
}

// A pushed item asks for the special information of its entry on a connection of its own window; of the answer,
// which repeats the request, the items that name the stock's code are handed on, and the window goes.
TEST(SpecialInfo, TheItemsOfThePushedEntryThatNameTheStockAreOpened)
{
    const TempHome home;
    home.WriteText("Setting/InfoTree.ini", "[_系统信息_]\r\n公告=公告\\公告;公告\\%s\r\n");
    FakeQuoteServer server;
    // Every kind of connection goes to the test's server.
    for (const KindInfo& kind : kKindInfos) {
        const QString name = QString(kind.word) + "本机";
        ASSERT_TRUE(CServerSiteList::WriteServerEntry({name, "127.0.0.1", server.Port()}));
        ASSERT_TRUE(CServerSiteList::SaveServer(name, kind.kind));
    }
    const auto answer = [](const QByteArray& request, int requestIdStep, std::initializer_list<const char*> titles) {
        ByteReader in(request);
        RequestHead head = RequestHead::Read(in);
        head.stock = M::kPufa;
        head.requestId = quint8(head.requestId + requestIdStep);
        ByteWriter items;
        for (const char* title : titles)
            InfoTitleRecord{.date = 20250805, .title = title}.Write(items);
        return BuildInfoAnswer(head, {*ParseInfoRequest(request), items.Data()});
    };
    EXPECT_EQ(CZubReplaceText::GetFromWeb("没有的", "_系统信息_", {}), nullptr);
    std::optional<std::vector<InfoIndexRecord>> opened;
    const auto open = [&] {
        return QPointer<CDlgDownloadAttachFile>(CZubReplaceText::GetFromWeb(
            "公告", "_系统信息_", [&](std::vector<InfoIndexRecord> items) { opened = items; }));
    };
    // An answer under another request id closes the window and opens nothing.
    server.reply = [&](const QByteArray& request) { return answer(request, 1, {"600000 别的请求"}); };
    QPointer<CDlgDownloadAttachFile> window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(WaitFor([&] { return !window; }));
    EXPECT_FALSE(opened);
    ASSERT_EQ(server.received.size(), 1);

    server.reply = [&](const QByteArray& request) {
        return answer(request, 0, {"600000 分红公告", "600004 停牌公告", "浦发 600000 年报"});
    };
    window = open();
    ASSERT_TRUE(WaitFor([&] { return server.received.size() == 2; })) << "the request goes once the link is up";
    const std::optional<InfoRequest> asked = ParseInfoRequest(server.received.back());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->provider.key, "公告");
    ASSERT_TRUE(WaitFor([&] { return opened.has_value(); }));
    ASSERT_EQ(opened->size(), 2U);
    EXPECT_EQ(opened->front().item.title, "600000 分红公告");
    EXPECT_EQ(opened->back().item.title, "浦发 600000 年报");
    EXPECT_EQ(opened->front().stock, M::kPufa);
    EXPECT_TRUE(WaitFor([&] { return !window; })) << "the window closes after the answer";
}

} // namespace
} // namespace kav
