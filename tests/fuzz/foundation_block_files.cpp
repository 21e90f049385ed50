// Block files are the user's custom stocks and blocks, and the definitions that a server sends. A damaged one must be
// read as far as it can be, or not at all, and never be written back damaged.
//
// The first byte chooses the file: even bytes a block's members, odd ones the server's "block.def", which is then
// merged with the user's blocks.

#include "foundation/blocks/block_files.h"
#include "foundation/codes/market_files.h"
#include "foundation/settings/data_paths.h"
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
    [[maybe_unused]] static Fixture& fixture = *new Fixture;
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        if (!SaveFile(GetBlockFilePath("银行"), content, {.flushToDisk = false}))
            std::abort(); // the fixture is broken, not the reader
        (void)ReadBlockCodes("银行");
        BlockFileOp("银行", BlockOp::AddStocks, {.stocks = {StockCode(0x1101, "600000")}});
    } else {
        const QString path = GetBlockDefinitionPath(true);
        RemoveFile(path + ".def");
        if (!SaveFile(path, content, {.flushToDisk = false}))
            std::abort(); // the fixture is broken, not the reader
        UpdateBlockDefinitions();
        (void)BlockListOp(BlockListKind::System);
    }
    return 0;
}
