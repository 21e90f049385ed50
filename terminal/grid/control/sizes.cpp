/*
 * Works out and stores the pixel sizes of rows and columns from fonts, cell texts and the columns'
 * stored widths in characters. Fonts come from GetCellFont for a cell or GetFontByKind for a group
 * of cells, and both give way to an override font and then to the big font. The sizing methods
 * write m_widths and the row heights, and those that fit or reload sizes refresh the scroll bars
 * afterwards. ConfirmColumnWidth goes the other way and turns a pixel width back into characters
 * for storage.
 */
#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/dialogs/message_box.h"

#include <algorithm>

namespace kav {

// The end is exclusive: heights 20, 18 and 18 give 36 for (1, 3), and an empty range gives 0. The
// indexes are not checked here.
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

// The first match wins, so a header cell above a fixed column gets the header font, and column ids
// matter just for fixed columns below the header.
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

// Kind 0 is the header, 1 a fixed column, and any other value an ordinary cell.
const Font& CQXGridCtrl::GetFontByKind(int kind) const
{
    if (const Font* font = GetFontOverride())
        return *font;
    if (HasFlag(GridFlag::BigFont))
        return SchemeFont(FontId::ReportBig);
    return SchemeFont(kind == 0 ? FontId::ReportHeader : kind == 1 ? FontId::ReportFixed : FontId::ReportCell);
}

// A column without a definition gets room for 7 digits. Otherwise the wider of the fixed and cell
// digits is used, so the width suits either font.
int CQXGridCtrl::GetColumnCharWidth(ColumnId id) const
{
    const int fixedDigit = std::max(GetFontByKind(1).TextWidth("0"), 1);
    const GridColumnDef* def = GetColumnDef(id);
    if (!def)
        return 7 * fixedDigit;
    return def->width * std::max(fixedDigit, GetFontByKind(2).TextWidth("0"));
}

int CQXGridCtrl::GetTotalRowHeight() const
{
    return SumHeights(0, GetRowCount());
}

// Header rows keep their heights; the new default reaches the rows below them at once.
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

// The end is exclusive, and -1 stands for the first row or for the row count. A height of 0 or
// less changes nothing but still returns true if the range is valid.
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

// GetColumnWidth gives a negative value for a column it refuses. Unlike a row height, a width of 0
// is accepted.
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

// An empty text takes no room at all, while MeasureCell adds its margin of 4 by 2 pixels even
// then.
QSize CQXGridCtrl::MeasureCellText(int row, int column, const QString& text) const
{
    return text.isEmpty() ? QSize(0, 0) : GetCellFont(row, column).TextSize(text) + QSize(4, 2);
}

// One character is added to the count as spare room. For 8 characters, an "A" of 7 pixels and
// images 16 wide, the width is 9 * 7 + 4 + 16 = 83.
QSize CQXGridCtrl::GetCellSizeForChars(int row, int column, int count) const
{
    const Font& font = GetCellFont(row, column);
    const ImageStrip* images = GetCellImageList();
    return {(count + 1) * font.TextWidth("A") + 4 + (images ? images->ImageSize().width() : 0), font.Height() + 2};
}

// A grid without columns measures 0, which SetRowHeight refuses, so the row keeps its height.
void CQXGridCtrl::FitRowToCells(int row)
{
    int height = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        height = std::max(height, MeasureCell(row, column).height());
    SetRowHeight(row, height);
    UpdateScrollBars();
}

void CQXGridCtrl::FitColumnToCells(int column)
{
    int width = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        width = std::max(width, MeasureCell(row, column).width());
    SetColumnWidth(column, width);
    UpdateScrollBars();
}

// Measures row 0 and the visible rows alone, which bounds the work on a long list; a wider text
// further down can still be cut. No column gets narrower than m_columnWidth.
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

// The remainder goes out one pixel at a time to the first columns. A spare of 10 over 4 columns
// adds 3, 3, 2 and 2; a spare of -10 takes off the same amounts. Without columns the loop does not
// run, so nothing is divided by zero.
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
    // A scrolling column without a chosen width takes the largest of three character counts, and
    // its title decides the pad. If that count is 9 and a digit is 7 pixels, "总手" gets 9 * 7 + 8 =
    // 71. A chosen width is used as it is, with a pad of 1.
    if (header && !header->HasChosenWidth() && column >= m_fixedColumns) {
        chars = std::max({chars, header->neededChars, GridColumnDef::kDefaultWidth});
        pad = header->text == "总手"                ? 8
              : kPriceTitles.contains(header->text) ? 4
              : header->text == "总金额(万)"        ? 3
                                                    : 1;
    } else if (header && !header->HasChosenWidth() && header->neededChars > 0) {
        chars = header->neededChars;
    }
    const int kind = column < m_fixedColumns || !header ? 1 : 2;
    int width = chars * std::max(GetFontByKind(kind).TextWidth("0"), 1) + pad;
    // A fixed column counts the digits of its cells, such as the row numbers; a title shown above them, such as the
    // analysis reports' "序号", is drawn at the header's larger font and keeps its room.
    if (header && column < m_fixedColumns && ShowsFixedColumnTitles() && !header->text.isEmpty())
        width = std::max(width, GetFontByKind(0).TextWidth(header->text) + 4);
    SetColumnWidth(column, width);
}

