/*
 * Keeps selection and focus as state bits on the grid's cells, turns clicks into selected spans
 * and sorts the rows by a column's text. A mouse selection goes from ApplyMouseSelection to a span
 * method and on to MarkSelectedRange, which rewrites the bits of the whole grid. A sort goes from
 * OnClickCell through SortByColumn and SortRowsByText to QuickSortRows, which swaps whole rows and
 * keeps m_sortOrigins in step. SortByColumn then uses that list to put the focus back on the row
 * it was on.
 */
#include "grid/control/cell_text.h"
#include "grid/control/grid_ctrl.h"
#include "platform/gbk.h"

#include <QGuiApplication>

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

// DrawRowRange sets both bits together, so a highlighted row also counts as selected;
// MarkSelectedRange sets Selected alone.
constexpr int kMarked = CellState::Selected | CellState::RowHighlight;
/// A page of this market is ranked by name and code only.
constexpr MarketType kUnrankedMarket = kMarketHongKongIndex | 0xA;

} // namespace

// The old focus row has to lose its mark before m_focus changes, because its row number is read
// from there. An invalid cell leaves a default focus id.
void CQXGridCtrl::MoveFocusCell(GridCellId cell, bool keepSelection)
{
    if (!keepSelection)
        ClearSelection();
    else
        DrawRowRange(m_focus.row, m_focus.row, false, Qt::ControlModifier);
    m_focus = IsValidCell(cell) ? cell : GridCellId{};
    DrawRowRange(m_focus.row, m_focus.row, true);
}

// Header rows are skipped and rows past the end are cut off, so callers may pass 0 or a row beyond
// the grid.
void CQXGridCtrl::DrawRowRange(int first, int last, bool highlight, Qt::KeyboardModifiers keys)
{
    // Ctrl adds to a selection, so a row that loses the focus keeps its selected mark.
    const int cleared = keys & Qt::ControlModifier ? int(CellState::RowHighlight) : kMarked;
    for (int row = std::max(first, m_fixedRows); row <= std::min(last, GetRowCount() - 1); ++row) {
        for (GridCell& cell : m_rows[row].cells)
            cell.state = highlight ? cell.state | kMarked : cell.state & ~cleared;
    }
    update();
}

void CQXGridCtrl::ClearSelection()
{
    CQXGridCtrl::DrawRowRange(0, GetRowCount() - 1, false);
}

void CQXGridCtrl::ClearSelectionAndFocus()
{
    ClearSelection();
    m_focus = {};
}

// The search starts from an inverted rectangle, so with nothing selected last is {-1, -1} and
// first lies past the end; test for that before looping. Selected cells (2,3) and (5,1) give first
// (2,1) and last (5,3), though cells between them need not be selected.
GridCellRange CQXGridCtrl::GetSelectionBounds() const
{
    GridCellRange bounds{{GetRowCount(), GetColumnCount()}, {-1, -1}};
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (m_rows[row].cells[column].state & CellState::Selected) {
                bounds.first = {std::min(bounds.first.row, row), std::min(bounds.first.column, column)};
                bounds.last = {std::max(bounds.last.row, row), std::max(bounds.last.column, column)};
            }
        }
    }
    return bounds;
}

void CQXGridCtrl::MarkSelectedRange(GridCellRange range)
{
    if (!HasFlag(GridFlag::Selection))
        return;
    // The new range replaces the selection, but what a Ctrl press kept stays selected.
    const bool valid = IsValidCell(range.first) && IsValidCell(range.last);
    // With an invalid corner nothing counts as inside, so the whole grid is cleared and just the
    // kept cells come back.
    const auto inside = [&](int row, int column) {
        return valid && row >= range.first.row && row <= range.last.row && column >= range.first.column &&
               column <= range.last.column;
    };
    // The passes must run in this order: clear outside the range, restore the kept cells, mark the
    // range. Restoring first would let the clearing wipe the kept cells again.
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (!inside(row, column))
                m_rows[row].cells[column].state &= ~kMarked;
        }
    }
    for (const GridCellId cell : m_previousSelection) {
        if (IsValidCell(cell))
            m_rows[cell.row].cells[cell.column].state |= CellState::Selected;
    }
    for (int row = range.first.row; valid && row <= range.last.row; ++row) {
        for (int column = range.first.column; column <= range.last.column; ++column)
            m_rows[row].cells[column].state |= CellState::Selected;
    }
    update();
}

