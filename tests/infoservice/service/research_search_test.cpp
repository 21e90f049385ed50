/*
 * Tests the research search from its text helpers up to its windows. The plain tests feed a
 * comma-separated list to BuildResultTable and compare the rows cut out of the result. The window
 * tests run against a sample service on a local port: a search fetches the list, writes the page
 * into the settings folder and hands its path to an opener that the fixture replaces with a
 * recorder. The last two tests follow a report link into the download window. The user state and
 * the attachment opener are shared beyond a single test, so they are put back afterwards.
 */
#include "comm/dispatch/server_files.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "infoservice/service/info_user_state.h"
#include "infoservice/service/research_search.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/info_tools.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/research_service.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace kav {
namespace {

/// Templates that show the structure plainly.
const ResearchStyle kStyle{.page = "<p>@@@TITLE@@@</p>@@@CODE@@@",
                           .table = "<t>@@@CODE@@@</t>",
                           .row = "<r @@@CLASS@@@>@@@CODE@@@</r>",
                           .titleCell = "[h:@@@CODE@@@]",
                           .textCell = "[@@@CODE@@@]",
                           .linkCell = "[a:@@@HREFADDRESS@@@|@@@CODE@@@]"};

// The [WJ] slot takes the percent-encoded report id: R1 gives wjs=R1, and "a&b c" gives
// wjs=a%26b%20c.
constexpr char kReportUrl[] = "http://r.example/RSCH/Report.aspx?wjs=[WJ]";

// The status stays empty unless the builder reports one, so a test can tell a refused list from a
// built table.
struct Built {
    QString table;
    QString status;
};

Built Build(const QString& list)
{
    Built built;
    built.table = BuildResultTable(list, kReportUrl, kStyle, [&](const QString& text) { built.status = text; });
    return built;
}

/// The body rows of a table, without the header row.
QStringList Rows(const QString& table)
{
    // The lookahead splits in front of each "<r " without consuming it, so every piece keeps its
    // own opening tag. The empty piece before the first row is skipped.
    QStringList out;
    for (const QString& line : table.split(QRegularExpression("(?=<r )"), Qt::SkipEmptyParts))
        out.push_back(line.trimmed());
    // removeFirst needs a non-empty list, and a refused list gives an empty table.
    if (!out.isEmpty())
        out.removeFirst();
    return out;
}

TEST(ResearchSearch, SplitByTokenKeepsEmptyPiecesAndTreatsTheTextAsEndingWithTheToken)
{
    // A text that already ends with the token gets no extra piece: "a,,b," gives a, an empty piece
    // and b. A text without the token, such as "ab", gives no piece at all rather than itself.
    const struct {
        const char* text;
        const char* token;
        QStringList pieces;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b,", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {",", ",", {}},
        {"ab", ",", {}},
        {"", ",", {}},
        {"x\"y\"z", "\"", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        // The stale entry proves that the list is emptied first, also when no piece is found.
        QStringList pieces{"stale"};
        EXPECT_EQ(SplitByToken(c.text, c.token, pieces), c.pieces.size()) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(ResearchSearch, TemplatesFillInOnePassAndSectionsNeedTheirEnd)
{
    // The value put in for @@@CODE@@@ is itself a slot name and must survive. Filling the slots
    // one after another would turn it into lb5 as well.
    EXPECT_EQ(FillTemplate("<@@@CODE@@@|@@@CLASS@@@>", {{"@@@CODE@@@", "@@@CLASS@@@"}, {"@@@CLASS@@@", "lb5"}}),
              "<@@@CLASS@@@|lb5>");
    EXPECT_EQ(ReplaceToken("", "x", "y"), "");
    // An empty token matches nothing and leaves the text as it was.
    EXPECT_EQ(ReplaceToken("axa", "", "y"), "axa");
    EXPECT_EQ(ReplaceToken("axa", "x", "yy"), "ayya");

    const TempHome home;
    // [TWO] has no end of its own, which lets the reader run on into [THREE].
    const QString path = home.Write("Setting/Style_HTML.dat", "[ONE]first[END]\r\n[TWO]second\r\n[THREE]x[END]");
    EXPECT_EQ(ReadStyleSection("[ONE]", path), "first");
    // The section runs to the next end, wherever it is.
    EXPECT_EQ(ReadStyleSection("[TWO]", path), "second\r\n[THREE]x");
    // A missing section and a missing file both read as empty text, not as an error.
    EXPECT_EQ(ReadStyleSection("[FOUR]", path), "");
    EXPECT_EQ(ReadStyleSection("[ONE]", home.Path("Setting/none.dat")), "");
    // Without a path the file of the settings folder is read.
    EXPECT_EQ(ReadStyleSection("[ONE]"), "first");
    // The file is written anew under the same name, so this also shows that a section is read from
    // the disk again and not from an earlier call.
    home.Write("Setting/Style_HTML.dat", "[ONE]open");
    EXPECT_EQ(ReadStyleSection("[ONE]"), "");
}

TEST(ResearchSearch, ListsWithoutTheNeededColumnsGiveNoTable)
{
    // In order: no text, a header without records, three columns, three names spread over five
    // fields, no WJ column and no BT column. Each must give the same status text and no table.
    for (const char* list : {"", "BT,WJ,CODE,JC\r\n", "BT,WJ,CODE\r\nt,1,600000\r\n", "BT,,WJ,,CODE\r\nt,,1,,6\r\n",
                             "BBRQ,BT,CODE,JC\r\n2026,t,600000,浦发\r\n", "BBRQ,WJ,CODE,JC\r\n2026,1,600000,x\r\n"}) {
        const Built built = Build(list);
        EXPECT_EQ(built.table, "") << list;
        EXPECT_EQ(built.status, "没有相应的标题数据！") << list;
    }
}

TEST(ResearchSearch, RowsAlternateAndTitlesLinkToTheirReports)
{
    // The header names are matched without regard to case or surrounding blanks: " bbrq " and "cc"
    // still find their columns. WJ and LX only feed the link, and EXTRA is not shown. The blank
    // line between the records must neither make a row nor use up a row class.
    const Built built = Build(" bbrq , BT,cc,ZZ,PJ,CODE,JC,WZWJ,WJ,LX,EXTRA\r\n"
                              "2026-12-28,增长稳健,申明,王立,买入,600000,浦发银行,att,R1,2,x\r\n"
                              "\r\n"
                              "2026-12-27,估值,东岳,李青,增持,000001,平安银行,,R2,,x\r\n"
                              "2026-12-26,第三篇,北辰,赵明,中性,000002,万科A,,R3,4,x\r\n");
    const QStringList rows = Rows(built.table);
    ASSERT_EQ(rows.size(), 3) << built.table.toStdString();
    // The header row keeps its class slot unfilled; only the body rows get lb5 and lb6 in turn.
    EXPECT_TRUE(
        built.table.startsWith("<r @@@CLASS@@@>[h:日期][h:标题][h:出处][h:作者][h:评级][h:代码][h:名称][h:附件]</r>"))
        << built.table.toStdString();
    EXPECT_TRUE(rows[0].startsWith("<r lb5>"));
    EXPECT_TRUE(rows[1].startsWith("<r lb6>"));
    EXPECT_TRUE(rows[2].startsWith("<r lb5>"));
    // The link is the report address followed by QXINFOQXURL, the id and the kind, joined by "&",
    // which the table escapes to "&amp;". The WZWJ value "att" does not appear: its cell is empty.
    EXPECT_EQ(rows[0], "<r lb5>[2026-12-28]\r\n"
                       "[a:http://r.example/RSCH/Report.aspx?wjs=R1&amp;QXINFOQXURL&amp;R1&amp;2|增长稳健]\r\n"
                       "[申明]\r\n[王立]\r\n[买入]\r\n[600000]\r\n[浦发银行]\r\n[]\r\n</r>");
    // Without a kind the report is a text.
    EXPECT_TRUE(rows[1].contains("wjs=R2&amp;QXINFOQXURL&amp;R2&amp;0|估值]"));
    EXPECT_TRUE(rows[2].contains("R3&amp;4|第三篇]"));
}

TEST(ResearchSearch, QuotedTitlesKeepTheirCommasAndQuotes)
{
    // Six columns, with the kind last. A record of five values is still complete, so the record
    // ending in "a,b" gets an empty LX and its link ends in kind 0.
    const QString head = "BBRQ,BT,CC,ZZ,WJ,LX\r\n";
    // The cells field holds what is expected between the row tags; an empty string means that the
    // record makes no row. Doubled quotes inside a quoted title stay doubled, each escaped to
    // &quot;.
    const struct {
        const char* record;
        const char* cells;
    } cases[] = {
        {"2026,\"营收增长，利润超预期, 维持\",申明,王立,R1,2",
         "[2026]\r\n[a:http://r.example/RSCH/Report.aspx?wjs=R1&amp;QXINFOQXURL&amp;R1&amp;2|营收增长，利润超预期, "
         "维持]\r\n[申明]\r\n[王立]\r\n"},
        {"2026,\"产能\"\"翻番\"\"在即\",北辰,赵明,R4,0",
         "[2026]\r\n[a:http://r.example/RSCH/Report.aspx?wjs=R4&amp;QXINFOQXURL&amp;R4&amp;0|产能&quot;&quot;翻番&quot;"
         "&quot;在即]\r\n[北辰]\r\n[赵明]\r\n"},
        // Markup in a value is shown as text.
        {"2026,<b>推荐</b>,a&b,x,R5,1", "[2026]\r\n[a:http://r.example/RSCH/"
                                        "Report.aspx?wjs=R5&amp;QXINFOQXURL&amp;R5&amp;1|&lt;b&gt;推荐&lt;/b&gt;]\r\n"
                                        "[a&amp;b]\r\n[x]\r\n"},
        // A quote that closes the record does not make a quoted part: its comma splits.
        {"2026,t,src,\"a,b\"",
         "[2026]\r\n[a:http://r.example/RSCH/Report.aspx?wjs=b%22&amp;QXINFOQXURL&amp;b%22&amp;0|t]"
         "\r\n[src]\r\n[&quot;a]\r\n"},
        // A title without a report is a plain cell.
        {"2026,无链接,src,x,,1", "[2026]\r\n[无链接]\r\n[src]\r\n[x]\r\n"},
        // A record without a title makes no row.
        {"2026,,src,x,R9,1", ""},
        // An id in the link is encoded.
        {"2026,t,s,x,a&b c,1",
         "[2026]\r\n[a:http://r.example/RSCH/Report.aspx?wjs=a%26b%20c&amp;QXINFOQXURL&amp;a%26b%20c&amp;1|t]\r\n[s]"
         "\r\n[x]\r\n"},
    };
    for (const auto& c : cases) {
        const QStringList rows = Rows(Build(head + c.record + "\r\n").table);
        // The cells contain percent codes such as %26. They are put in as the argument and not as
        // the pattern, so arg() does not take them for place markers.
        const QString expected = *c.cells ? QString("<r lb5>%1</r>").arg(c.cells) : QString();
        // value(0) gives an empty string when there is no row, which is just what a record without
        // a title expects.
        EXPECT_EQ(rows.value(0), expected) << c.record;
    }
}

TEST(ResearchSearch, AQuotedReportIdBeforeTheTitleIsTakenWithoutItsQuotes)
{
    // The id comes first here, so its quotes are met before those of the title. Without an LX
    // column the kind in the link is 0.
    const QStringList rows = Rows(Build("WJ,BT,CC,ZZ\r\n\"R7\",\"甲, 乙\",src,x\r\n").table);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], "<r lb5>[a:http://r.example/RSCH/Report.aspx?wjs=R7&amp;QXINFOQXURL&amp;R7&amp;0|甲, 乙]\r\n"
                       "[src]\r\n[x]\r\n</r>");
}

TEST(ResearchSearch, ShortRecordsGoOnInTheNextLine)
{
    // Five columns, so a record is complete with four or five values and goes on in the next line
    // with fewer.
    const QString head = "BBRQ,BT,CC,ZZ,WJ\r\n";
    // One value missing: complete, its last column empty.
    QStringList rows = Rows(Build(head + "2026,甲,src,x\r\n2025,乙,s2,y,R2\r\n").table);
    ASSERT_EQ(rows.size(), 2);
    // The missing value is the report id, so the title is a plain cell without a link.
    EXPECT_EQ(rows[0], "<r lb5>[2026]\r\n[甲]\r\n[src]\r\n[x]\r\n</r>");
    // Two missing: joined with the next line without a separator.
    rows = Rows(Build(head + "2026,甲,sr\r\nc,x,R1\r\n").table);
    // "2026,甲,sr" has three values; with "c,x,R1" directly behind it the text becomes
    // "2026,甲,src,x,R1", which has five.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains("[src]\r\n[x]")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains("wjs=R1"));
    // Joined into too many values: the last line stands alone, the lines before it go.
    rows = Rows(Build(head + "2026,甲\r\n2025,乙,s,y,R2,extra\r\n2024,丙,s3,z,R3\r\n").table);
    // "2026,甲" joined with the six values of the next line gives seven, too many for five columns.
    // The first line is dropped and the second is taken alone, its extra value ignored. The 2024
    // record is then the second row and gets lb6.
    ASSERT_EQ(rows.size(), 2) << rows.join("|").toStdString();
    EXPECT_TRUE(rows[0].contains("|乙]"));
    EXPECT_TRUE(rows[1].startsWith("<r lb6>[2024]"));
}

TEST(ResearchSearch, AStopEndsTheTable)
{
    // The list has a title, an id and four columns, so only the stop callback can be what leaves
    // the result empty. The status callback is empty here.
    EXPECT_EQ(BuildResultTable("BT,WJ,CC,ZZ\r\nt,1,c,z\r\n", kReportUrl, kStyle, {}, [] { return true; }), "");
}

/// A search window against the sample service, with the page opener of a test.
class ResearchWindow : public ::testing::Test {
protected:
    // The service must listen before its port can go into the base address, and the state is saved
    // before the first change to it.
    void SetUp() override
    {
        ASSERT_TRUE(InstallDefaultFiles());
        ASSERT_TRUE(service.Listen());
        state = GetInfoUserState();
        GetInfoUserState().researchBase = QString("http://127.0.0.1:%1").arg(service.Port());
        // This limit reaches the service as topcount=3. A stock limit of 0 means no limit: both
        // stocks are asked for.
        GetInfoUserState().researchReportLimit = 3;
        GetInfoUserState().researchStockLimit = 0;
        stocks[0].stockCode = StockCode(0x1101, "600000");
        stocks[1].stockCode = StockCode(0x1201, "000001");
    }
    // GetInfoUserState gives one shared object. Without this the next test would start with the
    // address of a service that is gone.
    void TearDown() override { GetInfoUserState() = state; }

    // Declared first, so it is destroyed last, after the service and the opener hook.
    const TempHome home;
    ResearchService service;
    InfoUserState state;
    // The tests pass the addresses of these records to the windows; the fixture owns them for the
    // whole test.
    StockRecord stocks[2];
    QStringList opened;
    // Records the path instead of showing the page, and reports success. The lambda writes to
    // opened, which is declared before it and so outlives it.
    ScopedHook<CZubStockYjbg::PageOpener> opener{&CZubStockYjbg::SetPageOpener, [this](const QString& path) {
                                                     opened.push_back(path);
                                                     return true;
                                                 }};
};

TEST_F(ResearchWindow, ASearchWritesThePageShowsItAndCloses)
{
    // The window deletes itself once the search is done, so it is held by a QPointer and its end
    // is seen as null.
    QPointer<CZubStockYjbg> window = OpenResearchWindow(nullptr, true);
    ASSERT_TRUE(window);
    // With false the call returns the window that is already there; with true it makes a new one.
    EXPECT_EQ(OpenResearchWindow(nullptr, false), window.data());
    // The null entry is passed over: the code list holds two codes, each followed by a comma. The
    // request below carries them without the last comma.
    window->SetStocksAndStart({&stocks[0], nullptr, &stocks[1]});
    EXPECT_EQ(window->GetCodeList(), "600000,000001,");
    EXPECT_EQ(window->StartButton()->text(), "停止");
    ASSERT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(service.Requests().value(0), "GET /RSCH/ListByCodes.aspx?codes=600000,000001&topcount=3");
    EXPECT_EQ(opened[0], GetSettingFile("SearChHtml.html"));
    const QString page = QString::fromUtf8(home.Read("Setting/SearChHtml.html"));
    EXPECT_TRUE(page.contains("<title>研报检索</title>"));
    EXPECT_TRUE(page.contains("<tr class=\"lb5\">"));
    EXPECT_TRUE(page.contains("<tr class=\"lb6\">"));
    EXPECT_TRUE(page.contains(">季报点评：营收增长, 利润超预期</a>")) << page.toStdString();
    EXPECT_TRUE(page.contains("&lt;b&gt;推荐&lt;/b&gt;"));
    EXPECT_TRUE(page.contains(QString("http://127.0.0.1:%1/RSCH/Report.aspx?wjs=600000_2&amp;QXINFOQXURL&amp;"
                                      "600000_2&amp;2")
                                  .arg(service.Port())));
    // Nothing closes the window here; after a successful search it goes by itself.
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
}

TEST_F(ResearchWindow, ThePageTakesTheTitleOfTheSettingsAsItStands)
{
    // The "&" must reach the page unescaped, unlike the values in the table cells.
    ASSERT_TRUE(WriteProfileString("SETURL", "SearchTitle", "研报&检索"));
    QPointer<CZubStockYjbg> window = OpenResearchWindow(nullptr, true);
    window->SetStocksAndStart({&stocks[0]});
    ASSERT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(QString::fromUtf8(home.Read("Setting/SearChHtml.html")).contains("<title>研报&检索</title>"));
    // The window may already have closed by now, in which case there is no title left to compare.
    EXPECT_EQ(window ? window->windowTitle() : QString("研报&检索"), "研报&检索");
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));

