// The history of a stock on disk: day, minute and intraday files, which a kill or a disk may have damaged. Whatever
// they hold, reading and merging them must neither crash nor give bars that cannot be right.
//
// The first byte chooses the file: 0 the day file, 1 the five-minute file, 2 the market's intraday file; the rest is
// its content.

#include "datastore/answers/local_answers.h"
#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/fuzz/fuzz_home.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kav {
namespace {

struct Fixture : FuzzHome<> {
    SampleMarkets markets;
};

void Check(const std::vector<KLineRecord>& bars)
{
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].high < bars[i].low || bars[i].low <= 0 || (i > 0 && bars[i].date <= bars[i - 1].date))
            __builtin_trap();
    }
}

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    static Fixture& fixture = *new Fixture;
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const StockCode stock = SampleMarkets::kPufa;
    if (data[0] % 3 == 2) {
        CloseAllIntradayFiles();
        if (!SaveFile(fixture.home.filePath("FenshiDat/4352.fen"), content, {.flushToDisk = false}))
            std::abort(); // the fixture is broken, not the reader
        (void)ReadStoredQuote(stock);
        if (const CMarketIntradayFile* file = GetIntradayFile(stock.marketType)) {
            (void)file->ReadMinutes(stock);
            (void)file->ReadLatestTicks(stock);
            (void)file->ReadAllEntries();
        }
        return 0;
    }
    const BarKind kind = data[0] % 3 == 0 ? BarKind::Day : BarKind::Minute5;
    const KLineRequestBlock block{.barCount = 100, .baseKind = kind, .code = stock};
    if (!SaveFile(GetKLineFilePath(block), content, {.flushToDisk = false}))
        std::abort(); // the fixture is broken, not the reader
    Check(ReadLocalData(block, KLineReadMode::Whole));
    (void)ReadLocalData(block, KLineReadMode::Window);
    for (const int multiplier : {7, 30, 3})
        (void)ReadLocalData({.multiplier = multiplier, .barCount = 50, .baseKind = kind, .code = stock});
    return 0;
}
