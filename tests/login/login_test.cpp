#include "login/info_item_store.h"
#include "login/login_protocol.h"
#include "login/login_settings.h"
#include "login/notices.h"
#include "login/tcp_client.h"
#include "login/velmir.h"
#include "login/velmir_app.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/machine.h"
#include "platform/module.h"
#include "platform/nibble_text.h"
#include "tests/support/printers.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

/// The library's export of that name.
#define VELMIR(name) Module::Load("Velmir")->Find<decltype(name)>(#name)

namespace kav {
namespace {

constexpr char kLoggedIn[] = "Action=acct_login\r\nErrorNo=0\r\npassword=pw\r\nproducts=x\r\nVolume=77";

/// Closes the modal notice that is up, and gives its caption and text.
QString CloseNotice()
{
    QWidget* notice = nullptr;
    if (!WaitFor([&] { return notice = QApplication::activeModalWidget(); }))
        return {};
    QString text = notice->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(notice))
        text += ": " + box->text();
    static_cast<QDialog*>(notice)->reject();
    ProcessEvents();
    return text;
}

/// A proxy of one of the three types that grants or refuses the way to the service, and then relays both ways.
class TestProxy : public QObject {
public:
    TestProxy(int type, bool grants, quint16 servicePort) : m_type(type), m_grants(grants), m_servicePort(servicePort)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [this, client] { OnClientBytes(client); });
        });
    }

    quint16 Port() const { return m_server.serverPort(); }
    /// All that came before the way was open.
    QByteArray handshake;

private:
    void OnClientBytes(QTcpSocket* client)
    {
        if (m_target)
            return void(m_target->write(client->readAll()));
        handshake += client->readAll();
        const QByteArray answer = Answer(client);
        if (answer.isEmpty())
            return;
        if (!m_grants || m_socks5Step == 1)
            return void(client->write(answer));
        m_target = new QTcpSocket(this);
        connect(m_target, &QTcpSocket::connected, this, [client, answer] { client->write(answer); });
        connect(m_target, &QTcpSocket::readyRead, this, [this, client] { client->write(m_target->readAll()); });
        m_target->connectToHost(QHostAddress::LocalHost, m_servicePort);
    }

    /// What the proxy says once the request is whole; empty before.
    QByteArray Answer(QTcpSocket* client)
    {
        switch (m_type) {
        case 0:
            if (handshake.size() < 9 || !handshake.endsWith('\0'))
                return {};
            return QByteArray::fromHex(m_grants ? "005a000000000000" : "005b000000000000");
        case 1:
            if (!handshake.endsWith("\r\n\r\n"))
                return {};
            return m_grants ? "HTTP/1.1 200 Connection established\r\n\r\n" : "HTTP/1.1 403 Forbidden\r\n\r\n";
        default:
            // Greeting, the user's log-in, then the request.
            if (handshake == QByteArray::fromHex("050102") || handshake == QByteArray::fromHex("05020002"))
                return m_socks5Step = 1, QByteArray::fromHex("0502");
            if (m_socks5Step == 1 && handshake.endsWith("pw")) {
                handshake.clear();
                m_socks5Step = 2;
                client->write(QByteArray::fromHex("0100"));
                return {};
            }
            if (m_socks5Step == 2 && handshake.size() >= 10)
                return QByteArray::fromHex(m_grants ? "05000001000000000000" : "05020001000000000000");
            return {};
        }
    }

    int m_type;
    bool m_grants;
    quint16 m_servicePort;
    int m_socks5Step = 0;
    QTcpServer m_server;
    QTcpSocket* m_target = nullptr;
};

