#pragma once

#include "foundation/export.h"

#include <cstdint>

KAV_FOUNDATION_BEGIN_EXPORTS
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

/// Every type, where a request or a command takes a market.
inline constexpr MarketType kEveryMarket = 0xFFFF;

// The markets, each with its group and exchange; the sub-type is added where a single kind is meant.

inline constexpr MarketType kMarketShanghai = 0x1100;
inline constexpr MarketType kMarketShenzhen = 0x1200;
inline constexpr MarketType kMarketShenzhenSmeBoard = 0x1206;    ///< its shares count as Shenzhen A shares too
inline constexpr MarketType kMarketShenzhenGrowthBoard = 0x120B; ///< its shares count as Shenzhen A shares too
inline constexpr MarketType kMarketLongName = 0x1400;            ///< block indices, with 32-byte names
inline constexpr MarketType kMarketLongNameBlock = 0x1401;       ///< a block, in the page description of a chosen block
inline constexpr MarketType kMarketReserved = 0xF000;            ///< always empty
/// In requests, with a sub-type added: that sub-type on both domestic exchanges.
inline constexpr MarketType kMarketBothExchanges = 0x1300;

inline constexpr MarketType kMarketHongKongMain = 0x2100;
inline constexpr MarketType kMarketHongKongGrowth = 0x2200;
inline constexpr MarketType kMarketHongKongIndex = 0x2300;
inline constexpr MarketType kMarketHongKongWarrant = 0x2400;
/// The page word of "所有港股": the main board's sub-types, then the growth board.
inline constexpr MarketType kAllHongKongList = 0x230A;

inline constexpr MarketType kMarketDalian = 0x4100;
inline constexpr MarketType kMarketShanghaiFutures = 0x4200;
inline constexpr MarketType kMarketZhengzhou = 0x4300;
inline constexpr MarketType kMarketGoldFutures = 0x4400;
inline constexpr MarketType kMarketIndexFutures = 0x4500;
inline constexpr MarketType kMarketIndexFuturesContracts = 0x4501; ///< the contracts of the stock-index futures
inline constexpr MarketType kMarketCustomFutures = 0x4600;
inline constexpr MarketType kMarketSteel = 0x4610;
inline constexpr MarketType kMarketOpenFund = 0x4650;
inline constexpr MarketType kMarketBlockIndex = 0x4660; ///< one index for each block of shares
inline constexpr MarketType kMarketHongKongFutures = 0x4680;

inline constexpr MarketType kMarketWorldIndex = 0x5100; ///< the regions below are its categories
inline constexpr MarketType kMarketWorldIndexAustralia = 0x5110;
inline constexpr MarketType kMarketWorldIndexEurope = 0x5120;
inline constexpr MarketType kMarketWorldIndexAmerica = 0x5130;
inline constexpr MarketType kMarketWorldIndexThailand = 0x5140;
inline constexpr MarketType kMarketWorldIndexIndonesia = 0x5150;
inline constexpr MarketType kMarketWorldIndexJapanKorea = 0x5160;
inline constexpr MarketType kMarketWorldIndexSingapore = 0x5170;
inline constexpr MarketType kMarketWorldIndexPhilippines = 0x5180;
inline constexpr MarketType kMarketWorldIndexMainland = 0x5190;
inline constexpr MarketType kMarketWorldIndexTaiwan = 0x51A0;
inline constexpr MarketType kMarketWorldIndexMalaysia = 0x51B0;
inline constexpr MarketType kMarketMetalsCopper = 0x5210;
inline constexpr MarketType kMarketMetalsAluminium = 0x5220;
inline constexpr MarketType kMarketMetalsNickel = 0x5230;
inline constexpr MarketType kMarketMetalsLead = 0x5240;
inline constexpr MarketType kMarketMetalsZinc = 0x5250;
inline constexpr MarketType kMarketMetalsOffFloorAluminium = 0x5260;
inline constexpr MarketType kMarketMetalsOffFloor = 0x5270;
inline constexpr MarketType kMarketCbot = 0x5300;
inline constexpr MarketType kMarketNymex = 0x5400;
inline constexpr MarketType kMarketComex = 0x5500;
inline constexpr MarketType kMarketTocom = 0x5600;
inline constexpr MarketType kMarketIpe = 0x5700;
inline constexpr MarketType kMarketNybot = 0x5800;
inline constexpr MarketType kMarketPreciousMetals = 0x5900;
inline constexpr MarketType kMarketForeignIndexFutures = 0x5A00;
inline constexpr MarketType kMarketSicom = 0x5B00;
inline constexpr MarketType kMarketLibor = 0x5C00;
inline constexpr MarketType kMarketForeignGold = 0x5F10; ///< quoted with a time for each price
inline constexpr MarketType kMarketForeignComposite = 0x5F20;
inline constexpr MarketType kMarketForeignSingapore = 0x5F30;

inline constexpr MarketType kMarketForexBasic = 0x8100;
inline constexpr MarketType kMarketForexCross = 0x8200;
inline constexpr MarketType kMarketForexForward = 0x8300;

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
/// A market of the Shanghai or Shenzhen exchange.
constexpr bool IsShSzStockMarket(MarketType type)
{
    return IsShanghai(type) || IsShenzhen(type);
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
KAV_FOUNDATION_END_EXPORTS
