#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/ini_document.h"
#include "platform/nibble_text.h"
#include "platform/worker.h"
#include "tests/support/printers.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/updater/support/fetch.h"
#include "tests/updater/support/update_site.h"
#include "updater/download/download_manager.h"
#include "updater/download/ftp_down_object.h"
#include "updater/download/http_down_object.h"
#include "updater/download/part_file.h"
#include "updater/download_log.h"
#include "updater/net/timeout_socket.h"
#include "updater/text_helpers.h"
#include "updater/update_sequence.h"
#include "updater/version_list.h"
#include "updater/window/about_dialog.h"
#include "updater/window/gradient_progress.h"
#include "updater/window/proxy_login_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sodium.h>

#include <array>
#include <atomic>
#include <functional>

namespace kav {
namespace {

using namespace std::chrono_literals;

class UpdateSite : public UpdateSiteFixture, public UpdateObserver {
protected:
    DownloadStatus Fetch(const QString& address, Connector&& connector = Connector(), int attempts = 20)
    {
        return kav::Fetch(connector, address, m_home.Path("got.bin"), {.download = {attempts, 1ms}});
    }

    bool TakeResult() { return m_home.Read("got.bin") == m_content && RemoveFile(m_home.Path("got.bin")); }

    void ShowError(const QString& text, std::stop_token) override { m_told = text; }
    std::optional<ProxyLogin> AskProxyLogin(std::stop_token) override { return std::nullopt; }
    bool Announce(const QString& notice, std::stop_token) override { return m_told = notice, m_announced = true; }
    void ShowProgress(qint64, qint64) override {}
    void GiveUp(const QString& text, const QString&, std::stop_token) override { m_told = text; }

    QString m_told;
    bool m_announced = false;
};

TEST_F(UpdateSite, FileArrivesWholeFromEveryKindOfServer)
{
    for (const QString& address : {Http("f.bin"), Http("whole/f.bin"), Http("unsized/f.bin"), Http("fickle/f.bin"),
                                   Http("flaky/f.bin"), Http("moved/f.bin"), Http("rooted/f.bin"), Ftp("f.bin")}) {
        EXPECT_EQ(Fetch(address), DownloadStatus::Done) << address.toStdString();
        EXPECT_TRUE(TakeResult()) << address.toStdString();
    }
    for (const QString& address : {Http("none"), Ftp("none"), Http("loop/f.bin"), QString("gopher://h/x")})
        EXPECT_EQ(Fetch(address, Connector(), 2), DownloadStatus::Failed) << address.toStdString();
    EXPECT_FALSE(FileExists(m_home.Path("got.bin")));
}

TEST_F(UpdateSite, FtpLogsItsFailuresAndAsksAgainAfterARefusal)
{
    MakeFolder(m_home.Path("UpdateLog"));
    // An odd greeting is logged as a failed connection, and the log-in is tried all the same. Commands, replies and
    // the welcome text are below the level that the log keeps.
    ASSERT_EQ(Fetch(OddFtp("f.bin")), DownloadStatus::Done);
    EXPECT_TRUE(TakeResult());
    QString log = m_home.ReadText("UpdateLog/DBLog.dat");
    EXPECT_TRUE(log.contains(QString("] (-1) Connect to [127.0.0.1:%1] failed[").arg(m_ports[3]))) << log.toStdString();
    for (const char* text : {"FTP server response", "Welcome message", "Send string", "secret"})
        EXPECT_FALSE(log.contains(text)) << text;

    // A missing file is asked for on every attempt, as any other failure is.
    ASSERT_TRUE(RemoveFile(m_home.Path("UpdateLog/DBLog.dat")));
    EXPECT_EQ(Fetch(Ftp("none"), Connector(), 3), DownloadStatus::Failed);
    log = m_home.ReadText("UpdateLog/DBLog.dat");
    EXPECT_EQ(log.count(QString("] (-1) Connect to server [127.0.0.1:%1] successfully!").arg(m_ports[1])), 3)
        << log.toStdString();
}

TEST_F(UpdateSite, SentRequestsAreLoggedWithoutTheLogIn)
{
    QObject window;
    RegisterLogWindow(&window, {});
    const QString address = Http("f.bin").replace("http://", "http://u:secret@");
    ASSERT_EQ(Fetch(address), DownloadStatus::Done);
    EXPECT_TRUE(TakeResult());
    QString lines;
    for (const auto& [line, level] : TakePendingLogLines())
        lines += line;
    EXPECT_TRUE(lines.contains("<VERBOSE> (-1) Send string : \r\n------------------------>>>\r\nGET /f.bin HTTP/1.1"))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains("Authorization: Basic ******\r\n"));
    EXPECT_FALSE(lines.contains(Base64Encode("u:secret")));
}

TEST_F(UpdateSite, DownloadLogTellsTheTasksAndTheConnections)
{
    MakeFolder(m_home.Path("UpdateLog"));
    ASSERT_EQ(Fetch(Http("f.bin")), DownloadStatus::Done);
    const QString log = m_home.ReadText("UpdateLog/DBLog.dat");
    for (const QString& line :
         {QString("] 任务分配如下：--------------------\r\n"),
          QString("] 线程.1 从 333335(0x00051617) 下载到 666669(0x000a2c2d) 共 333334(0x00051616) 字节\r\n"),
          QString("] (-1) Connect to server [127.0.0.1:%1] successfully!").arg(m_ports[0]),
          QString("] (2) Connect to server [127.0.0.1:%1] successfully!").arg(m_ports[0])})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    // An entry without a line end of its own runs on into the next one.
    EXPECT_FALSE(log.contains("successfully!\r\n"));
    EXPECT_TRUE(log.contains("successfully!["));
}

TEST_F(UpdateSite, InterruptedDownloadGoesOnWhereItStopped)
{
    // One attempt brings 100,000 bytes of each part, so only a download that resumes can ever end.
    int runs = 1;
    while (Fetch(Http("flaky/f.bin"), Connector(), 1) == DownloadStatus::Failed && runs < 10)
        ++runs;
    EXPECT_GT(runs, 1);
    EXPECT_EQ(Fetch(Http("f.bin")), DownloadStatus::AlreadyCurrent);
    EXPECT_TRUE(TakeResult());
}

/// Every event of a download, in the order in which the listener had them.
struct EventLog {
    static void OnEvent(const DownloadEvent& event, void* context)
    {
        auto& log = *static_cast<EventLog*>(context);
        const std::scoped_lock lock(log.mutex);
        log.events.push_back(event);
    }

