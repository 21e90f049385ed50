// Code tables come from servers and from the market files of the last run, which a crash or a disk may have damaged.
// Whatever they hold, reading them must neither crash nor fill the code table with what the checks refuse.
//
// The first byte chooses the reader: even bytes give a market block of a server's code table, odd ones a market file.

#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_home.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kav {
namespace {

struct Fixture : FuzzHome<> {
    bool markets = (CreateReservedMarkets(), true);
};

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    static Fixture& fixture = *new Fixture;
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        if (MarketTable* table = ImportMarketBlock(content))
            SaveMarketFile(*table);
    } else {
        if (!SaveFile(fixture.home.filePath("InitDat/4352.int"), content, {.flushToDisk = false}))
            std::abort(); // the fixture is broken, not the reader
        LoadMarketFiles();
    }
    // What went in must be whole: every record lies where the table says.
    for (const MarketTable* table : CollectMarketTables()) {
        for (int i = 0; i < table->GetStockCount(); ++i)
            (void)table->GetStockAt(i)->stockCode.GetCode();
    }
    return 0;
}
