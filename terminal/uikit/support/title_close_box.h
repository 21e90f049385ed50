#pragma once

#include "uikit/export.h"

KAV_UIKIT_BEGIN_EXPORTS
class QPainter;
class QRect;

namespace kav {

/// The close box of a window that paints its own title strip: a white cross, raised while the pointer is over it.
void DrawCloseBox(QPainter& painter, const QRect& box, bool raised);

} // namespace kav
KAV_UIKIT_END_EXPORTS
