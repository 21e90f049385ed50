#include "app/pages/custom_stocks.h"

#include "foundation/blocks/block_files.h"

namespace kav {

AddOutcome AddCustomStock(const StockCode& stock)
{
    if (IsStockInBlock(stock, kSelfBlockName))
        return AddOutcome::Added;
    if (std::ssize(ReadBlockCodes(kSelfBlockName)) >= kMaxCustomStocks)
        return AddOutcome::Full;
    return BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {.stocks = {stock}}) ? AddOutcome::Added
                                                                                    : AddOutcome::Failed;
}

bool RemoveCustomStock(const StockCode& stock)
{
    std::vector<StockCode> stocks = ReadBlockCodes(kSelfBlockName);
    if (std::erase_if(stocks, [&](const StockCode& member) { return IsSameStockCode(member, stock); }) == 0)
        return true;
    return BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = stocks}) != 0;
}

} // namespace kav
