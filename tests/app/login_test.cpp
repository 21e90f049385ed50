/*
 * Checks the login side of the start-up: the library that holds a login, the picture of the login
 * window and the way to the download page. State passes through files in a temporary program
 * folder: WriteLogin fills Kavfrom.ini, and the profile keeps the advert page's address and the
 * last status. A test that reads or writes settings makes its TempHome first, as the setting paths
 * lead there. AdvertPage answers as a web server on the loopback address and Browser takes the
 * place of the desktop's browser; both keep what reached them for the checks.
 */
#include "app/startup/login_image.h"
#include "app/startup/login_library.h"
#include "app/startup/update_check.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/module.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace kav {
namespace {

void WriteLogin(const QString& server)
{
    // Server and user are turned to GBK and then encoded, the form that LoginAccount::Read undoes;
    // the product is stored as plain text and is read back below without decoding.
    const IniFile file(GetSettingFile("Kavfrom.ini"));
    file.Set("system", "ip", EncodeProfileBinary(ToGbk(server)));
    file.Set("system", "username", EncodeProfileBinary(ToGbk(u"张三")));
    file.Set("system", "product", "1");
}

TEST(LoginLibrary, SpeaksToTheLibraryOnlyWhileALoginLasts)
{
    const TempHome home;
    // This login is in the file before the library object is made, so it counts as left over: its
    // server goes and its user stays. The same login written further down, with the library object
    // already there, keeps its server.
    WriteLogin("127.0.0.1");
    LoginLibrary library;
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_TRUE(LoginAccount::Read().server.isEmpty()); // the server of an earlier run is forgotten
    EXPECT_EQ(LoginAccount::Read().user, "张三");
    // With the server emptied no login lasts, so both requests are refused; once WriteLogin has
    // stored a server again, ReportPresence succeeds.
    EXPECT_FALSE(library.ReportPresence());
    EXPECT_FALSE(library.RequestInfo());

    int successes = 0;
    library.SetLoginSucceeded([&] { ++successes; });
    // The module is loaded by name a second time to call its exported LoginSucc directly. The
    // count reaches 1 because that call comes back through the callback set on the library object
    // above.
    const Result<Module> velmir = Module::Load("Velmir");
    ASSERT_TRUE(velmir);
    auto* loginSucc = velmir->Find<int()>("LoginSucc");
    ASSERT_TRUE(loginSucc);
    loginSucc();
    EXPECT_EQ(successes, 1);

    // As the library leaves a login.
    WriteLogin("127.0.0.1");
    EXPECT_EQ(LoginAccount::Read().server, "127.0.0.1");
    EXPECT_TRUE(library.ReportPresence());
    EXPECT_TRUE(library.LogOut());
    EXPECT_TRUE(LoginAccount::Read().server.isEmpty());
    EXPECT_TRUE(IniFile(GetSettingFile("Kavfrom.ini")).String("system", "product").isEmpty());

    // Without a login the log-out still reaches the library and empties the product.
    IniFile(GetSettingFile("Kavfrom.ini")).Set("system", "product", "1");
    EXPECT_TRUE(library.LogOut());
    EXPECT_TRUE(IniFile(GetSettingFile("Kavfrom.ini")).String("system", "product").isEmpty());
}

TEST(LoginLibrary, AsksForInformationAtMostEveryMinute)
{
    const TempHome home;
    EXPECT_EQ(InfoRequestInterval(), 300);
    // A positive number below 60 is raised to 60, and so are 0 and a text without a number, while
    // a negative one passes unchanged. "120s" counts up to its first letter and gives 120. An
    // empty value gives 300, as a missing one does.
    for (const auto& [stored, seconds] :
         {std::pair{"0", 60}, {"59", 60}, {"-5", -5}, {"600", 600}, {"120s", 120}, {"abc", 60}, {"", 300}}) {
        IniFile(GetSettingFile("PopupInfo/config.ini")).Set("config", "getinfo_interval", stored);
        EXPECT_EQ(InfoRequestInterval(), seconds) << stored;
    }
}

TEST(LoginImage, ReadsTheAddressAndTheStatusOfTheAdvertPage)
{
    const struct {
        const char* answer;
        const char* url;
        const char* status;
    } cases[] = {
        {"??http://a.cn/top.bmp|17??", "http://a.cn/top.bmp", "17"},
        {"http://a.cn/x|y.bmp|18", "http://a.cn/x|y.bmp", "18"},
        {"http://a.cn/top.bmp", "http://a.cn/top.bmp", ""},
        {"http://a.cn/top.bmp|", "http://a.cn/top.bmp", ""},
        {"|19", "", "19"},
        {"???", "", ""},
    };
    for (const auto& c : cases) {
        const LoginImageAnswer answer = ParseLoginImageAnswer(c.answer);
        EXPECT_EQ(answer.url, c.url) << c.answer;
        EXPECT_EQ(answer.status, c.status) << c.answer;
    }
}

/// The advert page, which names its picture and a status, and the picture.
class AdvertPage : public QObject {
public:
    AdvertPage()
    {
        // No port is given, so the system picks a free one; Address can name it only once the
        // server listens.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* peer = m_server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                // The second word of the request line is the path: "GET /top.bmp HTTP/1.1" gives
                // "/top.bmp". This relies on the first read holding the whole request line.
                const QString path = QString::fromLatin1(peer->readAll()).section(' ', 1, 1);
                asked << path;
                const QByteArray body = path.startsWith("/ad.php") ? answer.toUtf8() : QByteArray("BM-picture");
                // The length is counted on the encoded bytes, not on the characters of the answer,
                // and each connection serves one request and is then closed.
                peer->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body);
                peer->disconnectFromHost();
            });
        });
    }
    QString Address(const QString& path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList asked;
    QString answer;

private:
    QTcpServer m_server;
};

