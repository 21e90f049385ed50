/*
 * Finds the record under the mouse for candles, value lines and signals, and draws the marks of a
 * picked series. The tests share one search, which picks the few bars beside the point and asks a
 * test of its own for each, in rising order; the first hit wins. Positions come from the
 * SeriesWindow, and answers are record indexes, not places within the window.
 */
#include "chart/painter/series_hits.h"

#include "chart/kline/kline_data_set.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/marks.h"
#include "chart/painter/value_line.h"
#include "drawbase/view/qx_dc.h"
#include "formula/values/formula_line.h"

#include <algorithm>

namespace kav {
namespace {

/// How far the mouse may be off.
constexpr int kReach = 2;
constexpr int kSignalIconHeight = 16;
constexpr int kMarksAcrossPlot = 10;

/// Tests the bars next to the point, which are the only ones whose shapes can hold it.
template <typename Test>
std::optional<int> FindNear(const SeriesWindow& window, QPoint pos, Test hits)
{
    if (!window.painter.GetPlotRect().Contains(pos))
        return std::nullopt;
    const auto indexAt = [&](int x) {
        // The binary search needs the bars in rising order of x. When all lie left of x, the
        // result is End().
        const auto bar = std::ranges::lower_bound(window.bars, static_cast<float>(x), {}, &BarPosition::x);
        return window.first + static_cast<int>(bar - window.bars.begin());
    };
    // For bars at x 100, 110 and 120 with first = 50 and the mouse at 111, indexAt(113) is 52 and
    // indexAt(109) - 1 is 50, so 50 to 52 are tested. An empty window makes `last` smaller than
    // the start, and nothing is tested.
    const int last = std::min(indexAt(pos.x() + kReach), window.End() - 1);
    for (int index = std::max(indexAt(pos.x() - kReach) - 1, window.first); index <= last; ++index) {
        if (hits(index))
            return index;
    }
    return std::nullopt;
}

bool IsNearSegment(QPointF from, QPointF to, QPointF pos)
{
    const QPointF along = to - from;
    const double squared = QPointF::dotProduct(along, along);
    // The clamp keeps the nearest point on the segment; a segment of no length counts as its start
    // point. From (0, 0) to (10, 0), the point (12, 1) has share 1.2, cut to 1. It is then off by
    // (2, 1), and 4 + 1 = 5 exceeds 4: a miss.
    const double share = squared > 0 ? std::clamp(QPointF::dotProduct(pos - from, along) / squared, 0.0, 1.0) : 0;
    const QPointF off = pos - from - along * share;
    return QPointF::dotProduct(off, off) <= kReach * kReach;
}

Rect BoundsOfBar(const SeriesWindow& window, const KLineDataSet& set, int index)
{
    return window.Body(index, window.Y(set.records[index].high), window.Y(set.records[index].low));
}

} // namespace

std::optional<int> HitTestCandles(const SeriesWindow& window, const KLineDataSet& set, QPoint pos)
{
    return FindNear(window, pos, [&](int index) {
        // The body between open and close is the bar's, as the candle draws it.
        const KLineRecord& bar = set.records[index];
        // The body includes both its end rows, so a bar with equal open and close can still be hit
        // on one row. Its wicks are not tested.
        return IsValidBar(bar) && window.Body(index, window.Y(bar.open), window.Y(bar.close)).Contains(pos);
    });
}

std::optional<int> HitTestValueLine(const SeriesWindow& window, const FormulaLine& line, QPoint pos)
{
    constexpr std::uint32_t kBars = LineShape::VolumeStick | LineShape::SolidBar;
    constexpr std::uint32_t kSticks = LineShape::Stick | LineShape::ColorStick | LineShape::LineStick;
    constexpr std::uint32_t kDots =
        LineShape::CrossDot | LineShape::CircleDot | LineShape::PointDot | FormulaLine::DrawItems;
    if (line.TestStyle(LineShape::Hidden))
        return std::nullopt;
    const bool joined = line.TestStyle(LineShape::LineStick) || !line.TestStyle(kBars | kSticks | kDots);
    const auto pointAt = [&](int index) {
        // Neighbours of the first and last bar can lie outside the window, where At would read
        // past `bars`; they count as having no value.
        const double value = window.Contains(index) ? line.data.ValueOrNoData(index) : kFormulaNoData;
        return IsSeriesValue(value) ? std::optional(window.At(index, value)) : std::nullopt;
    };

    return FindNear(window, pos, [&](int index) {
        const std::optional<QPoint> point = pointAt(index);
        if (!point)
            return false;
        // A bar is decided by its body alone, from the value to zero.
        if (line.TestStyle(kBars))
            return window.Body(index, point->y(), window.Y(0)).Contains(pos);
        // A miss on the stick goes on to the test below, which covers the curve or the dot at its
        // end.
        if (line.TestStyle(kSticks) && IsNearSegment(*point, QPoint(point->x(), window.Y(0)), pos))
            return true;
        // Each half of a segment belongs to the bar at its end.
        return std::ranges::any_of(std::array{index - 1, index + 1}, [&](int other) {
            // Without a joined neighbour the segment shrinks to the point itself, so only the
            // dot's surroundings hit. Joined bars at x 100 and 110 meet at 105, and each answers
            // for its own side.
            const QPointF end = joined ? pointAt(other).value_or(*point) : *point;
            return IsNearSegment(*point, (end + QPointF(*point)) / 2, pos);
        });
    });
}

std::optional<int> HitTestSignals(const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set,
                                  QPoint pos)
{
    return FindNear(window, pos, [&](int index) {
        return line.GetValue(index) != 0 &&
               BoundsOfBar(window, set, index).Inflated(0, kSignalIconHeight).Contains(pos);
    });
}

void DrawSelectionMarks(CQXDC& dc, const SeriesWindow& window, const std::function<double(int)>& valueAt)
{
    const Rect plot = window.painter.GetPlotRect();
    int lastX = plot.left;
    for (int index = window.first; index < window.End(); ++index) {
        // `valueAt` is called again for a bar that passes, so it must give the same answer both
        // times.
        if (!IsSeriesValue(valueAt(index)))
            continue;
        const QPoint point = window.At(index, valueAt(index));
        // `lastX` is kept across the loop for the spacing; a plot 400 wide gives a distance of 40.
        DrawSpacedMark(dc, point.x(), point.y(), lastX, plot.Width() / kMarksAcrossPlot);
    }
}

} // namespace kav