    // The page file is created or truncated; a folder cannot take it.
    const QString page = GetSettingFile("SearChHtml.html");
    // The search page written above is longer than this text. Only the new text may remain, so no
    // tail of the old page is left.
    ASSERT_TRUE(WriteTextToFile("短", page));
    EXPECT_EQ(QString::fromUtf8(home.Read("Setting/SearChHtml.html")), "短");
    EXPECT_FALSE(WriteTextToFile("x", home.Path("Setting")));
}

TEST_F(ResearchWindow, TheListCountsClosedSearchesTooAndPastNineClosesTheOpenOnes)
{
    QPointer<CZubStockYjbg> kept = OpenResearchWindow(nullptr, true);
    kept->show();
    // Searches that have closed stay in the list: within ten more the list passes nine and the open one is put away.
    int opens = 0;
    // The window kept open counts as one entry, so ten more take the list well past nine. The
    // bound ends the loop if the window is never closed.
    while (kept && opens < 10) {
        QPointer<CZubStockYjbg> done = OpenResearchWindow(nullptr, true);
        ++opens;
        ProcessEvents();
        // In the round that puts the kept window away this check is left out. Before that, the
        // newest window is the one returned, not the kept one.
        if (kept)
            EXPECT_EQ(OpenResearchWindow(nullptr, false), done.data());
        // If the window is already gone the pointer is null, and deleting null does nothing.
        delete done.data();
    }
    EXPECT_TRUE(kept.isNull()) << opens;
}