TEST(LoginImage, FetchesThePictureThatTheAdvertPageNamesAndKeepsItsStatus)
{
    const TempHome home;
    QObject receiver;
    DownloadLoginImage(&receiver); // no page, nothing asked
    EXPECT_TRUE(LoginImageRequest().isEmpty());

    AdvertPage page;
    // The answer can be set only now, as it names the picture by the port that the page object
    // got. The question marks around it must not reach the address or the status.
    page.answer = "?" + page.Address("/top.bmp") + "|5?";
    WriteProfileString("Advert", "LoginImagePage", page.Address("/ad.php"));
    DownloadLoginImage(&receiver);
    const QString picture = GetSettingFile("login_top.bmp");
    // The download runs in the event loop after the call has returned, so the file itself is the
    // sign that both requests are over.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(picture); }, std::chrono::seconds(10)));
    EXPECT_EQ(page.asked, QStringList({"/ad.php?aid=8&tid=14", "/top.bmp"}));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "BM-picture");
    EXPECT_EQ(GetProfileString("Advert", "LoginImageDownloadStatus"), "5");

    // The next time the page hears the status; a page that names nothing new leaves the picture.
    page.answer = "";
    // The empty answer names no picture, so this round adds one request to the two before it, and
    // the status 5 sent with it stays in the profile.
    DownloadLoginImage(&receiver);
    ASSERT_TRUE(WaitFor([&] { return page.asked.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(page.asked.last(), "/ad.php?aid=8&tid=14&status=5");
    // A request for a picture would come after the page's answer; the wait gives it time to arrive
    // before the count is checked again.
    QTest::qWait(200);
    EXPECT_EQ(page.asked.size(), 3);
    EXPECT_EQ(GetProfileString("Advert", "LoginImageDownloadStatus"), "5");
}

/// Takes the addresses that the program hands to the browser.
class Browser : public QObject {
    Q_OBJECT

public:
    // The slot is called by its name, which is why the class needs Q_OBJECT and the file includes
    // its moc output. The destructor gives https addresses back to the desktop.
    Browser() { QDesktopServices::setUrlHandler("https", this, "Open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler("https"); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(LoginLibrary, SendsTheUserToTheDownloadPageWhenTheUpdaterIsMissingAtALogin)
{
    const TempHome home;
    Browser browser;
    QString told;
    const auto answer = [&] {
        // OfferProgramDownload blocks in its message box, so the answer is queued beforehand and
        // runs in the box's own event loop. It serves one box, hence the call before each offer.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<CMessageBox*>(QApplication::activeModalWidget())) {
                told = box->GetText();
                box->reject();
            }
        });
    };
    answer();
    OfferProgramDownload(nullptr);
    EXPECT_TRUE(told.contains("系统即将关闭")) << qPrintable(told);
    EXPECT_TRUE(browser.opened.isEmpty()); // no page set

    WriteProfileString("system", "DownloadPage", "https://kavlo.example/download.html");
    answer();
    OfferProgramDownload(nullptr);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://kavlo.example/download.html")});
}

} // namespace
} // namespace kav

#include "login_test.moc"
