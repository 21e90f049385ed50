/*
 * Sets up, lays out, fills and scrolls a side table in one of two forms, chosen in SetupTable: a
 * list, with columns of cells, or a sheet, with one value for each row definition. Both keep their
 * texts in one flat array, indexed row * columns + column, and drawing positions, hit tests and
 * selection share that index. SetupTable has to run before stocks or texts are set, since it fixes
 * the form and empties the cells. MoveRect fits the row and column sizes to the rectangle, and the
 * first row in sight shifts what the rectangle functions return.
 */
#include "column/table/side_table.h"

#include "comm/answer.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/quote_record.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace kav {
namespace {

// Serves both as the step between the parts of an order book and as the step by which successive
// boxed values move down.
constexpr int kBookGap = 6;
/// The rows of a group before those whose captions take a share of the whole width.
constexpr int kBookRows = 2 * kBookDepth;
/// A value of a row whose caption is centred, in a table of several groups, stands in a box of this width
/// centred in the last group.
constexpr int kBoxWidth = 60;

} // namespace

CDrawRTable::CDrawRTable() : CQXDrawObj(Rect{}) {}

bool CDrawRTable::SetupTable(TableSetupParams setup)
{
    if (setup.style != 0xFFFF)
        AddStyle(setup.style);
    m_setup = std::move(setup);
    // Both numbers are divisors in the layout code below, so neither may be 0.
    m_setup.rowsPerGroup = std::max(m_setup.rowsPerGroup, 1);
    m_setup.groups = std::max(m_setup.groups, 1);
    // A sheet has captioned rows, of one value each; a list has columns, whose cells the rows repeat: it has one
    // row definition for all its rows, or none.
    m_isList = !m_setup.columns.empty() && !TestStyle(TableStyle::CaptionColumn) && !RowsFollowHeight() &&
               m_setup.rows.size() <= 1;
    // CaptionFont reads the font from the set-up, so this has to follow the move into m_setup.
    const Font& font = CaptionFont();
    if (m_isList) {
        // Without a row of its own a list's column captions stand in its title band, as high as one of its rows.
        if (m_setup.rows.empty()) {
            AddStyle(TableStyle::TitleBand);
            m_setup.rows = {TableItemDef{.size = font.Height() + 2}};
        }
    } else {
        // A sheet is a column of values beside its row captions; its rows share the height of the set-up's rows
        // per group. One set up with its column definition, and without the caption column, takes each value's
        // format, colour and flags from that definition.
        if (m_setup.columns.empty())
            AddStyle(TableStyle::CaptionColumn);
        AddStyle(RowsFollowHeight() ? 0 : TableStyle::FixedRows);
        for (TableItemDef& row : m_setup.rows) {
            // A row without a size or a rule of its own gets an equal share of the height from
            // LayoutCells.
            if (row.size == 0 && !(row.flags & (ItemFlag::Percentage | ItemFlag::Fill)))
                row.flags |= ItemFlag::EqualShare;
        }
        // The single value column takes whatever width the captions leave.
        if (m_setup.columns.empty())
            m_setup.columns = {TableItemDef{.flags = ItemFlag::Fill | ItemFlag::Painted}};
    }
    m_rowsPerGroup = m_setup.rowsPerGroup;
    m_spreadRowCount = 0;
    m_captionWidth = 0;

    for (TableItemDef& row : m_setup.rows) {
        // The added space keeps a gap between the widest caption and the values, since this width
        // feeds m_captionWidth.
        const QSize caption = font.TextSize(row.caption + u' ');
        if (row.size < caption.height()) {
            // A caption 15 pixels high gives a row of 15 + 2 * 3 = 21, which may later shrink to a
            // share above the minimum of 16.
            row.size = caption.height() + 2 * (caption.height() / 5);
            row.minimum = caption.height() + 1;
        }
        if (TestStyle(TableStyle::CaptionColumn))
            m_captionWidth = std::max(m_captionWidth, caption.width());
        // The condition matches IsSpread except for its test of the groups; SheetValueRect divides
        // this count into spans, so the two have to agree.
        if (!(row.flags & ItemFlag::Percentage) && (row.flags & ItemFlag::Spread))
            ++m_spreadRowCount;
    }
    for (TableItemDef& column : m_setup.columns) {
        const int width = font.TextWidth(column.caption);
        if (column.size < width) {
            column.size = width + 2;
            // With a minimum of 0, LayoutCells lets any positive percentage or equal share replace
            // the caption's width.
            column.minimum = 0;
        }
    }
    // The current rectangle gives the first row count: 200 pixels with rows of 20 make 10.
    // LayoutCells works it out again on each move.
    if (!TestStyle(TableStyle::FixedRows))
        m_rowsPerGroup = std::max(m_rect.Height() / std::max(m_setup.rows.front().size, 1), 1);
    // GetCellArea uses this height, so it is set before the MoveRect below.
    m_titleHeight = TestStyle(TableStyle::TitleBand) ? m_setup.rows.front().size : 0;

    // The cells are sized from the form and the row count settled above; the move that follows may
    // add rows to a list.
    ClearCells();
    MoveRect(m_rect, View());
    Repaint();
    return true;
}