TEST_F(ResearchWindow, FailuresLeaveTheWindowReadyToTryAgain)
{
    QPointer<CZubStockYjbg> window = OpenResearchWindow(nullptr, true);
    // Without a base address the search fails before any request, so the status and the button can
    // be checked without waiting.
    GetInfoUserState().researchBase.clear();
    window->SetStocksAndStart({&stocks[0]});
    EXPECT_EQ(window->GetStatus(), "获取URL失败！");
    EXPECT_EQ(window->StartButton()->text(), "开始");
    EXPECT_EQ(window->GetState(), CZubStockYjbg::Idle);

    // Nobody listens there.
    QTcpServer closed;
    // Listening for a moment yields a free port; after close() a connection to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    GetInfoUserState().researchBase = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // The button starts the search again with the stocks given earlier; they need not be set a
    // second time.
    window->StartButton()->click();
    ASSERT_TRUE(WaitFor([&] { return window->GetStatus() == "获取数据失败！"; })) << window->GetStatus().toStdString();
    EXPECT_EQ(window->StartButton()->text(), "开始");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(FileExists(GetSettingFile("SearChHtml.html")));

    // The stock limit counts the leading entries, empty ones too: here none is left.
    GetInfoUserState().researchStockLimit = 1;
    QString told;
    QTimer closer;
    // The message box keeps SetStocksAndStart from returning, so the timer has to run before that
    // call. It notes the text and closes the box from the box's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<CMessageBox*>(modal))
                told = box->GetText();
            modal->close();
        }
    });
    closer.start(10);
    window->SetStocksAndStart({nullptr, &stocks[0]});
    EXPECT_EQ(told, "没有要检索的股票信息！");
    // Unlike the two failures above, having no stock to search closes the window.
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
}

