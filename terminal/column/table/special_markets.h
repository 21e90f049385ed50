#pragma once

#include "column/export.h"

#include "foundation/markets/market_type.h"

// The markets for which the side panels have layouts of their own.

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

inline constexpr MarketType kCompactQuoteMarket = kMarketBlockIndex;
inline constexpr MarketType kDepthQuoteMarket = kMarketHongKongFutures;
inline constexpr MarketType kWorldIndexMarket = kMarketWorldIndex;
inline constexpr MarketType kTimedQuoteMarket = kMarketForeignGold;

} // namespace kav
KAV_COLUMN_END_EXPORTS
