/*
 * Works out which cells are in view and where they lie, and keeps scroll position, scroll bars and
 * pages in step. m_scroll counts the rows and columns scrolled out behind the fixed ones; a paged
 * grid leaves its row part alone and instead loads one page of rows at a time, spread over the
 * blocks. Scroll commands, keys and resizing change m_scroll or m_pages and then go through
 * UpdateScrollBars, which limits the position and asks for a repaint. The geometry methods measure
 * afresh from the current sizes, so painting and hit testing follow at once.
 */
#include "grid/control/grid_ctrl.h"
#include "uikit/scroll/skin_scroll_bar.h"

#include <algorithm>

namespace kav {
namespace {

// A tracked thumb keeps the position passed in; the other codes replace it. The upper limit is
// raised to at least 0 because std::clamp needs ordered limits, and a paged grid without pages
// passes -1.
int ScrollTarget(ScrollCode code, int current, int page, int thumb, int maximum)
{
    switch (code) {
    case ScrollCode::LineUp: thumb = current - 1; break;
    case ScrollCode::LineDown: thumb = current + 1; break;
    case ScrollCode::PageUp: thumb = current - page; break;
    case ScrollCode::PageDown: thumb = current + page; break;
    case ScrollCode::Top: thumb = 0; break;
    case ScrollCode::Bottom: thumb = maximum; break;
    case ScrollCode::ThumbTrack: break;
    }
    return std::clamp(thumb, 0, std::max(maximum, 0));
}

} // namespace

QRect CQXGridCtrl::GetBlockClientRect() const
{
    const auto taken = [this](const CNotifyScrollBar* bar) {
        // Only a visible bar inside the grid takes room; one that the host placed elsewhere does
        // not. isHidden is also false for a bar whose parent is not on screen yet, so the layout
        // is right before the first show.
        return bar && bar->parent() == this && !bar->isHidden() ? CSkinScrollBar::kThickness : 0;
    };
    // The width never falls below 1, as HitTestCell divides by it.
    return {0, 0, std::max((width() - taken(m_bars[1])) / m_view.blockCount, 1), height() - taken(m_bars[0])};
}

// Reports a change of height only, since the height decides how many rows a page holds.
bool CQXGridCtrl::UpdateDataRect()
{
    const QRect block = GetBlockClientRect();
    const QRect data(0, SumFixedRowHeights(), block.width(), std::max(block.height() - SumFixedRowHeights(), 0));
    const bool changed = data.height() != m_dataRect.height();
    m_dataRect = data;
    return changed;
}

int CQXGridCtrl::RowsPerBlock() const
{
    // Assumes the uniform m_rowHeight, which must not be zero. A block 600 high with a 40 pixel
    // header and rows of 25 holds 560 / 25 = 22 rows. The minimum of 1 protects the divisions by
    // this value elsewhere.
    return std::max((GetBlockClientRect().height() - SumFixedRowHeights()) / m_rowHeight, 1);
}

// Walks up from the last row while the row above still fits, and returns a scroll offset, not a
// row number. With one fixed row, ten data rows of 20 and room for 100 pixels, it stops at row 6
// and returns 5. MaxLeftColumn does the same with widths.
int CQXGridCtrl::MaxTopRow() const
{
    int room = GetBlockClientRect().height() - SumFixedRowHeights();
    int row = GetRowCount() - 1;
    while (row > m_fixedRows && (room -= m_rows[row].height) >= m_rows[row - 1].height)
        --row;
    return m_paged ? 0 : std::max(row - m_fixedRows, 0);
}

int CQXGridCtrl::MaxLeftColumn() const
{
    int room = GetBlockClientRect().width() - GetFixedColumnWidth();
    int column = GetColumnCount() - 1;
    while (column > m_fixedColumns && (room -= m_widths[column]) >= m_widths[column - 1])
        --column;
    return std::max(column - m_fixedColumns, 0);
}

GridCellId CQXGridCtrl::GetFirstVisibleCell() const
{
    return {m_fixedRows + m_scroll.row, m_fixedColumns + m_scroll.column};
}

// A column that is cut off still counts as visible, while a row must fit completely, except the
// first, so that a very tall row can be seen at all. Inside, end is one past the last cell; the
// result is inclusive, so without data rows last.row is first.row - 1.
GridCellRange CQXGridCtrl::GetVisibleCellRange() const
{
    const QRect block = GetBlockClientRect();
    const GridCellId first = GetFirstVisibleCell();
    GridCellId end = first;
    for (int x = GetFixedColumnWidth(); end.column < GetColumnCount() && x < block.width();)
        x += m_widths[end.column++];
    if (m_paged) {
        end.row = std::min(first.row + RowsPerBlock() * m_view.blockCount, GetRowCount());
    } else {
        int y = SumFixedRowHeights();
        while (end.row < GetRowCount() && ((y += m_rows[end.row].height) <= block.height() || end.row == first.row))
            ++end.row;
    }
    return {first, {end.row - 1, end.column - 1}};
}

int CQXGridCtrl::GetVisibleRowCount() const
{
    const GridCellRange visible = GetVisibleCellRange();
    return visible.last.row - visible.first.row + 1;
}

// Returns an empty rectangle for a cell that is invalid or out of view, which callers test with
// isValid.
QRect CQXGridCtrl::GetCellRect(int row, int column) const
{
    const auto [first, last] = GetVisibleCellRange();
    if (!IsValidCell({row, column}) || (row >= m_fixedRows && (row < first.row || row > last.row)) ||
        (column >= m_fixedColumns && (column < first.column || column > last.column)))
        return {};
    // With 20 rows per block and first row 1, row 25 is in block (25 - 1) / 20 = 1. Its height is
    // then summed from row 21, which puts it four rows below the header.
    const int block = m_paged && row >= m_fixedRows ? (row - first.row) / RowsPerBlock() : 0;
    const int x =
        column < m_fixedColumns ? SumWidths(0, column) : GetFixedColumnWidth() + SumWidths(first.column, column);
    const int y = row < m_fixedRows ? SumHeights(0, row)
                                    : SumFixedRowHeights() + SumHeights(first.row + block * RowsPerBlock(), row);
    return {x + block * GetBlockClientRect().width(), y, m_widths[column], m_rows[row].height};
}

std::optional<QPoint> CQXGridCtrl::GetCellTopLeft(int row, int column) const
{
    const QRect rect = GetCellRect(row, column);
    return rect.isValid() ? std::optional(rect.topLeft()) : std::nullopt;
}

// Keeps lead rows visible above the given one. With one fixed row, row 30 and lead 3 set the
// offset to 26, so row 27 comes first. Near the end UpdateScrollBars lowers the offset again.
void CQXGridCtrl::ScrollRowToTop(int row, int lead)
{
    if (row < m_fixedRows || row >= GetRowCount() || lead >= row)
        return;
    m_scroll.row = std::max(row - lead - m_fixedRows, 0);
    UpdateScrollBars();
}

GridCellId CQXGridCtrl::HitTestCell(QPoint point) const
{
    const int blockWidth = GetBlockClientRect().width();
    const int block = point.x() / blockWidth;
    if (!rect().contains(point) || block >= m_view.blockCount || (block > 0 && point.y() < SumFixedRowHeights()))
        return {};
    const auto [first, last] = GetVisibleCellRange();
    // Subtracts sizes until the position turns negative, first over the fixed part, then over the
    // visible part. With a fixed column of 50 and column 4 first in view at 80 wide, position 60
    // leaves 10 and then -70, so the answer is 4. Past the last one it is -1.
    const auto find = [](int position, int fixed, int from, int to, const auto& size) {
        for (int index = 0; index < fixed; ++index) {
            if ((position -= size(index)) < 0)
                return index;
        }
        for (int index = from; index <= to; ++index) {
            if ((position -= size(index)) < 0)
                return index;
        }
        return -1;
    };
    const int top = first.row + block * RowsPerBlock();
    const int bottom = m_paged ? std::min(last.row, top + RowsPerBlock() - 1) : last.row;
    const int row = find(point.y(), m_fixedRows, top, bottom, [this](int index) { return m_rows[index].height; });
    // A row of a later block answers for its first scrollable column.
    if (block > 0 && row >= m_fixedRows && GetColumnCount() > 1)
        return {row, 1};
    return {row, find(point.x() % blockWidth, m_fixedColumns, first.column, last.column,
                      [this](int i) { return m_widths[i]; })};
}

// Scrolls as little as possible. The walk back from the cell stops at the current first row, so a
// cell already in full view moves nothing, one above becomes the first row, and one below ends up
// at the bottom. Rows of a paged grid are left alone; columns work alike.
void CQXGridCtrl::ScrollToCell(GridCellId cell)
{
    if (!IsValidCell(cell))
        return;
    const QRect block = GetBlockClientRect();
    if (!m_paged && cell.row >= m_fixedRows) {
        int top = cell.row;
        int room = block.height() - SumFixedRowHeights() - m_rows[top].height;
        while (top > m_fixedRows + m_scroll.row && (room -= m_rows[top - 1].height) >= 0)
            --top;
        m_scroll.row = top - m_fixedRows;
    }
    if (cell.column >= m_fixedColumns) {
        int left = cell.column;
        int room = block.width() - GetFixedColumnWidth() - m_widths[left];
        while (left > m_fixedColumns + m_scroll.column && (room -= m_widths[left - 1]) >= 0)
            --left;
        m_scroll.column = left - m_fixedColumns;
    }
    UpdateScrollBars();
}

void CQXGridCtrl::SyncScrollBar(Qt::Orientation orientation, const ScrollInfo& info, bool wanted)
{
    const bool vertical = orientation == Qt::Vertical;
    // A range that fits on one page has nothing to scroll, so its bar stays hidden even if the
    // grid wants one.
    wanted = wanted && info.maximum >= info.page;
    auto* host = dynamic_cast<GridScrollHost*>(parent());
    QPointer<CNotifyScrollBar>& bar = m_bars[vertical];
    if (!bar) {
        // The host is asked first, even for a bar that is not wanted now. The grid makes a bar of
        // its own only when the host gives none and one is needed.
        bar = host ? host->AttachScrollBar(orientation) : nullptr;
        if (!bar && !wanted)
            return;
        if (!bar)
            bar = new CSkinScrollBar(orientation, this);
        bar->SetNotifyWnd(this, vertical ? &CQXGridCtrl::OnVScroll : &CQXGridCtrl::OnHScroll);
    }
    bar->SetScrollInfo(info);
    constexpr int kSize = CSkinScrollBar::kThickness;
    const bool own = bar->parent() == this;
    if (own)
        bar->setGeometry(vertical ? QRect(width() - kSize, 0, kSize, height())
                                  : QRect(0, height() - kSize, width(), kSize));
    // True only if the visibility has to change. The host's layout is recalculated just then, not
    // on each scroll step.
    if (bar->isHidden() == wanted) {
        bar->setVisible(wanted);
        if (!own && host)
            host->RecalcLayout();
    }
}

void CQXGridCtrl::UpdateScrollBars()
{
    if (!HasFlag(GridFlag::Drawing))
        return;
    // Twice, because one bar takes room from the other direction.
    for (int pass = 0; pass < 2; ++pass) {
        const GridCellId limit{MaxTopRow(), MaxLeftColumn()};
        // Rows may have gone or the window may have grown since the last call, so the offsets are
        // cut back before the bars receive them.
        m_scroll = {std::min(m_scroll.row, limit.row), std::min(m_scroll.column, limit.column)};
        const int rows = std::max(GetRowCount() - m_fixedRows, 1);
        if (m_paged) {
            UpdatePageScrollBars();
            continue;
        }
        SyncHorzScrollBar();
        // With 100 rows of which 20 fit, the limit is 80, so the bar runs from 0 to 99 with a page
        // of 20 and its last position is 80.
        SyncScrollBar(Qt::Vertical, ScrollInfo{0, rows - 1, rows - limit.row, m_scroll.row},
                      ShowVertScrollBar() && !HasCustomHeader());
    }
    update();
}

void CQXGridCtrl::UpdatePageScrollBars()
{
    // The bar counts the pages and stands at its end on the last page; with one page it is not shown.
    const int count = m_pages.PageCount();
    const int current = m_pages.CurrentIndex();
    SyncHorzScrollBar();
    // With five pages, index 2 is shown at 2, but the last index, 4, is shown at 5, the bar's
    // maximum. OnVScroll limits a tracked position to the last index again.
    SyncScrollBar(Qt::Vertical, {0, count, 1, current + (count > 0 && current == count - 1)},
                  ShowVertScrollBar() && !HasCustomHeader() && count >= 2);
}

void CQXGridCtrl::SyncHorzScrollBar()
{
    const int columns = std::max(GetColumnCount() - m_fixedColumns, 1);
    SyncScrollBar(Qt::Horizontal, {0, columns - 1, columns - MaxLeftColumn(), m_scroll.column},
                  ShowHorzScrollBar() && !HasFlag(GridFlag::StretchColumns));
}

void CQXGridCtrl::UpdatePageHorzScrollBar()
{
    m_scroll.column = std::min(m_scroll.column, MaxLeftColumn());
    SyncHorzScrollBar();
    update();
}

int CQXGridCtrl::GetGridScrollPos(Qt::Orientation bar, bool track) const
{
    const bool vertical = bar == Qt::Vertical;
    if (track && m_bars[vertical])
        return m_bars[vertical]->sliderPosition();
    if (vertical)
        return m_paged ? 0 : m_scroll.row;
    return m_scroll.column;
}

// Limits and stores the offset before the bar gets it, so bar and grid show the same position.
void CQXGridCtrl::SetScrollPosSynced(Qt::Orientation bar, int position, bool redraw)
{
    const bool vertical = bar == Qt::Vertical;
    // A paged grid scrolls by pages, which only the bar counts; otherwise the bar shows the rows or columns
    // scrolled out.
    if (!(vertical && m_paged)) {
        int& scrolled = vertical ? m_scroll.row : m_scroll.column;
        position = scrolled = std::clamp(position, 0, vertical ? MaxTopRow() : MaxLeftColumn());
    }
    if (m_bars[vertical])
        m_bars[vertical]->SetScrollPos(position);
    if (redraw)
        update();
}

void CQXGridCtrl::OnHScroll(ScrollCode code, int position)
{
    setFocus();
    const GridCellRange visible = GetVisibleCellRange();
    // One less than the number of columns in view, so a page step keeps one for orientation: with
    // columns 4 to 9 in view, page right makes 9 the first.
    const int page = std::max(visible.last.column - visible.first.column, 1);
    m_scroll.column = ScrollTarget(code, m_scroll.column, page, position, MaxLeftColumn());
    if (IsValidCell(m_focus))
        m_focus.column = std::min(GetFirstVisibleCell().column, GetColumnCount() - 1);
    UpdateScrollBars();
}

// On a paged grid line steps move the focus and the other codes turn pages. Otherwise the rows
// scroll, and the focus moves by the same number of rows so that it keeps its place on screen.
// OnScrolled is held back there for line steps and while the thumb is dragged.
void CQXGridCtrl::OnVScroll(ScrollCode code, int position)
{
    const bool line = code == ScrollCode::LineUp || code == ScrollCode::LineDown;
    if (m_paged && line) {
        StepFocusRow(code == ScrollCode::LineDown);
        OnScrolled();
        return;
    } else if (m_paged) {
        const int page = ScrollTarget(code, m_pages.CurrentIndex(), 1, position, m_pages.PageCount() - 1);
        if (page == m_pages.CurrentIndex()) {
            // The first or the last page asks for its rows again all the same.
            if (code == ScrollCode::Top || code == ScrollCode::Bottom)
                OnScrolled();
            return;
        }
        RefreshPage(page);
        OnScrolled();
        return;
    } else {
        const int before = m_scroll.row;
        m_scroll.row = ScrollTarget(code, before, GetVisibleRowCount(), position, MaxTopRow());
        if (IsValidCell(m_focus) && GetRowCount() > m_fixedRows)
            MoveFocusCell(
                {std::clamp(m_focus.row + m_scroll.row - before, m_fixedRows, GetRowCount() - 1), m_focus.column});
    }
    UpdateScrollBars();
    if (code != ScrollCode::ThumbTrack && !line)
        OnScrolled();
}

void CQXGridCtrl::SetPageLayout(int blockCount)
{
    m_view.blockCount = std::max(blockCount, 1);
    ChangeFlags(GridFlag::NoLines | GridFlag::PlainFixedCells, GridFlag::LineMask);
}

// Turns a focus row on the current page into a row number across all pages: with one fixed row and
// a page starting at 41, focus row 5 gives 5 + 41 - 1 = 45. GoToPage does the reverse.
int CQXGridCtrl::GetFocusDataIndex() const
{
    const auto page = GetCurrentPage();
    return page ? std::max(m_focus.row, m_fixedRows) + page->first - m_fixedRows : m_focus.row;
}

int CQXGridCtrl::CountPages(int rowCount) const
{
    const int dataHeight = GetBlockClientRect().height() - SumFixedRowHeights();
    if (rowCount <= 0 || dataHeight <= 0)
        return 0;
    const int rowsPerBlock = RowsPerBlock();
    // Rounds up: 45 rows with one fixed and 20 per block give (44 + 19) / 20 = 3.
    return std::max((rowCount - m_fixedRows + rowsPerBlock - 1) / rowsPerBlock, 1);
}

bool CQXGridCtrl::BuildPages(int rowCount, int focusRow)
{
    m_pages.Build(m_fixedRows, rowCount, RowsPerBlock() * m_view.blockCount);
    GoToPage(focusRow);
    return CountPages(rowCount) > 0;
}

void CQXGridCtrl::FindPageOfRow(int row)
{
    m_pages.GoToRow(row);
}

// Returns true only if the new rows opened a further page; the first page does not count. Without
// a current page, an empty set of pages is built first so that there is something to grow.
bool CQXGridCtrl::AddColumnBlockPage(int rows)
{
    if (!GetCurrentPage())
        m_pages.Build(m_fixedRows, m_fixedRows, RowsPerBlock() * m_view.blockCount);
    const int before = m_pages.PageCount();
    m_pages.Grow(rows);
    if (m_pages.PageCount() <= std::max(before, 1))
        return false;
    // Follows the data only if the last page was showing before. Someone reading an earlier page
    // stays there, and just the bar is updated.
    if (m_pages.CurrentIndex() == before - 1) {
        m_pages.GoTo(before);
        ShowCurrentPage();
    }
    UpdateScrollBars();
    return true;
}

void CQXGridCtrl::GoToPage(int row)
{
    // A negative row stands for the pending one, which is used up by reading it. If that is unset
    // as well, the page of row 0 is shown and the focus stays as it is.
    if (row < 0)
        row = std::exchange(m_pendingFocusRow, -1);
    m_pages.GoToRow(std::max(row, 0));
    ShowCurrentPage();
    if (const auto page = GetCurrentPage(); page && row >= 0)
        MoveFocusCell({std::min(row, page->last) - page->first + m_fixedRows, GetFirstVisibleCell().column});
}

void CQXGridCtrl::RefreshPage(int page)
{
    m_pages.GoTo(page);
    ShowCurrentPage();
    // The pending row is cleared even if it is not on this page; the focus moves only when it is.
    if (const int row = std::exchange(m_pendingFocusRow, -1); row >= 0) {
        if (const auto shown = GetCurrentPage(); shown && row >= shown->first && row <= shown->last)
            MoveFocusCell({row - shown->first + m_fixedRows, GetFirstVisibleCell().column});
    }
}

void CQXGridCtrl::ShowCurrentPage()
{
    if (const auto page = GetCurrentPage())
        SetRowRange(*page);
    UpdateScrollBars();
}

void CQXGridCtrl::OnPageKey(Qt::Key key)
{
    const int count = std::max(m_pages.PageCount(), 1);
    // Wraps around at both ends: with five pages, page up from index 0 gives (0 + 4) % 5 = 4, and
    // page down from 4 gives 0. The count of at least 1 keeps the modulo valid without pages.
    const int next = (m_pages.CurrentIndex() + (key == Qt::Key_PageUp ? count - 1 : 1)) % count;
    m_pages.GoTo(key == Qt::Key_Home ? 0 : key == Qt::Key_End ? count - 1 : next);
    ShowCurrentPage();
    m_pageKeyTimer.start(); // a held key asks for one page only
}

void CQXGridCtrl::resizeEvent(QResizeEvent*)
{
    Relayout();
}

// The bars come first, because showing or hiding one changes the room that UpdateDataRect and the
// page size are measured from.
void CQXGridCtrl::Relayout()
{
    UpdateScrollBars();
    const GridPage* host = GetHostWnd();
    const bool resized = UpdateDataRect();
    if (GetCurrentPage() && (resized || m_pages.RowsPerPage() != RowsPerBlock() * m_view.blockCount) &&
        !(host && host->IsLayoutFrozen())) {
        // GetFocusDataIndex is evaluated before the pages are rebuilt, so the focus returns to the
        // same data row even if that row now falls on another page.
        BuildPages(m_pages.RowCount(), GetFocusDataIndex());
        OnScrolled();
    }
    if (HasFlag(GridFlag::StretchColumns))
        StretchColumnsToWidth();
}

} // namespace kav
