#include "chart/tools/line_geometry.h"

#include <cmath>
#include <limits>

namespace kav {

std::optional<QLine> ClipLine(QLine line, const Rect& rect, bool openStart, bool openEnd)
{
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    if (line.isNull())
        return rect.Contains(line.p1()) ? std::optional(line) : std::nullopt;
    // Places along the line: 0 at its first point, 1 at its second.
    double from = openStart ? -kEndless : 0;
    double to = openEnd ? kEndless : 1;
    const auto narrow = [&](double start, double delta, int low, int high) {
        if (delta == 0)
            return start >= low && start <= high;
        from = std::max(from, std::min((low - start) / delta, (high - start) / delta));
        to = std::min(to, std::max((low - start) / delta, (high - start) / delta));
        return from <= to;
    };
    const QLineF exact(line);
    if (!narrow(exact.x1(), exact.dx(), rect.left, rect.right - 1) ||
        !narrow(exact.y1(), exact.dy(), rect.top, rect.bottom - 1))
        return std::nullopt;
    return QLineF(exact.pointAt(from), exact.pointAt(to)).toLine();
}

bool IsNearSegment(QLine segment, QPoint point)
{
    constexpr double kTolerance = 3;
    const QPointF along = segment.p2() - segment.p1();
    const QPointF offset = point - segment.p1();
    const double share = along.isNull() ? 0 : QPointF::dotProduct(offset, along) / QPointF::dotProduct(along, along);
    const QPointF distance = offset - along * std::clamp(share, 0.0, 1.0);
    return std::hypot(distance.x(), distance.y()) < kTolerance;
}

} // namespace kav
