#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/drag_window.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/tips/data_tip.h"

#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace kav {
namespace {

constexpr int kDividerReach = 3;
constexpr int kMinRowHeight = 20;

} // namespace

CQXGridCtrl::MouseState CQXGridCtrl::DividerAt(QPoint point) const
{
    if (HasCustomHeader())
        return {};
    const GridCellId left = HitTestCell(point - QPoint(kDividerReach, 0));
    if (HasFlag(GridFlag::ColumnSizing) && IsValidCell(left) && left.row < m_fixedRows && CanMoveColumn(left.column) &&
        GetCellRect(left.row, left.column).right() - point.x() < kDividerReach)
        return {MouseMode::SizeColumn, left};
    const GridCellId above = HitTestCell(point - QPoint(0, kDividerReach));
    if (HasFlag(GridFlag::RowSizing) && IsValidCell(above) && above.column < m_fixedColumns &&
        point.y() >= SumFixedRowHeights() && GetCellRect(above.row, above.column).bottom() - point.y() < kDividerReach)
        return {MouseMode::SizeRow, above};
    return {};
}

int CQXGridCtrl::DragFeedback(QPoint cursor) const
{
    // A column takes the drop within half its width of its left edge; right of the last column the last one does.
    const int x = cursor.x();
    const auto [first, last] = GetVisibleCellRange();
    for (int column = std::max(first.column, m_fixedColumns); column <= last.column; ++column) {
        const QRect header = GetCellRect(0, column);
        if (header.isValid() && std::abs(x - header.left()) <= header.width() / 2)
            return column;
    }
    const QRect end = GetCellRect(0, last.column);
    return end.isValid() && last.column >= m_fixedColumns && x > end.right() ? last.column : -1;
}

bool CQXGridCtrl::HasHostWindow() const
{
    return GetHostWnd() != nullptr;
}

bool CQXGridCtrl::CanDragRow(GridCellId cell) const
{
    // Only the name and code cells of the fixed columns carry a stock, and only while the rows stand in their order.
    const ColumnId id = GetColumnId(cell.column);
    return cell.column < m_fixedColumns && (id == Column::Name || id == Column::Code) && !HasCustomHeader() &&
           !IsHeaderSorted() && m_pages.CurrentIndex() == 0 && GetFocusStock();
}

int CQXGridCtrl::SendNotify(int row, int column, int code)
{
    if (!HasFlag(GridFlag::Notify) || !parentWidget())
        return 0;
    emit Notified(code, row, column);
    return 1;
}

bool CQXGridCtrl::IsMouseModeActive() const
{
    return m_mouse.mode == MouseMode::SizeRow || m_mouse.mode == MouseMode::SizeColumn ||
           m_mouse.mode == MouseMode::DragColumn;
}

void CQXGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (m_mouse.mode != MouseMode::None)
        return FinishMouseAction();
    // A unit of a split page becomes the active pane even in help mode.
    if (GridPage* host = GetHostWnd())
        host->ActivateSplitPane();
    if (HasOption(Option::HelpMode))
        return;
    ActivateInFrame(GetActivationWindow());
    const bool left = event->button() == Qt::LeftButton;
    const bool ctrl = left && (event->modifiers() & Qt::ControlModifier);
    MouseState mouse = left ? DividerAt(event->pos()) : MouseState{};
    const GridCellId cell = HitTestCell(event->pos());
    if (!IsValidCell(cell) || (!left && cell.row < m_fixedRows))
        return;
    m_selectionStart = left && (event->modifiers() & Qt::ShiftModifier) && IsValidCell(m_focus) ? m_focus : cell;
    if (mouse.mode == MouseMode::None) {
        const GridCellId anchor = m_focus;
        if (cell == anchor && cell.row >= m_fixedRows) {
            mouse = {MouseMode::Edit, cell};
        } else {
            // A Ctrl press keeps what was selected; a header press puts the focus on the first data row.
            m_previousSelection.clear();
            if (ctrl) {
                for (int row = m_fixedRows; row < GetRowCount(); ++row) {
                    for (int column = 0; column < GetColumnCount(); ++column) {
                        if (m_rows[row].cells[column].state & CellState::Selected)
                            m_previousSelection.push_back({row, column});
                    }
                }
            }
            const GridCellId target{std::max(cell.row, m_fixedRows), std::max(cell.column, m_fixedColumns)};
            if (target.row < GetRowCount() && target.column < GetColumnCount())
                MoveFocusCell(target, ctrl);
            if (left && (event->modifiers() & Qt::ShiftModifier) && IsValidCell(anchor) && cell.row >= m_fixedRows)
                DrawRowRange(std::min(anchor.row, cell.row), std::max(anchor.row, cell.row), true);
            if (cell.row < m_fixedRows)
                mouse = {!HasCustomHeader() && cell.column >= m_fixedColumns && CanMoveColumn(cell.column)
                             ? MouseMode::DragColumn
                             : MouseMode::Select,
                         cell};
            else
                mouse = {CanDragRow(cell) ? MouseMode::DragRow : MouseMode::Select, cell};
        }
    }
    if (!left || mouse.mode == MouseMode::None)
        return;
    mouse.press = mouse.last = event->pos();
    m_mouse = mouse;
    m_autoScrollTimer.start();
    if (mouse.mode == MouseMode::DragColumn || mouse.mode == MouseMode::DragRow) {
        // The picture of the dragged cell shows from the first move right of or below the press.
        m_dragWnd = new CQXGridDragWnd;
        const QRect rect = GetCellRect(cell.row, cell.column);
        if (!m_dragWnd->CreateDragWnd(QRect(mapToGlobal(rect.topLeft()), rect.size()), this, cell.row, cell.column,
                                      mouse.mode == MouseMode::DragRow))
            delete m_dragWnd;
        return;
    }
    OnCellButtonClick(event->modifiers(), event->pos());
}

void CQXGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouse.mode == MouseMode::None) {
        const MouseMode mode = DividerAt(event->pos()).mode;
        setCursor(HasOption(Option::HelpMode)     ? Qt::WhatsThisCursor
                  : mode == MouseMode::SizeColumn ? Qt::SizeHorCursor
                  : mode == MouseMode::SizeRow    ? Qt::SizeVerCursor
                                                  : Qt::ArrowCursor);
        return;
    }
    m_mouse.last = event->pos();
    m_mouse.moved |= (m_mouse.last - m_mouse.press).manhattanLength() > kDividerReach;
    if (m_mouse.mode == MouseMode::DragReady && (event->buttons() & Qt::LeftButton))
        BeginSelectionDrag();
    if (m_dragWnd &&
        (m_dragWnd->isVisible() || m_mouse.last.x() > m_mouse.press.x() || m_mouse.last.y() > m_mouse.press.y()))
        m_dragWnd->FollowCursor(event->globalPosition().toPoint());
    // A dragged stock shows whether it is still over the rows or out where it can be dropped.
    if (m_mouse.mode == MouseMode::DragRow && m_mouse.moved)
        setCursor(GetPublicData()->GetCursor(GetBlockClientRect().contains(m_mouse.last) ? CursorId::DragInside
                                                                                         : CursorId::DragOutside));
    if (m_mouse.mode != MouseMode::Select && m_mouse.mode != MouseMode::Edit)
        update();
}

void CQXGridCtrl::BeginSelectionDrag()
{
    if (!HasFlag(GridFlag::SelectionDrag))
        return;
    // Nothing is carried while the drag has no stock to carry; the owner is told where the selection starts.
    const std::unique_ptr<QMimeData> data(CreateDataSource());
    if (!data)
        return;
    const GridCellId corner = GetSelectionBounds().first;
    SendNotify(corner.row, corner.column, GridNotify::BeginDrag);
    m_mouse.mode = MouseMode::DragSelection;
}

void CQXGridCtrl::AutoScroll()
{
    const QPoint point = m_mouse.last;
    const bool selecting =
        (m_mouse.mode == MouseMode::Select || m_mouse.mode == MouseMode::Edit) && m_mouse.cell.row >= m_fixedRows;
    if (!m_mouse.moved || (!selecting && m_mouse.mode != MouseMode::DragColumn))
        return;
    if (selecting && (point.y() >= height() || point.y() < SumFixedRowHeights()))
        StepFocusRow(point.y() >= height());
    if (m_view.blockCount == 1 && (point.x() >= GetBlockClientRect().width() || point.x() < GetFixedColumnWidth()))
        OnHScroll(point.x() < GetFixedColumnWidth() ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
}

void CQXGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (HasOption(Option::HelpMode)) {
        if (event->button() == Qt::RightButton && GetChildFrame())
            return GetChildFrame()->RunGridCommand(Command::ContextHelp);
        // The grid's name is its key in the help-topic table, and the help shows where the click was.
        if (event->button() == Qt::LeftButton)
            ShowDataTipAt(event->globalPosition().toPoint(), {}, CPublicData::GetHelpId(GetName()), TipFlag::AtOnce);
        GetPublicData()->ClearOption(Option::HelpMode);
    } else if (event->button() == Qt::LeftButton) {
        m_mouse.last = event->pos();
        m_mouse.moved |= (m_mouse.last - m_mouse.press).manhattanLength() > kDividerReach;
        FinishMouseAction();
    }
}

