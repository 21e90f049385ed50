#include "foundation/system/login_items.h"
#include "infoservice/news/advert_popup.h"
#include "infoservice/news/news_info_dlg.h"
#include "infoview/html/html_dialogs.h"
#include "infoview/info/info_text.h"
#include "platform/ini.h"
#include "platform/module.h"
#include "platform/nibble_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/account_service.h"
#include "uikit/text/hyperlink.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

// What a login brings to the windows: the items of the login library, taken out through its exports, against the
// account service of the sample tools.

namespace kav {
namespace {

std::optional<Module> LoadVelmir()
{
    if (Result<Module> velmir = Module::Load("Velmir"))
        return *velmir;
    return std::nullopt;
}

using CheckUserFunction = int(LoginListener*, const char*, const char*, const char*, int, int, const ProxyRecord*);
using GetInfoFunction = int(LoginListener*, const char*, const char*, int, int, const ProxyRecord*);

/// Serves one picture of 300 x 200 to every request.
class PictureSite : public QObject {
public:
    PictureSite()
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* peer = m_server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                peer->readAll();
                ++requests;
                peer->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_png.size()) +
                            "\r\nConnection: close\r\n\r\n" + m_png);
                peer->disconnectFromHost();
            });
        });
    }
    QString Address(const QString& path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_png;
};

class LoginItems : public testing::Test, public LoginListener {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.Listen());
        IniFile login(m_home.Path("Setting/Kavfrom.ini"));
        login.SetInt("system", "Port", m_service.Port());
        login.Set("system", "from_site", QString::fromLatin1(EncodeNibbleText("sample")));
        ASSERT_TRUE(m_velmir);
    }

    void TearDown() override
    {
        // Whatever the test left in the library goes, so that the next one starts empty.
        for (const LoginItemList list : {LoginItemList::Adverts, LoginItemList::Information})
            while (TakeLoginItem(list)) {
            }
    }

    void LogInAndFetch(bool withItems = true)
    {
        // The log-in connects afresh: not connected yet when the call returns.
        ASSERT_EQ(m_velmir->Find<CheckUserFunction>("CheckUser")(this, "alice", "pw", "127.0.0.1", 0, 0, nullptr), 0);
        ASSERT_TRUE(WaitFor([&] { return m_reports == 1; }));
        ASSERT_EQ(m_velmir->Find<GetInfoFunction>("GetInfoFromServer")(this, "", "127.0.0.1", 1, 0, nullptr), 1);
        ASSERT_TRUE(WaitFor([&] { return m_service.Actions().contains("20110"); }));
        ASSERT_TRUE(!withItems || WaitFor([&] {
            return FirstLoginItem(LoginItemList::Adverts) || FirstLoginItem(LoginItemList::Information);
        }));
    }

    void OnLoginReport(LoginReport report, const char*) override { m_reports += report == LoginReport::Success; }

    TempHome m_home;
    AccountService m_service;
    PictureSite m_site;
    std::optional<Module> m_velmir = LoadVelmir();
    int m_reports = 0;
};