/// A real account service on loopback: it deciphers the requests and answers in frames.
class AccountService : public testing::Test, public LoginListener {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
        m_ini.SetInt("system", "Port", m_server.serverPort());
        m_ini.Set("system", "from_site", EncodeNibbleText(" Site "));
        s_successes = 0;
        VELMIR(SetLoginSuccCallback)(this, [] { return ++s_successes; });
    }

    void TearDown() override
    {
        // Without a site nothing is sent, and the connection is dropped.
        m_ini.RemoveKey("system", "from_site");
        VELMIR(CheckUser)(this, "", "", "", 0, 0, nullptr);
        ProcessEvents();
    }

    /// A log-in always connects afresh, so it gives 0: the stream is not connected yet when the call returns.
    int LogIn(const char* password = "p%d", const ProxyRecord* proxy = nullptr)
    {
        return VELMIR(CheckUser)(this, "abc", password, "127.0.0.1", 0, 0, proxy);
    }

    QString NextRequest()
    {
        std::optional<QByteArray> payload;
        EXPECT_TRUE(WaitFor([&] {
            if (m_server.hasPendingConnections())
                m_peer = m_server.nextPendingConnection();
            if (m_peer && !payload) {
                m_received += m_peer->readAll();
                if (LoginFrame frame = TakeLoginFrame(m_received); frame.kind == LoginFrame::Whole)
                    payload = frame.payload;
            }
            return payload.has_value();
        }));
        return FromGbk(LoginStreamCipher(payload.value_or(""), m_key));
    }

    void Answer(const QString& text) { m_peer->write(BuildLoginFrame(ToGbk(text))); }

    void CompleteLogIn()
    {
        ASSERT_EQ(LogIn(), 0);
        m_request = NextRequest();
        // However the stream cuts the answer, it arrives whole.
        for (const char byte : BuildLoginFrame(kLoggedIn)) {
            m_peer->write(&byte, 1);
            m_peer->flush();
            ProcessEvents();
        }
        ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; }));
        m_events.clear();
    }

    void OnLoginReport(LoginReport report, const char* summary) override
    {
        m_events << QString::number(int(report));
        m_summary = FromGbk(summary);
    }
    void OnAnalystsNews(const AnalystsNewsAnswer* answer) override
    {
        m_events << QString("news %1").arg(answer->type);
        m_newsText = FromGbk(answer->text);
    }
    void OnLoginCommand(int command) override { m_events << QString("command %1").arg(command); }

    static inline int s_successes = 0;
    TempHome m_home;
    IniFile m_ini{m_home.Path("Setting/Kavfrom.ini")};
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QByteArray m_received;
    QByteArray m_key = "53406928";
    QString m_request;
    QString m_summary;
    QString m_newsText;
    QStringList m_events;
};

TEST_F(AccountService, LogInIsReportedAndStoredForTheOwnerAlone)
{
    CompleteLogIn();
    EXPECT_TRUE(m_request.startsWith("Action=acct_login\r\nMobileType=TERMINAL\r\nUserName=abc\r\nPassWord=p%d\r\n"
                                     "TFrom=TERMINAL\r\nCFrom=KAV\r\nVersion=1.00.001\r\nComCode="));
    EXPECT_TRUE(m_request.contains("\r\nfrom_site=site\r\nReqno="));
    EXPECT_TRUE(m_request.endsWith("\r\nZLib=0\r\n"));
    EXPECT_EQ(m_summary, "ErrorNo=0\r\nErrorMessage=\r\n");
    EXPECT_EQ(s_successes, 1);
    EXPECT_EQ(VELMIR(LoginSucc)(), 2);
    EXPECT_EQ(m_ini.String("system", "username"), "BGCGDG");
    EXPECT_EQ(DecodeNibbleText(m_ini.String("system", "password").toLatin1()), QByteArray("pw"));
    EXPECT_EQ(DecodeNibbleText(m_ini.String("system", "product").toLatin1()), QByteArray("x"));
    EXPECT_EQ(DecodeNibbleText(m_ini.String("system", "ip").toLatin1()), QByteArray("127.0.0.1"));
    EXPECT_FALSE(QFile::permissions(m_ini.Path()) & (QFile::ReadGroup | QFile::ReadOther));

    // A new log-in connects again, and the numbering goes on.
    s_successes = 0;
    ASSERT_EQ(LogIn(), 0);
    EXPECT_EQ(AnswerValue(NextRequest(), "Reqno").toInt(), AnswerValue(m_request, "Reqno").toInt() + 1);
}

