#pragma once

class QPainter;
class QRect;

namespace kav {

/// The close box of a window that paints its own title strip: a white cross, raised while the pointer is over it.
void DrawCloseBox(QPainter& painter, const QRect& box, bool raised);

} // namespace kav
