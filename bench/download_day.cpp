#include "bench/support/comparison.h"
#include "download/dialogs/data_download.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/trees/check_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

using namespace kav;

namespace {

/// A loopback port nobody listens on now, so that the benchmark can run beside other servers.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

/// Sleeps in the event loop between events, as the program does, rather than spinning beside the download's threads.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(100);
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

// A day download of the whole sample market from the sample server over the loopback, into the local files, against
// reading those files from disk.
KAV_BENCHMARK("download.day", DownloadDay)
{
    const QTemporaryDir server;
    const QTemporaryDir terminal;
    const quint16 port = FreePort();
    if (port == 0) {
        qWarning("download.day finds no free loopback port");
        return {};
    }
    if (QProcess::execute(ExecutableFolder() + "kav-sample", {server.path(), "--stocks=5000", "--days=1000",
                                                              QString("--port=%1").arg(port), "--closed"}) != 0) {
        qWarning("download.day needs kav-sample");
        return {};
    }
    QProcess quotesim;
    quotesim.start(ExecutableFolder() + "kav-quotesim", {"--home", server.path(), QString("--port=%1").arg(port)});
    if (!quotesim.waitForReadyRead(60000)) {
        qWarning("download.day needs kav-quotesim");
        return {};
    }
    SetProgramFolder(terminal.path() + '/');
    SaveFile(terminal.filePath("Setting/Communication.ini"),
             ReadFile(server.filePath("Setting/Communication.ini")).ValueOr({}));

    QStringList files;
    for (QDirIterator it(server.filePath("data"), {"*.day"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();

    const auto download = [&] {
        CDataDownload dialog;
        QTreeWidgetItem* root = nullptr;
        if (!WaitFor([&] { return (root = dialog.Tree()->topLevelItem(0)) != nullptr; }, 60))
            qFatal("download.day: no market list");
        for (int i = 0; i < root->childCount(); ++i) {
            const QString name = root->child(i)->text(0);
            dialog.Tree()->SetCheck(root->child(i), name.startsWith("国内股票"));
        }
        dialog.StartButton()->click();
        if (!WaitFor([&] { return dialog.StatusText() == "顺利完成"; }, 600))
            qFatal("download.day: the download did not end: %s", qPrintable(dialog.StatusText()));
    };
    const auto read = [&] {
        qint64 bytes = 0;
        for (const QString& file : files)
            bytes += ReadFile(file).ValueOr({}).size();
        if (bytes == 0)
            qFatal("download.day: nothing to read");
    };
    const Comparison result{.ours = MeasureSeconds(download), .reference = MeasureSeconds(read)};
    quotesim.kill();
    quotesim.waitForFinished();
    return result;
}
