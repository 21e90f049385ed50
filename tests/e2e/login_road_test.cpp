#include "platform/ini.h"
#include "platform/nibble_text.h"
#include "tests/e2e/session.h"
#include "tools/quotesim/account_service.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <csignal>

// A user logs in through the login library, called from outside the terminal as a broker's log-in program would call
// it, against the account service of the sample tools; the terminal takes the road after the login.

namespace kav {
namespace {

constexpr QSize kAdvertPicture{300, 200};

/// The update site and the advert's picture: every file that the terminal or the updater asks for.
class WebSite : public QObject {
public:
    WebSite()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = m_server.nextPendingConnection()) {
                connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] { Serve(peer); });
            }
        });
    }
    QString Address() const { return QString("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList asked;

private:
    void Serve(QTcpSocket* peer)
    {
        const QByteArray request = peer->readAll();
        const QString path = QString::fromLatin1(request).section(QChar(0x20), 1, 1);
        asked << path;
        QByteArray body;
        if (path.endsWith("/VersionList.ini")) {
            // Nothing newer than what the terminal has.
            body = "[VersionList]\r\nv1=1.0.0.0\r\nzip=bin.zip\r\n";
        } else if (path == "/advert.png") {
            QImage picture(kAdvertPicture, QImage::Format_RGB32);
            picture.fill(QColor(200, 40, 40));
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
        peer->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
        peer->disconnectFromHost();
    }

    QTcpServer m_server;
};

class LoginRoad : public TerminalTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(accounts.Listen());
        accounts.AddInformation(3, "今日提示", "", "欢迎使用Kavlo，行情、资讯与分析一应俱全。");
        accounts.AddAdvert(7, site.Address() + "/advert.png", site.Address() + "/page");
        SessionOptions options;
        options.environment.insert("KAV_LOGIN", "alice:secret:127.0.0.1");
        options.environment.insert("LD_PRELOAD", ProgramFolder() + "../lib/libKavLoginCaller.so");
        // A sanitized terminal has its run-time first; the caller comes after it.
        options.environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
        Begin(options);
    }

    void TearDown() override
    {
        // The updater stays to look again later; it goes with the test's folder.
        for (const qint64 pid : UpdaterProcesses())
            ::kill(pid_t(pid), SIGTERM);
    }

    void PrepareTerminal() override
    {
        IniFile login(Folder("terminal/Setting/Kavfrom.ini"));
        login.SetInt("system", "Port", accounts.Port());
        login.Set("system", "from_site", QString::fromLatin1(EncodeNibbleText("sample")));
        login.Set("URL", "URL", site.Address());
        // The shortest waits that the settings allow; the advert comes after the items have.
        IniFile popups(Folder("terminal/Setting/PopupInfo/config.ini"));
        popups.SetInt("config", "getinfo_interval", 60);
        popups.SetInt("config", "advert_interval", 62);
    }

    /// The updaters that the terminal of this test started.
    QList<qint64> UpdaterProcesses() const
    {
        QList<qint64> pids;
        const QString home = QFileInfo(Folder("terminal")).canonicalFilePath();
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile command("/proc/" + entry + "/cmdline");
            if (!number || !command.open(QIODevice::ReadOnly) || !command.readAll().contains("Norvik"))
                continue;
            if (QFileInfo("/proc/" + entry + "/cwd").canonicalFilePath() == home)
                pids << pid;
        }
        return pids;
    }

    bool Asked(const QString& action, std::chrono::milliseconds timeout) const
    {
        return WaitFor([&] { return accounts.Actions().contains(action); }, timeout);
    }

    AccountService accounts;
    WebSite site;
};