    std::vector<DownloadEventKind> Kinds(int index)
    {
        const std::scoped_lock lock(mutex);
        std::vector<DownloadEventKind> kinds;
        for (const DownloadEvent& event : events) {
            if (event.index == index && (kinds.empty() || kinds.back() != event.kind))
                kinds.push_back(event.kind);
        }
        return kinds;
    }

    std::mutex mutex;
    std::vector<DownloadEvent> events;
};

TEST_F(UpdateSite, ManagerTellsItsCourseToTheListener)
{
    using enum DownloadEventKind;
    EventLog log;
    CDownloadManager::RegisterListener(&EventLog::OnEvent, &log);
    Connector connector;
    {
        CDownloadManager manager(connector, {.attempts = 3, .retryPause = 1ms});
        ASSERT_TRUE(manager.SetThreadCount(3));
        ASSERT_TRUE(manager.StartDownload(Http("f.bin"), m_home.Path("in")));
        ASSERT_TRUE(WaitFor([&] { return !log.Kinds(-1).empty() && log.Kinds(-1).back() == Finished; }));
        EXPECT_EQ(log.Kinds(-1), (std::vector{Started, FileSize, Finished}));
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(log.Kinds(index).front(), PartLength) << index;
        EXPECT_EQ(log.events.back().value, int(DownloadStatus::Done));
        EXPECT_EQ(log.events.back().manager, &manager);
        EXPECT_EQ(manager.GetFileSize(), m_content.size());
        EXPECT_EQ(manager.GetDownloadedSize(), m_content.size());
        EXPECT_GE(manager.GetElapsedMs(), 0);
        // Named as in the address.
        EXPECT_EQ(m_home.Read("in/f.bin"), m_content);
    }

    // A silent download raises no finish, and waits for the file.
    log.events.clear();
    CDownloadManager silent(connector);
    ASSERT_TRUE(silent.DownloadFile(Http("f.bin"), m_home.Path("silent/copy.bin")));
    EXPECT_EQ(m_home.Read("silent/copy.bin"), m_content);
    EXPECT_EQ(log.Kinds(-1), (std::vector{Started, FileSize}));

    // A redirect to another path of the server tells the new file name.
    log.events.clear();
    {
        CDownloadManager moved(connector);
        ASSERT_TRUE(moved.StartDownload(Http("rooted/f.bin"), m_home.Path("moved")));
        ASSERT_TRUE(WaitFor([&] { return !log.Kinds(-1).empty() && log.Kinds(-1).back() == Finished; }));
    }
    const auto renamed = std::ranges::find(log.events, FileName, &DownloadEvent::kind);
    ASSERT_NE(renamed, log.events.end());
    EXPECT_EQ(renamed->text, "f.bin");
    CDownloadManager::RegisterListener(nullptr, nullptr);
}

TEST_F(UpdateSite, ManagerRefusesWhatItCannotDo)
{
    MakeFolder(m_home.Path("UpdateLog"));
    Connector connector;
    CDownloadManager manager(connector);
    for (const int count : {0, 17, -1})
        EXPECT_FALSE(manager.SetThreadCount(count)) << count;
    EXPECT_TRUE(manager.SetThreadCount(1));
    EXPECT_TRUE(manager.SetThreadCount(16));
    EXPECT_FALSE(manager.StartDownload(Http("f.bin"), {})) << "no folder";
    EXPECT_FALSE(manager.StartDownload("http://h", m_home.Path("in")));
    EXPECT_FALSE(manager.StartDownload("gopher://h/x", m_home.Path("in")));
    const QString log = m_home.ReadText("UpdateLog/DBLog.dat");
    for (const char* line : {"] Thread count 0 is invalid. Rang [1-16][", "] Thread count 17 is invalid. Rang [1-16][",
                             "] Download URL [http://h] invalid[", "] Create download object failed"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.toStdString();
}

TEST_F(UpdateSite, ForcedDownloadFetchesACurrentFileAgain)
{
    Connector connector;
    ASSERT_EQ(Fetch(Http("f.bin")), DownloadStatus::Done);
    EXPECT_EQ(Fetch(Http("f.bin")), DownloadStatus::AlreadyCurrent);
    EXPECT_EQ(kav::Fetch(connector, Http("f.bin"), m_home.Path("got.bin"), {.force = 1}), DownloadStatus::Done);
    EXPECT_TRUE(TakeResult());
}

TEST_F(UpdateSite, StoppedDownloadLeavesItsPartsForLater)
{
    // A wait of nothing returns at once; the manager's end stops the transfer.
    Connector connector;
    {
        CDownloadManager manager(connector, {.fileWait = 0ms});
        ASSERT_TRUE(manager.DownloadFile(Http("flaky/f.bin"), m_home.Path("got.bin")));
        ASSERT_TRUE(WaitFor([&] { return manager.GetDownloadedSize() > 0; }));
    }
    EXPECT_FALSE(FileExists(m_home.Path("got.bin")));
    EXPECT_TRUE(FileExists(m_home.Path("got.bin.~kesh~")));
}

TEST(TextHelpers, ReadDatesMonthsAndPaths)
{
    const struct {
        const char* text;
        DateTimeKind kind;
        QDateTime time;
    } times[] = {
        {"2012-10-17 08:02:04", DateTimeKind::DateAndTime, QDateTime({2012, 10, 17}, {8, 2, 4})},
        {"08:02:04", DateTimeKind::Time, QDateTime({1971, 1, 1}, {8, 2, 4})},
        {"1969-12-31", DateTimeKind::Date, QDateTime({1971, 12, 31}, {0, 0})},
        {"17-10", DateTimeKind::None, {}},
        {"2012 10 17", DateTimeKind::None, {}},
    };
    for (const auto& [text, kind, time] : times) {
        const ParsedDateTime parsed = ParseDateTimeText(text);
        EXPECT_EQ(parsed.kind, kind) << text;
        EXPECT_EQ(parsed.time, time) << text;
    }
    EXPECT_EQ(MonthFromName("Oct"), 10);
    EXPECT_EQ(MonthFromName(""), 13);
    EXPECT_EQ(MonthFromName("October"), -1);
    EXPECT_EQ(Base64Encode("u:p"), "dTpw");
    EXPECT_EQ(Base64Encode(""), "");

    TempHome home;
    EXPECT_TRUE(CreateFolderLevels(home.Path("a/b/c")));
    EXPECT_TRUE(FolderExists(home.Path("a/b")));
    EXPECT_FALSE(FolderExists(home.Path("a/b/c"))) << "the last level has no separator after it";
    const PathParts parts = SplitPathParts(home.Path("a/f.tar.gz"));
    EXPECT_EQ(parts.folder + parts.name, home.Path("a/f.tar.gz"));
    EXPECT_EQ(parts.name, "f.tar.gz");
    EXPECT_EQ(parts.extension, "gz");
    EXPECT_EQ(SplitPathParts(home.Path("a")).name, "");
    EXPECT_EQ(EnsureTrailingSeparator("a/x:y"), "a/x_y/");
    EXPECT_EQ(EnsureTrailingSeparator("c:/"), "c:/") << "a drive letter keeps its colon";
}

TEST(GradientProgress, FillsBandsUpToThePosition)
{
    CGradientProgress bar;
    bar.resize(226, 15);
    const QColor background = bar.palette().color(QPalette::Button);
    const auto pixel = [&](int x) { return bar.grab().toImage().pixelColor(x, 1); };
    bar.SetRange(0, 1000);
    EXPECT_EQ(pixel(0), background) << "the lower bound paints the background alone";
    bar.SetPos(1000);
    EXPECT_EQ(pixel(0), QColor(239, 239, 239));
    EXPECT_EQ(pixel(225), QColor(14, 155, 242));
    bar.SetPos(500);
    EXPECT_EQ(pixel(100), QColor(139, 202, 240));
    EXPECT_EQ(pixel(200), background);
    bar.SetPos(1001);
    EXPECT_EQ(pixel(0), background) << "past the upper bound";
    bar.SetRange(5, 5);
    EXPECT_EQ(bar.Upper(), 1000) << "equal bounds change nothing";
    bar.SetPos(600);
    KeepScreenshot(bar.grab().toImage(), "update-progress");
}

TEST(UpdaterDialogs, ShowTheirControls)
{
    CAboutDlg about(nullptr);
    const QList<QPlainTextEdit*> texts = about.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0]->isReadOnly());
    EXPECT_TRUE(texts[0]->toPlainText().isEmpty());
    EXPECT_TRUE(about.findChildren<QAbstractButton*>().isEmpty()) << "nothing but the text box";

    CIEProInfoDlg login;
    EXPECT_EQ(login.windowTitle(), "连接到...");
    const QList<QLabel*> labels = login.findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(labels, [](const QLabel* label) { return !label->pixmap().isNull(); }));
    EXPECT_EQ(login.findChildren<QLineEdit*>().size(), 2);
    EXPECT_EQ(login.findChild<QCheckBox*>()->text(), "记住我的密码(&R)");
    Screenshot(login, "proxy-login");
}