// A null list changes nothing, while a count of 0 or less empties the table and drops its stock.
// The first record becomes the table's own stock, the one it requests quotes for.
void CDrawRTable::SetStocks(const StockRecord* list, int count, CQXView* view)
{
    if (!list)
        return;
    m_stocks.assign(list, list + std::max(count, 0));
    if (m_stocks.empty())
        ClearStockInfo();
    else
        SetStockInfo(m_stocks.front());
    // This also resets the scroll origin and the selection, and has to come before the names are
    // written, or it would wipe them.
    ClearCells();
    const TableItemDef& first = GetColumnDef(0);
    // A list whose first column is in the name colour gets its stock names at once, for no more
    // rows than fit. Writing them also raises the number of rows in use.
    if (m_isList && first.valueColor == ColorId::NameText && TestStyle(TableStyle::TitleBand)) {
        const int rows = std::min<int>(GetStockCount(), m_rowsPerGroup * m_setup.groups);
        for (int row = 0; row < rows; ++row)
            SetCellText(0, row, m_stocks[row].name.left(16));
    }
    m_firstRow = 0;
    if (view)
        Repaint();
}

void CDrawRTable::SetStocks(const StockRecord& stock)
{
    SetStocks(&stock, 1, View());
}

bool CDrawRTable::OnStockChanged(const StockRecord& stock)
{
    SetStocks(stock);
    return true;
}

bool CDrawRTable::IsOwnStock(const StockCode& code) const
{
    return GetStockInfo() && IsSameStockCode(GetStockInfo()->stockCode, code);
}

// Empties the texts and forgets selection, hover and scrolling. With 10 rows per group, 2 groups
// and 3 columns a list gets 60 cells, yet none of its rows counts as in use until SetCellText
// writes one.
void CDrawRTable::ClearCells()
{
    // A list has room for the rows that fit; a sheet holds one value for each row.
    const std::size_t cells =
        m_isList ? std::size_t(m_rowsPerGroup) * m_setup.groups * GetColumnCount() : m_setup.rows.size();
    m_cells.assign(cells, {});
    m_rowsInUse = 0;
    m_firstRow = 0;
    m_selectedRow = -1;
    m_selectedColumn = -1;
    m_hotCell = kNoCell;
    m_namesIndexes = false;
}

void CDrawRTable::Repaint()
{
    if (IsVisible())
        Invalidate();
}

// An unknown row is ignored. The caption column keeps the width that SetupTable measured.
void CDrawRTable::SetCaption(int row, const QString& caption)
{
    if (row >= 0 && row < std::ssize(m_setup.rows))
        m_setup.rows[row].caption = caption;
}

int CDrawRTable::GetColumnCount() const
{
    return std::max(static_cast<int>(m_setup.columns.size()), 1);
}

int CDrawRTable::GetRowsInUse() const
{
    // A list counts the rows written so far; a sheet's rows are all in use from the start, even
    // when empty.
    return IsList() ? m_rowsInUse : static_cast<int>(m_cells.size());
}

int CDrawRTable::GetRowsPerGroup() const
{
    if (RowsFollowHeight())
        return std::max(InnerRect().Height() / RowHeight(), 1);
    return std::max(m_rowsPerGroup, 1);
}

const TableItemDef& CDrawRTable::GetItemDef(int index) const
{
    // With a caption column the index is a row, as there is one value for each; otherwise its
    // remainder picks the column.
    return TestStyle(TableStyle::CaptionColumn) ? GetRowDef(index) : GetColumnDef(index % GetColumnCount());
}

const TableItemDef& CDrawRTable::GetColumnDef(int column) const
{
    // The definition is static because a reference to it is returned.
    static const TableItemDef kNone;
    return column >= 0 && column < std::ssize(m_setup.columns) ? m_setup.columns[column] : kNone;
}

const TableItemDef& CDrawRTable::GetRowDef(int row) const
{
    // A row without a definition of its own takes the first.
    static const TableItemDef kNone;
    if (m_setup.rows.empty())
        return kNone;
    return row >= 0 && row < std::ssize(m_setup.rows) ? m_setup.rows[row] : m_setup.rows.front();
}

