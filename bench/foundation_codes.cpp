#include "bench/support/comparison.h"
#include "tests/foundation/support/sample_markets.h"

using namespace kav;

static double MeasureImport(int count)
{
    std::vector<StockRecord> stocks;
    for (int i = 0; i < count; ++i)
        stocks.push_back(SampleMarkets::Stock({0x1101, QString::number(600000 + i)}, "浦发银行" + QString::number(i)));
    const QByteArray block = EncodeMarketBlock(SampleMarkets::Block("上证", stocks));
    DestroyAllMarketTables();
    return MeasureSeconds([&] { ImportMarketBlock(block); });
}

// Ten times the codes may cost at most fifteen times as much.
KAV_BENCHMARK("codes.import", CodesImport)
{
    return {.ours = MeasureImport(30'000), .reference = MeasureImport(3'000)};
}
