/*
 * Geometry for drawn lines: clipping, crossings, distances and hit tests. CLine2D holds a point
 * and a slope, with a separate flag for vertical lines that its methods test before they use the
 * slope. Distance builds on Perpendicular and Intersect, IsNear on Distance, and CSegment2D adds a
 * bounding box to IsNear. Results are cut to whole pixels, so chained calls carry small rounding
 * errors.
 */
#include "chart/tools/line_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {

std::optional<QLine> ClipLine(QLine line, const Rect& rect, bool openStart, bool openEnd)
{
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    // Two equal points give no direction: both deltas would be 0, and an open end would stay at
    // infinity. Such a line is just a pixel that is inside or not.
    if (line.isNull())
        return rect.Contains(line.p1()) ? std::optional(line) : std::nullopt;
    // Places along the line: 0 at its first point, 1 at its second.
    double from = openStart ? -kEndless : 0;
    double to = openEnd ? kEndless : 1;
    // Cuts the stretch from..to down to the part between low and high on one axis. For (0,5) to
    // (10,5) and x from 2 to 7 it leaves 0.2 to 0.7. A delta of 0 cannot be divided by, so there
    // the start alone decides.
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
    // Both places are finite here even for open ends, since a line with two different points has a
    // nonzero delta on at least one axis.
    return QLineF(exact.pointAt(from), exact.pointAt(to)).toLine();
}

CLine2D::CLine2D(QPoint from, QPoint to) : m_point(from)
{
    m_vertical = to.x() == from.x();
    // The largest double stands for the slope of a vertical line; the other constructor recognises
    // the same value and sets the flag from it.
    m_slope = m_vertical ? std::numeric_limits<double>::max() : double(to.y() - from.y()) / (to.x() - from.x());
}

CLine2D::CLine2D(QPoint point, double value, bool isAngle) : m_point(point), m_slope(isAngle ? std::tan(value) : value)
{
    m_vertical = m_slope == std::numeric_limits<double>::max();
}

std::optional<int> CLine2D::XAtY(int y) const
{
    if (m_vertical)
        return m_point.x();
    if (m_slope == 0)
        return std::nullopt;
    return int(m_point.x() + (y - m_point.y()) / m_slope);
}

std::optional<QPoint> CLine2D::Intersect(const CLine2D& other) const
{
    if (m_vertical && other.m_vertical)
        return std::nullopt;
    if (m_vertical || other.m_vertical) {
        const CLine2D& upright = m_vertical ? *this : other;
        const CLine2D& slanted = m_vertical ? other : *this;
        const int x = upright.m_point.x();
        return QPoint(x, int(slanted.m_point.y() + slanted.m_slope * (x - slanted.m_point.x())));
    }
    // Two lines that coincide also end here, so they have no crossing either.
    if (m_slope == other.m_slope)
        return std::nullopt;
    // y = y0 + s (x - x0) for both lines.
    const double x = (other.m_point.y() - m_point.y() + m_slope * m_point.x() - other.m_slope * other.m_point.x()) /
                     (m_slope - other.m_slope);
    return QPoint(int(x), int(m_point.y() + m_slope * (x - m_point.x())));
}

std::vector<QPoint> CLine2D::ClipToRect(const Rect& rect) const
{
    if (IsHorizontal()) {
        if (m_point.y() < rect.top || m_point.y() > rect.bottom)
            return {};
        return {{rect.left, m_point.y()}, {rect.right, m_point.y()}};
    }
    if (m_vertical) {
        if (m_point.x() < rect.left || m_point.x() > rect.right)
            return {};
        return {{m_point.x(), rect.top}, {m_point.x(), rect.bottom}};
    }
    std::vector<QPoint> crossings;
    // A line through a corner meets two sides in one point, which must count once: the diagonal of
    // a square finds both corners on the left and right sides, then again on top and bottom.
    const auto add = [&](QPoint point) {
        if (crossings.size() < 2 && std::ranges::find(crossings, point) == crossings.end())
            crossings.push_back(point);
    };
    for (const int x : {rect.left, rect.right}) {
        const double y = m_point.y() + m_slope * (x - m_point.x());
        if (y >= rect.top && y <= rect.bottom)
            add({x, int(y)});
    }
    for (const int y : {rect.top, rect.bottom}) {
        if (const std::optional<int> x = XAtY(y); x && *x >= rect.left && *x <= rect.right)
            add({*x, y});
    }
    return crossings;
}

int CLine2D::Distance(QPoint point) const
{
    if (IsHorizontal())
        return point.y() - m_point.y();
    if (m_vertical)
        return point.x() - m_point.x();
    // The foot is already cut to whole pixels, so the length is approximate, and unlike the two
    // cases above it carries no sign.
    const std::optional<QPoint> foot = Intersect(Perpendicular(point));
    return foot ? int(std::hypot(point.x() - foot->x(), point.y() - foot->y())) : 0;
}

CLine2D CLine2D::Perpendicular(std::optional<QPoint> point) const
{
    const QPoint through = point.value_or(m_point);
    // The level case goes first because -1 / m_slope would divide by zero.
    if (IsHorizontal())
        return CLine2D(through, std::numeric_limits<double>::max());
    if (m_vertical)
        return CLine2D(through, 0.0);
    return CLine2D(through, -1 / m_slope);
}

QPoint CLine2D::PointAtDistance(int distance, std::optional<QPoint> point) const
{
    const QPoint start = point && std::abs(Distance(*point)) <= 2 ? *point : m_point;
    if (m_vertical)
        return start + QPoint(0, distance);
    // The step along x for a length along the line: slope 0.75 and distance 10 give 10 / 1.25 = 8,
    // and y moves by 6. A negative distance goes left.
    const double step = distance / std::sqrt(1 + m_slope * m_slope);
    return QPoint(int(start.x() + step), int(start.y() + step * m_slope));
}

bool CLine2D::IsNear(QPoint point) const
{
    return std::abs(Distance(point)) < 3;
}

bool CSegment2D::Contains(QPoint point) const
{
    // A level or upright segment has a box with no depth; it gets the line's tolerance across it, or it could only be
    // hit on its own row of pixels.
    const int across = m_line.IsHorizontal() || m_line.IsVertical() ? 2 : 0;
    const int left = std::min(m_from.x(), m_to.x()) - (m_line.IsVertical() ? across : 0);
    const int right = std::max(m_from.x(), m_to.x()) + (m_line.IsVertical() ? across : 0);
    const int top = std::min(m_from.y(), m_to.y()) - (m_line.IsHorizontal() ? across : 0);
    const int bottom = std::max(m_from.y(), m_to.y()) + (m_line.IsHorizontal() ? across : 0);
    return point.x() >= left && point.x() <= right && point.y() >= top && point.y() <= bottom && m_line.IsNear(point);
}

bool IsNearSegment(QLine segment, QPoint point)
{
    return CSegment2D(segment).Contains(point);
}

} // namespace kav