TEST_F(AccountService, AnErrorNumberWithoutDigitsReadsAsZero)
{
    EXPECT_EQ(LogIn("p\r\nUserName=other"), 0);
    EXPECT_FALSE(m_server.waitForNewConnection(50));
    for (const char* errorNo : {"", "ErrorNo=\r\n", "ErrorNo=none\r\n"}) {
        ASSERT_EQ(LogIn(), 0);
        NextRequest();
        Answer(QString("Action=acct_login\r\n") + errorNo);
        EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; })) << errorNo;
        EXPECT_EQ(m_summary, "ErrorNo=0\r\nErrorMessage=\r\n");
        m_events.clear();
    }
    // A success for the report, but only the text "0" stores the log-in.
    EXPECT_EQ(s_successes, 3);
    EXPECT_FALSE(m_ini.Value("system", "username"));
    for (const char* action : {"acct_keepalive", "acct_logout"}) {
        Answer(QString("Action=%1\r\nErrorNo=none\r\n").arg(action));
        EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; })) << action;
        EXPECT_EQ(m_summary, "ErrorNo=none\r\nErrorMessage=\r\n");
        m_events.clear();
    }
    EXPECT_FALSE(m_ini.Value("system", "password"));

    ASSERT_EQ(LogIn(), 0);
    NextRequest();
    Answer("Action=acct_login\r\nErrorNo=00\r\n");
    EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; }));
    EXPECT_FALSE(m_ini.Value("system", "username"));

    m_ini.RemoveKey("system", "from_site");
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(VELMIR(PcLogIn)(this, "", "127.0.0.1", 0, 0, nullptr), 0);
    QTest::qWait(50);
    EXPECT_FALSE(m_server.hasPendingConnections());
}

TEST_F(AccountService, TheConnectedEventSendsThePendingKindOfThatMoment)
{
    // Both calls find no connection; the second replaces the kind before the stream reports itself connected.
    ASSERT_EQ(LogIn(), 0);
    EXPECT_EQ(VELMIR(GetInfoFromServer)(this, "", "127.0.0.1", 0, 0, nullptr), 0);
    EXPECT_TRUE(NextRequest().startsWith("Action=20110\r\nLevel=site\r\n"));
    // Connected now: the request goes out at once, and the call says so.
    EXPECT_EQ(VELMIR(PcLogIn)(this, "", "127.0.0.1", 0, 0, nullptr), 1);
    EXPECT_TRUE(NextRequest().startsWith("Action=acct_keepalive\r\nUserName=abc\r\n"));
}

TEST_F(AccountService, PermissionIsRefusedWithTheNotice)
{
    ASSERT_EQ(LogIn(), 0);
    NextRequest();
    Answer("Action=acct_login\r\nErrorNo=-6\r\nErrorMessage=no\r\n");
    EXPECT_EQ(CloseNotice(), "提示-Kavlo");
    EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"100"}; }));
    EXPECT_EQ(m_summary, "ErrorNo=-6\r\nErrorMessage=no\r\n");
}

TEST_F(AccountService, LogInElsewhereCountsDownAndEndsTheProgram)
{
    CompleteLogIn();
    // Neither argument replaces the main window.
    EXPECT_EQ(VELMIR(SetLoginSuccCallback)(reinterpret_cast<LoginListener*>(-1), nullptr),
              reinterpret_cast<LoginListener*>(-1));
    VELMIR(PcLogIn)(this, "", "127.0.0.1", 0, 0, nullptr);
    const QString heartbeat = NextRequest();
    EXPECT_TRUE(heartbeat.startsWith("Action=acct_keepalive\r\nUserName=abc\r\nComCode="));
    EXPECT_TRUE(heartbeat.contains("\r\nTFrom=TERMINAL\r\nCFrom=KAV\r\nVolume=77\r\nop_type=2\r\nReqno="));
    Answer("Action=acct_keepalive\r\nErrorNo=-600500\r\nErrorMessage=在别处登录\r\n");
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget(); }));
    QWidget* notice = QApplication::activeModalWidget();
    EXPECT_EQ(notice->windowTitle(), "退出通知");
    ASSERT_TRUE(notice->findChild<QLabel*>());
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), "在别处登录");
    QStringList captions;
    QObject::connect(notice, &QWidget::windowTitleChanged, [&](const QString& caption) { captions << caption; });
    notice->findChild<QTimer*>()->start(1);
    ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"command 1032"}; }));
    EXPECT_EQ(captions.size(), 15);
    EXPECT_EQ(captions.first(), "程序即将在15秒后退出");
    EXPECT_EQ(captions.last(), "程序即将在1秒后退出");
}