// Returns the area of the first group's cells. Borders and title band come off before the width is
// divided: 300 pixels in 3 groups with a margin of 4 leave 96. The caption column comes off last,
// because each group has its own.
Rect CDrawRTable::GetCellArea(const Rect& rect) const
{
    const int h = HorizontalMargin();
    const int v = VerticalMargin();
    Rect area = rect;
    if (TestStyle(TableStyle::LeftBorder))
        area.left += h;
    if (TestStyle(TableStyle::TopBorder))
        area.top += v;
    if (TestStyle(TableStyle::RightBorder))
        area.right -= h;
    if (TestStyle(TableStyle::BottomBorder))
        area.bottom -= v;
    if (TestStyle(TableStyle::TitleBand))
        area.top += v + m_titleHeight;
    area.right = area.left + area.Width() / m_setup.groups - h;
    if (TestStyle(TableStyle::CaptionColumn))
        area.left += m_captionWidth + h;
    return area;
}

// Goes back through the steps of GetCellArea in reverse order, so a change to one function has to
// be matched in the other. With one group and a margin of 4, a width of 296 becomes 300 again.
Rect CDrawRTable::CellAreaToRect(const Rect& area) const
{
    const int h = HorizontalMargin();
    const int v = VerticalMargin();
    Rect rect = area;
    if (TestStyle(TableStyle::CaptionColumn))
        rect.left -= m_captionWidth + h;
    rect.right = rect.left + rect.Width() * m_setup.groups + h;
    if (TestStyle(TableStyle::TitleBand))
        rect.top -= v + m_titleHeight;
    if (TestStyle(TableStyle::BottomBorder))
        rect.bottom += v;
    if (TestStyle(TableStyle::RightBorder))
        rect.right += h;
    if (TestStyle(TableStyle::TopBorder))
        rect.top -= v;
    if (TestStyle(TableStyle::LeftBorder))
        rect.left -= h;
    return rect;
}

// On entry width and height are the space on offer, on return the space used. The sizes found are
// written into the set-up's definitions, where the rectangle functions read them. Without row
// definitions nothing changes.
void CDrawRTable::LayoutCells(int& width, int& height)
{
    if (m_setup.rows.empty())
        return;
    if (m_setup.rows.size() == 1) {
        TableItemDef& row = m_setup.rows.front();
        if (TestStyle(TableStyle::FixedRows)) {
            if (row.flags & ItemFlag::Percentage)
                row.size = m_rowsPerGroup > 0 ? height / m_rowsPerGroup : height;
        } else {
            // A row of which 10 pixels are left still counts.
            const int fit = std::max(row.size > 0 ? (height + 10) / row.size : height + 10, 1);
            // The cells have to grow before the old row count is overwritten. With 8 rows before,
            // 10 in use and room for 12, 2 rows are added; GrowRows ignores a difference that is
            // not positive.
            if (fit > m_rowsPerGroup)
                GrowRows(fit - std::max(m_rowsPerGroup, m_rowsInUse));
            m_rowsPerGroup = fit;
        }
        // The last row may reach past the space on offer: 95 pixels with rows of 20 count as 5
        // rows and return 100.
        height = std::max(height, m_rowsPerGroup * row.size);
    } else {
        int tallest = 0;
        for (int group = 0; group < m_setup.groups; ++group) {
            int sum = 0;
            for (int row = group * m_rowsPerGroup; row < (group + 1) * m_rowsPerGroup; ++row) {
                // Positions past the last definition use the first one, so a short set-up still
                // fills its groups.
                TableItemDef& def = row < std::ssize(m_setup.rows) ? m_setup.rows[row] : m_setup.rows.front();
                if (def.flags & ItemFlag::Percentage) {
                    // A share of 10 percent of 300 gives 30 pixels; one that does not exceed the
                    // minimum leaves the size as it was.
                    const int share = def.Percentage() * height / 100;
                    if (share > def.minimum)
                        def.size = share;
                } else if (def.flags & ItemFlag::EqualShare) {
                    const int share = height / std::max(m_rowsPerGroup, 1);
                    def.size = share > def.minimum ? share : def.minimum;
                }
                if (!(def.flags & ItemFlag::Fill))
                    sum += def.size;
            }
            // Groups stand side by side, so the tallest sets the height.
            tallest = std::max(tallest, sum);
        }
        height = tallest;
    }

    // GetColumnCount is at least 1 even without column definitions; the smaller number keeps the
    // loops off an empty list.
    const int columns = std::min<int>(GetColumnCount(), std::ssize(m_setup.columns));
    int fill = -1;
    for (int column = 0; column < columns; ++column) {
        TableItemDef& def = m_setup.columns[column];
        if (def.flags & ItemFlag::Percentage) {
            const int share = def.Percentage() * width / 100;
            if (share > def.minimum)
                def.size = share;
        } else if (def.flags & ItemFlag::EqualShare) {
            const int share = width / std::max(GetColumnCount(), 1);
            if (share > def.minimum)
                def.size = share;
        }
        // When several columns are marked to fill, the last one takes the rest and the others keep
        // their sizes.
        if (def.flags & ItemFlag::Fill)
            fill = column;
    }
    int others = 0;
    for (int column = 0; column < columns; ++column) {
        if (column != fill)
            others += m_setup.columns[column].size;
    }
    int fillWidth = 0;
    if (fill >= 0) {
        TableItemDef& def = m_setup.columns[fill];
        // With 300 pixels on offer and 180 taken by the others, the column gets 120. If its
        // minimum is larger, the returned width exceeds the space.
        def.size = std::max(width - others, def.minimum);
        fillWidth = def.size;
    }
    width = others + fillWidth;
}

