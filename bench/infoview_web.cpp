#include "bench/support/comparison.h"
#include "infoview/html/html_views.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kav {
namespace {

// The first page that a process shows costs the start of the web engine, which only a new process measures: each
// side runs in a process of its own, this program again with the side in the environment.
constexpr char kSideVariable[] = "KAV_WEB_FIRST_SIDE";

// The bare web view sets up the shared graphics context at start, as a program built around the engine does; the
// terminal starts without one, and its web module makes it with the first page.
[[maybe_unused]] const bool kSharedContexts = [] {
    if (qgetenv(kSideVariable) == "reference")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

/// One small page over loopback HTTP.
class OnePage : public QTcpServer {
public:
    OnePage()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body = "<html><head><title>资讯</title></head><body><h1>资讯</h1></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl Url() const { return QUrl(QString("http://127.0.0.1:%1/index.html").arg(serverPort())); }
};

/// From nothing to the page loaded, in seconds.
double ShowFirstPage(bool ours)
{
    OnePage site;
    bool loaded = false;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> window;
    if (ours) {
        auto* view = new CQXIEView;
        QObject::connect(view, &CQXIEView::LoadFinished, [&] { loaded = true; });
        window.reset(view);
        view->resize(1024, 768);
        view->show();
        view->Navigate(site.Url());
    } else {
        auto* view = new QWebEngineView;
        QObject::connect(view, &QWebEngineView::loadFinished, [&] { loaded = true; });
        window.reset(view);
        view->resize(1024, 768);
        view->show();
        view->load(site.Url());
    }
    while (!loaded && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return clock.nsecsElapsed() / 1e9;
}

double RunSide(const char* side)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSideVariable, side);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"web.first"});
    child.waitForFinished(60'000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

KAV_BENCHMARK("web.first", WebFirst)
{
    if (const QByteArray side = qgetenv(kSideVariable); !side.isEmpty()) {
        std::printf("%.6f\n", ShowFirstPage(side == "ours"));
        std::fflush(stdout);
        std::exit(0);
    }
    constexpr int kRounds = 3;
    std::vector<double> ours;
    std::vector<double> reference;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(RunSide("ours"));
        reference.push_back(RunSide("reference"));
    }
    const auto median = [](std::vector<double> times) {
        std::ranges::sort(times);
        return times[times.size() / 2];
    };
    return {.ours = median(ours), .reference = median(reference)};
}

} // namespace kav
