#pragma once

#include "foundation/markets/market_type.h"

// The markets for which the side panels have layouts of their own.

namespace kav {

inline constexpr MarketType kCompactQuoteMarket = 0x4660;
inline constexpr MarketType kDepthQuoteMarket = 0x4680;
inline constexpr MarketType kWorldIndexMarket = 0x5100;
inline constexpr MarketType kTimedQuoteMarket = 0x5F10;

} // namespace kav
