#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <QLine>

#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The part of the line that lies in the rectangle; an open end runs on to its edge.
std::optional<QLine> ClipLine(QLine line, const Rect& rect, bool openStart, bool openEnd);

/// Less than three pixels from the segment.
bool IsNearSegment(QLine segment, QPoint point);

} // namespace kav
KAV_CHART_END_EXPORTS
