/*
 * Downloads a file of 8,000,000 bytes from real servers on the loopback address and compares it
 * byte for byte with what was served. The fixture writes the content into the served folder, its
 * Fetch saves to "got.bin", and TakeResult checks and removes that file so that the next download
 * starts clean. Interruptions come in two ways: a stop token within the process, and a kill of a
 * child process that runs DownloadChild.Run from this same binary. In both cases the first
 * progress report of the next download shows where it went on.
 */
#include "platform/files.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/updater/support/fetch.h"
#include "tests/updater/support/local_servers.h"
#include "updater/download/download_manager.h"
#include "updater/net/connector.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;
using Kind = LocalServer::Kind;

// Names the environment variable through which the parent test hands the child its task, as the
// address, a space and the target path.
constexpr char kDownloadChild[] = "KAV_DOWNLOAD_CHILD";

/// Downloads the address in the variable into "got.bin", telling the bytes that it has on its output.
TEST(DownloadChild, Run)
{
    // An unset variable splits into a single empty string, so an ordinary run of all tests ends in
    // the skip. As a space parts the two values, neither may contain one.
    const QStringList task = qEnvironmentVariable(kDownloadChild).split(' ');
    if (task.size() != 2)
        GTEST_SKIP() << "only run by DebianServers.DownloadKilledHalfwayResumes";
    Connector connector;
    kav::Fetch(connector, task[0], task[1], {.progress = [](qint64 done, qint64) {
                   // Output into a pipe is buffered. Without the flush the parent would learn of
                   // the progress too late to kill the child halfway.
                   std::printf("%lld\n", done);
                   std::fflush(stdout);
               }});
}

// A macro and not a function, because ASSERT_FALSE and GTEST_SKIP return from the function in
// which they stand, which has to be the test itself. A program that is not installed skips the
// test; one that is installed but does not start fails it.
#define START_OR_SKIP(server, ...)                                                                                     \
    if (!(server).Start(__VA_ARGS__)) {                                                                                \
        ASSERT_FALSE((server).Missing().isEmpty()) << "the server is installed, but did not start";                    \
        GTEST_SKIP() << (server).Missing().toStdString() << " is not installed";                                       \
    }

/// The servers that a site or a user would have: nginx, pyftpdlib, tinyproxy and microsocks.
class DebianServers : public testing::Test {
protected:
    void SetUp() override
    {
        // The fixed seed gives the same bytes in each run, and random bytes make a misplaced or
        // repeated part visible. The size divides by 4, so 2,000,000 words fill the whole buffer.
        QRandomGenerator(2).fillRange(reinterpret_cast<quint32*>(m_content.data()), m_content.size() / 4);
        m_home.Write("site/f.bin", m_content);
    }

    // Sets the attempts, the pause and the stop token over whatever the caller passed, so callers
    // choose only the remaining options, such as the progress callback. The short pause keeps
    // downloads that must fail quick.
    DownloadStatus Fetch(const QString& address, Connector&& connector = Connector(), FetchOptions options = {})
    {
        options.download = {.attempts = 3, .retryPause = 10ms};
        options.stop = m_stop;
        // The qualified name is needed, since the member function hides the free one.
        return kav::Fetch(connector, address, m_home.Path("got.bin"), std::move(options));
    }

    // The file is removed only if its content is right; after a mismatch it stays where it is.
    bool TakeResult() { return m_home.Read("got.bin") == m_content && RemoveFile(m_home.Path("got.bin")); }

    // Makes a connector that goes through one proxy on the loopback address as user "u". If a list
    // is given, the messages for the user are added to it; the connector keeps only the pointer,
    // so the list has to outlive it.
    static Connector Through(ProxyProtocol kind, quint16 port, const char* password, QStringList* told = nullptr)
    {
        return Connector({SiteRecord::Mode::Configured, {{kind, "127.0.0.1", port, "u", password}}},
                         {[told](const QString& text, std::stop_token) {
                              if (told)
                                  *told << text;
                          },
                          {}});
    }

    TempHome m_home;
    QByteArray m_content{8'000'000, 'x'};
    // A default token never asks for a stop, so downloads run to their end unless a test puts in a
    // token of its own.
    std::stop_token m_stop;
};