TEST_F(ResearchWindow, ClosingARunningSearchEndsIt)
{
    QPointer<CZubStockYjbg> window = OpenResearchWindow(nullptr, true);
    window->SetStocksAndStart({&stocks[0]});
    ASSERT_EQ(window->GetState(), CZubStockYjbg::Running);
    window->reject();
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    // Leaves time for a late answer, which must no longer open a page.
    QTest::qWait(100);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ResearchWindow, StopAsksFirstAndNoLeavesTheSearchRunning)
{
    // A server that takes the request and never answers keeps the search running.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    GetInfoUserState().researchBase = QString("http://127.0.0.1:%1").arg(mute.serverPort());
    QPointer<CZubStockYjbg> window = OpenResearchWindow(nullptr, true);
    window->SetStocksAndStart({&stocks[0]});
    ASSERT_EQ(window->GetState(), CZubStockYjbg::Running);

    // Read by the timer at each tick through a reference, so it must be set before the click that
    // brings up the question.
    QString reply;
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked << box->GetText();
        // The word is compared with the start of the button's text, so the button may carry more
        // behind it.
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text().startsWith(reply)) {
                button->click();
                return;
            }
    });
    answer.start(10);
    reply = "否";
    // click() returns only when the question has been answered, so the results can be checked at
    // once.
    window->StartButton()->click();
    EXPECT_EQ(asked, QStringList{"是否停止?"});
    EXPECT_EQ(window->GetState(), CZubStockYjbg::Running);
    EXPECT_EQ(window->StartButton()->text(), "停止");

    reply = "是";
    window->StartButton()->click();
    EXPECT_EQ(window->GetState(), CZubStockYjbg::Idle);
    EXPECT_EQ(window->StartButton()->text(), "开始");
    // A search stopped by hand leaves its window open, unlike a finished one, so the test deletes
    // it at the end.
    ASSERT_TRUE(window);
    EXPECT_TRUE(opened.isEmpty());
    delete window.data();
}

