/*
 * Replaces the contents of a drag payload. The setters build a fresh value and pass it to
 * CopyFrom, so setting a text also drops the old stock and page, and a null pointer clears all
 * three.
 */
#include "foundation/pages/drag_data.h"

#include "platform/gbk.h"

namespace kav {

DragDataInfo DragDataInfo::ForText(const QString& text)
{
    return {.text = CutToGbkLength(text, kMaxTextBytes)};
}

void DragDataInfo::Clear()
{
    CopyFrom(nullptr);
}

void DragDataInfo::SetText(const QString& newText)
{
    CopyFrom(ForText(newText));
}

void DragDataInfo::SetStockCode(const StockCode& code)
{
    CopyFrom(ForStock(code));
}

void DragDataInfo::SetStockCode(const StockCode* code)
{
    CopyFrom(code ? ForStock(*code) : DragDataInfo{});
}

void DragDataInfo::CopyFrom(const DragDataInfo* other)
{
    CopyFrom(other ? *other : DragDataInfo{});
}

void DragDataInfo::CopyFrom(const DragDataInfo& other)
{
    text = other.text;
    stock = other.stock;
    page = other.page;
}

} // namespace kav
