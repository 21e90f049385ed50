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

#include <QDate>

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

double MeasureRanking(int count)
{
    const QByteArray request = PrepareRanking(count);
    if (AnswerLocalRequest(request).isEmpty())
        return 0;
    return MeasureSeconds([&] { AnswerLocalRequest(request); });
}

} // namespace

// The whole history answered from its file may cost at most five times reading that file.
KAV_BENCHMARK("store.read", StoreRead)
{
    const SampleMarkets markets;
    const KLineRequestBlock block{.barCount = 0xFFFF, .code = SampleMarkets::kPufa};
    SaveKLineFile(block, LongHistory());
    const QString path = GetKLineFilePath(block);
    const QByteArray request = BuildKLineRequest(Head(RequestType::DayKLine, SampleMarkets::kPufa), block);
    if (AnswerLocalRequest(request).isEmpty())
        return {};
    return {.ours = MeasureSeconds([&] { AnswerLocalRequest(request); }),
            .reference = MeasureSeconds([&] {
                if (!ReadFile(path))
                    qFatal("datastore.store: the day file cannot be read");
            })};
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