TEST_F(ResearchWindow, AReportLinkOpensOnlyAWholeFileThatWasNotMoved)
{
    QStringList files;
    // The opener holds a reference to the local list and has to be replaced before the test
    // returns, as the last line does.
    SetAttachmentOpener([&](const QString& path) { files.push_back(path); });
    const auto fetch = [&](const QString& id) {
        // The second arg() fills both %2 markers with the id. The final "&2" is the kind, not a
        // marker.
        const QString link =
            QString("http://127.0.0.1:%1/RSCH/Report.aspx?wjs=%2&QXINFOQXURL&%2&2").arg(service.Port()).arg(id);
        QPointer<CDlgDownloadAttachFile> window = OpenAttachLink(link);
        // Tells a fetch that never finished, "none", from one that finished without a file, an
        // empty path. The failing ids below must give the empty path.
        std::optional<QString> stored;
        QObject::connect(window, &CDlgDownloadAttachFile::Finished, [&](const QString& path) { stored = path; });
        EXPECT_TRUE(WaitFor([&] { return stored.has_value(); })) << id.toStdString();
        return stored.value_or("none");
    };
    const QString path = fetch("600000_2");
    ASSERT_TRUE(path.endsWith(".PDF")) << path.toStdString();
    ASSERT_EQ(files, QStringList{path});
    EXPECT_TRUE(ReadFile(path)->startsWith("%PDF-"));
    // The file is posted for, its query in the address.
    EXPECT_TRUE(service.Requests().contains("POST /RSCH/Report.aspx?wjs=600000_2"))
        << service.Requests().join('|').toStdString();
    QFile::remove(path);
    for (const char* id : {"missing", "cut", "moved"})
        EXPECT_EQ(fetch(id), "") << id;
    // Still the one file from the first fetch: none of the three failures reached the opener.
    EXPECT_EQ(files.size(), 1);
    SetAttachmentOpener({});
}