// The top left corner is kept, while the size becomes what the rows and columns need, so the table
// can end up smaller or larger than asked.
bool CDrawRTable::MoveRect(const Rect& rect, CQXView* view)
{
    const Rect area = GetCellArea(rect);
    int width = area.Width();
    int height = area.Height();
    LayoutCells(width, height);
    // An order book's values stand below their rows by its spacing; the rectangle reaches over them, so that
    // it is repainted where they are drawn.
    if (!IsList())
        height += BookGaps(m_setup.rowsPerGroup);
    const Rect fitted = CellAreaToRect({0, 0, width, height});
    return CQXDrawObj::MoveRect(Rect::At(rect.TopLeft(), {fitted.Width(), fitted.Height()}), view);
}

// Used for lists, whose rows run down one group and on into the next. With the first row in sight
// at 5 and 10 rows per group, row 17 is shown as number 12, the third line of the second group. A
// cell out of sight gives false and an empty rectangle.
bool CDrawRTable::GetCellRect(int column, int row, Rect& rect) const
{
    rect = {};
    const int shown = row - m_firstRow;
    const int perGroup = std::max(m_rowsPerGroup, 1);
    if (column < 0 || shown < 0 || column >= GetColumnCount() || shown >= m_setup.groups * perGroup)
        return false;
    Rect cell = GetCellArea(m_rect);
    const int group = shown / perGroup;
    for (int before = 0; before < column; ++before)
        cell.left += GetColumnDef(before).size;
    cell.left += group * (m_rect.Width() / m_setup.groups);
    for (int before = group * perGroup; before < shown; ++before)
        cell.top += GetRowDef(before).size;
    // Only the rows above it in the same group push a cell down, with the sizes that LayoutCells
    // left.
    cell.right = cell.left + GetColumnDef(column).size;
    cell.bottom = cell.top + GetRowDef(shown).size;
    rect = cell;
    return true;
}

// The result tells whether the cell is in sight; the text is stored even when it is not. False
// also comes back for a column or row that the table cannot hold.
bool CDrawRTable::SetCellText(int column, int row, const QString& text)
{
    const int columns = GetColumnCount();
    if (column < 0 || column >= columns || row < 0)
        return false;
    // A sheet has a fixed number of rows, while a list grows to take the row; rows skipped on the
    // way are in use but empty.
    if (row >= GetRowsInUse()) {
        if (!IsList())
            return false;
        const auto needed = static_cast<std::size_t>(row + 1) * columns;
        if (m_cells.size() < needed)
            m_cells.resize(needed);
        m_rowsInUse = row + 1;
    }
    m_cells[row * columns + column] = text;
    // Once one text contains the word, the mark stays until ClearCells, even if that text is
    // overwritten.
    m_namesIndexes = m_namesIndexes || text.contains(u"指数");
    return !GetCellRect(row * columns + column).IsEmpty();
}

// Each value is checked by SetCellText on its own, so those past the end of a sheet are dropped
// and the rest are kept.
void CDrawRTable::SetValues(const QStringList& values, int firstRow)
{
    for (int i = 0; i < values.size(); ++i)
        SetCellText(0, firstRow + i, values[i]);
}

QString CDrawRTable::GetCellText(int index) const
{
    // An empty text and an index outside the cells both give the placeholder, so callers need no
    // check of their own.
    const bool written = index >= 0 && index < std::ssize(m_cells) && !m_cells[index].isEmpty();
    return written ? m_cells[index] : GetEmptyValueText();
}

const Font& CDrawRTable::CaptionFont() const
{
    return SchemeFont(m_setup.font);
}

Rect CDrawRTable::InnerRect() const
{
    return m_rect.Adjusted(0, TestStyle(TableStyle::TopBorder) ? VerticalMargin() : 0, 0,
                           TestStyle(TableStyle::BottomBorder) ? -VerticalMargin() : 0);
}

