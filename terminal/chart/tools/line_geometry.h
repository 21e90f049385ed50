#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <QLine>

#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// An endless straight line through a pixel, in whole pixels.
class CLine2D {
public:
    CLine2D() = default;
    CLine2D(QPoint from, QPoint to);
    /// `value` is the slope, or with `isAngle` the angle in radians; DBL_MAX for a vertical line.
    CLine2D(QPoint point, double value, bool isAngle = false);

    QPoint Point() const { return m_point; }
    double Slope() const { return m_slope; }
    bool IsVertical() const { return m_vertical; }
    bool IsHorizontal() const { return !m_vertical && m_slope == 0; }

    /// Fails on a horizontal line.
    std::optional<int> XAtY(int y) const;
    /// Fails on parallel lines.
    std::optional<QPoint> Intersect(const CLine2D& other) const;
    /// Where the line crosses the rectangle's sides: none, one or two points.
    std::vector<QPoint> ClipToRect(const Rect& rect) const;
    /// Signed along an axis for an axis-parallel line, else the length to the foot of the perpendicular.
    int Distance(QPoint point) const;
    /// Through `point`, or through the line's own point without one.
    CLine2D Perpendicular(std::optional<QPoint> point = std::nullopt) const;
    /// `distance` pixels along the line from `point` when that lies on it, else from the own point.
    QPoint PointAtDistance(int distance, std::optional<QPoint> point = std::nullopt) const;
    /// Closer than three pixels.
    bool IsNear(QPoint point) const;

private:
    QPoint m_point;
    double m_slope = 0;
    bool m_vertical = false;
};

/// A piece of a line between two points; empty when all its coordinates are 0.
class CSegment2D {
public:
    CSegment2D() = default;
    CSegment2D(QPoint from, QPoint to) : m_line(from, to), m_from(from), m_to(to) {}
    explicit CSegment2D(QLine line) : CSegment2D(line.p1(), line.p2()) {}

    const CLine2D& Line() const { return m_line; }
    QPoint From() const { return m_from; }
    QPoint To() const { return m_to; }
    bool IsEmpty() const { return m_from.isNull() && m_to.isNull(); }
    /// Near the line and within the segment's bounding box, its edges included.
    bool Contains(QPoint point) const;

private:
    CLine2D m_line;
    QPoint m_from;
    QPoint m_to;
};

/// The part of the line that lies in the rectangle; an open end runs on to its edge.
std::optional<QLine> ClipLine(QLine line, const Rect& rect, bool openStart, bool openEnd);

/// Less than three pixels from the segment (`CSegment2D::Contains`).
bool IsNearSegment(QLine segment, QPoint point);

} // namespace kav
KAV_CHART_END_EXPORTS