TEST(LevelLog, GoesToItsWindowOrElseItsWarningsToTheDownloadLog)
{
    TempHome home;
    MakeFolder(home.Path("UpdateLog"));
    LogMessage(LogLevel::Warning, "(1) first");
    LogMessage(LogLevel::Normal, "(1) dropped");
    LogMessage(LogLevel::Error, "100% sure");
    const QString log = home.ReadText("UpdateLog/DBLog.dat");
    EXPECT_TRUE(QRegularExpression(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \(1\) first\[.{19}\] 100% sure$)")
                    .match(log)
                    .hasMatch())
        << log.toStdString();

    {
        QObject window;
        int told = 0;
        RegisterLogWindow(&window, [&] { ++told; });
        LogMessage(LogLevel::Warning, "(2) for the window");
        ASSERT_TRUE(WaitFor([&] { return told == 1; }));
        const auto lines = TakePendingLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].first.endsWith("] <WARNING> (2) for the window\r\n")) << lines[0].first.toStdString();
        EXPECT_EQ(lines[0].second, LogLevel::Warning);
    }
    // Once the window is gone, the download log takes warnings again.
    LogMessage(LogLevel::Warning, "(3) after");
    EXPECT_TRUE(home.ReadText("UpdateLog/DBLog.dat").endsWith("] (3) after"));
    EXPECT_FALSE(home.ReadText("UpdateLog/DBLog.dat").contains("for the window"));
}