TEST_F(AccountService, ItemsDrainAndTheNextRequestCarriesTheirIds)
{
    CompleteLogIn();
    for (const AnalystsNewsRequest& refused :
         {AnalystsNewsRequest{1, this, 47, 0, 10, "q\r\nAction=acct_logout", "abc"},
          AnalystsNewsRequest{1, this, 45, 0, 10, "q", "abc"}, AnalystsNewsRequest{1, this, 47, 0, -1, "q", "abc"},
          AnalystsNewsRequest{1, nullptr, 47, 0, 10, "q", "abc"}, AnalystsNewsRequest{1, this, 47, 0, 10, "q", "abd"}})
        EXPECT_EQ(VELMIR(ReqAnalystsNews)(&refused), 0) << refused.qxString << refused.type;
    const AnalystsNewsRequest news{1, this, 47, 0, 10, "q", "ABC"};
    ASSERT_EQ(VELMIR(ReqAnalystsNews)(&news), 1);
    EXPECT_TRUE(NextRequest().startsWith(
        "Action=80\r\nReqNO=1\r\nMobileCode=ABC\r\nQXString=q\r\nStartPos=0\r\nVolume=10\r\nReqno="));
    // Frames joined in one read; news refused otherwise than with -80 are dropped.
    m_peer->write(BuildLoginFrame("Action=analyst_news\r\nErrorNO=-2\r\n") +
                  BuildLoginFrame("Action=20110\r\n<Grid0>7|a\1b|c\r\n0|x|y\r\n8|x|y|z</Grid0><Grid1>9||t|u") +
                  BuildLoginFrame("Action=analyst_news\r\nErrorNO=-80\r\n"));
    ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"news 47"}; }));
    EXPECT_EQ(m_newsText, "Action=analyst_news\r\nErrorNO=-80\r\n");

    const Grid0Item* advert = VELMIR(KavGetInfo)(1);
    ASSERT_TRUE(advert);
    EXPECT_EQ(advert->id, 7);
    EXPECT_STREQ(advert->text1, "a|b");
    EXPECT_EQ(VELMIR(KavDeleteInfo)(2, advert), 0);
    EXPECT_EQ(VELMIR(KavDeleteInfo)(1, advert), 1);
    EXPECT_FALSE(VELMIR(KavGetInfo)(1));
    const auto* info = static_cast<const Grid1Item*>(VELMIR(KavGetInfo)(2));
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->text2, "");
    EXPECT_STREQ(info->text3, "u");
    EXPECT_EQ(m_events, QStringList{"news 47"});

    VELMIR(GetInfoFromServer)(this, "", "127.0.0.1", 0, 0, nullptr);
    EXPECT_TRUE(NextRequest().startsWith("Action=20110\r\nLevel=site\r\nVolume=7\r\nErrorNo=9\r\n"));
    VELMIR(PcLogOut)(this, "abc", "p", "127.0.0.1", 0, 0, nullptr);
    const QString logOut = NextRequest();
    EXPECT_TRUE(logOut.startsWith("Action=acct_logout\r\nMobileType=TERMINAL\r\nUserName=abc\r\nPassWord=p\r\n"));
    EXPECT_TRUE(logOut.contains("\r\nVolume=77\r\nop_type=2\r\n"));
    Answer("Action=acct_logout\r\nErrorNo=0\r\npassword=\r\n");
    EXPECT_TRUE(WaitFor([&] { return m_events.contains("0"); }));
    EXPECT_EQ(m_ini.String("system", "password"), "");
}

TEST_F(AccountService, ALostServiceIsLoggedWithoutThePassword)
{
    m_server.close();
    ASSERT_EQ(LogIn("secret"), 0);
    EXPECT_EQ(CloseNotice(), "Kavlo: 服务器拒绝连接.");
    EXPECT_EQ(m_events, QStringList{"100"});
    EXPECT_EQ(m_summary, "ErrorNo=-103\r\nErrorMessage=服务器拒绝连接.\r\n");
    const QString log = m_home.ReadText("Setting/login.dat");
    EXPECT_TRUE(log.endsWith("服务器拒绝连接.\r\n"));
    EXPECT_EQ(log.size(), QString("2026-12-28-16:00:00服务器拒绝连接.\r\n").size());
    EXPECT_FALSE((log + m_home.ReadText("Setting/login.log")).contains("secret"));

    // Without an address the log-in fails in the same way.
    m_events.clear();
    ASSERT_EQ(VELMIR(CheckUser)(this, "abc", "p", "", 0, 0, nullptr), 0);
    EXPECT_EQ(CloseNotice(), "Kavlo: 找不到服务器.");
    EXPECT_EQ(m_events, QStringList{"100"});
}