TEST_F(LoginRoad, BringsTheUpdaterTheItemsAndTheAdvertAndEndsWithALogOut)
{
    ASSERT_TRUE(Asked("acct_login", 30s));
    const QString request = accounts.Requests().first();
    EXPECT_TRUE(request.contains("UserName=alice\r\nPassWord=secret\r\n")) << qPrintable(request);

    // The updater looks, finds nothing newer and says nothing.
    EXPECT_TRUE(WaitFor([&] { return ReadSetting("update.ini").contains("是否更新=0"); }, 40s));
    EXPECT_TRUE(site.asked.contains("/VersionList.ini"));
    EXPECT_FALSE(UpdaterProcesses().isEmpty());

    // The information item comes with the first request of the information timer.
    ASSERT_TRUE(Asked("20110", 90s));
    QString news;
    ASSERT_TRUE(WaitFor([&] { return !(news = desktop.FindWindow("资讯")).isEmpty(); }, 20s));
    KeepScreenshot(desktop.Shot(), "login-information-item");

    // The advert pops up as large as its picture with a frame around it.
    QStringList adverts;
    ASSERT_TRUE(WaitFor([&] { return !(adverts = desktop.FindWindowsNamed("Kavlo")).isEmpty(); }, 30s));
    EXPECT_EQ(desktop.WindowGeometry(adverts.first()).size(), kAdvertPicture + QSize(6, 32));
    EXPECT_TRUE(site.asked.contains("/advert.png"));
    KeepScreenshot(desktop.Shot(), "login-advert");
    // Escape leaves it up.
    ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", adverts.first(), "key", "Escape"}));
    QTest::qWait(500);
    EXPECT_FALSE(desktop.FindWindowsNamed("Kavlo").isEmpty());
    // It is shown once to each user.
    QFile shown(Folder("terminal/Setting/PopupInfo/advert/alice.dat"));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), QByteArray::fromHex("07000000"));

    ExitTerminal();
    EXPECT_TRUE(Asked("acct_logout", 10s)) << qPrintable(accounts.Actions().join(' '));
    EXPECT_FALSE(accounts.Actions().contains("acct_keepalive")); // the first report comes after 100 s
}

TEST_F(LoginRoad, ReportsPresenceAndEndsWhenTheAccountIsUsedElsewhere)
{
    ASSERT_TRUE(Asked("acct_login", 30s));
    accounts.SetLoggedInElsewhere(true);
    const QDateTime started = QDateTime::currentDateTime();
    ASSERT_TRUE(Asked("acct_keepalive", 130s));
    const QString heartbeat = accounts.Requests().last();
    EXPECT_TRUE(heartbeat.contains("UserName=alice\r\n")) << qPrintable(heartbeat);
    QString notice;
    ASSERT_TRUE(WaitFor([&] { return !(notice = desktop.FindWindow("程序即将在")).isEmpty(); }, 10s));
    KeepScreenshot(desktop.Shot(), "login-elsewhere");
    // It counts down fifteen seconds, one a second down to 1, and the terminal ends as the user would end it.
    QList<int> counted;
    const QRegularExpression countdown("^程序即将在(\\d+)秒后退出$");
    const bool ended = WaitFor(
        [&] {
            const QRegularExpressionMatch match = countdown.match(desktop.WindowTitle(notice));
            if (match.hasMatch() && (counted.isEmpty() || counted.last() != match.captured(1).toInt()))
                counted << match.captured(1).toInt();
            return terminal.state() == QProcess::NotRunning;
        },
        25s);
    ASSERT_TRUE(ended || terminal.waitForFinished(1000)) << "the terminal does not end";
    ASSERT_FALSE(counted.isEmpty());
    EXPECT_GE(counted.first(), 13);
    EXPECT_EQ(counted.last(), 1);
    EXPECT_TRUE(std::is_sorted(counted.rbegin(), counted.rend())) << qPrintable(QDebug::toString(counted));
    EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_GE(started.secsTo(QDateTime::currentDateTime()), 14);
    EXPECT_GE(QFileInfo(Folder("terminal/Setting/SollenStar.ini")).lastModified(), started);
}

} // namespace
} // namespace kav
