#pragma once

#include "foundation/export.h"

// The hot-block report lists blocks as if they were stocks: market 0x1400 of the code table holds one
// record per block, with the code "BK" and four digits and the block's name.

#include "foundation/markets/stock_code.h"

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class MarketTable;

/// The code of the block at that position of the block list (from 0): "BK" and four digits, the first "BK0001".
StockCode BlockMarketCode(int position);

/// Makes sure that the user's definitions name the custom-stock block, and builds the block market
/// from the block files. Without `force`, a table built from today's "block.def" is kept and only
/// gains the user blocks created since. False when the code table has no such market.
bool InitUserBlocks(bool force);

/// Appends the user blocks that the table does not hold yet; false when there were none.
bool RegisterUserBlocks(MarketTable& table);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