TEST_F(AccountService, AnAnswerTooLongIsRefusedAndAnIdleEndIsNoFailure)
{
    CompleteLogIn();
    m_peer->write(QByteArray::fromHex("b607") + QByteArray::fromHex("00002000") + QByteArray(100, 'x'));
    EXPECT_EQ(CloseNotice(), "Kavlo: 接收数据不完整或不符合最小长度.");
    Answer("Action=acct_keepalive\r\nErrorNo=1\r\n");
    ASSERT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; }));

    m_peer->disconnectFromHost();
    QTest::qWait(100);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(m_events, QStringList{"0"});
    // The next request connects again.
    VELMIR(PcLogIn)(this, "", "127.0.0.1", 0, 0, nullptr);
    EXPECT_TRUE(NextRequest().startsWith("Action=acct_keepalive"));
}

TEST_F(AccountService, LongAnswersAreReadWholeAndAReconnectStartsAfresh)
{
    m_ini.Set("system", "CipherKey", "1974");
    m_key = "1974";
    CompleteLogIn();
    EXPECT_TRUE(m_request.startsWith("Action=acct_login\r\n"));
    VELMIR(GetInfoFromServer)(this, "", "127.0.0.1", 0, 0, nullptr);
    NextRequest();
    Answer("Action=20110\r\n<Grid0>5|a|" + QString(20000, 't') + "</Grid0>");
    const Grid0Item* item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return item = VELMIR(KavGetInfo)(1); }));
    EXPECT_EQ(qstrlen(item->text2), 20000u);
    EXPECT_EQ(VELMIR(KavDeleteInfo)(1, item), 1);

    // The head of a frame of 5000 bytes is all that comes before the log-in starts again.
    m_peer->write(QByteArray::fromHex("b60788130000") + "x");
    m_peer->flush();
    QTest::qWait(100);
    CompleteLogIn();
}

TEST_F(AccountService, GoesThroughTheProxyOfTheSettings)
{
    const QString port = QString::number(m_server.serverPort(), 16).rightJustified(4, '0');
    for (const int type : {0, 1, 2}) {
        for (const bool grants : {true, false}) {
            TestProxy proxy(type, grants, m_server.serverPort());
            {
                // The record may go as soon as the call returns.
                QByteArray host = "127.0.0.1";
                const ProxyRecord record{"user", "pw", host.constData(), proxy.Port(), type};
                ASSERT_EQ(LogIn("p", &record), 0);
                host.fill('x');
            }
            if (grants) {
                EXPECT_TRUE(NextRequest().startsWith("Action=acct_login")) << type;
                Answer(kLoggedIn);
                EXPECT_TRUE(WaitFor([&] { return m_events == QStringList{"0"}; })) << type;
            } else {
                EXPECT_TRUE(CloseNotice().startsWith("Kavlo: ")) << type;
                EXPECT_EQ(m_events, QStringList{"100"}) << type;
            }
            if (type == 0)
                EXPECT_EQ(proxy.handshake.toHex(), "0401" + port + "7f000001" + QByteArray("user").toHex() + "00");
            if (type == 1)
                EXPECT_TRUE(
                    proxy.handshake.startsWith("CONNECT 127.0.0.1:" + QByteArray::number(m_server.serverPort())));
            m_events.clear();
        }
    }
    ASSERT_EQ(LogIn("p"), 0);
    NextRequest();
    Answer("Action=acct_login\r\nErrorNo=-1\r\n");
    const ProxyRecord unknown{"", "", "127.0.0.1", 1, 3};
    ASSERT_EQ(LogIn("p", &unknown), 0);
    EXPECT_EQ(CloseNotice(), "Kavlo: 代理类型 3 无效.");
}

TEST_F(AccountService, TheLibraryExportsItsNineFunctionsAlone)
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", Module::Load("Velmir")->Path()});
    if (!nm.waitForFinished())
        GTEST_SKIP() << "nm is missing";
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        if (const QList<QByteArray> fields = line.simplified().split(' '); fields.size() == 3 && fields[1] == "T")
            names << fields[2];
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"CheckUser", "GetInfoFromServer", "KavDeleteInfo", "KavGetInfo", "LoginSucc",
                                  "PcLogIn", "PcLogOut", "ReqAnalystsNews", "SetLoginSuccCallback"}));
}

