/*
 * Lets a header cell read and change the definition of its column. Def is the central step: it
 * picks the registered definition, or the cell's own when there is none, and fills in display
 * flags and a header format that are still Unset. A registered definition is shared, so a change
 * made through one cell holds for the whole column.
 */
#include "grid/columns/header_cell.h"

#include "drawbase/settings/public_data.h"

#include <algorithm>

namespace kav {
namespace {

int BaseFlags(ColumnId id)
{
    switch (id) {
    case Column::Name:
    case Column::TickTime:
    case Column::DayTime:
    case Column::IndexTime:
    case Column::SpreadTime: return ColumnFlag::Text;
    case Column::SpreadInner: return ColumnFlag::HorizontalBar;
    default: return ColumnFlag::Number;
    }
}

} // namespace

CQXGridCell::CQXGridCell(ColumnId id) : text(GetColumnName(id)), m_id(id)
{
    // Called for its side effect of filling the unset fields; Column::Name gets 0x10000 | 0x100 |
    // 0x75 = 0x10175 as its flags.
    Def();
}

GridColumnDef& CQXGridCell::Def() const
{
    GridColumnDef* registered = GetColumnDef();
    GridColumnDef& def = registered ? *registered : m_ownDef;
    if (def.displayFlags == ColumnFlag::Unset)
        def.displayFlags = BaseFlags(m_id) | GetColumnValueKind(m_id) | kDefaultItemMask;
    if (def.headerFormat == CellFormat::Unset)
        def.headerFormat = CellFormat::Header;
    return def;
}

GridColumnDef* CQXGridCell::SetWidthChars(int width)
{
    GridColumnDef* def = GetColumnDef();
    if (def)
        def->width = std::clamp(width, 0, GridColumnDef::kMaxWidth);
    return def;
}

void CQXGridCell::SetFormat(int format, bool ofDataCells)
{
    if (!ofDataCells)
        Def().headerFormat = format;
    else if (int* data = FormatRef())
        *data = format;
}

int* CQXGridCell::MaskRef() const
{
    static int shared = kDefaultItemMask;
    if (GridColumnDef* def = GetColumnDef())
        return &def->cellMask;
    // Reset on each call, so that a value written through the pointer for one unregistered column
    // does not turn up in the next.
    shared = kDefaultItemMask;
    return &shared;
}

int* CQXGridCell::FormatRef() const
{
    static int shared = CellFormat::Default;
    if (GridColumnDef* def = GetColumnDef())
        return &def->format;
    shared = CellFormat::Default;
    return &shared;
}

std::optional<QColor> CQXGridCell::GetColor() const
{
    const int colorId = Def().colorId;
    // A colour set on the cell itself wins; the column's colour id counts only without one, and
    // only when the public data lists it.
    const bool listed = !color && colorId >= 0 && GetPublicData()->GetColorItem(colorId);
    return listed ? std::optional(GetColorValueRef(colorId).ToQColor()) : color;
}

const Color& GetColorValueRef(int colorId)
{
    CPublicData* data = GetPublicData();
    const ColorProperty* item = data->GetColorItem(colorId);
    return item ? item->color : data->ColorItem(ColorId{}).color;
}

int GetTextChars(QStringView text)
{
    // Characters above 0x7F count as two: "A股5日涨幅" has 6 characters, 4 of them wide, and gives 10.
    return static_cast<int>(text.size() + std::ranges::count_if(text, [](QChar c) { return c.unicode() > 0x7F; }));
}

} // namespace kav