// The step grows after each full depth and stops at two: with a depth of 5, position 4 gives 0,
// position 5 gives 6, and positions from 10 on give 12.
int CDrawRTable::BookGaps(int position) const
{
    return TestStyle(TableStyle::OrderBook) ? kBookGap * std::min(position / kBookDepth, 2) : 0;
}

// A sheet that cannot scroll stretches its rows over the inner height, 300 pixels and 10 rows
// giving 30, but keeps them above the height of the font. In a short table the last rows therefore
// run past the bottom, where GetCellRect leaves them out.
int CDrawRTable::RowHeight() const
{
    if (IsList())
        return std::max(GetRowDef(0).size, 1);
    const int least = CaptionFont().Height() + 1;
    if (CanScroll())
        return least + 1;
    return std::max(least, InnerRect().Height() / m_setup.rowsPerGroup);
}

// The smallest useful height: one row below the title band for a list, every row of a group at its
// least height for a sheet, with the order book's spacing added.
int CDrawRTable::GetNaturalHeight() const
{
    const int borders = m_rect.Height() - InnerRect().Height();
    if (IsList())
        return borders + m_titleHeight + VerticalMargin() + RowHeight();
    return borders + m_setup.rowsPerGroup * (CaptionFont().Height() + 1) + BookGaps(m_setup.rowsPerGroup);
}

Rect CDrawRTable::GetDrawRect() const
{
    constexpr int kLineWithoutView = 20;
    const int line = View() ? CaptionFont().Height() : kLineWithoutView;
    return {m_rect.left, m_rect.top, m_rect.right, m_rect.top + GetRowsPerGroup() * line};
}

bool CDrawRTable::IsBoxed(int row) const
{
    const TableItemDef& def = GetRowDef(row);
    return m_setup.groups > 1 && def.IsPainted() && !(def.flags & ItemFlag::Percentage) &&
           (def.flags & ItemFlag::CentreCaption);
}

bool CDrawRTable::IsSpread(int row) const
{
    const TableItemDef& def = GetRowDef(row);
    return m_setup.groups > 1 && !(def.flags & ItemFlag::Percentage) && (def.flags & ItemFlag::Spread);
}

// Counts the rows from first up to but not including row that pass the test, so a row never counts
// itself.
int CDrawRTable::CountRowsBefore(int first, int row, bool (CDrawRTable::*test)(int) const) const
{
    int count = 0;
    for (int before = first; before < row; ++before)
        count += (this->*test)(before) ? 1 : 0;
    return count;
}

bool CDrawRTable::IsPaintedRow(int row) const
{
    return GetRowDef(row).IsPainted();
}

// Returns the group and the position within it. When the rows follow the height both are counted
// from the first row in sight; otherwise they are absolute, with 10 rows per group row 23 giving 2
// and 3, and the callers subtract the scroll origin.
std::pair<int, int> CDrawRTable::SheetPlace(int row) const
{
    if (RowsFollowHeight()) {
        const int perGroup = GetRowsPerGroup();
        const int shown = std::max(row - m_firstRow, 0);
        return {shown / perGroup, shown % perGroup};
    }
    return {row / m_setup.rowsPerGroup, row % m_setup.rowsPerGroup};
}

// The band of a row's caption. It has to use the same line and row height as SheetValueRect, or
// captions and values drift apart.
Rect CDrawRTable::SheetRowRect(int row) const
{
    const Rect inner = InnerRect();
    const auto [group, position] = SheetPlace(row);
    const int groups = m_setup.groups;
    // The rows of a sheet that follows its height are placed from the first in sight; an order book's rows
    // move down by its spacing after its fifth and its tenth.
    const int line = RowsFollowHeight() ? position : position - m_firstRow;
    const TableItemDef& def = GetRowDef(row);
    // The rows of the boxed values, and the centred captions over them, move down with the boxes before them, so
    // that each caption keeps standing over its value.
    const bool overBox = groups > 1 && !(def.flags & ItemFlag::Percentage) && (def.flags & ItemFlag::CentreCaption);
    const int lower = overBox ? kBookGap * CountRowsBefore(0, row, &CDrawRTable::IsBoxed) : BookGaps(position);
    const int top = inner.top + line * RowHeight() + lower;
    Rect band{GroupEdge(group), top, GroupEdge(group + 1), top + RowHeight()};
    // Below the tenth row of a group, in a table of several groups, a caption has its share of the whole width;
    // one whose share would lie right of the table keeps its group's.
    if (groups > 1 && position >= kBookRows && group < groups - 1) {
        // With 3 groups on 300 pixels, the lower captions of the first two groups get 150 pixels
        // each instead of 100.
        band.left = m_rect.left + group * m_rect.Width() / (groups - 1);
        band.right = m_rect.left + (group + 1) * m_rect.Width() / (groups - 1);
    }
    return band;
}