TEST_F(LoginItems, AnAdvertPopsUpOncePerUserAsLargeAsItsPicture)
{
    // Advert 5 has been shown to this user before; 8 names a picture on this machine.
    m_home.Write("Setting/PopupInfo/advert/alice.dat", QByteArray::fromHex("05000000"));
    m_service.AddAdvert(5, m_site.Address("/5.png"), m_site.Address("/5"));
    m_service.AddAdvert(7, m_site.Address("/7.gif"), m_site.Address("/page"));
    m_service.AddAdvert(8, "file:///etc/hostname", "file:///bin/sh");
    LogInAndFetch();

    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return mainWindow.isActiveWindow(); }));
    CAdvertPopupDlg popup(&mainWindow);
    EXPECT_EQ(popup.Interval(), CAdvertPopupDlg::kDefaultInterval);
    std::vector<bool> pending;
    QObject::connect(&popup, &CAdvertPopupDlg::PendingChanged, [&](bool now) { pending.push_back(now); });

    popup.OnTimer();
    EXPECT_FALSE(popup.IsAdvertPending());
    EXPECT_EQ(FirstLoginItem(LoginItemList::Adverts)->id, 7);
    popup.OnTimer();
    ASSERT_TRUE(WaitFor([&] { return popup.IsAdvertPending(); }));
    EXPECT_TRUE(popup.isVisible());
    // With the main window in front it comes up as a dialog does, taking the focus.
    EXPECT_TRUE(WaitFor([&] { return popup.isActiveWindow(); }));
    EXPECT_EQ(popup.size(), QSize(306, 232));
    EXPECT_EQ(popup.Picture()->geometry(), QRect(3, 29, 300, 200));
    // The title strip: a band for each step from grey 114 down to the window's 30, the later band over the earlier.
    const QImage face = popup.grab().toImage();
    EXPECT_EQ(face.pixelColor(100, 0), QColor(111, 111, 111));
    EXPECT_EQ(face.pixelColor(100, 13), QColor(69, 69, 69));
    EXPECT_EQ(face.pixelColor(100, 25), QColor(31, 31, 31));
    EXPECT_EQ(popup.LinkUrl(), m_site.Address("/page"));
    EXPECT_EQ(m_home.Read("Setting/PopupInfo/advert/alice.dat"), QByteArray::fromHex("0500000007000000"));
    EXPECT_EQ(m_site.requests, 1);
    // The picture came as "7.gif" and is kept as a bitmap alone.
    EXPECT_EQ(popup.BitmapPath(), m_home.Path("Setting/PopupInfo/advert/7.bmp"));
    EXPECT_EQ(QImage(popup.BitmapPath()).size(), QSize(300, 200));
    EXPECT_FALSE(QFile::exists(m_home.Path("Setting/PopupInfo/advert/7.gif")));

    // Neither Escape nor Enter closes it; its close box does, and waits for the next.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&popup, &press);
    }
    EXPECT_TRUE(popup.isVisible());
    // A click on the picture opens the advert's page and leaves the window where it is.
    std::vector<QString> opened;
    const CHyperLink::Opener previous = CHyperLink::SetOpener([&](const QString& target, bool) {
        opened.push_back(target);
        return true;
    });
    const QPoint where = popup.pos();
    QTest::mouseClick(popup.Picture(), Qt::LeftButton, {}, QPoint(150, 100));
    CHyperLink::SetOpener(previous);
    EXPECT_EQ(opened, std::vector<QString>{m_site.Address("/page")});
    EXPECT_EQ(popup.pos(), where);
    EXPECT_TRUE(popup.isVisible());
    // Releasing the mouse inside the close box closes it.
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(popup.width() - 14, 12));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.IsAdvertPending());
    EXPECT_FALSE(QFile::exists(m_home.Path("Setting/PopupInfo/advert/7.bmp")));
    EXPECT_EQ(pending, (std::vector<bool>{true, false})); // what the tray icon follows

    // The picture that is no web address is never fetched, and the item goes back to the library.
    popup.OnTimer();
    EXPECT_FALSE(popup.IsAdvertPending());
    EXPECT_FALSE(FirstLoginItem(LoginItemList::Adverts));
    EXPECT_EQ(m_site.requests, 1);
}

TEST_F(LoginItems, AnAdvertWhileTheMainWindowIsAwayWaitsHiddenAndCountsAsShown)
{
    m_service.AddAdvert(9, m_site.Address("/9.png"), m_site.Address("/nine"));
    LogInAndFetch();
    QWidget mainWindow; // hidden, as in the tray
    CAdvertPopupDlg popup(&mainWindow);
    popup.OnTimer();
    ASSERT_TRUE(WaitFor([&] { return popup.IsAdvertPending(); }));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(m_home.Read("Setting/PopupInfo/advert/alice.dat"), QByteArray::fromHex("09000000"));
    // Back from the tray, the waiting advert shows, and the main window keeps the focus.
    mainWindow.show();
    mainWindow.activateWindow();
    EXPECT_TRUE(WaitFor([&] { return popup.isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return mainWindow.isActiveWindow(); }));
    EXPECT_FALSE(popup.isActiveWindow());
}

