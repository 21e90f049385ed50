#include "bench/support/comparison.h"
#include "tests/foundation/support/sample_markets.h"

using namespace kav;

namespace {

/// The code table of a market with that many stocks.
QByteArray EncodedMarket(const char* market, MarketType type, int firstCode, int count)
{
    std::vector<StockRecord> stocks;
    for (int i = 0; i < count; ++i) {
        const QString code = QString("%1").arg(firstCode + i, 6, 10, QChar('0'));
        stocks.push_back(SampleMarkets::Stock({type, code}, "浦发银行" + QString::number(i)));
    }
    return EncodeMarketBlock(SampleMarkets::Block(market, stocks));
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
