#pragma once

#include "foundation/stock_code.h"

// The user's own stocks: the block "自选板块".
namespace kav {

inline constexpr int kMaxCustomStocks = 280;

enum class AddOutcome { Added, Full, Failed };

/// A stock that is listed already counts as added.
AddOutcome AddCustomStock(const StockCode& stock);
/// False when the block could not be written.
bool RemoveCustomStock(const StockCode& stock);

} // namespace kav
