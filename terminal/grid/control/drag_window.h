#pragma once

#include "grid/export.h"

#include <QPointer>
#include <QWidget>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

class CQXGridCtrl;

/// The picture of a dragged header or stock cell that follows the mouse above every window, also outside the grid.
class CQXGridDragWnd : public QWidget {
    Q_OBJECT

public:
    CQXGridDragWnd();
    /// Takes the cell of `grid` at `row` and `column` and its size; the window stays hidden until the first move.
    bool CreateDragWnd(const QRect& windowRect, CQXGridCtrl* grid, int row, int column, bool rowDrag);
    bool IsRowDrag() const { return m_rowDrag; }
    /// Puts the window's centre at the global point.
    void FollowCursor(QPoint global);

protected:
    virtual void DrawDragImage(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CQXGridCtrl> m_grid;
    int m_row = -1;
    int m_column = -1;
    bool m_rowDrag = false;
};

} // namespace kav
KAV_GRID_END_EXPORTS
