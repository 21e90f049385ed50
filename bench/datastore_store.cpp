#include "bench/support/comparison.h"
#include "comm/records/kline.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "datastore/answers/local_answers.h"
#include "datastore/answers/received_answers.h"
#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/market_data.h"

#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

using namespace kav;

namespace {

RequestHead Head(RequestType type, const StockCode& stock = {})
{
    return {.type = type, .stock = stock};
}

/// Thirty years of trading days.
std::vector<KLineRecord> LongHistory()
{
    std::vector<KLineRecord> bars;
    for (QDate day(1995, 1, 3); bars.size() < 7'500; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        const int price = 10'000 + int(bars.size() % 997);
        bars.push_back({quint32(day.year() * 10'000 + day.month() * 100 + day.day()), price, price + 50, price - 50,
                        price + 10, qint32(bars.size()), quint32(bars.size()) * 7, KLineRecord::kNoExtra});
    }
    return bars;
}

/// A market of `count` stocks that have all traded, and a request for its first page by rise.
QByteArray PrepareRanking(int count)
{
    CloseAllIntradayFiles();
    std::vector<StockRecord> stocks;
    for (int i = 0; i < count; ++i)
        stocks.push_back(SampleMarkets::Stock({0x1101, QString::number(600000 + i)}, "股票" + QString::number(i)));
    InstallMarketBlock(SampleMarkets::Block("上证", stocks));
    std::vector<RealTimeEntry> quotes;
    for (const StockRecord& stock : stocks) {
        const int latest = 9'000 + int(quint32(stock.stockCode.GetCode().toInt() * 2'654'435'761u) % 2'000);
        quotes.push_back({stock.stockCode, {}, QuoteRecord::Of(StockQuoteRecord{.latest = latest, .volume = 100})});
    }
    for (std::size_t at = 0; at < quotes.size(); at += 500)
        SaveReceivedAnswer(
            BuildRealTimeAnswer(Head(RequestType::RealTime),
                                std::span(quotes).subspan(at, std::min<std::size_t>(500, quotes.size() - at))));
    return BuildSortedPageRequest(Head(RequestType::SortedReport),
                                  {.selection = {.kind = 0x1101}, .first = 0, .rowCount = 60, .columnId = 10057});
}

/// Every daily bar of 600000, from the real market data; none when it is absent.
std::vector<KLineRecord> RealHistory()
{
    std::vector<KLineRecord> bars;
    const QList<QStringList> rows = ReadMarketData("600000-day.csv");
    for (const QStringList& row : rows.mid(1)) {
        const auto price = [&](int column) { return qRound(row[column].toDouble() * 1000); };
        bars.push_back({row[0].toUInt(), price(1), price(2), price(3), price(4), qint32(row[6].toLongLong() / 1000),
                        row[5].toUInt(), KLineRecord::kNoExtra});
    }
    return bars;
}

double MeasureRanking(int count)
{
    const QByteArray request = PrepareRanking(count);
    if (AnswerLocalRequest(request).isEmpty())
        return 0;
    return MeasureSeconds([&] { AnswerLocalRequest(request); });
}

/// The whole history of `stock` answered from its file against reading that file, by turns. The first request, made
/// as the first after the file was written, counts too: against a first read of a file written alike, and the
/// figure is the one of the two that comes closer to the limit.
Comparison CompareHistoryRead(const StockCode& stock, const std::vector<KLineRecord>& bars)
{
    const KLineRequestBlock block{.barCount = 0xFFFF, .code = stock};
    const KLineRequestBlock twin{.barCount = 0xFFFF, .code = SampleMarkets::kBeer};
    SaveKLineFile(block, bars);
    SaveKLineFile(twin, bars);
    const QString path = GetKLineFilePath(block);
    const QString twinPath = GetKLineFilePath(twin);
    const QByteArray request = BuildKLineRequest(Head(RequestType::DayKLine, stock), block);
    // The first read of a process pays for what any read needs once, which the request would be spared.
    const KLineRequestBlock other{.barCount = 0xFFFF, .code = SampleMarkets::kMoutai};
    SaveKLineFile(other, bars);
    if (!ReadFile(GetKLineFilePath(other)))
        qFatal("store.read: the day file cannot be read");
    QElapsedTimer clock;
    clock.start();
    const bool read = bool(ReadFile(twinPath));
    const qint64 readNanoseconds = clock.nsecsElapsed();
    clock.restart();
    const bool answered = !AnswerLocalRequest(request).isEmpty();
    const Comparison firstRead{.ours = clock.nsecsElapsed() * 1e-9, .reference = readNanoseconds * 1e-9};
    if (!answered || !read)
        return {};
    const Comparison warm = MeasureInTurns([&] { AnswerLocalRequest(request); },
                                           [&] {
                                               if (!ReadFile(path))
                                                   qFatal("store.read: the day file cannot be read");
                                           });
    std::fprintf(stderr, "%zu bars: the first request %.3f ms against a first read of %.3f ms (%.2f)\n", bars.size(),
                 firstRead.ours * 1e3, firstRead.reference * 1e3, firstRead.ours / firstRead.reference);
    return firstRead.ours / firstRead.reference > warm.ours / warm.reference ? firstRead : warm;
}

} // namespace

// The whole history answered from its file may cost at most one and a half times reading that file.
KAV_BENCHMARK("store.read", StoreRead)
{
    const SampleMarkets markets;
    return CompareHistoryRead(SampleMarkets::kPufa, LongHistory());
}

// The same over the real daily history of 600000, when its file is at hand.
KAV_BENCHMARK("store.read.real", StoreReadReal)
{
    const std::vector<KLineRecord> bars = RealHistory();
    if (bars.empty()) {
        std::fprintf(stderr, "store.read.real: no market data\n");
        return {};
    }
    const SampleMarkets markets;
    return CompareHistoryRead(SampleMarkets::kPufa, bars);
}

// Ten times the stocks may cost at most fifteen times as much.
KAV_BENCHMARK("store.rank", StoreRank)
{
    const SampleMarkets markets;
    const double many = MeasureRanking(5'000);
    const double few = MeasureRanking(500);
    CloseAllIntradayFiles();
    return {.ours = many, .reference = few};
}
