#pragma once

#include "platform/gui/export.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// A rectangle given by its four edges; `right` and `bottom` lie just outside it.
/// It need not be normalised: line drawings keep their two end points in one.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect From(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    static constexpr Rect At(QPoint topLeft, QSize size) { return From(QRect(topLeft, size)); }
    /// From one corner to the opposite one, as given (not normalised).
    static constexpr Rect Between(QPoint a, QPoint b) { return {a.x(), a.y(), b.x(), b.y()}; }

    constexpr QRect ToQRect() const { return QRect(left, top, Width(), Height()); }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr QSize Size() const { return {Width(), Height()}; }
    constexpr QPoint TopLeft() const { return {left, top}; }
    constexpr QPoint BottomRight() const { return {right, bottom}; }
    constexpr QPoint Center() const { return {left + Width() / 2, top + Height() / 2}; }

    /// No area; true also for a rectangle whose edges are reversed.
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

    constexpr bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    constexpr bool Intersects(const Rect& other) const { return !Intersected(other).IsEmpty(); }

    [[nodiscard]] constexpr Rect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    [[nodiscard]] constexpr Rect Translated(int dx, int dy) const { return Adjusted(dx, dy, dx, dy); }
    [[nodiscard]] constexpr Rect Translated(QPoint by) const { return Translated(by.x(), by.y()); }
    /// Adds a value to each edge.
    [[nodiscard]] constexpr Rect Adjusted(int dl, int dt, int dr, int db) const
    {
        return {left + dl, top + dt, right + dr, bottom + db};
    }
    [[nodiscard]] constexpr Rect Inflated(int dx, int dy) const { return Adjusted(-dx, -dy, dx, dy); }
    [[nodiscard]] constexpr Rect Deflated(int dx, int dy) const { return Inflated(-dx, -dy); }

    /// The common part; all zero when there is none.
    [[nodiscard]] constexpr Rect Intersected(const Rect& o) const
    {
        const Rect common{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                          std::min(bottom, o.bottom)};
        return common.IsEmpty() ? Rect{} : common;
    }

    /// The smallest rectangle around both; an empty one does not count.
    [[nodiscard]] constexpr Rect United(const Rect& o) const
    {
        if (IsEmpty())
            return o.IsEmpty() ? Rect{} : o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }

    /// The point inside the rectangle that is nearest to `p`.
    constexpr QPoint Clamp(QPoint p) const
    {
        return {std::clamp(p.x(), left, std::max(left, right - 1)), std::clamp(p.y(), top, std::max(top, bottom - 1))};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