Rect CDrawRTable::SheetValueRect(int row) const
{
    const Rect inner = InnerRect();
    const auto [group, position] = SheetPlace(row);
    const int groups = m_setup.groups;
    const int line = RowsFollowHeight() ? position : position - m_firstRow;
    // The first row of this row's group, from which the painted values are counted.
    const int groupStart = row - position;
    // An order book's values move down by its spacing after the fifth and the tenth painted value of a group.
    const int top =
        inner.top + line * RowHeight() + BookGaps(CountRowsBefore(groupStart, row, &CDrawRTable::IsPaintedRow));
    // A group's values end the frame's horizontal margin short of the next group.
    Rect cell{GroupEdge(group), top, GroupEdge(group + 1) - HorizontalMargin(), top + RowHeight()};
    if (IsBoxed(row)) {
        // Each such value stands 6 pixels lower than the one before it.
        const int lower = kBookGap * CountRowsBefore(0, row, &CDrawRTable::IsBoxed);
        const int centre = (GroupEdge(groups - 1) + inner.right) / 2;
        // The box ignores the row's own group: with the last group's centre at 250 it spans 220 to
        // 280, and is 3 pixels taller than a row.
        return {centre - kBoxWidth / 2, cell.top + lower, centre + kBoxWidth / 2, cell.bottom + lower + 3};
    }
    if (IsSpread(row)) {
        // The spread values share the table's width out in as many spans as there are groups beside the first.
        const int perSpan = m_spreadRowCount / (groups - 1);
        const int span = perSpan > 0 ? CountRowsBefore(0, row, &CDrawRTable::IsSpread) / perSpan : 0;
        const int width = m_rect.Width();
        cell.left = m_rect.left + span * width / (groups - 1);
        cell.right = m_rect.left + (span + 1) * width / (groups - 1);
        // Rows left over by the division would land right of the table and get its whole width
        // instead: of 9 spread rows in 3 groups, the ninth falls into a third span where only two
        // fit.
        if (cell.right > m_rect.right) {
            cell.left = m_rect.left;
            cell.right = m_rect.right;
        }
    }
    return cell;
}

/// The caption band of a list's column.
Rect CDrawRTable::ColumnRect(int column) const
{
    const Rect area = GetCellArea(m_rect);
    int left = area.left;
    for (int before = 0; before < column; ++before)
        left += GetColumnDef(before).size;
    // The cell area starts below the title band and its margin, so the band is found by going back
    // up by both.
    return {left, area.top - VerticalMargin() - m_titleHeight, left + GetColumnDef(column).size,
            area.top - VerticalMargin()};
}

// Returns a half-open range of flat indexes, whole rows at a time. A table that cannot scroll ends
// at its last row in use, whether or not that row fits.
std::pair<int, int> CDrawRTable::VisibleCells() const
{
    const int groups = RowsFollowHeight() ? m_setup.groups : 1;
    const int endRow = CanScroll() ? std::min(m_firstRow + groups * GetRowsPerGroup(), GetRowsInUse()) : GetRowsInUse();
    return {m_firstRow * GetColumnCount(), endRow * GetColumnCount()};
}

// The common gate for both forms: an index outside the visible range gives an empty rectangle,
// which drawing and hit tests treat as nothing there.
Rect CDrawRTable::GetCellRect(int index) const
{
    const auto [first, end] = VisibleCells();
    if (index < first || index >= end)
        return {};
    if (!IsList()) {
        // A row that a short table cuts off is left out whole, not shown by the tops of its letters.
        const Rect band = SheetValueRect(index);
        return band.bottom <= InnerRect().bottom ? band : Rect{};
    }
    Rect cell;
    GetCellRect(index % GetColumnCount(), index / GetColumnCount(), cell);
    return cell;
}

Rect CDrawRTable::GetCellTextRect(int index) const
{
    return GetCellRect(index).IsEmpty() ? Rect{} : PlaceValue(index).rect;
}

int CDrawRTable::HitTestCell(QPoint pos) const
{
    if (!IsVisible() || !m_rect.Contains(pos))
        return kNoCell;
    const auto [first, end] = VisibleCells();
    for (int index = first; index < end; ++index) {
        // The pointer has to be over the placed text itself, not merely in its cell, so the blank
        // part of a wide cell does not react.
        if (GetCellRect(index).Contains(pos) && GetItemDef(index).IsPainted() && PlaceValue(index).rect.Contains(pos))
            return index;
    }
    return kNoCell;
}