TEST(TimeoutSockets, GiveASendUpAfterTheEleventhFailure)
{
    TempHome home;
    MakeFolder(home.Path("UpdateLog"));
    CTimeoutSocket socket({}, 7);
    EXPECT_TRUE(socket.SendAll("")) << "nothing to send";
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(socket.SendAll("x")) << "no connection";
    EXPECT_GE(elapsed.elapsed(), 1000) << "ten pauses of 100 ms";
    EXPECT_TRUE(home.ReadText("UpdateLog/DBLog.dat").endsWith("] (7) Send net data block failed"));
    EXPECT_FALSE(socket.ConnectDirect("127.0.0.1", 1));
    EXPECT_TRUE(home.ReadText("UpdateLog/DBLog.dat").endsWith("] (7) Connect to [127.0.0.1:1] failed"));
}

TEST(HttpRequests, CarryTheirLinesAndAskOnceMoreAfterARefusal)
{
    TempHome home;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Connector connector;
    CDownloadManager manager(connector, {.attempts = 1});
    ASSERT_TRUE(
        manager.StartDownload(QString("http://127.0.0.1:%1/a/f.bin").arg(server.serverPort()), home.Path("in")));
    QByteArrayList requests;
    for (int count = 0; count < 2; ++count) {
        ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        QByteArray request;
        ASSERT_TRUE(WaitFor([&] { return (request += peer->readAll()).contains("\r\n\r\n"); }));
        requests << request;
        peer->write("HTTP/1.1 404 Not Found\r\n\r\n");
        peer->flush();
        peer->disconnectFromHost();
    }
    const QByteArray lines = QString("GET /a/f.bin HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nAccept: */*\r\n"
                                     "Pragma: no-cache\r\nCache-Control: no-cache\r\nUser-Agent: Norvik/1.0\r\n"
                                     "Referer: http://127.0.0.1:%1/a\r\nConnection: close\r\n")
                                 .arg(server.serverPort())
                                 .toLatin1();
    EXPECT_EQ(requests[0], lines + "Range: bytes=0-\r\n\r\n");
    EXPECT_EQ(requests[1], lines + "Cookie: retry=1\r\nRange: bytes=0-\r\n\r\n");
}

TEST(DownloadTargets, AreNamedAfterTheRequestOrTheAddress)
{
    TempHome home;
    const struct {
        const char* address;
        const char* name;
        const char* target;
    } cases[] = {
        {"http://h/d/bin.zip", "", "bin.zip"},
        {"http://h/d/bin.zip", "BIN.ZIP", "bin.zip"},
        {"http://h/d/bin.zip", "pack", "pack.zip"},
        {"http://h/d/bin.zip", "pack.tar", "pack.tar"},
        {"http://h/d/bin.zip", "a/b:c.zip", "a_b_c.zip"},
        {"http://h/d/a*b.zip", "", "a_b.zip"},
    };
    for (const auto& [address, name, target] : cases) {
        EXPECT_EQ(BuildTargetPath(SplitUrl(address), home.Path("x:y"), name), home.Path(QString("x_y/") + target))
            << address << " " << name;
    }
    EXPECT_TRUE(FolderExists(home.Path("x_y")));
    EXPECT_EQ(MakeSafePathPart("C:\\a:b\\", false), "C:\\a_b\\");
    EXPECT_EQ(MakeSafePathPart("/a?b/", false), "/a_b/");
    EXPECT_EQ(MakeSafePathPart("a\\b/c", true), "a_b_c");
}

TEST_F(UpdateSite, HttpAsksOnceMoreAfterAnAnswerItCannotUse)
{
    MakeFolder(m_home.Path("UpdateLog"));
    EXPECT_EQ(Fetch(Http("garbled/f.bin"), Connector(), 1), DownloadStatus::Failed);
    const QString log = m_home.ReadText("UpdateLog/DBLog.dat");
    EXPECT_EQ(log.count("] (-1) Received error response code : HELLO"), 2) << log.toStdString();
}

TEST_F(UpdateSite, EachProxyKindCarriesADownload)
{
    for (const ProxyProtocol kind : {ProxyProtocol::HttpTunnel, ProxyProtocol::Socks4, ProxyProtocol::Socks5}) {
        for (const QString& address : {Http("f.bin"), Ftp("f.bin")}) {
            EXPECT_EQ(Fetch(address, Connector({SiteRecord::Mode::Configured, {Proxy(kind, "p")}})),
                      DownloadStatus::Done);
            EXPECT_TRUE(TakeResult());
        }
    }
}

