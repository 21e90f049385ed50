/*
 * Turns market types and stock codes into display names, and keeps the program's one drag record.
 * A market type is split into its low four bits, the kind, and the remaining bits, the group; the
 * group decides whether the fixed category names, the block index names or the market table give
 * the answer. LookupStockEntry reads the drag record when it gets no code, so its result then
 * depends on the last SetGlobalDragData.
 */
#include "drawbase/settings/market_names.h"

#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/markets/market_table.h"
#include "foundation/pages/drag_data.h"
#include "foundation/records/stock_record.h"

namespace kav {
namespace {

constexpr MarketType kKindMask = 0xF;

QString CategoryName(int kind)
{
    switch (kind) {
    case 0x0: return "所有指数";
    case 0x1: return "所有A股";
    case 0x2: return "所有B股";
    case 0x3: return "所有债券";
    case 0x4: return "所有基金";
    case 0xA: return "所有权证";
    default: return {};
    }
}

QString BlockIndexName(int kind)
{
    // The kind is used as a position among the sub-types, so the table must have more entries than
    // its value. A missing or shorter table leads to the built-in names.
    if (const MarketTable* table = FindMarketTableExact(kMarketBlockIndex);
        table && table->Subtypes().size() > size_t(kind))
        return table->Subtypes()[kind].name.trimmed();
    return kind == 1 ? "行业板块" : kind == 2 ? "概念板块" : "板块指数";
}

} // namespace

QString GetMarketSubName(MarketType group, int kind)
{
    // The names are those of the markets that the chart host's page can show: none without a host.
    const MarketTable* table = GetMainHost() ? FindMarketTable(group) : nullptr;
    if (!table)
        return {};
    for (const MarketSubtype& subtype : table->Subtypes()) {
        // A sub-type of type 0 would otherwise match kind 0.
        if (subtype.type != 0 && int(subtype.type & kKindMask) == kind)
            return subtype.name.trimmed();
    }
    return {};
}

QString GetMarketGroupName(const StockRecord* stock)
{
    if (!stock)
        return {};
    const MarketType type = stock->stockCode.marketType;
    // For example, 0x1102 gives group 0x1100 and kind 2.
    const MarketType group = type & ~kKindMask;
    const int kind = type & kKindMask;
    if (group == kCategoryBothExchanges)
        return CategoryName(kind);
    if (group == kMarketBlockIndex)
        return BlockIndexName(kind);
    return GetMarketSubName(group, kind);
}

QString StockCodeToText(const StockCode* code)
{
    return code ? code->GetCode() : QString();
}

namespace {

DragDataInfo& DragRecord()
{
    static DragDataInfo record;
    return record;
}

} // namespace

void SetGlobalDragData(const DragDataInfo& data)
{
    DragRecord() = data;
}

const DragDataInfo& GetGlobalDragData()
{
    return DragRecord();
}

const StockRecord* LookupStockEntry(const StockCode* code, bool fallback)
{
    if (code)
        return GetStockRecord(*code, fallback ? Fallback::DefaultStock : Fallback::None);
    // Without a code, `fallback` has no effect: an unknown dragged stock gives null.
    const StockCode& dragged = DragRecord().stock;
    return dragged.GetTrimmedCode().isEmpty() ? nullptr : GetStockRecord(dragged, Fallback::None);
}

} // namespace kav
