#pragma once

#include <cstdint>

namespace kav {

/// Where a security trades and what it is. Bits 12-15: market group; 8-11: exchange;
/// 4-7: category; 0-3: sub-type, which is also the position of its MarketSubtype in the market.
using MarketType = std::uint16_t;

inline constexpr MarketType kAnyMarket = 0;

inline constexpr MarketType kGroupDomestic = 0x1000; ///< Shanghai and Shenzhen
inline constexpr MarketType kGroupHongKong = 0x2000;
inline constexpr MarketType kGroupFutures = 0x4000;
inline constexpr MarketType kGroupForeign = 0x5000;
inline constexpr MarketType kGroupForex = 0x8000;

inline constexpr MarketType kMarketShanghai = 0x1100;
inline constexpr MarketType kMarketShenzhen = 0x1200;
inline constexpr MarketType kMarketLongName = 0x1400; ///< block indices, with 32-byte names
inline constexpr MarketType kMarketReserved = 0xF000; ///< always empty

// Sub-types of the domestic group; combine as in `kMarketShanghai | kSubtypeAShare`.
inline constexpr MarketType kSubtypeIndex = 0x0;
inline constexpr MarketType kSubtypeAShare = 0x1;
inline constexpr MarketType kSubtypeBShare = 0x2;
inline constexpr MarketType kSubtypeBond = 0x3;
inline constexpr MarketType kSubtypeFund = 0x4;
inline constexpr MarketType kSubtypeWarrant = 0xA;
inline constexpr MarketType kSubtypeOtherIndex = 0xE;

/// With a sub-type added: all securities of that kind on both domestic exchanges.
inline constexpr MarketType kCategoryBothExchanges = 0x1140;

constexpr MarketType GetMarketGroup(MarketType type)
{
    return type & 0xF000;
}
/// Group and exchange, such as kMarketShanghai.
constexpr MarketType GetMarketExchange(MarketType type)
{
    return type & 0xFF00;
}
/// The type without its sub-type: the key of its MarketTable.
constexpr MarketType GetMarketKey(MarketType type)
{
    return type & 0xFFF0;
}
constexpr int GetMarketSubtypeIndex(MarketType type)
{
    return type & 0x000F;
}

constexpr bool IsDomestic(MarketType type)
{
    return GetMarketGroup(type) == kGroupDomestic;
}
constexpr bool IsHongKong(MarketType type)
{
    return GetMarketGroup(type) == kGroupHongKong;
}
constexpr bool IsFutures(MarketType type)
{
    return GetMarketGroup(type) == kGroupFutures;
}
constexpr bool IsForeign(MarketType type)
{
    return GetMarketGroup(type) == kGroupForeign;
}
constexpr bool IsForex(MarketType type)
{
    return GetMarketGroup(type) == kGroupForex;
}
/// Futures and foreign markets share their quote layout and most of their rules.
constexpr bool IsFuturesOrForeign(MarketType type)
{
    return IsFutures(type) || IsForeign(type);
}

constexpr bool IsShanghai(MarketType type)
{
    return GetMarketExchange(type) == kMarketShanghai;
}
constexpr bool IsShenzhen(MarketType type)
{
    return GetMarketExchange(type) == kMarketShenzhen;
}
constexpr bool IsLongNameMarket(MarketType type)
{
    return GetMarketKey(type) == kMarketLongName;
}
constexpr bool IsCategoryType(MarketType type)
{
    return GetMarketKey(type) == kCategoryBothExchanges;
}

constexpr bool IsDomesticSubtype(MarketType type, MarketType subtype)
{
    return IsDomestic(type) && GetMarketSubtypeIndex(type) == subtype;
}

/// The one index test of the terminal: a domestic type with an exchange and an index sub-type.
constexpr bool IsIndexType(MarketType type)
{
    return GetMarketExchange(type) != kGroupDomestic &&
           (IsDomesticSubtype(type, kSubtypeIndex) || IsDomesticSubtype(type, kSubtypeOtherIndex));
}

/// Whether both types lie in one market group.
constexpr bool IsSameMarket(MarketType a, MarketType b)
{
    return GetMarketGroup(a) == GetMarketGroup(b);
}

} // namespace kav
