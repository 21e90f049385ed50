#include "bench/support/comparison.h"
#include "foundation/codes/pinyin.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "tests/foundation/support/sample_markets.h"

#include <algorithm>
#include <cstdio>

using namespace kav;

namespace {

/// The code table of a market with that many stocks. Another `day` gives every stock another close, and renames
/// every `renamedEvery`th of them.
QByteArray EncodedMarket(const char* market, MarketType type, int firstCode, int count, int day = 0,
                         int renamedEvery = 0)
{
    std::vector<StockRecord> stocks;
    for (int i = 0; i < count; ++i) {
        const QString code = QString("%1").arg(firstCode + i, 6, 10, QChar('0'));
        const bool renamed = renamedEvery > 0 && day % 2 == 1 && i % renamedEvery == 0;
        stocks.push_back(SampleMarkets::Stock({type, code}, (renamed ? "ST浦发银行" : "浦发银行") + QString::number(i),
                                              10'000 + day));
    }
    return EncodeMarketBlock(SampleMarkets::Block(market, stocks));
}

/// What any import of a list must do: decode each name, make its initials, and put the records in order.
std::vector<StockRecord> DecodeAndSort(QByteArrayView encoded)
{
    constexpr int kHeadSize = 32;
    constexpr int kItemSize = 32;
    ByteReader in(encoded);
    const int subtypes = in.Seek(22).I16();
    const int count = in.Seek(kHeadSize).Skip(subtypes * MarketSubtype::kSize).I16();
    in.Skip(2);
    std::vector<StockRecord> records;
    records.reserve(count);
    for (ByteReader item : in.Records(count, kItemSize)) {
        StockRecord& record = records.emplace_back();
        record.name = FromGbkField(item.Bytes(StockRecord::kNameBytes));
        record.stockCode = StockCode::Read(item);
        record.pinyin = MakePinyinInitials(record.name);
        record.prevClose = item.I32();
        record.avgVolume5 = item.U32();
    }
    std::ranges::sort(records, {}, [](const StockRecord& record) { return record.stockCode; });
    return records;
}

} // namespace

// Ten times the codes may cost at most 10.5 times as much. The two markets are imported by turns, so that a load on
// the machine weighs on both alike.
KAV_BENCHMARK("codes.import", CodesImport)
{
    const QByteArray many = EncodedMarket("上证", 0x1101, 600000, 30'000);
    const QByteArray few = EncodedMarket("深证", 0x1201, 1, 3'000);
    DestroyAllMarketTables();
    return MeasureInTurns([&] { ImportMarketBlock(many); }, [&] { ImportMarketBlock(few); });
}

// A list of 20,000 codes that changed since the last import, as the next day's list has, may cost at most 1.3 times
// the least that any import does. Each turn imports the other of two days' lists: every stock has another close, and
// one in a hundred another name. The error output adds the lists in which the closes alone change, which keep their
// indexes.
KAV_BENCHMARK("codes.import.changed", CodesImportChanged)
{
    const auto compare = [](int renamedEvery) {
        const std::array days{EncodedMarket("上证", 0x1101, 600000, 20'000, 0, renamedEvery),
                              EncodedMarket("上证", 0x1101, 600000, 20'000, 1, renamedEvery)};
        DestroyAllMarketTables();
        int day = 0;
        std::size_t decoded = 0;
        const Comparison result = MeasureInTurns([&] { ImportMarketBlock(days[++day % 2]); },
                                                 [&] { decoded += DecodeAndSort(days[0]).size(); });
        if (decoded == 0 || !FindMarketTable(0x1101) || FindMarketTable(0x1101)->GetStockCount() != 20'000)
            qFatal("the lists were not imported");
        return result;
    };
    const Comparison closes = compare(0);
    std::fprintf(stderr, "codes.import.changed: with the closes alone changed %.3f ms against %.3f ms (%.2f)\n",
                 closes.ours * 1e3, closes.reference * 1e3, closes.ours / closes.reference);
    return compare(100);
}
