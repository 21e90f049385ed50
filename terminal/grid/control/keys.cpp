/*
 * Turns key presses, typed characters and wheel turns into grid actions. A press is tried as a
 * command first, then as a navigation key, and its text finally goes to OnChar, which can open the
 * cell editor. Wheel turns become page scrolls or made-up Up and Down presses that take the same
 * path. The handlers share m_focus, which keyPressEvent fills in before it dispatches a key.
 */
#include "foundation/commands/command_id.h"
#include "grid/control/grid_ctrl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace kav {

bool CQXGridCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        ChangeFlags(GetGridLineFlags(), GridFlag::LineMask);
    // QWidget::event would spend Tab on moving the keyboard focus before keyPressEvent saw it, so
    // it is caught here. Shift+Tab arrives as Key_Backtab and still moves the focus between
    // widgets.
    if (event->type() == QEvent::KeyPress && HasFlag(GridFlag::TakesTab)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void CQXGridCtrl::keyPressEvent(QKeyEvent* event)
{
    const auto key = static_cast<Qt::Key>(event->key());
    // Without a focus cell the keys start from the row above the first one shown.
    if (!IsValidCell(m_focus))
        m_focus = {GetFirstVisibleCell().row - 1, m_fixedColumns};
    const StockRecord* stock = GetFocusStock();
    // During a row or column drag the keys other than Escape are swallowed: a drop outside the
    // rows hands over the stock of the focus cell, so the focus must not move.
    if (m_mouse.mode == MouseMode::DragRow || m_mouse.mode == MouseMode::DragColumn) {
        if (key == Qt::Key_Escape)
            FinishMouseAction();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (event->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (key == Qt::Key_Tab) {
        if (CanToggleColumnSet() && (!stock || IsDomestic(stock->stockCode.marketType))) {
            const int row = m_focus.row;
            // Only 股票 switches to 财务; a set of any other name goes to 股票 first.
            SetColumnSetName(GetColumnSetName().compare("股票", Qt::CaseInsensitive) != 0 ? "股票" : "财务");
            MoveFocusCell({row, m_fixedColumns});
        }
    } else if (key == Qt::Key_Escape) {
        // The frame is asked to go back only when CancelSort returns false, so one Escape never
        // does both.
        if (!CancelSort() && GetChildFrame())
            GetChildFrame()->RunGridCommand(Command::Back);
    } else if (key == Qt::Key_Delete && IsCellWritable(m_focus.row, m_focus.column)) {
        SetItemText(m_focus.row, m_focus.column, {}, CellWrite::Redraw);
        m_flags |= GridFlag::Modified;
    } else if ((key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F9 || key == Qt::Key_F10) && stock &&
               GetHostWnd()) {
        GetHostWnd()->OnGridStockKey(key, *stock);
    } else if (!OnNavigationKey(key)) {
        event->ignore();
    }
    // The character that the key types follows the key itself; Delete types none.
    if (const QString text = event->text(); !text.isEmpty() && text != QChar(0x7F))
        OnChar(key, text, event->modifiers());
}

void CQXGridCtrl::OnChar(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // A Tab already handled as a key must not also open the editor with a tab character.
    const bool tabTaken = text == "\t" && HasFlag(GridFlag::TakesTab);
    if (!(modifiers & Qt::ControlModifier) && m_mouse.mode == MouseMode::None && !tabTaken)
        BeginCellEdit(m_focus, key, text);
}

bool CQXGridCtrl::OnNavigationKey(Qt::Key key)
{
    // Qt numbers Home, End, Left, Up, Right, Down, Page Up and Page Down in one run, so two bounds
    // cover them.
    if (key < Qt::Key_Home || key > Qt::Key_PageDown)
        return false;
    if (GetRowCount() <= m_fixedRows)
        return true;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        StepFocusRow(key == Qt::Key_Down);
    } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
        StepFocusColumn(key == Qt::Key_Right);
    } else if (m_paged) {
        OnPageKey(key);
    } else if (key == Qt::Key_PageUp && m_focus.row == 0) {
        // Page Up does nothing while the focus stands on the header row.
    } else {
        // Page Down at the end wraps to the top, and Page Up at the top wraps to the bottom.
        const bool toTop = key == Qt::Key_Home || (key == Qt::Key_PageDown &&
                                                   (m_scroll.row == MaxTopRow() || m_focus.row == GetRowCount() - 1));
        const bool toBottom = key == Qt::Key_End || (key == Qt::Key_PageUp && m_scroll.row == 0);
        OnVScroll(toTop                   ? ScrollCode::Top
                  : toBottom              ? ScrollCode::Bottom
                  : key == Qt::Key_PageUp ? ScrollCode::PageUp
                                          : ScrollCode::PageDown,
                  0);
        if (toTop || toBottom)
            MoveFocusCell({toTop ? m_fixedRows : GetRowCount() - 1, GetFirstVisibleCell().column});
    }
    return true;
}

void CQXGridCtrl::StepFocusColumn(bool right)
{
    // With 1 fixed row and 20 rows per block, row 25 becomes (25 - 1) % 20 + 1 = 5.
    GridCellId target = IsValidCell(m_focus) ? m_focus : GetFirstVisibleCell();
    // In blocks side by side a row of a later block stands for the row at its place in the first block.
    if (m_view.blockCount > 1 && target.row >= m_fixedRows + RowsPerBlock())
        target.row = (target.row - m_fixedRows) % RowsPerBlock() + m_fixedRows;
    if (right) {
        // First to the last visible column, then on from there one column at a time.
        const int last = GetVisibleCellRange().last.column;
        // With columns 3 to 8 of 12 visible, Right goes from 5 to 8, and from 8 to 9.
        target.column = std::min(target.column >= last ? last + 1 : last, GetColumnCount() - 1);
    } else if (const int before = GetFirstVisibleCell().column - 1; before >= m_fixedColumns) {
        target.column = before;
    }
    if (!IsValidCell(target))
        return;
    MoveFocusCell(target);
    ScrollToCell(target);
}

void CQXGridCtrl::StepFocusRow(bool down)
{
    const GridCellId first = GetFirstVisibleCell();
    GridCellId target = IsValidCell(m_focus) ? GridCellId{m_focus.row + (down ? 1 : -1), first.column} : first;
    target.column = std::min(target.column, GetColumnCount() - 1);
    if (target.row >= m_fixedRows && IsValidCell(target)) {
        MoveFocusCell(target);
        ScrollToCell(target);
    } else if (m_paged && m_pages.Shift(down)) {
        // Shift moved the page by one row. The page is shown first, then the focus goes to the
        // edge where the new row came in.
        ShowCurrentPage();
        MoveFocusCell({down ? GetRowCount() - 1 : m_fixedRows, target.column});
        OnScrolled();
    }
}

void CQXGridCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
    constexpr int kNotch = QWheelEvent::DefaultDeltasPerStep;
    if (m_wheelRows == kWheelPage) {
        // A page a notch, forward up.
        m_wheelRest += event->angleDelta().y();
        // A rest of 250 gives two pages up and keeps 10 for the next turn.
        for (; std::abs(m_wheelRest) >= kNotch; m_wheelRest -= m_wheelRest > 0 ? kNotch : -kNotch)
            OnVScroll(m_wheelRest > 0 ? ScrollCode::PageUp : ScrollCode::PageDown, 0);
        return;
    }
    // The focus row moves a key press for each row: rows x delta / 120, what falls short kept for the next turn.
    m_wheelRest += event->angleDelta().y() * std::max(m_wheelRows, 0);
    // At 3 rows a notch, a fine turn of 40 gives 40 x 3 = 120, one row.
    for (; std::abs(m_wheelRest) >= kNotch; m_wheelRest -= m_wheelRest > 0 ? kNotch : -kNotch) {
        // The made-up key carries no text, so it never reaches OnChar.
        QKeyEvent key(QEvent::KeyPress, m_wheelRest > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        keyPressEvent(&key);
    }
}

} // namespace kav