TEST_F(LoginItems, APictureThatCannotBeReadOrKeptLeavesNothingBehind)
{
    QDir().mkpath(m_home.Path("Setting/PopupInfo/advert"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 3, QImage::Format_RGB32).save(&buffer, "PNG");
    // Not a picture; an extension that would leave the folder; a picture that comes as a bitmap already.
    EXPECT_FALSE(CAdvertPopupDlg::StorePicture(3, "jpg", "no picture"));
    EXPECT_FALSE(CAdvertPopupDlg::StorePicture(4, "./.", png));
    EXPECT_EQ(CAdvertPopupDlg::StorePicture(5, "bmp", png), m_home.Path("Setting/PopupInfo/advert/5.bmp"));
    EXPECT_EQ(QImage(m_home.Path("Setting/PopupInfo/advert/5.bmp")).size(), QSize(4, 3));
    EXPECT_EQ(QDir(m_home.Path("Setting/PopupInfo/advert")).entryList(QDir::Files), QStringList{"5.bmp"});
}

TEST_F(LoginItems, AdvertsComeNoOftenerThanOnceAMinute)
{
    QWidget mainWindow;
    for (const auto& [value, interval] : {std::pair{"30", 60}, {"60", 60}, {"90", 90}}) {
        m_home.WriteText("Setting/PopupInfo/config.ini", QString("[config]\r\nadvert_interval=%1\r\n").arg(value));
        EXPECT_EQ(CAdvertPopupDlg(&mainWindow).Interval(), interval) << value;
    }
    m_home.WriteText("Setting/PopupInfo/config.ini", "[config]\r\n");
    EXPECT_EQ(CAdvertPopupDlg(&mainWindow).Interval(), 600);
}

TEST_F(LoginItems, AGoneAdvertLeavesOnlyTheListsAndSettingsInItsFolder)
{
    for (const char* name : {"7.bmp", "7.gif", "alice.dat", "config.INI"})
        m_home.Write(QString("Setting/PopupInfo/advert/") + name, "x");
    {
        QWidget mainWindow;
        CAdvertPopupDlg popup(&mainWindow);
    }
    QStringList left = QDir(m_home.Path("Setting/PopupInfo/advert")).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"alice.dat", "config.INI"}));
}

TEST_F(LoginItems, AdvertsOfAUserWhoseNameIsNoFileNameStayInTheirFolder)
{
    EXPECT_EQ(CAdvertPopupDlg::ShownFile("alice"), m_home.Path("Setting/PopupInfo/advert/alice.dat"));
    EXPECT_EQ(CAdvertPopupDlg::ShownFile(""), m_home.Path("Setting/PopupInfo/advert/.dat"));
    EXPECT_EQ(CAdvertPopupDlg::ShownFile("../x"), m_home.Path("Setting/PopupInfo/advert/2e2e2f78.dat"));
}

TEST_F(LoginItems, InformationItemsShowOneAfterTheOther)
{
    m_service.AddInformation(2, "第一条", "", "行一\r\n行二");
    m_service.AddInformation(3, "第二条", "http://127.0.0.1/x", "正文");
    m_service.AddInformation(4, "第三条", "file:///etc/passwd", "正文");
    LogInAndFetch();

    CNewsInfoDlg news;
    news.TakeItems();
    EXPECT_FALSE(FirstLoginItem(LoginItemList::Information)); // all handed back
    EXPECT_TRUE(news.isVisible());
    EXPECT_EQ(news.Heading(), "第一条");
    EXPECT_EQ(news.Text(), "行一\r\n行二");
    EXPECT_EQ(news.Link(), "");
    EXPECT_EQ(news.Waiting(), 2);
    news.close();
    ASSERT_TRUE(WaitFor([&] { return news.isVisible(); }));
    EXPECT_EQ(news.Heading(), "第二条");
    EXPECT_EQ(news.Link(), "http://127.0.0.1/x");
    news.close();
    ASSERT_TRUE(WaitFor([&] { return news.isVisible(); }));
    EXPECT_EQ(news.Link(), ""); // no local file opens from a server's item
}

TEST_F(LoginItems, TheAnalystsNewsAnswerTheLatestQuestion)
{
    CDlgSpecialInfo dialog;
    dialog.SetText({});
    EXPECT_EQ(dialog.LatestRequest(), 0); // nobody has logged in
    LogInAndFetch(false);

    dialog.SetText({});
    ASSERT_TRUE(WaitFor([&] { return m_service.Actions().contains("80"); }));
    EXPECT_TRUE(m_service.Requests().last().contains("ReqNO=1\r\nMobileCode=alice\r\n"));
    ASSERT_TRUE(WaitFor([&] { return dialog.TextCtrl()->toPlainText() == "暂时没有分析师的资讯。"; }));
    EXPECT_TRUE(dialog.TextCtrl()->IsNotice());

    m_service.SetAnalystsNews({"观点一", "观点二"});
    dialog.SetText({});
    ASSERT_TRUE(WaitFor([&] { return dialog.TextCtrl()->toPlainText() == "观点一\n观点二"; }));
    // An answer to an earlier question changes nothing.
    dialog.OnAnalystsNews(46, "Action=analyst_news\r\nReqNO=1\r\nErrorNO=0\r\nold");
    EXPECT_EQ(dialog.TextCtrl()->toPlainText(), "观点一\n观点二");
}

} // namespace
} // namespace kav