// Selects whole columns below the header rows, in either direction from the start. With one fixed
// column, a start at column 4 and a cell in column 2 select columns 2 to 4; a start in column 0
// counts as column 1.
void CQXGridCtrl::SelectColumnSpan(GridCellId cell)
{
    if (cell.column < m_fixedColumns)
        return;
    const int first = std::max(m_selectionStart.column, m_fixedColumns);
    MarkSelectedRange({{m_fixedRows, std::min(first, cell.column)}, {GetRowCount() - 1, std::max(first, cell.column)}});
}

void CQXGridCtrl::SelectRowSpan(GridCellId cell)
{
    if (cell.row < m_fixedRows)
        return;
    const int first = std::max(m_selectionStart.row, m_fixedRows);
    MarkSelectedRange({{std::min(first, cell.row), m_fixedColumns}, {std::max(first, cell.row), GetColumnCount() - 1}});
}

// The corners are sorted, so the start may lie on any side of the cell. Without a valid start the
// span is the cell alone.
void CQXGridCtrl::SelectCellSpan(GridCellId cell)
{
    const GridCellId start = IsValidCell(m_selectionStart) ? m_selectionStart : cell;
    MarkSelectedRange({{std::min(start.row, cell.row), std::min(start.column, cell.column)},
                       {std::max(start.row, cell.row), std::max(start.column, cell.column)}});
}

void CQXGridCtrl::ApplyMouseSelection(SelectionSpan span, GridCellId cell)
{
    switch (span) {
    case SelectionSpan::All: SelectAll(); break;
    case SelectionSpan::Columns: SelectColumnSpan(cell); break;
    case SelectionSpan::Rows: SelectRowSpan(cell); break;
    case SelectionSpan::Cells: SelectCellSpan(cell); break;
    }
}

void CQXGridCtrl::SelectFromCell(GridCellId cell)
{
    ApplyMouseSelection(cell.row < m_fixedRows ? SelectionSpan::All : SelectionSpan::Rows, cell);
}

void CQXGridCtrl::SelectAll()
{
    MarkSelectedRange({{m_fixedRows, m_fixedColumns}, {GetRowCount() - 1, GetColumnCount() - 1}});
}

// One selected cell is enough to list its row. The rows come in ascending order, without header
// rows.
std::vector<int> CQXGridCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        if (std::ranges::any_of(m_rows[row].cells,
                                [](const GridCell& cell) { return cell.state & CellState::Selected; }))
            rows.push_back(row);
    }
    return rows;
}

// Outside list mode a click selects; in list mode it sorts if SortOnClick is set and otherwise
// does nothing.
void CQXGridCtrl::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    if (!HasFlag(GridFlag::ListMode)) {
        ApplyMouseSelection(cell.column < m_fixedColumns ? SelectionSpan::All : SelectionSpan::Columns, cell);
    } else if (HasFlag(GridFlag::SortOnClick)) {
        // Override cursors stack, so each set needs its restore; a return added in between would
        // leave the wait cursor showing.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Without a given direction a new column starts with true and a repeated click flips the
        // stored value. This needs the old sortColumn, so it comes before the next line.
        m_view.sortDirection = direction.value_or(cell.column != m_view.sortColumn || !m_view.sortDirection);
        m_view.sortColumn = cell.column;
        SortByColumn(cell.column, m_view.sortDirection, true);
        OnSorted();
        InvalidateGrid();
        QGuiApplication::restoreOverrideCursor();
    }
}

// A refusal leaves the selection, rows and sort flags as they were.
bool CQXGridCtrl::SortByColumn(int column, bool direction, bool keepFocus)
{
    const CQXGridCell* header = GetColumnObject(column);
    if (!header || column >= GetColumnCount() || !isVisible() || (header->GetFlags() & ColumnFlag::NotSortable))
        return false;
    // CompareItems chooses between number and text order by these flags, so they must be stored
    // before the rows are sorted.
    m_view.sortColumnFlags = header->GetFlags();
    // The marks sit in the cells and would otherwise travel with the swapped rows.
    ClearSelection();
    const bool sorted = SortRowsByText(column, direction, m_fixedRows, -1);
    GridCellId focus = m_focus;
    if (sorted && keepFocus && IsValidCell(m_focus) && !m_paged) {
        // The focus row's cells went with it; its distance from the top stays.
        const auto found = std::ranges::find(m_sortOrigins, m_focus.row);
        // m_sortOrigins holds the old row number at each new position, so the index of the old
        // focus row is its new row.
        focus.row = int(found - m_sortOrigins.begin());
    }
    // With the top at 10, a focus that goes from row 12 to 30 moves the top to 28; from 12 to 1 it
    // would be -1 and becomes 0.
    m_scroll.row = std::max(m_scroll.row + focus.row - m_focus.row, 0);
    MoveFocusCell(focus);
    UpdateScrollBars();
    return sorted;
}