/// The web pages that would have been opened.
class PageCatcher : public QObject {
    Q_OBJECT

public:
    PageCatcher()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~PageCatcher() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> pages;

public slots:
    void Open(const QUrl& page) { pages << page; }
};

TEST(PermissionNotice, OpensOnlyAWebPageFromTheButtonOfItsBitmap)
{
    TempHome home;
    PageCatcher catcher;
    QImage picture(360, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
    home.Write("Setting/PerMiss_error.bmp", bitmap);
    for (const char* page : {"https://example.com/rights", "file:///etc/passwd", "notepad.exe", ""}) {
        CPerMissionDlg notice(page);
        notice.show();
        EXPECT_EQ(notice.size(), picture.size());
        ASSERT_TRUE(notice.findChild<QLabel*>());
        EXPECT_EQ(notice.findChild<QLabel*>()->geometry(), QRect(QPoint(0, 0), picture.size()));
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(200, 80), QPointF(200, 80), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(&notice, &click);
        EXPECT_EQ(notice.result(), QDialog::Accepted) << page;
    }
    EXPECT_EQ(catcher.pages, QList<QUrl>{QUrl("https://example.com/rights")});

    // Another picture format under that name is no bitmap.
    bitmap.clear();
    buffer.seek(0);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    home.Write("Setting/PerMiss_error.bmp", bitmap);
    EXPECT_NE(CPerMissionDlg("").size(), picture.size());
}

/// What the transport routes, as "kind text".
class TransportOwner : public LoginTransportOwner {
public:
    QString BuildPendingRequest() override { return {}; }
    void RouteAnswer(const QString& answer) override { routed << answer; }
    void RouteError(const QString& text, bool withPendingKind) override
    {
        routed << QString(withPendingKind ? "pending " : "none ") + AnswerValue(text, "errormessage");
    }

    QStringList routed;
};

TEST(LoginTransport, ReportsWhatTheStreamCannotDo)
{
    TransportOwner owner;
    CKavTcpClient unbound(owner, CommLibrary{});
    EXPECT_FALSE(unbound.Connect("127.0.0.1", 1, false, std::nullopt));
    EXPECT_FALSE(unbound.SendText("Action=x"));

    CKavTcpClient idle(owner, CommLibrary::Bind());
    ASSERT_TRUE(idle.IsBound());
    EXPECT_FALSE(idle.SendText("Action=x"));

    CommLibrary failing{.connect = [](auto...) { return CommLibraryHandle(7); },
                        .read = [](CommLibraryHandle, char*, int) { return -1; },
                        .send = [](CommLibraryHandle, const char*, qsizetype) { return true; },
                        .isConnected = [](CommLibraryHandle) { return true; },
                        .disconnect = [](CommLibraryHandle) { return true; }};
    CKavTcpClient broken(owner, failing);
    ASSERT_TRUE(broken.Connect("127.0.0.1", 1, false, std::nullopt));
    broken.OnRawStreamEvent(7, RawStreamEvent::DataReady);
    broken.OnRawStreamEvent(8, RawStreamEvent::DataReady);

    ASSERT_EQ(owner.routed.size(), 4);
    EXPECT_EQ(owner.routed[0], "pending 通信动态库加载失败或获取函数指针失败.");
    EXPECT_EQ(owner.routed[1], owner.routed[0]);
    EXPECT_EQ(owner.routed[2], "pending 未成功与服务器建立TCP连接.");
    EXPECT_TRUE(owner.routed[3].startsWith("none 接收失败,错误号: "));

    // An error event without a text changes nothing: the connection stays, and nothing is reported.
    broken.OnRawStreamEvent(7, RawStreamEvent::ErrorReady);
    EXPECT_TRUE(broken.IsConnected());
    EXPECT_EQ(owner.routed.size(), 4);
}

/// Reads a little of each data event, and the rest once the event has passed.
class PartReader : public RawStreamListener {
public:
    void OnRawStreamEvent(CommLibraryHandle handle, RawStreamEvent event) override
    {
        events << int(event);
        if (event != RawStreamEvent::DataReady)
            return;
        char part[4];
        reads << library.read(handle, part, sizeof part);
        QMetaObject::invokeMethod(
            qApp,
            [this, handle] {
                char rest[64];
                reads << library.read(handle, rest, sizeof rest);
            },
            Qt::QueuedConnection);
    }

    CommLibrary library = CommLibrary::Bind();
    QList<int> events;
    QList<int> reads;
};

TEST(LoginTransport, IsToldOfDataOnlyWhileThereIsSome)
{
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost));
    PartReader reader;
    ASSERT_TRUE(reader.library.IsBound());
    const CommLibraryHandle handle =
        reader.library.connect("127.0.0.1", service.serverPort(), 0, &reader, 0, "", "", "", 0, 0, "", 0);
    ASSERT_TRUE(WaitFor([&] { return service.hasPendingConnections(); }));
    QTcpSocket* peer = service.nextPendingConnection();
    ASSERT_TRUE(WaitFor([&] { return reader.events == QList<int>{0}; }));
    peer->write("0123456789");
    ASSERT_TRUE(WaitFor([&] { return reader.reads.size() >= 2; }));
    QTest::qWait(50);
    EXPECT_EQ(reader.events, (QList<int>{0, 1}));
    EXPECT_EQ(reader.reads, (QList<int>{4, 6}));
    reader.library.disconnect(handle);
}