TEST_F(UpdateSite, SocksProxiesTellARefusalAndSkipALogInTheyDoNotWant)
{
    MakeFolder(m_home.Path("UpdateLog"));
    const SiteRecord socks4{SiteRecord::Mode::Configured, {Proxy(ProxyProtocol::Socks4, "p")}};
    EXPECT_EQ(Fetch("http://127.0.0.1:1/f.bin", Connector(socks4), 1), DownloadStatus::Failed);
    EXPECT_TRUE(m_home.ReadText("UpdateLog/DBLog.dat").contains("] Connect to remote address failed,error code:91\n"));

    // A proxy that answers the greeting with "no log-in" gets the request at once, whatever the log-in.
    ProxyServer open = Proxy(ProxyProtocol::Socks5, "wrong");
    open.port = m_ports[4].toUShort();
    EXPECT_EQ(Fetch(Http("f.bin"), Connector({SiteRecord::Mode::Configured, {open}})), DownloadStatus::Done);
    EXPECT_TRUE(TakeResult());
}

TEST_F(UpdateSite, RefusedProxyLoginIsToldOnEveryAttemptOrAskedFor)
{
    QStringList told;
    int asked = 0;
    const auto prompts = [&](bool remember) {
        return ProxyPrompts{[&](const QString& text, std::stop_token) { told << text; },
                            [&, remember](std::stop_token) { return ++asked, ProxyLogin{"u", "p", remember}; }};
    };
    const std::vector wrong{Proxy(ProxyProtocol::Socks5, "wrong")};
    EXPECT_EQ(Fetch(Http("f.bin"), Connector({SiteRecord::Mode::Configured, wrong}, prompts(false)), 3),
              DownloadStatus::Failed);
    EXPECT_EQ(told, (QStringList{"请检查用户名和密码设置", "请检查代理设置", "请检查用户名和密码设置", "请检查代理设置",
                                 "请检查用户名和密码设置", "请检查代理设置"}));
    EXPECT_EQ(asked, 0) << "a configured proxy has its own log-in";

    // Browser proxies ask for a log-in before each connection, unless it is to be remembered.
    EXPECT_EQ(Fetch(Http("f.bin"), Connector({SiteRecord::Mode::Environment, wrong}, prompts(false))),
              DownloadStatus::Done);
    EXPECT_GE(asked, 4) << "the probe and three parts, and any share that a part takes over";
    EXPECT_TRUE(TakeResult());
    asked = 0;
    EXPECT_EQ(Fetch(Http("f.bin"), Connector({SiteRecord::Mode::Environment, wrong}, prompts(true))),
              DownloadStatus::Done);
    EXPECT_EQ(asked, 1);

    told.clear();
    EXPECT_EQ(Fetch(Http("f.bin"), Connector({SiteRecord::Mode::Environment, {}}, prompts(false)), 1),
              DownloadStatus::Failed);
    EXPECT_EQ(told, QStringList{"请检查IE设置"});
}

TEST_F(UpdateSite, UpdateReplacesFilesKeepsTheUsersSettingsAndRestarts)
{
    for (const QString& site : {Http({}), Ftp({})}) {
        m_home.WriteText("Setting/SollenStar.ini", "[A]\r\nmine=1\r\nboth=old\r\n");
        m_home.Write("kav", "old");
        Publish(site, {{"kav", "#!/bin/sh\ntouch started\n"},
                       {"setting\\SollenStar.ini", "[A]\r\nboth=new\r\nadded=2\r\n"},
                       {"Setting/Kavfrom.ini", "[system]\r\nformver=1.0.0.10\r\n"}});
        MakeFolder(m_home.Path("UpdateLog"));
        UpdateSequence sequence(*this, {m_home.Path(), m_home.Path()});
        ASSERT_EQ(sequence.Run({}), UpdateResult::Installed);
        EXPECT_TRUE(
            m_home.ReadText("UpdateLog/DBLog.dat").contains(QRegularExpression("下载成功, 耗时 : \\d+ ms\r\n")));
        RemoveTree(m_home.Path("UpdateLog"));
        EXPECT_EQ(m_told, "更新说明:\r\na;\r\nb;\r\nc");
        EXPECT_EQ(m_home.ReadText("Setting/SollenStar.ini"), "[A]\r\nmine=1\r\nboth=new\r\nadded=2\r\n");
        EXPECT_EQ(IniFile(m_home.Path(kLoginIni)).String("system", "user"), "me");
        EXPECT_TRUE(WaitFor([&] { return FileExists(m_home.Path("started")); }));
        RemoveFile(m_home.Path("started"));

        EXPECT_EQ(sequence.Run({}), UpdateResult::UpToDate);
        EXPECT_EQ(IniFile(m_home.Path("Setting/update.ini")).String("更新设置", "是否更新"), "0");
        EXPECT_FALSE(FolderExists(m_home.Path("Setting/tempath")));
    }
}