void CQXGridCtrl::SizeColumnsFromDefs()
{
    // The stored widths alone, in "0" widths of the column's font, without the pads of SizeColumnFromDef.
    const int fixedDigit = std::max(GetFontByKind(1).TextWidth("0"), 1);
    for (int column = 0; column < GetColumnCount(); ++column) {
        const CQXGridCell* header = GetColumnObject(column);
        const int digit = column < m_fixedColumns ? fixedDigit : std::max(GetFontByKind(2).TextWidth("0"), 1);
        m_widths[column] = header ? header->GetWidthChars() * digit : 7 * fixedDigit;
        // As in SizeColumnFromDef: a title over a fixed column keeps its room.
        if (header && column < m_fixedColumns && ShowsFixedColumnTitles() && !header->text.isEmpty())
            m_widths[column] = std::max(m_widths[column], GetFontByKind(0).TextWidth(header->text) + 4);
    }
    // Row 0 stands for all header rows in this test: if its height is off, each of them is set
    // again.
    if (m_fixedRows > 0 && m_rows[0].height != GetHeaderRowHeight(0)) {
        for (int row = 0; row < m_fixedRows; ++row)
            m_rows[row].height = GetHeaderRowHeight(row);
    }
    // The widths must be final by now, because the titles wrap at the column width. The measured
    // height replaces the one just set for row 0.
    if (const int height = m_fixedRows > 0 ? MeasureHeaderTextHeight(0) : 0; height > 0)
        m_rows[0].height = height;
    UpdateScrollBars();
}

// Returns 0 when no column has a header object, so the caller can keep the height it has. The
// width is at least 1 to give the word wrap a real box.
int CQXGridCtrl::MeasureHeaderTextHeight(int row) const
{
    int tallest = 0;
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (!GetColumnObject(column))
            continue;
        const Rect bounds{0, 0, std::max(GetColumnWidth(column), 1), 0};
        tallest = std::max(tallest,
                           GetFontByKind(0).TextBounds(GetItemText(row, column), bounds, TextFlag::WordBreak).Height());
    }
    return tallest > 0 ? tallest + 4 : 0;
}

void CQXGridCtrl::ConfirmColumnWidth(int column, bool withoutAsking)
{
    const ColumnId id = GetColumnId(column);
    GridColumnDef* def = GetColumnDef(id);
    if (!def)
        return;
    // At least 1, since the width is divided by it below.
    const int digit = std::max(GetFontByKind(column < m_fixedColumns ? 1 : 2).TextWidth("0"), 1);
    if (withoutAsking || AskYesNo(this, "此列宽度已修改，要保存吗", "提示", MessageIcon::Warning)) {
        // Takes off the extra pixel and rounds down to whole characters. With a digit of 7, a
        // width of 60 is stored as 59 / 7 = 8, which a later refusal would bring back as 8 * 7 + 1
        // = 57.
        def->width = (GetColumnWidth(column) - 1) / digit;
        WriteColumnProperty(id, *def);
    } else {
        // Back to the width that is stored for the column.
        SetColumnWidth(column, def->width * digit + 1);
        InvalidateGrid();
    }
    UpdateScrollBars();
}

// The cached value is shared by all grids and read from the profile once. Since -1 marks it as not
// yet read, a stored -1 is taken as 0. A nonzero newValue replaces the cache and is written out.
int CQXGridCtrl::GetBigFontOption(int newValue)
{
    static int cached = -1;
    if (cached == -1) {
        cached = GetProfileInt(kGridBigFontKey, kGridBigFontKey, 0);
        if (cached == -1)
            cached = 0;
    }
    if (newValue != 0) {
        cached = newValue;
        WriteProfileInt(kGridBigFontKey, kGridBigFontKey, cached);
    }
    return cached & GridFlag::BigFont;
}

void CQXGridCtrl::ToggleBigFont()
{
    // Has to be flipped first: the font lookups behind the sizing calls below test this flag.
    m_flags ^= GridFlag::BigFont;
    // The whole flags word is stored; only the big-font bit of it is read back.
    GetBigFontOption(m_flags);
    SizeColumnsFromDefs();
    SetDefaultRowHeight(GetCellFont(m_fixedRows, m_fixedColumns).Height() + 4);
}

} // namespace kav
