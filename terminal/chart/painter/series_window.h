#pragma once

#include "chart/export.h"

#include "chart/objects/minute_figure.h"
#include "chart/painter/figure_painter.h"
#include "formula/records/line_style.h"
#include "platform/gui/pen.h"
#include "platform/numbers.h"

#include <algorithm>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// Where the bars in a figure's window stand. Indexes are those of the records.
struct SeriesWindow {
    const CFigurePainter& painter;
    std::span<const BarPosition> bars; ///< one for each record from `first` on
    int first = 0;
    int bodyWidth = 1;
    int bodyShift = 0; ///< of the bodies of a line that shares each bar with others

    int End() const { return first + static_cast<int>(bars.size()); }
    bool Contains(int index) const { return index >= first && index < End(); }
    int X(int index) const { return TruncateToInt(bars[index - first].x); }
    int Y(double value) const { return painter.ValueToPixel(value); }
    QPoint At(int index, double value) const { return {X(index), Y(value)}; }
    /// The body of a bar between two heights, both included.
    Rect Body(int index, int y1, int y2) const
    {
        const int half = bodyWidth / 2;
        const int x = X(index) + bodyShift;
        return {x - half, std::min(y1, y2), x + half + 1, std::max(y1, y2) + 1};
    }
};

/// The bars of the window that a repaint of `clip` can reach, with a bar and a step to spare on each side, so that
/// curves come into it from outside as they did.
inline SeriesWindow WithinClip(SeriesWindow window, const Rect& clip)
{
    if (window.bars.size() < 2 || clip.IsEmpty())
        return window;
    const float step = window.bars[1].x - window.bars[0].x;
    const float margin = static_cast<float>(window.bodyWidth) + 2 * std::max(step, 1.0F);
    const auto from =
        std::ranges::lower_bound(window.bars, static_cast<float>(clip.left) - margin, {}, &BarPosition::x);
    const auto to = std::ranges::upper_bound(window.bars, static_cast<float>(clip.right) + margin, {}, &BarPosition::x);
    const auto skipped = from - window.bars.begin();
    window.first += static_cast<int>(skipped);
    window.bars =
        window.bars.subspan(static_cast<size_t>(skipped), static_cast<size_t>(std::max(to - from, std::ptrdiff_t(0))));
    return window;
}

inline Pen MakePen(const LineStyle& style)
{
    return {Color(style.color), std::max(style.penWidth, 1), PenStyleFromStored(style.penStyle)};
}

} // namespace kav
KAV_CHART_END_EXPORTS