TEST_F(UpdateSite, UntrustedArchiveInstallsNothing)
{
    const auto expectRefusal = [this](const char* reason) {
        EXPECT_EQ(UpdateSequence(*this, {m_home.Path(), m_home.Path()}).Run({}), UpdateResult::GivenUp);
        EXPECT_TRUE(m_told.contains(reason)) << m_told.toStdString();
        EXPECT_FALSE(FileExists(m_home.Path("new")));
    };
    Publish(Http({}), {{"new", "1"}});
    m_home.Write("site/1.0.0.10/pack.zip.sig", QByteArray(crypto_sign_BYTES, 1));
    expectRefusal("签名");
    Publish(Http({}), {{"new", "1"}});
    IniFile(m_home.Path(kLoginIni)).RemoveKey("URL", "PublicKey");
    m_announced = false;
    expectRefusal("公钥");
    // Without a key nothing could be checked: the update is not announced, so the terminal is not closed for it.
    EXPECT_FALSE(m_announced);
    Publish(Http({}), {{"new", "1"}, {"../../../../new", "1"}});
    expectRefusal("更新文件失败");
    RemoveTree(m_home.Path("Setting/tempath"));
    Publish(Http({}), {{"new", "1"}, {"Setting/Kavfrom.ini", "[system]\r\nformver=1.0.0.8\r\n"}});
    expectRefusal("更新文件失败");
}

TEST_F(UpdateSite, AListLeftByAnUnfinishedUpdateIsUsedWithoutAsking)
{
    // The site offers a newer version, but the list of an earlier check offers none.
    Publish(Http({}), {{"new", "1"}});
    m_home.WriteText("Setting/tempath/VersionList.ini", "[VersionList]\r\na=1.0.0.9\r\nzip=pack.zip\r\n");
    EXPECT_EQ(UpdateSequence(*this, {m_home.Path(), m_home.Path()}).Run({}), UpdateResult::UpToDate);
    EXPECT_EQ(IniFile(m_home.Path("Setting/update.ini")).String("更新设置", "是否更新"), "0");
    EXPECT_FALSE(FolderExists(m_home.Path("Setting/tempath")));
}

TEST_F(UpdateSite, AnAnnouncedUpdateClosesTheTerminalAndAFailureDoesNotStartItAgain)
{
    m_home.WriteText("kav", "#!/bin/sh\ntouch restarted\n");
    QFile(m_home.Path("kav")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"download",
         [&] {
             Publish(Http({}), {{"new", "1"}});
             RemoveFile(m_home.Path("site/1.0.0.10/pack.zip"));
         }},
        {"signature",
         [&] {
             Publish(Http({}), {{"new", "1"}});
             m_home.Write("site/1.0.0.10/pack.zip.sig", QByteArray(crypto_sign_BYTES, 1));
         }},
        {"member outside", [&] { Publish(Http({}), {{"new", "1"}, {"../../../../new", "1"}}); }},
        {"old version", [&] { Publish(Http({}), {{"Setting/Kavfrom.ini", "[system]\r\nformver=1.0.0.8\r\n"}}); }},
    };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        fail();
        QProcess terminal;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KAV_FAKE_TERMINAL", QDir::cleanPath(m_home.Path()));
        terminal.setProcessEnvironment(environment);
        terminal.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FakeTerminal.Run"});
        ASSERT_TRUE(WaitFor([&] { return FileExists(m_home.Path("terminal-ready")); }));

        // A missing archive is asked for again and again, until the download is stopped.
        std::stop_source stop;
        const std::jthread stopper([&](std::stop_token done) {
            while (!done.stop_requested() && !FileExists(m_home.Path("terminal-closed")))
                SleepFor(10ms, done);
            if (std::string_view(what) == "download")
                stop.request_stop();
        });
        EXPECT_NE(UpdateSequence(*this, {m_home.Path(), m_home.Path()}).Run(stop.get_token()), UpdateResult::Installed);
        EXPECT_TRUE(terminal.waitForFinished(10'000));
        EXPECT_EQ(m_home.ReadText("terminal-closed"), "1034 1032");
        QTest::qWait(100);
        EXPECT_FALSE(FileExists(m_home.Path("restarted")));
        EXPECT_FALSE(FileExists(m_home.Path("new")));

        for (const char* name : {"terminal-ready", "terminal-closed"})
            RemoveFile(m_home.Path(name));
        RemoveTree(m_home.Path("Setting/tempath"));
    }
}