bool CQXGridCtrl::DragLoop(const MouseState& mouse)
{
    if (!mouse.moved)
        return false;
    if (mouse.mode == MouseMode::DragColumn) {
        // A column let go on its own place, or nowhere, is still a drag and not a header click.
        if (const int target = DragFeedback(mouse.last); target != -1 && target != mouse.cell.column)
            MoveColumn(mouse.cell.column, target);
        return true;
    }
    if (const int row = HitTestCell(mouse.last).row; GetBlockClientRect().contains(mouse.last)) {
        if (row >= m_fixedRows)
            MoveRow(mouse.cell.row, row);
    } else if (CanDropOutside() && HasHostWindow() && GetFocusStock()) {
        GetHostWnd()->OnStockDropped(*this, *GetFocusStock());
    }
    return true;
}

void CQXGridCtrl::FinishMouseAction()
{
    const MouseState mouse = std::exchange(m_mouse, {});
    m_autoScrollTimer.stop();
    delete m_dragWnd;
    if (mouse.mode == MouseMode::DragRow)
        unsetCursor();
    update();
    if (mouse.mode == MouseMode::DragReady)
        return ClearSelectionAndFocus();
    if (mouse.mode == MouseMode::None || !IsValidCell(mouse.cell))
        return;
    if (mouse.mode == MouseMode::SizeRow || mouse.mode == MouseMode::SizeColumn) {
        if (mouse.last != mouse.press)
            FinishSizing(mouse);
    } else if ((mouse.mode == MouseMode::DragColumn || mouse.mode == MouseMode::DragRow) && DragLoop(mouse)) {
        // A row drop ends here; a column that did not move is clicked below like any header cell.
        return;
    } else if (mouse.mode == MouseMode::Edit) {
        BeginCellEdit(m_focus, 0, {});
    }
    if (mouse.cell.row < m_fixedRows && !HasCustomHeader() && mouse.mode != MouseMode::SizeColumn) {
        // A header release never tells the owner of a click. The first page comes first, so that a sorted request
        // asks for it.
        DrawRowRange(m_focus.row, m_focus.row, false);
        if (CanSortColumn(mouse.cell.column)) {
            m_pages.GoTo(0);
            OnClickCell(mouse.cell);
            m_scroll.row = 0;
            ShowCurrentPage();
        }
        return;
    }
    if (mouse.cell.row >= m_fixedRows)
        emit CellClicked(mouse.cell.row, mouse.cell.column);
}

void CQXGridCtrl::FinishSizing(const MouseState& mouse)
{
    const QPoint size = mouse.last - GetCellRect(mouse.cell.row, mouse.cell.column).topLeft();
    if (mouse.mode == MouseMode::SizeColumn) {
        // The cursor cannot go left of the column, so the width is never negative.
        SetColumnWidth(mouse.cell.column, std::max(size.x(), 0));
        UpdateScrollBars();
        InvalidateGrid();
        ConfirmColumnWidth(mouse.cell.column, false);
        return UpdatePageHorzScrollBar();
    }
    const int height = std::max(size.y(), kMinRowHeight);
    const bool fixed = mouse.cell.row < m_fixedRows;
    WriteProfileIntById(ProfileTextId::System, fixed ? ProfileTextId::GridHeaderHeight : ProfileTextId::GridRowHeight,
                        height);
    if (fixed)
        SetRowHeight(mouse.cell.row, m_headerHeight = height);
    SetDefaultRowHeight(fixed ? m_rowHeight : height);
}

void CQXGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const MouseState divider = DividerAt(event->pos());
    const GridCellId cell = HitTestCell(event->pos());
    if (divider.mode == MouseMode::SizeColumn) {
        FitColumnToCells(divider.cell.column);
    } else if (divider.mode == MouseMode::SizeRow) {
        FitRowToCells(divider.cell.row);
    } else if (IsValidCell(cell) && cell.row >= m_fixedRows) {
        // A scrollable cell edits the focus cell; a fixed-column cell only in list mode, and then itself.
        if (cell.column >= m_fixedColumns)
            BeginCellEdit(m_focus, 0, {});
        else if (HasFlag(GridFlag::ListMode))
            BeginCellEdit(cell, 0, {});
    } else {
        CQXGridCtrl::mousePressEvent(event); // a quick second header click reverses the sort
    }
}

} // namespace kav