TEST_F(DebianServers, HttpAndFtpDownloadsArriveWholeAndResume)
{
    LocalServer http, ftp;
    START_OR_SKIP(http, Kind::Nginx, m_home.Path("site"));
    START_OR_SKIP(ftp, Kind::PyFtpdLib, m_home.Path("site"));
    for (const QString& address :
         {QString("http://127.0.0.1:%1/f.bin").arg(http.Port()), QString("ftp://127.0.0.1:%1/f.bin").arg(ftp.Port())}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(Fetch(address), DownloadStatus::Done);
        EXPECT_TRUE(TakeResult());

        // Stopped halfway, it goes on from the bytes that it has, and ends byte for byte the same. pyftpdlib will not
        // restart a text transfer, so over FTP the file is one part that begins afresh.
        const bool resumes = address.startsWith("http");
        std::stop_source halfway;
        m_stop = halfway.get_token();
        EXPECT_EQ(Fetch(address, Connector(),
                        {.progress =
                             [&](qint64 done, qint64 size) {
                                 // With 8,000,000 bytes the stop comes at the first report above
                                 // 4,000,000.
                                 if (done > size / 2)
                                     halfway.request_stop();
                             }}),
                  DownloadStatus::Cancelled);
        // The old token stays stopped for good; left in place, it would cancel the next download
        // as well.
        m_stop = {};
        // An unfinished download must not appear under its final name, so that the presence of the
        // file means it is whole.
        EXPECT_FALSE(FileExists(m_home.Path("got.bin")));
        qint64 resumedFrom = -1;
        EXPECT_EQ(Fetch(address, Connector(),
                        {.progress =
                             [&](qint64 done, qint64) {
                                 // Only the first report tells the starting point. The -1 marks
                                 // that none has come yet, since 0 is a valid start.
                                 if (resumedFrom < 0)
                                     resumedFrom = done;
                             }}),
                  DownloadStatus::Done);
        if (resumes)
            EXPECT_GT(resumedFrom, m_content.size() / 2);
        else
            EXPECT_EQ(resumedFrom, 0);
        EXPECT_TRUE(TakeResult());
        EXPECT_EQ(Fetch(address + ".none"), DownloadStatus::Failed);
    }

    // Without ranges, one connection fetches the whole file.
    MakeFolder(m_home.Path("UpdateLog"));
    EXPECT_EQ(Fetch(QString("http://127.0.0.1:%1/whole/f.bin").arg(http.Port())), DownloadStatus::Done);
    EXPECT_TRUE(TakeResult());
    // The log has to say why the download was not split, which shows that this path really was
    // served without ranges.
    EXPECT_TRUE(m_home.ReadText("UpdateLog/DBLog.dat").contains("Site [127.0.0.1] not support resume download"));
}

TEST_F(DebianServers, DownloadKilledHalfwayResumes)
{
    LocalServer http;
    START_OR_SKIP(http, Kind::Nginx, m_home.Path("site"));
    // The slow address leaves time for the kill before the file is complete.
    const QString address = QString("http://127.0.0.1:%1/slow/f.bin").arg(http.Port());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kDownloadChild, address + ' ' + m_home.Path("got.bin"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DownloadChild.Run"});
    qint64 done = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Only whole lines are read, so a number that has arrived in part is never converted. The
        // wait also ends when the child does, so a child that fails early does not use up the full
        // time.
        while (child.canReadLine())
            done = std::max(done, child.readLine().trimmed().toLongLong());
        return done > m_content.size() / 2 || child.state() == QProcess::NotRunning;
    }));
    // The kill gives the child no chance to tidy up, so the next download has to manage with what
    // is already on disk.
    child.kill();
    child.waitForFinished();
    ASSERT_LT(done, m_content.size()) << "the download ended before it could be killed";
    EXPECT_FALSE(FileExists(m_home.Path("got.bin")));

    qint64 resumedFrom = -1;
    EXPECT_EQ(Fetch(address, Connector(),
                    {.progress =
                         [&](qint64 bytes, qint64) {
                             if (resumedFrom < 0)
                                 resumedFrom = bytes;
                         }}),
              DownloadStatus::Done);
    // Half is the bound for which the kill waited; the exact count that the child told last is not
    // demanded.
    EXPECT_GE(resumedFrom, m_content.size() / 2);
    EXPECT_TRUE(TakeResult());
}

TEST_F(DebianServers, TinyproxyAndMicrosocksCarryDownloads)
{
    LocalServer http, ftp, tunnel, socks;
    START_OR_SKIP(http, Kind::Nginx, m_home.Path("site"));
    START_OR_SKIP(ftp, Kind::PyFtpdLib, m_home.Path("site"));
    // Both proxies ask for the user "u" with the password "p"; they serve no files, so their
    // folder is empty.
    START_OR_SKIP(tunnel, Kind::TinyProxy, {}, "u", "p");
    START_OR_SKIP(socks, Kind::MicroSocks, {}, "u", "p");
    const QString overHttp = QString("http://127.0.0.1:%1/f.bin").arg(http.Port());
    const QString overFtp = QString("ftp://127.0.0.1:%1/f.bin").arg(ftp.Port());
    for (const auto& [kind, port] :
         {std::pair(ProxyProtocol::HttpTunnel, tunnel.Port()), {ProxyProtocol::Socks5, socks.Port()}}) {
        // Each proxy has to carry both protocols, which gives four downloads in all.
        for (const QString& address : {overHttp, overFtp}) {
            SCOPED_TRACE(address.toStdString() + " through " + std::to_string(port));
            EXPECT_EQ(Fetch(address, Through(kind, port, "p")), DownloadStatus::Done);
            EXPECT_TRUE(TakeResult());
        }
        QStringList told;
        EXPECT_EQ(Fetch(overHttp, Through(kind, port, "wrong", &told)), DownloadStatus::Failed);
        // tinyproxy refuses with 401, which is no log-in request; each of the three attempts tells it.
        const QStringList once = kind == ProxyProtocol::Socks5 ? QStringList{"请检查用户名和密码设置", "请检查代理设置"}
                                                               : QStringList{"请检查代理设置"};
        // With three attempts, the SOCKS proxy gives 2 * 3 = 6 messages and the HTTP tunnel 3, in
        // this order.
        EXPECT_EQ(told, once + once + once);
    }
}

} // namespace
} // namespace kav
