/*
 * Copies stock items and moves them to and from an archive. Loading reads the values in the order
 * in which saving wrote them, and changes the item only after the whole read has succeeded.
 */
#include "foundation/records/stock_item.h"

#include "platform/archive.h"
#include "platform/gbk.h"

namespace kav {

void StockItem::Copy(const StockItem* other)
{
    if (!other)
        return;
    stockCode = other->stockCode;
    name = other->name;
    secondText = other->secondText;
    values = other->values;
}

QString StockItem::GetSecondText() const
{
    return CutToGbkLength(secondText, kNameLength);
}

void StockItem::Serialize(ArchiveWriter& out) const
{
    out.U16(stockCode.marketType);
    out.String(stockCode.GetCode());
    // This call is virtual: a StockItemEx stores its long name here, and loading cuts that to 16
    // GBK bytes for `name`.
    out.String(GetDisplayName());
    out.String(secondText);
    out.I32(values[0]);
    out.I32(values[1]);
}

bool StockItem::Serialize(ArchiveReader& in)
{
    const MarketType market = in.U16();
    const QString code = in.String();
    const QString shown = in.String();
    const QString second = in.String();
    const std::int32_t first = in.I32();
    const std::int32_t last = in.I32();
    if (!in.Ok())
        return false;
    stockCode = StockCode(market, CutToGbkLength(code, StockCode::kCodeLength));
    name = CutToGbkLength(shown, kNameLength);
    secondText = CutToGbkLength(second, kNameLength);
    values = {first, last};
    return true;
}

void StockItemEx::Copy(const StockItem* other)
{
    StockItem::Copy(other);
    // A plain item leaves the present long name as it is; so does null, for which the cast gives
    // null.
    if (const auto* item = dynamic_cast<const StockItemEx*>(other))
        longName = item->longName;
}

void StockItemEx::Serialize(ArchiveWriter& out) const
{
    StockItem::Serialize(out);
    out.String(GetDisplayName());
}

bool StockItemEx::Serialize(ArchiveReader& in)
{
    // The base part may load and the long name still fail, so both go into a temporary first.
    StockItemEx loaded;
    if (!loaded.StockItem::Serialize(in))
        return false;
    const QString shown = in.String();
    if (!in.Ok())
        return false;
    loaded.longName = CutToGbkLength(shown, kLongNameLength);
    Copy(&loaded);
    return true;
}

} // namespace kav
