#pragma once

#include "drawbase/export.h"

#include "foundation/markets/market_type.h"

#include <QString>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct StockRecord;

/// The name of the first sub-type of the market `group` (market type & 0xFFF0) whose kind nibble is
/// `kind`, such as "上证A股" for 0x1100 and 1; empty when the market has none.
QString GetMarketSubName(MarketType group, int kind);

/// What the stock's market is called in titles: "所有A股" and the like for the categories across
/// both exchanges, the block kind for block indices, else the sub-market's name. Empty for null.
QString GetMarketGroupName(const StockRecord* stock);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
