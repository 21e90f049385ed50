#pragma once

#include "drawbase/export.h"

#include "foundation/markets/market_type.h"

#include <QString>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct DragDataInfo;
struct StockCode;
struct StockRecord;

/// The six characters of the code; empty for null.
QString StockCodeToText(const StockCode* code);

/// The name of the first sub-type of the market `group` (market type & 0xFFF0) whose kind nibble is
/// `kind`, such as "上证A股" for 0x1100 and 1; empty when the market has none.
QString GetMarketSubName(MarketType group, int kind);

/// What the stock's market is called in titles: "所有A股" and the like for the categories across
/// both exchanges, the block kind for block indices, else the sub-market's name. Empty for null.
QString GetMarketGroupName(const StockRecord* stock);

/// The record of the last stock or text dragged or opened elsewhere in the program.
void SetGlobalDragData(const DragDataInfo& data);
const DragDataInfo& GetGlobalDragData();
/// The code table's record of the key or, without one, of the drag record's stock when its code is not empty; null
/// when there is none.
const StockRecord* LookupStockEntry(const StockCode* code, bool fallback = false);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
