/*
 * Paints a two-pixel white cross, inset four pixels from the box's edges, and for a raised box
 * adds a one-pixel bevel.
 */
#include "uikit/support/title_close_box.h"

#include <QPainter>

namespace kav {

void DrawCloseBox(QPainter& painter, const QRect& box, bool raised)
{
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(box.topLeft() + QPoint(4, 4), box.bottomRight() - QPoint(4, 4));
    painter.drawLine(QPoint(box.left() + 4, box.bottom() - 4), QPoint(box.right() - 4, box.top() + 4));
    if (!raised)
        return;
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // Drawn after the white edges, so the corners they share end up black.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

} // namespace kav
