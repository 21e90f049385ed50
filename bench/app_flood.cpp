#include "app/application.h"
#include "bench/support/comparison.h"
#include "comm/answer.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "foundation/codes/code_table.h"
#include "foundation/markets/market_table.h"
#include "platform/paths.h"
#include "watch/alarms/alarm_list_dlg.h"
#include "watch/alarms/alarm_windows.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace kav {
namespace {

constexpr int kStocks = 5000;
constexpr auto kWarmUp = std::chrono::seconds(5);
constexpr auto kFlood = std::chrono::seconds(60);
constexpr auto kTick = std::chrono::milliseconds(10);

/// A line of this process's status, in KiB: "VmRSS" for all that is resident, "RssAnon" for the heap and the like
/// without the mapped files.
qint64 StatusKilobytes(const QByteArray& field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return 0;
}

/// Counts the quotes that the server pushes, as any window that takes answers sees them.
struct PushCounter : AnswerReceiver {
    PushCounter() { RegisterAnswerWindow(this); }
    ~PushCounter() override { UnregisterAnswerWindow(this); }
    void OnAnswer(const Answer& answer) override
    {
        if (IsCodeListAnswer(answer))
            quotes += qint64(ParseRealTimeAnswer(answer.bytes).size());
    }
    qint64 quotes = 0;
};

void RunFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<StockCode> AllDomesticStocks()
{
    std::vector<StockCode> codes;
    for (MarketType market : {kMarketShanghai, kMarketShenzhen}) {
        if (const MarketTable* table = FindMarketTableExact(market)) {
            for (const StockRecord* stock : table->Records())
                codes.push_back(stock->stockCode);
        }
    }
    return codes;
}

/// The terminal in this process, with its report open, while the sample server picks quotes of its 5,000 stocks at
/// that rate for a minute; the picks of one 50 ms round that fall on the same stock make one quote. The figure is how
/// late a 10 ms timer of the event loop fires at the 99th percentile, against the lateness allowed.
Comparison Flood(const char* name, int picksPerSecond, double allowedLateness, bool withRadar = false)
{
    const QTemporaryDir folder;
    const QString bin = ExecutableFolder();
    const QStringList size{QString("--stocks=%1").arg(kStocks), "--days=30"};
    if (QProcess::execute(bin + "kav-sample", QStringList{folder.filePath("server")} + size) != 0)
        return {};
    QProcess server;
    server.start(bin + "kav-quotesim",
                 {"--home", folder.filePath("server"), "--port", "0", "--rate", QString::number(picksPerSecond)});
    if (!server.waitForReadyRead(60'000))
        return {};
    const QString port = QString::fromLatin1(server.readLine()).trimmed().section(' ', -1);
    if (QProcess::execute(bin + "kav-sample", QStringList{folder.filePath("terminal"), "--port", port} + size) != 0)
        return {};
    SetProgramFolder(folder.filePath("terminal"));

    CCorvelApp terminal;
    if (!terminal.InitInstance({}))
        return {};
    QElapsedTimer waited;
    waited.start();
    while (!IsKindServed(ConnectionKind::Quote) && waited.elapsed() < 30'000)
        RunFor(std::chrono::milliseconds(100));
    RunFor(std::chrono::seconds(2)); // the code tables of the initialisation
    // A whole-market subscription, as a report that ranks all stocks asks for.
    const std::vector<StockCode> stocks = AllDomesticStocks();
    SendRequestBatch(NextRequestId(0), {}, stocks, send_flag::kAtOnce);
    if (withRadar) {
        // The market radar watches every stock with all its tests on.
        CDlgHQAlarmList* radar = GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar);
        std::vector<StockRecord> watched;
        for (const StockCode& code : stocks) {
            if (const StockRecord* record = GetStockRecord(code))
                watched.push_back(*record);
        }
        radar->Radar().SetStocks(std::move(watched));
        radar->Radar().SetTestSwitches(0x7FF);
        radar->Start();
    }
    RunFor(kWarmUp);

    PushCounter pushes;
    std::vector<double> lateness;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTick);
    qint64 last = 0;
    tick.callOnTimeout([&] {
        const qint64 now = clock.nsecsElapsed();
        lateness.push_back(std::max(0.0, double(now - last) / 1e9 - std::chrono::duration<double>(kTick).count()));
        last = now;
    });
    const qint64 residentBefore = StatusKilobytes("VmRSS");
    const qint64 heapBefore = StatusKilobytes("RssAnon");
    // The heap every ten seconds, to tell a cache that fills from a leak.
    QString heapSteps;
    QTimer heapWatch;
    heapWatch.callOnTimeout([&] { heapSteps += QString(" %1").arg(StatusKilobytes("RssAnon") / 1024); });
    clock.start();
    tick.start();
    heapWatch.start(std::chrono::seconds(10));
    RunFor(kFlood);
    tick.stop();
    heapWatch.stop();
    const double seconds = double(clock.elapsed()) / 1000;
    const qint64 residentAfter = StatusKilobytes("VmRSS");
    const qint64 heapAfter = StatusKilobytes("RssAnon");
    if (withRadar)
        std::fprintf(stderr, "%s: the radar raised %zu hits\n", name,
                     GetAlarmWindows().ListWindow(AlarmListKind::MarketRadar)->Radar().Hits().size());
    terminal.Exit();
    server.kill();
    server.waitForFinished();

    if (lateness.empty())
        return {};
    std::ranges::sort(lateness);
    const double p99 = lateness[std::min(lateness.size() - 1, lateness.size() * 99 / 100)];
    std::fprintf(
        stderr,
        "%s: %d stocks subscribed, %.0f quotes pushed a second; late %.1f ms at the median, %.1f ms at "
        "the 99th percentile, %.1f ms at most; %lld MB resident before, %lld MB after, of which %lld MB and %lld MB "
        "are not mapped files (every ten seconds:%s MB)\n",
        name, int(stocks.size()), double(pushes.quotes) / seconds, lateness[lateness.size() / 2] * 1e3, p99 * 1e3,
        lateness.back() * 1e3, residentBefore / 1024, residentAfter / 1024, heapBefore / 1024, heapAfter / 1024,
        qPrintable(heapSteps));
    return {.ours = p99, .reference = allowedLateness};
}

} // namespace

// Some 5,000 quotes a second, and the 50 ms that the loop may be late; memory must stay flat meanwhile.
KAV_BENCHMARK("app.flood", AppFlood)
{
    return Flood("app.flood", 5300, 0.050);
}

// The same flood with the market radar watching all 5,000 stocks with every test on.
KAV_BENCHMARK("alarm.flood", AlarmFlood)
{
    return Flood("alarm.flood", 5300, 0.050, true);
}

// Some 50,000 quotes a second, half of the stocks in every round, and 10 ms; memory must stay flat meanwhile.
KAV_BENCHMARK("app.flood.50k", AppFlood50k)
{
    return Flood("app.flood.50k", 90'000, 0.010);
}

} // namespace kav