// A doubled sign loses its first character, so "++5" is compared as "+5". The two orders are
// opposite: for numbers -1 means the first is larger, for texts that its GBK bytes are smaller.
int CQXGridCtrl::CompareItems(const QString& first, const QString& second) const
{
    const auto plain = [](const QString& text) {
        return text.startsWith(u"++") || text.startsWith(u"--") ? QStringView(text).mid(1) : QStringView(text);
    };
    const int flags = m_view.sortColumnFlags;
    if (flags & (ColumnFlag::Number | ColumnFlag::Integer)) {
        double a = GetCellNumber(plain(first));
        double b = GetCellNumber(plain(second));
        if (flags & ColumnFlag::SortAbsolute) {
            a = std::abs(a);
            b = std::abs(b);
        }
        return a == b ? 0 : a > b ? -1 : 1;
    }
    const QByteArray a = ToGbk(plain(first).toString());
    const QByteArray b = ToGbk(plain(second).toString());
    return a < b ? -1 : b < a ? 1 : 0;
}

// A negative high means the last row. The origins start as each row's own number, so rows outside
// the sorted part still map to themselves.
bool CQXGridCtrl::SortRowsByText(int column, bool direction, int low, int high)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    if (high < 0)
        high = GetRowCount() - 1;
    low = std::max(low, 0);
    m_sortOrigins.resize(GetRowCount());
    std::iota(m_sortOrigins.begin(), m_sortOrigins.end(), 0);
    QuickSortRows(column, direction, low, std::min(high, GetRowCount() - 1));
    return true;
}

// The pivot text is copied, because its row may be swapped away during the pass.
void CQXGridCtrl::QuickSortRows(int column, bool direction, int low, int high)
{
    if (low >= high)
        return;
    // With the direction set a row goes first while it compares above the other: numbers end smallest first and
    // texts largest first. Rows move whole, their heights with them.
    const QString pivot = m_rows[(low + high) / 2].cells[column].text;
    const auto text = [&](int row) -> const QString& { return m_rows[row].cells[column].text; };
    int up = low;
    int down = high;
    while (up <= down) {
        while (up < high && CompareItems(text(up), pivot) == (direction ? 1 : -1))
            ++up;
        while (down > low && CompareItems(text(down), pivot) == (direction ? -1 : 1))
            --down;
        if (up <= down) {
            // Equal rows are not swapped, yet both indexes still step on, so a run of equal texts
            // cannot stall the loop.
            if (CompareItems(text(up), text(down)) != 0) {
                std::swap(m_rows[up], m_rows[down]);
                std::swap(m_sortOrigins[up], m_sortOrigins[down]);
            }
            ++up;
            --down;
        }
    }
    QuickSortRows(column, direction, low, down);
    QuickSortRows(column, direction, up, high);
}

bool CQXGridCtrl::CancelSort()
{
    // Read before the sort column is reset, since the answer depends on it.
    const bool headerSorted = IsHeaderSorted();
    m_view.sortColumn = -1;
    m_stockSort.values.clear();
    m_stockSort.keptCount = 0;
    // Matches neither direction, 0 nor 1, so the next SortStockRows call sorts again.
    m_stockSort.lastDirection = -1;
    InvalidateGrid();
    return headerSorted;
}

bool CQXGridCtrl::IsHeaderSorted() const
{
    return GetColumnObject(m_view.sortColumn) && GetColumnId(m_view.sortColumn) != m_stockSort.columnId;
}

bool CQXGridCtrl::CanSortColumn(int column) const
{
    const ColumnId id = GetColumnId(column);
    const GridPage* host = GetHostWnd();
    if (id != Column::None && host && host->GetPageStockCode() == StockCode(kUnrankedMarket, ""))
        return id == Column::Name || id == Column::Code;
    return id != Column::RiseSpeed && id != Column::RowNumber && id != Column::Warning && id != Column::Marker;
}

} // namespace kav
