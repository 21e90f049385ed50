#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/dialogs/message_box.h"

#include <algorithm>

namespace kav {

int CQXGridCtrl::SumHeights(int first, int end) const
{
    int sum = 0;
    for (int row = first; row < end; ++row)
        sum += m_rows[row].height;
    return sum;
}

int CQXGridCtrl::SumWidths(int first, int end) const
{
    int sum = 0;
    for (int column = first; column < end; ++column)
        sum += m_widths[column];
    return sum;
}

const Font& CQXGridCtrl::GetCellFont(int row, int column) const
{
    if (const Font* font = GetFontOverride())
        return *font;
    if (HasFlag(GridFlag::BigFont))
        return SchemeFont(FontId::ReportBig);
    if (row < m_fixedRows)
        return SchemeFont(FontId::ReportHeader);
    if (column >= m_fixedColumns)
        return SchemeFont(FontId::ReportCell);
    return SchemeFont(GetColumnId(column) == Column::Code ? FontId::QuoteCode : FontId::ReportFixed);
}

int CQXGridCtrl::CharWidth(int column) const
{
    return std::max(GetCellFont(m_fixedRows, column).TextWidth("0"), 1);
}

void CQXGridCtrl::SetDefaultRowHeight(int height)
{
    m_rowHeight = std::max(height, 1);
    if (m_fixedRows < GetRowCount())
        (void)SetRowHeights(m_rowHeight, m_fixedRows);
    Relayout();
}

bool CQXGridCtrl::SetRowHeight(int row, int height)
{
    if (!GetRow(row) || height <= 0)
        return false;
    m_rows[row].height = height;
    return true;
}

bool CQXGridCtrl::SetRowHeights(int height, int first, int end)
{
    first = first == -1 ? 0 : first;
    end = end == -1 ? GetRowCount() : end;
    if (first < 0 || first >= end || end > GetRowCount())
        return false;
    if (height > 0) {
        for (int row = first; row < end; ++row)
            m_rows[row].height = height;
    }
    return true;
}

bool CQXGridCtrl::SetColumnWidth(int column, int width)
{
    if (GetColumnWidth(column) < 0 || width < 0)
        return false;
    m_widths[column] = width;
    return true;
}

QSize CQXGridCtrl::MeasureCell(int row, int column) const
{
    return GetCellFont(row, column).TextSize(GetItemText(row, column)) + QSize(4, 2);
}

void CQXGridCtrl::FitColumnToCells(int column)
{
    int width = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        width = std::max(width, MeasureCell(row, column).width());
    SetColumnWidth(column, width);
    UpdateScrollBars();
}

void CQXGridCtrl::FitColumnsToTexts()
{
    const GridCellRange visible = GetVisibleCellRange();
    for (int column = 0; column < GetColumnCount(); ++column) {
        m_widths[column] = std::max(m_columnWidth, MeasureCell(0, column).width());
        for (int row = visible.first.row; row <= visible.last.row; ++row)
            m_widths[column] = std::max(m_widths[column], MeasureCell(row, column).width());
    }
    UpdateScrollBars();
}

void CQXGridCtrl::StretchColumnsToWidth()
{
    const int count = GetColumnCount();
    const int spare = GetBlockClientRect().width() - 2 - GetTotalColumnWidth();
    for (int column = 0; column < count; ++column) {
        const int odd = column < std::abs(spare % count) ? (spare < 0 ? -1 : 1) : 0;
        m_widths[column] = std::max(m_widths[column] + spare / count + odd, 0);
    }
    update();
}

void CQXGridCtrl::SizeColumnFromDef(int column)
{
    static const QStringList kPriceTitles = {"现价", "开盘价", "涨跌", "买价", "卖价", "现手", "最高", "最低"};
    const CQXGridCell* header = GetColumnObject(column);
    int chars = header ? header->GetWidthChars() : 7;
    int pad = 1;
    if (header && !header->HasChosenWidth() && column >= m_fixedColumns) {
        chars = std::max({chars, header->neededChars, GridColumnDef::kDefaultWidth});
        pad = header->text == "总手"                ? 8
              : kPriceTitles.contains(header->text) ? 4
              : header->text == "总金额(万)"        ? 3
                                                    : 1;
    } else if (header && !header->HasChosenWidth() && header->neededChars > 0) {
        chars = header->neededChars;
    }
    SetColumnWidth(column, chars * CharWidth(column) + pad);
}

void CQXGridCtrl::SizeColumnsFromDefs()
{
    for (int column = 0; column < GetColumnCount(); ++column)
        SizeColumnFromDef(column);
    for (int row = 0; row < m_fixedRows; ++row)
        m_rows[row].height = std::max(m_headerHeight, GetCellFont(row, 0).Height() + 4);
    UpdateScrollBars();
}

void CQXGridCtrl::ConfirmColumnWidth(int column, bool withoutAsking, int formerWidth)
{
    const ColumnId id = GetColumnId(column);
    if (!GetColumnDef(id))
        return;
    const int chars = (GetColumnWidth(column) - 1) / CharWidth(column);
    if (withoutAsking || AskYesNo(this, "此列宽度已修改，要保存吗", "提示", MessageIcon::Warning)) {
        GetColumnDef(id)->width = chars;
        WriteColumnProperty(id, *GetColumnDef(id));
    } else if (formerWidth >= 0) {
        SetColumnWidth(column, formerWidth);
    } else {
        SizeColumnFromDef(column);
    }
    UpdateScrollBars();
}

void CQXGridCtrl::ToggleBigFont()
{
    m_flags ^= GridFlag::BigFont;
    WriteProfileInt(kGridBigFontKey, kGridBigFontKey, m_flags);
    SizeColumnsFromDefs();
    SetDefaultRowHeight(GetCellFont(m_fixedRows, m_fixedColumns).Height() + 4);
}

} // namespace kav