TEST_F(ResearchWindow, ASecondLinkStopsTheRunningFetchFirst)
{
    QStringList files;
    SetAttachmentOpener([&](const QString& path) { files.push_back(path); });
    // Only the port is filled in here; %2 stays open for the kind, so the same id can be asked for
    // as 2 and then as 0.
    const QString link =
        QString("http://127.0.0.1:%1/RSCH/Report.aspx?wjs=600000_2&QXINFOQXURL&600000_2&%2").arg(service.Port());
    // Deletes itself after the fetch, as the wait below expects, so there is no delete in this
    // test.
    QPointer<CDlgDownloadAttachFile> window = new CDlgDownloadAttachFile;
    QStringList ends;
    QObject::connect(window, &CDlgDownloadAttachFile::Finished, [&](const QString& path) { ends.push_back(path); });
    // An empty address is refused, and the window can still be used afterwards.
    EXPECT_FALSE(window->OnClickUrl({}));
    ASSERT_TRUE(window->OnDownloadFile(link.arg(2)));
    // The second link, of another kind, replaces the first before that has ended.
    ASSERT_TRUE(window->OnDownloadFile(link.arg(0)));
    EXPECT_TRUE(WaitFor([&] { return !window; }));
    ProcessEvents();
    // The replaced fetch must not report an end of its own. The one path ends in .TXT, from kind
    // 0, where kind 2 gives a .PDF.
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends[0].endsWith(".TXT")) << ends[0].toStdString();
    EXPECT_EQ(files, ends);
    for (const QString& path : files)
        QFile::remove(path);
    SetAttachmentOpener({});
}

} // namespace
} // namespace kav
