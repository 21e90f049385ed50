/*
 * Shows a picture of one grid cell under the cursor: CreateDragWnd sets cell and size,
 * FollowCursor moves and shows the window, and each paint asks the grid to draw the cell.
 */
#include "grid/control/drag_window.h"

#include "grid/control/grid_ctrl.h"

#include <QPainter>

namespace kav {

CQXGridDragWnd::CQXGridDragWnd()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("WEKDragWnd");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
}

bool CQXGridDragWnd::CreateDragWnd(const QRect& windowRect, CQXGridCtrl* grid, int row, int column, bool rowDrag)
{
    if (!grid || !windowRect.isValid())
        return false;
    m_grid = grid;
    m_row = row;
    m_column = column;
    m_rowDrag = rowDrag;
    setGeometry(windowRect);
    return true;
}

void CQXGridDragWnd::FollowCursor(QPoint global)
{
    // Moving before the first show keeps the window from appearing at its old place.
    move(global - QPoint(width() / 2, height() / 2));
    if (!isVisible())
        show();
}

void CQXGridDragWnd::DrawDragImage(QPainter& painter)
{
    // The guarded pointer turns null when the grid is destroyed; then nothing is drawn.
    if (m_grid)
        m_grid->DrawDragCell(painter, rect(), m_row, m_column);
}

void CQXGridDragWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawDragImage(painter);
}

} // namespace kav
