#include "bench/support/comparison.h"
#include "download/dialogs/data_download.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/trees/check_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <ranges>
#include <sys/mman.h>
#include <unistd.h>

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

/// Writes the files' pages to the disk and drops them from the page cache, so that the next read comes from the disk.
/// False where the file system keeps them all the same.
bool DropFromPageCache(const QStringList& files)
{
    qint64 resident = 0;
    for (const QString& file : files) {
        const int fd = open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        const off_t size = lseek(fd, 0, SEEK_END);
        const long page = sysconf(_SC_PAGESIZE);
        if (size > 0) {
            void* mapped = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
            std::vector<unsigned char> pages(size_t((size + page - 1) / page));
            if (mapped != MAP_FAILED && mincore(mapped, size_t(size), pages.data()) == 0)
                resident += std::ranges::count_if(pages, [](unsigned char bits) { return bits & 1; });
            if (mapped != MAP_FAILED)
                munmap(mapped, size_t(size));
        }
        close(fd);
    }
    return resident == 0;
}

/// The median of three reads of every file, each from the disk when `cold`; 0 where the disk cannot be reached.
double ReadSeconds(const QStringList& files, bool cold)
{
    std::vector<double> times;
    for (int turn = 0; turn < 3; ++turn) {
        // A page being written back, or read again by another process, may stay the first time: the drop is tried
        // again before the file system is taken to keep the files in memory.
        if (cold && std::ranges::none_of(std::views::iota(0, 5), [&](int) { return DropFromPageCache(files); }))
            return 0;
        QElapsedTimer clock;
        clock.start();
        qint64 bytes = 0;
        for (const QString& file : files)
            bytes += ReadFile(file).ValueOr({}).size();
        if (bytes == 0)
            qFatal("download.day: nothing to read");
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::ranges::sort(times);
    return times[1];
}

} // namespace

// A day download of the whole sample market from the sample server over the loopback, into the local files, against
// reading those files from the disk (with the page cache emptied of them first).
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
    if (!SaveFile(terminal.filePath("Setting/Communication.ini"),
                  ReadFile(server.filePath("Setting/Communication.ini")).ValueOr({})))
        qFatal("download.day: the terminal's server list cannot be written");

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
    const double ours = MeasureSeconds(download);
    // The reference reads the files from the disk; where the file system keeps them in memory whatever it is told,
    // from the page cache, as the note says.
    const double warm = ReadSeconds(files, false);
    const double cold = ReadSeconds(files, true);
    std::fprintf(stderr, "download.day: reading %lld files takes %.1f ms from the disk, %.1f ms from the page cache\n",
                 qlonglong(files.size()), cold * 1e3, warm * 1e3);
    if (cold == 0)
        std::fprintf(stderr,
                     "download.day: the file system keeps the files in memory; the reference reads them there\n");
    const Comparison result{.ours = ours, .reference = cold > 0 ? cold : warm};
    quotesim.kill();
    quotesim.waitForFinished();
    return result;
}
