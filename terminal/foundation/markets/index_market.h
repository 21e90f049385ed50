#pragma once

#include "foundation/markets/market_type.h"

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Whether a market type word is that of an index: a domestic type with an exchange, and the low nibble 0 or 0xE.
/// The same test as IsIndexType, under the name that the side tables and their callers use.
constexpr bool IsIndexMarket(std::uint16_t type)
{
    return IsIndexType(MarketType(type));
}

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