bool CDrawRTable::SetScrollOrigin(int row)
{
    // A sheet whose rows follow its height scrolls until its last row is the first in sight.
    const int last = RowsFollowHeight() ? GetRowsInUse() - 1 : GetRowsInUse() - GetRowsPerGroup();
    row = std::clamp(row, 0, CanScroll() ? std::max(last, 0) : 0);
    // The old origin is compared after clamping. With 30 rows and 10 in sight the furthest origin
    // is 20, so asking for 25 while at 20 returns false and repaints nothing.
    if (std::exchange(m_firstRow, row) == row)
        return false;
    // Other values now lie under the pointer, so the hovered index no longer fits; the next mouse
    // move finds it again.
    m_hotCell = kNoCell;
    Repaint();
    return true;
}

bool CDrawRTable::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // The kinds of the host's record follow the buttons and keys held: 2 and 3 with the right button, 4 and 5 with
    // Shift; those use the point of the last right press.
    int kind = 0;
    if (event.buttons.testFlag(Qt::LeftButton))
        kind |= 1;
    if (event.buttons.testFlag(Qt::RightButton))
        kind |= 2;
    if (event.Shift())
        kind |= 4;
    if (event.Ctrl())
        kind |= 8;
    CWekMainHost* host = view ? view->GetMainHost() : nullptr;
    // These kinds use the point stored by OnRButtonDown, not that of this release.
    const QPoint point = kind >= 2 && kind <= 5 ? m_rightPressPoint : event.pos;
    const int cell = host && !IsHistory() ? HitTestCell(point) : kNoCell;
    if (cell == kNoCell)
        return false;
    // Kinds 2, 3 and 4 become 0, 1 and 4; the rest, a plain release included, become 5.
    const int recordKind = kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 4 : 5;
    host->OnHostCommand(Command::ValueClicked,
                        {.value = recordKind, .source = this, .stock = GetStockInfo(), .text = PlaceValue(cell).text});
    return true;
}

// The point is stored only when it hits a value, and nothing is stored while a past day is shown.
bool CDrawRTable::OnRButtonDown(const MouseEvent& event, CQXView*)
{
    if (IsHistory() || HitTestCell(event.pos) == kNoCell)
        return false;
    m_rightPressPoint = event.pos;
    return true;
}

bool CDrawRTable::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    // Without a view no cell is hit, which also clears the hover and keeps the view from being
    // used below.
    const int cell = view && !IsHistory() ? HitTestCell(event.pos) : kNoCell;
    // The exchange stores the new cell and repaints only when it differs, so moving within one
    // value costs no painting.
    if (std::exchange(m_hotCell, cell) != cell)
        Repaint();
    if (cell != kNoCell)
        view->SetMouseCursor(GetPublicData()->GetCursor(CursorId::Hand));
    return cell != kNoCell;
}

// Returns column first, then row; an index outside the cells gives -1 for both.
std::pair<int, int> CDrawRTable::CellIndexToPos(int index) const
{
    if (index < 0 || index >= std::ssize(m_cells))
        return {-1, -1};
    return {index % GetColumnCount(), index / GetColumnCount()};
}

void CDrawRTable::GrowRows(int n)
{
    // A sheet holds one value for each of its rows.
    if (n > 0 && IsList())
        m_cells.resize(m_cells.size() + static_cast<std::size_t>(n) * GetColumnCount());
}

// An index outside the cells clears the selection and returns -1.
int CDrawRTable::SelectCellByIndex(int index, CQXView*)
{
    if (!TestStyle(TableStyle::CellSelection))
        return -1;
    const auto repaintSelected = [this] {
        if (m_selectedRow >= 0)
            InvalidateArea(GetCellRect(m_selectedRow * GetColumnCount() + std::max(m_selectedColumn, 0)));
    };
    // The old cell is marked for repainting before the selection changes and the new one after, as
    // the helper reads the current selection.
    repaintSelected();
    std::tie(m_selectedColumn, m_selectedRow) = CellIndexToPos(index);
    repaintSelected();
    return m_selectedRow < 0 ? -1 : index;
}

// Selecting is a side effect of the press: the result is no handle in each case, as a table has
// nothing to drag.
int CDrawRTable::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    if (mode != HitMode::Press || !TestStyle(TableStyle::CellSelection) || IsHistory())
        return Handle::None;
    const int cell = HitTestCell(pos);
    const bool anyColumn = TestStyle(TableStyle::RowSelection) && view;
    // Without row selection only a press in the first column selects.
    if (cell == kNoCell || (!anyColumn && cell % GetColumnCount() != 0))
        return Handle::None;
    SelectCellByIndex(cell, view);
    if (TestStyle(TableStyle::RowSelection))
        Repaint();
    return Handle::None;
}

bool CDrawRTable::OnEnter(bool flag, CQXView* view)
{
    QWidget* window = flag && view ? view->GetWindow() : nullptr;
    if (!window)
        return false;
    // The key press is queued and handled after this call has returned; the event queue takes
    // ownership of the event.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    return true;
}