/// A stream that is connected once it is told so, and keeps the requests it is given, deciphered.
struct CapturedStream {
    static inline RawStreamListener* listener = nullptr;
    static inline bool connected = false;
    static inline QStringList requests;

    static CommLibrary Library()
    {
        listener = nullptr;
        connected = false;
        requests.clear();
        return {.connect = [](const char*, int, int, RawStreamListener* to, int, const char*, const char*, const char*,
                              int, int, const char*, int) { return listener = to, CommLibraryHandle(3); },
                .read = [](CommLibraryHandle, char*, int) { return 0; },
                .send =
                    [](CommLibraryHandle, const char* data, qsizetype size) {
                        QByteArray frame(data, size);
                        requests << FromGbk(LoginStreamCipher(TakeLoginFrame(frame).payload, "53406928"));
                        return true;
                    },
                .isConnected = [](CommLibraryHandle) { return connected; },
                .disconnect = [](CommLibraryHandle) { return true; }};
    }
    static void Connect()
    {
        connected = true;
        listener->OnRawStreamEvent(3, RawStreamEvent::Connected);
    }
};

TEST(LoginRequests, BeforeAnyLogInCarryEmptyAndZeroValues)
{
    TempHome home;
    IniFile(home.Path("Setting/Kavfrom.ini")).Set("system", "from_site", EncodeNibbleText("site"));
    CVelmirApp app(CapturedStream::Library());

    // A connected event while no request is pending sends the numbering alone.
    EXPECT_FALSE(app.SendRequest(0));
    CapturedStream::Connect();
    ASSERT_EQ(CapturedStream::requests.size(), 1);
    EXPECT_EQ(CapturedStream::requests[0], "\r\nReqno=1\r\nZLib=0\r\n");

    EXPECT_TRUE(app.SendRequest(2));
    EXPECT_TRUE(CapturedStream::requests.value(1).startsWith("Action=acct_keepalive\r\nUserName=\r\nComCode="));
    EXPECT_TRUE(CapturedStream::requests.value(1).endsWith(
        "\r\nTFrom=TERMINAL\r\nCFrom=\r\nVolume=\r\nop_type=2\r\nReqno=2\r\nZLib=0\r\n"));
    EXPECT_TRUE(app.SendRequest(4));
    EXPECT_EQ(CapturedStream::requests.value(2),
              "Action=20110\r\nLevel=site\r\nVolume=0\r\nErrorNo=0\r\nReqno=3\r\nZLib=0\r\n");
    // Only the numbering is formatted.
    ASSERT_TRUE(app.SetAccount("u%d", "p%s"));
    EXPECT_TRUE(app.SendRequest(3));
    EXPECT_TRUE(CapturedStream::requests.value(3).contains("\r\nUserName=u%d\r\nPassWord=p%s\r\n"));
}

