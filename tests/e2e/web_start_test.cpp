#include "tests/e2e/session.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace kav {
namespace {

/// One page over loopback HTTP, the browser page's first.
class OnePage : public QTcpServer {
public:
    OnePage()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    ++requests;
                    const QByteArray body = "<html><head><meta charset='utf-8'><title>样例资讯</title></head>"
                                            "<body style='background:#fff'><h1>样例资讯</h1></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    int requests = 0;
};

class WebStart : public TerminalTest {
protected:
    void SetUp() override
    {
        SessionOptions options;
        // The engine's sandbox cannot start as root, which the tests run as.
        options.environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        Begin(options);
    }
    void PrepareTerminal() override
    {
        QFile profile(Folder("terminal/Setting/SollenStar.ini"));
        ASSERT_TRUE(profile.open(QIODevice::Append));
        profile.write(
            ToGbk(QString("\r\n[默认浏览器地址]\r\n地址=http://127.0.0.1:%1/index.html\r\n").arg(m_site.serverPort())));
    }

    /// The files that the terminal has mapped.
    QString Mapped() const
    {
        QFile maps(QString("/proc/%1/maps").arg(terminal.processId()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
    }

    OnePage m_site;
};

// A start that shows no web page costs neither the web engine nor a graphics context with its renderer (some 55 MB);
// the first web page brings both.
TEST_F(WebStart, OnlyTheFirstWebPageLoadsTheWebEngine)
{
    ASSERT_TRUE(m_site.isListening());
    ShotWhenFilled(kPriceColumn, "web-start-report");
    const QString atStart = Mapped();
    ASSERT_FALSE(atStart.isEmpty());
    EXPECT_FALSE(atStart.contains("libWebview")) << "the web module was loaded at start";
    EXPECT_FALSE(atStart.contains("_dri.so")) << "a graphics context was made at start";
    // Nor the multimedia libraries, which come with the first alarm sound.
    EXPECT_FALSE(atStart.contains("libQt6Multimedia")) << "the multimedia libraries were loaded at start";

    Press("ctrl+F10");
    EXPECT_TRUE(WaitFor([&] { return m_site.requests > 0; }, 30s)) << "the browser page asked for nothing";
    EXPECT_TRUE(Mapped().contains("libWebview"));
    // The page's heading, black on white, below the browser's tab.
    constexpr QRect kHeading{0, 150, 400, 60};
    ShotWhen("web-start-browser", [&](const QImage& now) { return DarkPixels(now, kHeading) > 200; }, 30s);
}

} // namespace
} // namespace kav
