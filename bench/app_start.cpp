#include "bench/support/comparison.h"
#include "platform/paths.h"
#include "tests/e2e/desktop.h"
#include "tests/support/screenshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace kav {
namespace {

constexpr int kStocks = 5000;
// The code column of the report on the maximised main window, on its background.
constexpr QRect kCodeColumn{60, 108, 76, 400};
constexpr QColor kReportBackground{23, 24, 25};
constexpr QColor kEmptyWindow{1, 2, 3};
constexpr qint64 kGiveUpMs = 60'000;

qint64 ResidentKilobytes(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return 0;
}

/// Starts the program on the desktop, waits until its picture meets the condition and ends it again.
template <typename Painted>
void StartUntilPainted(const Desktop& desktop, const QString& program, const QProcessEnvironment& environment,
                       Painted painted, qint64* residentKilobytes = nullptr)
{
    Program process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QElapsedTimer waited;
    waited.start();
    QImage shot;
    while (!painted(shot = desktop.Shot()) && waited.elapsed() < kGiveUpMs && process.state() != QProcess::NotRunning)
        QThread::msleep(2);
    KeepScreenshot(shot, QFileInfo(program).fileName());
    if (waited.elapsed() >= kGiveUpMs || process.state() == QProcess::NotRunning)
        std::fprintf(stderr, "%s did not paint\n", qPrintable(program));
    if (residentKilobytes)
        *residentKilobytes = ResidentKilobytes(process.processId());
}

/// A program folder with a sample market of that many stocks, on a screen of its own.
struct StartUp {
    explicit StartUp(int stocks)
    {
        if (const QString missing = Desktop::Missing(); !missing.isEmpty()) {
            std::fprintf(stderr, "app.start: %s\n", qPrintable(missing));
            return;
        }
        if (!desktop.Start() ||
            QProcess::execute(ExecutableFolder() + "kav-sample",
                              {folder.filePath("terminal"), QString("--stocks=%1").arg(stocks), "--days=30"}) != 0)
            return;
        environment = desktop.Environment();
        environment.insert("KAV_HOME", folder.filePath("terminal"));
        ready = true;
    }

    /// Starts the terminal and waits until it painted its report.
    void Terminal()
    {
        const auto reportPainted = [](const QImage& shot) {
            return CountPixels(shot, kReportBackground, kCodeColumn) > kCodeColumn.width() * kCodeColumn.height() / 2 &&
                   DrawnPixels(shot, kCodeColumn) > 5'000;
        };
        StartUntilPainted(desktop, ExecutableFolder() + "kav", environment, reportPainted, &resident);
    }

    Desktop desktop;
    const QTemporaryDir folder;
    QProcessEnvironment environment;
    bool ready = false;
    qint64 resident = 0;
};

} // namespace

// From starting the terminal on a market of 5,000 stocks, without a server, to the first picture of the report's
// codes, against a Qt program that shows an empty main window. Both are judged by their pictures on a screen of
// their own. It may take at most three times as long.
KAV_BENCHMARK("app.start", AppStart)
{
    StartUp start(kStocks);
    if (!start.ready)
        return {};
    const auto windowPainted = [](const QImage& shot) {
        return !shot.isNull() && shot.pixelColor(shot.rect().center()) == kEmptyWindow;
    };
    // By turns, so that a load on the machine weighs on both alike.
    const Comparison result =
        MeasureInTurns([&] { start.Terminal(); },
                       [&] {
                           StartUntilPainted(start.desktop, ExecutableFolder() + "bench-empty-window",
                                             start.environment, windowPainted);
                       });
    std::fprintf(stderr, "app.start: %lld MB resident at the first report\n", start.resident / 1024);
    return result;
}

// The same start on a market of 20,000 stocks, against that on 5,000: a larger market may slow it by 15 % at most.
KAV_BENCHMARK("app.start.large", AppStartLarge)
{
    constexpr int kLargeStocks = 20'000;
    StartUp large(kLargeStocks);
    StartUp usual(kStocks);
    if (!large.ready || !usual.ready)
        return {};
    const Comparison result = MeasureInTurns([&] { large.Terminal(); }, [&] { usual.Terminal(); });
    std::fprintf(stderr, "app.start.large: %lld MB resident at the first report, against %lld MB\n",
                 large.resident / 1024, usual.resident / 1024);
    return result;
}

} // namespace kav