TEST_F(UpdateSite, AnInstallationThatFailsStartsTheClosedTerminalAgain)
{
    // A folder where the new version has a file cannot be replaced by it.
    m_home.Write("Setting/blocker/inside", "x");
    m_home.WriteText("kav", "#!/bin/sh\ntouch restarted\n");
    QFile(m_home.Path("kav")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Publish(Http({}), {{"Setting/blocker", "a file"}, {"Setting/Kavfrom.ini", "[system]\r\nformver=1.0.0.10\r\n"}});
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KAV_FAKE_TERMINAL", QDir::cleanPath(m_home.Path()));
    terminal.setProcessEnvironment(environment);
    terminal.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FakeTerminal.Run"});
    ASSERT_TRUE(WaitFor([&] { return FileExists(m_home.Path("terminal-ready")); }));

    EXPECT_EQ(UpdateSequence(*this, {m_home.Path(), m_home.Path()}).Run({}), UpdateResult::GivenUp);
    EXPECT_TRUE(m_told.contains("更新文件失败")) << qPrintable(m_told);
    EXPECT_TRUE(terminal.waitForFinished(10'000));
    EXPECT_EQ(m_home.ReadText("terminal-closed"), "1034 1032");
    EXPECT_TRUE(WaitFor([&] { return FileExists(m_home.Path("restarted")); }));
    EXPECT_EQ(IniFile(m_home.Path(kLoginIni)).String("system", "formver"), "1.0.0.9");
}

TEST(DownloadTasks, SplitEvenlyAndResumeFromTheTableBehindTheData)
{
    EXPECT_EQ(SplitIntoTasks(10, 3), (std::vector<DownloadTask>{{0, 4}, {4, 3}, {7, 3}}));
    EXPECT_EQ(SplitIntoTasks(1'000'003, 3),
              (std::vector<DownloadTask>{{0, 333'335}, {333'335, 333'334}, {666'669, 333'334}}));
    EXPECT_EQ(SplitIntoTasks(kUnknownSize, 3), (std::vector<DownloadTask>{{0, kUnknownSize}}));

    TempHome home;
    const QString path = home.Path("f.~kesh~");
    PartFile whole;
    ASSERT_TRUE(whole.Open(path, {.size = 10}, 3));
    EXPECT_EQ(whole.TaskCount(), 1) << "a server without ranges gets one worker";

    // A fresh file's table holds no tasks, so it is begun afresh.
    {
        PartFile fresh;
        ASSERT_TRUE(fresh.Open(path, {.size = 10, .servesRanges = true}, 3));
        EXPECT_EQ(home.Read("f.~kesh~"), QByteArray(10 + 3 * 12 + 4, '\0'));
    }
    PartFile again;
    ASSERT_TRUE(again.Open(path, {.size = 10, .servesRanges = true}, 3));
    EXPECT_FALSE(again.HasResumeInfo());

    // The data, then start, length and bytes done of each task, then their count.
    {
        PartFile first;
        ASSERT_TRUE(first.Open(path, {.size = 10, .servesRanges = true}, 3));
        EXPECT_TRUE(first.WriteBlock(1, "ab"));
    }
    const QByteArray file = home.Read("f.~kesh~");
    ASSERT_EQ(file.size(), 10 + 3 * 12 + 4);
    EXPECT_EQ(file.mid(4, 2), "ab");
    EXPECT_EQ(file.mid(10 + 12, 12), QByteArray::fromHex("040000000300000002000000"));
    EXPECT_EQ(file.right(4), QByteArray::fromHex("03000000"));
    PartFile resumed;
    ASSERT_TRUE(resumed.Open(path, {.size = 10, .servesRanges = true}, 3));
    EXPECT_TRUE(resumed.HasResumeInfo());
    EXPECT_EQ(resumed.Task(1), (DownloadTask{4, 3, 2}));
    EXPECT_EQ(resumed.DownloadedSize(), 2);
}

TEST(SiteRecord, GivesTheProxyInEitherLayoutOrTheEnvironments)
{
    TempHome home;
    const auto route = [&](const std::vector<std::pair<int, QByteArray>>& fields) {
        QByteArray record(1606, '\0');
        for (const auto& [at, bytes] : fields)
            record.replace(at, bytes.size(), bytes);
        IniFile(home.Path("Communication.ini"))
            .Set("站点公共信息", "站点公共信息", QString::fromLatin1(EncodeNibbleText(record)));
        return ReadSiteRecord(home.Path("Communication.ini"));
    };
    const auto number = [](qint32 value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); };
    EXPECT_EQ(ReadSiteRecord(home.Path("none.ini")).mode, SiteRecord::Mode::Direct);

    SiteRecord newLayout = route({{914, "\1"},
                                  {1210, number(1)},
                                  {1214, "u"},
                                  {1278, "p"},
                                  {1342, "proxy.example"},
                                  {1470, number(1080)},
                                  {1474, number(2)}});
    ASSERT_EQ(newLayout.mode, SiteRecord::Mode::Configured);
    EXPECT_EQ(newLayout.servers.at(0).kind, ProxyProtocol::Socks5);
    EXPECT_EQ(newLayout.servers[0].host, "proxy.example");
    EXPECT_EQ(newLayout.servers[0].port, 1080);
    EXPECT_EQ(newLayout.servers[0].user + '/' + newLayout.servers[0].password, "u/p");

    // An address that fills its 17 bytes ends there, and types 0 and 5 are SOCKS 4.
    SiteRecord oldLayout = route(
        {{914, "\1"}, {915, "v"}, {979, "q"}, {1043, "10.200.300.400.5xy"}, {1060, number(3128)}, {1064, number(5)}});
    EXPECT_EQ(oldLayout.servers.at(0).kind, ProxyProtocol::Socks4);
    EXPECT_EQ(oldLayout.servers[0].host, "10.200.300.400.5x");
    EXPECT_EQ(oldLayout.servers[0].port, 3128);
    EXPECT_EQ(oldLayout.servers[0].user + '/' + oldLayout.servers[0].password, "v/q");

    qputenv("http_proxy", "http://w:r@127.0.0.1:3128");
    SiteRecord browser = route({{784, "\1"}, {914, "\1"}, {1210, number(1)}, {1474, number(2)}});
    qunsetenv("http_proxy");
    ASSERT_EQ(browser.mode, SiteRecord::Mode::Environment);
    EXPECT_EQ(browser.servers.at(0).kind, ProxyProtocol::HttpTunnel);
    EXPECT_EQ(browser.servers[0].port, 3128);
    EXPECT_EQ(browser.servers[0].user, "w");
}

TEST(Addresses, AreSplitIntoSchemeHostPortAndPath)
{
    EXPECT_EQ(SplitUrl("HTTP://H/a/B.zip"), QUrl("http://h/a/B.zip"));
    EXPECT_EQ(SplitUrl(" h\\x "), QUrl("http://h/x"));
    EXPECT_EQ(SplitUrl("ftp://h:2121/x").port(21), 2121);
    EXPECT_EQ(SplitUrl("ftp://h/x").port(21), 21);
    EXPECT_FALSE(SplitUrl("http://h").isValid());
}

TEST(Redirects, RelativeLocationsClimbTheAddress)
{
    const struct {
        const char* location;
        const char* address;
    } cases[] = {
        {"../../pkg/a.zip", "http://h/x/pkg/a.zip"}, {"a.zip", "http://h/x/y/z/a.zip"},
        {"./a.zip", "http://h/x/y/z/a.zip"},         {"../a.zip", "http://h/x/y/a.zip"},
        {"b/../a.zip", "http://h/x/y/a.zip"},
    };
    for (const auto& [location, address] : cases)
        EXPECT_EQ(ResolveRelativeLocation("http://h/x/y/z/f.zip", location), address) << location;
    EXPECT_EQ(ParseHttpDate("Wed, 17 Oct 2012 08:02:04 GMT"), QDateTime({2012, 10, 17}, {8, 2, 4}, Qt::UTC));
    for (const char* value : {"", "17 Oct 2012 08:02:04", "Wed,"})
        EXPECT_FALSE(ParseHttpDate(value).isValid()) << value;
}

TEST(ListingLines, GiveSizeAndTime)
{
    const std::optional<RemoteFileInfo> old = ParseListLine("-rw-r--r--   1 ftp  ftp  1000003 Oct 17  2012 bin.zip");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->size, 1'000'003);
    EXPECT_EQ(old->lastModified, QDateTime({2012, 10, 17}, {0, 0}));
    // A time of day stands for the year of the present, unless that would put the file more than a day ahead of it.
    const struct {
        QDateTime now;
        const char* line;
        QDateTime time;
    } recent[] = {
        {{{2027, 3, 10}, {9, 0}}, "-rw-r--r-- 1 ftp ftp 5 Jan 2 08:02 bin.zip", {{2027, 1, 2}, {8, 2}}},
        {{{2027, 1, 1}, {0, 30}}, "-rw-r--r-- 1 ftp ftp 5 Dec 31 23:50 bin.zip", {{2026, 12, 31}, {23, 50}}},
        {{{2027, 1, 4}, {9, 25}}, "-rw-r--r-- 1 ftp ftp 5 Nov 20 10:00 bin.zip", {{2026, 11, 20}, {10, 0}}},
        // A server's clock or zone that runs ahead by hours still gives this year.
        {{{2027, 1, 1}, {0, 30}}, "-rw-r--r-- 1 ftp ftp 5 Jan 1 20:00 bin.zip", {{2027, 1, 1}, {20, 0}}},
    };
    for (const auto& [now, line, time] : recent) {
        const ScopedClock clock(now);
        const std::optional<RemoteFileInfo> parsed = ParseListLine(line);
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ(parsed->size, 5);
        EXPECT_EQ(parsed->lastModified, time) << line << " at " << qPrintable(now.toString(Qt::ISODate));
    }
    for (const char* line : {"total 8", "-rw-r--r-- 1 ftp ftp x Jan 2 08:02 bin.zip", ""})
        EXPECT_FALSE(ParseListLine(line)) << line;
}

TEST(FtpReplies, AreCodedByTheDigitsTheyBeginWith)
{
    const std::pair<const char*, int> lines[] = {{"230 Logged in", 230}, {"220-Welcome", 220}, {"2300 odd", 2300},
                                                 {"23 short", 23},       {"Hello", 0},         {"", 0}};
    for (const auto& [line, code] : lines)
        EXPECT_EQ(FtpReplyCode(line), code) << line;
}

TEST(Versions, AreComparedPartByPart)
{
    EXPECT_EQ(FormatNotice("a;;b;c"), "更新说明:\r\na;\r\nb;\r\nc");
    EXPECT_EQ(FormatNotice(""), "欢迎使用Kavlo在线升级!");
    EXPECT_TRUE(CompareVersions("6.2.1.10", "6.2.1.9"));
    EXPECT_TRUE(CompareVersions("6.3.0.1", "6.2.1.10"));
    for (const char* notNewer : {"6.2.1.10", "6.3.0.1", "6.3.0.1.0", "6.4", "7.0.0.0/../x", ""})
        EXPECT_FALSE(CompareVersions(notNewer, "6.3.0.1")) << notNewer;

    // The last line names the archive, or is left out when the archive's line is missing.
    const auto newer = [](const char* list, const char* installed) {
        return BuildNewVersionList(IniDocument::Parse(QByteArray("[VersionList]\r\n") + list), installed);
    };
    EXPECT_EQ(newer("a=6.2.1.8\r\nb=6.2.1.10\r\nc=6.3\r\nzip=pack.zip\r\n", "6.2.1.9"), QStringList{"6.2.1.10"});
    EXPECT_EQ(newer("a=6.2.1.10\r\nb=6.2.1.11\r\n", "6.2.1.9"), QStringList{"6.2.1.10"});
    EXPECT_EQ(newer("zip=6.2.1.10\r\n", "6.2.1.9"), QStringList());
    // An installed version longer than twelve characters finds nothing.
    EXPECT_TRUE(CompareVersions("9.9.9.9.9.9.9", "1.2.3.4.5.6.7"));
    EXPECT_EQ(newer("a=9.9.9.9.9.9.9\r\nzip=pack.zip\r\n", "1.2.3.4.5.6.7"), QStringList());
}

} // namespace
} // namespace kav
