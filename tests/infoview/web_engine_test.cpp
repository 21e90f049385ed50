#include "infoview/html/html_views.h"
#include "infoview/info/info_tools.h"
#include "infoview/web/web_module.h"
#include "tests/support/wait.h"
#include "uikit/bars/dialog_bar.h"

#include <QFile>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>

namespace kav {
namespace {

/// A few pages over loopback HTTP, as a site of the settings would serve them.
class SamplePages : public QTcpServer {
public:
    SamplePages()
    {
        m_pages["/index.html"] = "<html><head><meta charset='utf-8'><title>样例首页</title></head>"
                                 "<body><a id='chart' href='page.htm?36;600000'>K线</a></body></html>";
        m_pages["/chart.html"] = "<html><head><title>图表</title><script>location.href='go.htm?36;600000'</script>"
                                 "</head><body></body></html>";
        m_pages["/attach.html"] = "<html><head><title>附件</title><script>"
                                  "location.href='report.pdf&QXINFOQXURL&年报&2'</script></head><body></body></html>";
        m_pages["/report.pdf"] = "%PDF-1.4 sample";
        m_pages["/local.html"] = "<html><head><title>本地</title><script>location.href='file:///etc/hostname'"
                                 "</script></head><body></body></html>";
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        });
        listen(QHostAddress::LocalHost);
    }

    QString Url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    int requests = 0;

private:
    void Serve(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        ++requests;
        const auto page = m_pages.find(path);
        const QByteArray body = page != m_pages.end() ? page->second.toUtf8() : QByteArray("none");
        socket->write((page != m_pages.end() ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    std::map<QByteArray, QString> m_pages;
};

class WebEngine : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Tests run as root under a virtual screen, where the engine's sandbox cannot start.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }

    SamplePages m_site;
};

TEST_F(WebEngine, ABrowserTabShowsAPageAndRunsTheProgramsLinks)
{
    ASSERT_TRUE(m_site.isListening());
    QStringList commands;
    CQXHtmlManView browser;
    browser.resize(800, 600);
    browser.show();
    browser.SetPageCommandRunner([&](const QString& command) {
        commands << command;
        return true;
    });
    QString title;
    QObject::connect(&browser, &CQXHtmlManView::OnTitleChange, [&](const QString& text) { title = text; });

    EXPECT_FALSE(browser.Navigate("file:///etc/hostname"));
    ASSERT_TRUE(browser.Navigate(m_site.Url("/index.html")));
    ASSERT_TRUE(IsWebModuleLoaded()) << "the module is loaded with the first page";
    ASSERT_TRUE(WaitFor([&] { return title == "样例首页"; }));
    EXPECT_EQ(browser.GetCurrentView()->GetCurrentURL().toString(), m_site.Url("/index.html"));

    // A page that sends itself to a link of the program's runs it, and stays where it is.
    ASSERT_TRUE(browser.Navigate(m_site.Url("/chart.html")));
    ASSERT_TRUE(WaitFor([&] { return !commands.isEmpty(); }));
    EXPECT_EQ(commands, QStringList{"36;600000"});

    // A page cannot send the browser to a local file.
    ASSERT_TRUE(browser.Navigate(m_site.Url("/local.html")));
    ASSERT_TRUE(WaitFor([&] { return title == "本地"; }));
    ProcessEvents();
    QTest::qWait(300);
    EXPECT_EQ(browser.GetCurrentView()->GetCurrentURL().scheme(), "http");

    // Closing the tab frees the engine's window.
    const QPointer<QWidget> engine = browser.GetCurrentView()->Face()->Widget();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(browser.CloseTab(0));
    EXPECT_FALSE(engine);
    EXPECT_EQ(browser.GetTabCount(), 0);
}

TEST_F(WebEngine, ATabOfItsOwnFollowsTheAddressBar)
{
    CQXHtmlManView browser;
    browser.resize(640, 480);
    browser.show();
    CQXIEView* first = browser.NewTab(m_site.Url("/index.html"));
    CQXIEView* second = browser.NewTab();
    EXPECT_EQ(browser.GetTabCount(), 2);
    EXPECT_EQ(browser.GetCurrentView(), second);
    ASSERT_TRUE(WaitFor([&] { return first->GetTitle() == "样例首页"; }));
    // The address bar is a dialog bar fixed at the top, its address taking the room that the buttons leave.
    EXPECT_FALSE(browser.AddressBar().isMovable());
    ASSERT_TRUE(browser.AddressBar().GetContent());
    const QLineEdit* address = browser.AddressBar().GetContent()->findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    EXPECT_GT(address->width(), browser.width() / 2);
    EXPECT_EQ(browser.AddressBar().geometry().top(), 0);
    browser.ShowAddressBar(false);
    EXPECT_FALSE(browser.IsAddressBarShown());
}

// A page's link to a file with the marker is fetched by a window of its own into a file of the kind's extension,
// which the desktop opens; the page stays where it is.
TEST_F(WebEngine, ALinkedFileIsFetchedAndOpened)
{
    QString opened;
    SetAttachmentOpener([&](const QString& file) { opened = file; });
    CQXHtmlManView browser;
    browser.resize(640, 480);
    browser.show();
    ASSERT_TRUE(browser.Navigate(m_site.Url("/attach.html")));
    ASSERT_TRUE(WaitFor([&] { return !opened.isEmpty(); }, std::chrono::seconds(30)));
    SetAttachmentOpener({});
    EXPECT_TRUE(opened.endsWith(".PDF"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "%PDF-1.4 sample");
    file.remove();
    EXPECT_EQ(browser.GetCurrentView()->GetCurrentURL().path(), "/attach.html");
}

} // namespace
} // namespace kav
