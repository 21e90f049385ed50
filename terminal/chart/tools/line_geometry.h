#pragma once

#include "platform/gui/rect.h"

#include <QLine>

#include <optional>

namespace kav {

/// The part of the line that lies in the rectangle; an open end runs on to its edge.
std::optional<QLine> ClipLine(QLine line, const Rect& rect, bool openStart, bool openEnd);

/// Less than three pixels from the segment.
bool IsNearSegment(QLine segment, QPoint point);

} // namespace kav