TEST(LoginFrames, HeadsNeedTheTagAndALengthAboveZero)
{
    const struct {
        const char* hex;
        bool head;
    } cases[] = {{"b60701000000", true},  {"b607ffffff7f", true},  {"b60700000000", false},
                 {"b607ffffffff", false}, {"b70701000000", false}, {"b607010000", false}};
    for (const auto& row : cases)
        EXPECT_EQ(IsLoginFrameHead(QByteArray::fromHex(row.hex)), row.head) << row.hex;
}

TEST(LoginCipher, GivesTheServicesKeyStream)
{
    EXPECT_EQ(LoginStreamCipher(QByteArray(8, 0), "53406928").toHex(), QByteArray("fe8ea85f59bb2df4"));
    const QByteArray text = "UserName=%d\r\n";
    EXPECT_EQ(LoginStreamCipher(LoginStreamCipher(text, "123"), "123"), text);
}

TEST(LoginItems, KeepTheirHighestIdsAsUnsigned)
{
    InfoItemStore store;
    store.ParseGrid(2, "-5|a|b\n\n x|a|b\r12|a");
    store.ParseGrid(3, "1|a|b");
    const Grid0Item* first = store.First(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(store.First(2), first);
    EXPECT_EQ(first->id, -5);
    EXPECT_EQ(store.HighestId(2), 0xFFFFFFFBu);
    EXPECT_FALSE(store.First(1));
    EXPECT_TRUE(store.Delete(2, first));
    EXPECT_FALSE(store.First(2));
    EXPECT_EQ(store.HighestId(2), 0xFFFFFFFBu);

    EXPECT_EQ(ExtractBetween("Action=20110\r\n<grid0>3|a|b", "<Grid0>", "</Grid0>"), "3|a|b");
    EXPECT_EQ(ExtractBetween("<Grid0></Grid0>", "<Grid0>", "</Grid0>"), "");
    EXPECT_EQ(ExtractBetween("Action=20110\r\n<Grid1>3|a|b", "<Grid0>", "</Grid0>"), "");
    EXPECT_EQ(AnswerValue("x\r\nerrorNO=-80", "ErrorNO"), "-80");
}

TEST(LoginNumbers, AreReadFromTheirLeadingDigits)
{
    EXPECT_EQ(LeadingInteger("-6 refused"), -6);
    EXPECT_EQ(LeadingInteger("00"), 0);
    EXPECT_EQ(LeadingInteger(" 12x"), 12);
    EXPECT_EQ(LeadingInteger("-"), std::nullopt);
    EXPECT_EQ(LeadingInteger(""), std::nullopt);
}

TEST(LoginFiles, AppendWithTheirFoldersAndTheLastDiskGivesTheSerial)
{
    TempHome home;
    const QString log = home.Path("a/b/login.dat");
    EXPECT_FALSE(AppendTextToFile(log, ""));
    EXPECT_FALSE(QFileInfo::exists(home.Path("a")));
    EXPECT_TRUE(AppendTextToFile(log, "one\r\n"));
    EXPECT_TRUE(AppendTextToFile(log, "two\r\n"));
    EXPECT_EQ(home.ReadText("a/b/login.dat"), "one\r\ntwo\r\n");

    // Two disks that both answer: the serial of the later one, cut to 20 characters.
    home.Write("block/sda/device/serial", "FIRST  \n");
    home.Write("block/sdb/serial", "SECOND-0123456789ABCDEF\n");
    home.Write("block/loop0/size", "0\n");
    EXPECT_EQ(GetDiskSerialNumber(home.Path("block")), "SECOND-0123456789ABC");
    EXPECT_EQ(GetDiskSerialNumber(home.Path("none")), "");
}

TEST(LoginNibbleText, KeepsItsSignedBytes)
{
    // Bytes from 0x80 give characters below 'A', and still come back whole.
    EXPECT_EQ(EncodeNibbleText("abc\x80\xff"), QByteArray("BGCGDGA9@A"));
    EXPECT_EQ(DecodeNibbleText("BGCGDGA9@A"), QByteArray("abc\x80\xff"));
    EXPECT_EQ(DecodeNibbleText("BGC"), QByteArray("a"));
    EXPECT_EQ(DecodeNibbleText(QByteArray("BG\0GCG", 6)), QByteArray("a"));
}

} // namespace
} // namespace kav

#include "login_test.moc"