// Moves the selection, and scrolls so that the selected row comes first where the range allows.
// False means that the key was not used.
bool CDrawRTable::OnKeyNavigate(VirtualKey key, CQXView*)
{
    const int rows = GetRowsInUse();
    if (!TestStyle(TableStyle::CellSelection) || rows == 0 || m_selectedRow < 0 || m_selectedRow >= rows)
        return false;
    const int perGroup = std::max(GetRowsPerGroup(), 1);
    const int shownRows = (RowsFollowHeight() ? m_setup.groups : 1) * perGroup;
    const int from = m_selectedRow;
    int row = from;
    switch (key) {
    case VirtualKey::Left:
        if (m_setup.groups < 2)
            return false;
        row = from - perGroup >= 0 ? from - perGroup : from;
        break;
    case VirtualKey::Up:
        if (from == 0)
            return false;
        row = from - 1;
        break;
    case VirtualKey::Right:
        if (m_setup.groups < 2)
            return false;
        // Past the last row the move wraps to the same line of the first group: with 25 rows and
        // 10 per group, row 17 goes to 27 % 10 = 7.
        row = from + perGroup < rows ? from + perGroup : (from + perGroup) % perGroup;
        break;
    case VirtualKey::Down:
        // Only while the row after the last is out of sight.
        if (rows - m_firstRow < shownRows || from + 1 >= rows)
            return false;
        row = from + 1;
        break;
    default: return false;
    }
    // This has to come before the scrolling, because the rectangle depends on the first row in
    // sight.
    InvalidateArea(GetCellRect(from * GetColumnCount() + std::max(m_selectedColumn, 0)));
    m_selectedRow = row;
    SetScrollOrigin(row);
    // SetScrollOrigin repaints only when the origin moves, but the selection has changed in any
    // case.
    Repaint();
    return true;
}

std::optional<QCursor> CDrawRTable::GetHandleCursor(int) const
{
    return QCursor(Qt::ArrowCursor); // a table has nothing to drag
}

bool CDrawRTable::OnKeyDown(const KeyEvent& event)
{
    if (event.key != VirtualKey::Up && event.key != VirtualKey::Down)
        return false;
    // The result tells whether the table moved, so a key press at either end gives false.
    return SetScrollOrigin(m_firstRow + (event.key == VirtualKey::Up ? -1 : 1));
}

// Steps like OnKeyNavigate but moves the first row in sight and leaves the selection alone; the
// caller passes the number of groups that Left and Right depend on. True is returned even when the
// origin stays where it was.
bool CDrawRTable::ScrollByKey(VirtualKey key, int groups)
{
    const int rows = GetRowsInUse();
    const int first = GetFirstVisibleRow();
    const int perGroup = std::max(GetRowsPerGroup(), 1);
    int row = first;
    switch (key) {
    case VirtualKey::Up: row = std::max(first - 1, 0); break;
    case VirtualKey::Down: row = first + 1 < rows ? first + 1 : first; break;
    case VirtualKey::Left:
        if (groups < 2)
            return false;
        row = first - perGroup >= 0 ? first - perGroup : first;
        break;
    case VirtualKey::Right:
        if (groups < 2)
            return false;
        row = first + perGroup < rows ? first + perGroup : (first + perGroup) % perGroup;
        break;
    default: return false;
    }
    if (rows == 0)
        return false;
    SetScrollOrigin(row);
    return true;
}

bool CDrawRTable::OnMouseWheel(const WheelEvent& event)
{
    SetScrollOrigin(m_firstRow - event.delta / WheelEvent::kNotch);
    // True even at either end of the range, since a table that can scroll uses up the wheel.
    return CanScroll();
}

void CDrawRTable::MakeDataRequest(RequestCycle& cycle)
{
    AddStockRequest(cycle, RequestType::RealTime);
}

void CDrawRTable::AddStockRequest(RequestCycle& cycle, RequestType type) const
{
    // Without a stock no request is added. The cycle's id and the owner value go into the request
    // along with the code.
    if (const StockRecord* stock = GetStockInfo())
        cycle.Add(BuildStockRequest(
            {.type = type, .requestId = cycle.id, .owner = GetOwnerValue(), .stock = stock->stockCode}));
}

bool CDrawRTable::HasMainHost() const
{
    return View() && View()->GetMainHost();
}

bool CDrawRTable::IsLiveAnswerForStock(const Answer& answer) const
{
    // Answers for today do not count while the table shows a past day, and neither do stale ones
    // or those about another stock.
    return !IsHistory() && IsCurrentAnswer(answer) && IsOwnStock(answer.head.stock);
}

} // namespace kav
