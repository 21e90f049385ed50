/*
 * Turns a chart figure's series into pixels (sticks, curves, marks, candles and formula lines) and
 * finds the element under a point. The data range is set first, SetRect then spreads it over the
 * plot as values per pixel, and ValueToPoint and PointToValue convert with those scales. Sticks
 * and curves work differently: their x values are ready pixel columns, and their integer values
 * are scaled to the bounds passed with the call. Drawing and hit testing over a window go on to
 * free functions of the namespace, after the checks for empty windows and hidden lines made here.
 */
#include "chart/painter/chart_figure_painter.h"

#include "chart/kline/kline_data_set.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/marks.h"
#include "chart/painter/series_hits.h"
#include "chart/painter/value_line.h"
#include "drawbase/view/qx_dc.h"
#include "formula/records/line_style.h"
#include "formula/values/formula_line.h"

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

constexpr std::int32_t kNoValue32 = 0x7FFFFFFF;
constexpr int kSpacedMarkSize = 6;
constexpr int kIconSize = 10;
constexpr int kMarksAcrossPlot = 10;

int PixelX(std::span<const float> x, std::size_t index)
{
    return static_cast<int>(x[index]);
}

} // namespace

int DrawSpacedMark(CQXDC& dc, int x, int y, int& lastX, int minimumGap)
{
    // lastX moves on only with a drawn mark, so the gap counts from the last mark drawn: with
    // lastX 100 and a gap of 40, x 140 is skipped and 141 is drawn.
    if (x - lastX <= minimumGap)
        return 0;
    DrawMarkShape(dc, x, y, MarkShape::InvertedSquare, kSpacedMarkSize);
    lastX = x;
    return 1;
}

bool CChartFigurePainter::SetValueOrigin(double x0, double y0, double xLimit, double yLimit)
{
    // The new origin counts at once in ValueToPoint, but the scales keep their old values until
    // the next SetRect or SetValueScales, so set the range before the layout.
    m_x0 = x0;
    m_y0 = y0;
    m_xLimit = xLimit;
    m_yLimit = yLimit;
    return true;
}

void CChartFigurePainter::SetRect(const Rect& rect)
{
    CFigurePainter::SetRect(rect);
    const Rect plot = GetPlotRect();
    // The base class must lay out the plot first, since the scales divide by its size: a range of
    // 0 to 200 over 100 pixels gives 2 per pixel. Scales from SetValueScales are overwritten here.
    m_xScale = plot.Width() != 0 ? (m_xLimit - m_x0) / plot.Width() : 0;
    m_yScale = plot.Height() != 0 ? (m_yLimit - m_y0) / plot.Height() : 0;
}

void CChartFigurePainter::SetValueScales(double xScale, double yScale)
{
    m_xScale = xScale;
    m_yScale = yScale;
}

QPoint CChartFigurePainter::ValueToPoint(float x, float y)
{
    const Rect plot = GetPlotRect();
    const int px = m_xScale != 0 ? static_cast<int>((x - m_x0) / m_xScale + plot.left) : 0;
    int py = 0;
    if (m_yScale != 0) {
        py = static_cast<int>(plot.bottom - (y - m_y0) / m_yScale);
        // The inner max keeps the upper bound from falling below the lower one in a plot less than
        // two pixels high, which std::clamp does not allow. Only y is held inside; x may leave the
        // plot.
        py = std::clamp(py, plot.top + 1, std::max(plot.top + 1, plot.bottom - 1));
    }
    m_current = {px, py};
    return m_current;
}

QPointF CChartFigurePainter::PointToValue(QPoint point) const
{
    const Rect plot = GetPlotRect();
    // Undoes ValueToPoint up to its truncation and clamping; where a scale is 0 the origin comes
    // back for any pixel.
    return {(point.x() - plot.left) * m_xScale + m_x0, (plot.bottom - point.y()) * m_yScale + m_y0};
}

void CChartFigurePainter::DrawMarkAt(float x, float y, int shape, int size)
{
    const QPoint point = ValueToPoint(x, y);
    if (GetDC())
        DrawMarkShape(point.x(), point.y(), shape, size);
}

int CChartFigurePainter::DrawSpacedMark(int x, int y, int& lastX, int minimumGap)
{
    CQXDC* dc = GetDC();
    return dc ? kav::DrawSpacedMark(*dc, x, y, lastX, minimumGap) : 0;
}

std::optional<int> CChartFigurePainter::Offset(double value, double minimum, double maximum) const
{
    if (maximum == minimum)
        return std::nullopt;
    // Worked in double and cut towards zero: 75 between 50 and 100 on a plot 200 high lies 100
    // pixels up.
    return static_cast<int>((value - minimum) * GetPlotRect().Height() / (maximum - minimum));
}

void CChartFigurePainter::DrawVolumeBars(std::span<const float> x, std::span<const std::int32_t> comparison,
                                         std::span<const std::int32_t> values, std::int32_t maximum,
                                         std::int32_t minimum, const LineStyle& up, const LineStyle& down)
{
    CQXDC* dc = GetDC();
    if (!dc || maximum == minimum)
        return;
    const CanvasState state(*dc);
    const Pen upPen = MakePen(up);
    const Pen downPen = MakePen(down);
    dc->SelectPen(upPen);
    const int bottom = GetPlotRect().bottom;
    const std::size_t count = std::min({x.size(), comparison.size(), values.size()});
    for (std::size_t i = 0; i < count; ++i) {
        // The first bar has no predecessor and keeps the up pen; an equal comparison value counts
        // as up too.
        if (i > 0)
            dc->SelectPen(comparison[i] < comparison[i - 1] ? downPen : upPen);
        if (values[i] == minimum)
            continue;
        // Rounds to the nearest pixel: 50 between 0 and 100 on a plot 101 high gives 50.5, hence
        // 51, and the stick's far end is bottom - 50.
        const int top = static_cast<int>(
            std::floor(double(values[i] - minimum) * GetPlotRect().Height() / double(maximum - minimum) + 0.5));
        dc->DrawLine(PixelX(x, i), bottom - 1, PixelX(x, i), bottom - (top - 1));
    }
}

void CChartFigurePainter::DrawCentreSticks(std::span<const float> x, std::span<const std::int32_t> values,
                                           std::int32_t maximum, const LineStyle& up, const LineStyle& down)
{
    CQXDC* dc = GetDC();
    if (!dc || maximum == 0)
        return;
    const CanvasState state(*dc);
    const Rect plot = GetPlotRect();
    const int base = m_centreZero ? plot.top + plot.Height() / 2 : plot.top;
    const Pen upPen = MakePen(up);
    const Pen downPen = MakePen(down);
    const std::size_t count = std::min(x.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t v = values[i];
        if (v == 0)
            continue;
        // Cut towards zero after the half is added, below the base as above it.
        const int length = static_cast<int>(std::trunc(double(plot.Height()) * v / maximum + 0.5));
        dc->SelectPen(v > 0 ? upPen : downPen);
        // The end lies one pixel beyond the length on either side. On a plot 100 high with a
        // maximum of 50, 25 gives length 50 and ends at base - 51, while -25 gives length -49 and
        // ends at base + 50.
        dc->DrawLine(PixelX(x, i), base, PixelX(x, i), v > 0 ? base - length - 1 : base - length + 1);
    }
}

void CChartFigurePainter::DrawCurve(std::uint32_t flags, std::span<const float> x, std::span<const std::int32_t> values,
                                    std::span<const std::uint32_t> valueFlags, std::int32_t maximum,
                                    std::int32_t minimum, const LineStyle& style)
{
    CQXDC* dc = GetDC();
    if (!dc || maximum == minimum)
        return;
    const CanvasState state(*dc);
    dc->SelectPen(MakePen(style));
    const Rect plot = GetPlotRect();
    const bool marked = !valueFlags.empty();
    // Starting at the plot's left edge holds back the first mark as well: on a plot 500 wide it
    // needs to lie more than 50 pixels in.
    int lastMarkX = plot.left;
    std::optional<int> previous;
    const std::size_t count = std::min(x.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == kNoValue32) {
            previous.reset();
            continue;
        }
        // The offset can be dereferenced because equal bounds were turned away above.
        const int y = plot.bottom - *Offset(values[i], minimum, maximum);
        if (i > 0 && values[i - 1] != kNoValue32) {
            if (!previous)
                previous = plot.bottom - *Offset(values[i - 1], minimum, maximum);
            dc->DrawLine(PixelX(x, i - 1), *previous, PixelX(x, i), y);
            // The flag belongs to the segment's start but the icon stands at its end column. It
            // does not depend on SetMarkerOption, as the spaced marks below do, and a flag span
            // shorter than the values simply yields no icons for the rest.
            if (marked && i - 1 < valueFlags.size() && (valueFlags[i - 1] & 1))
                DrawMarkShape(PixelX(x, i), plot.top, MarkShape::Icon, kIconSize);
        }
        if (marked && m_markers)
            kav::DrawSpacedMark(*dc, PixelX(x, i), y, lastMarkX, plot.Width() / kMarksAcrossPlot);
        previous = y;
    }
    // A gap at the end of the series has reset `previous`, so the curve runs on to the edge only
    // from a last element that has a value.
    if ((flags & PaintFlag::ToRightEdge) && previous && count > 0)
        dc->DrawLine(PixelX(x, count - 1), *previous, plot.right, *previous);
}

void CChartFigurePainter::DrawScaledCurve(std::uint32_t flags, std::span<const float> x,
                                          std::span<const std::int32_t> values, std::int32_t maximum,
                                          std::int32_t minimum, const LineStyle& style)
{
    // Without flags there are neither icons nor spaced marks, even when SetMarkerOption is on.
    DrawCurve(flags, x, values, {}, maximum, minimum, style);
}

void CChartFigurePainter::DrawScaledCurveWithMarks(std::uint32_t flags, std::span<const float> x,
                                                   std::span<const std::int32_t> values,
                                                   std::span<const std::uint32_t> valueFlags, std::int32_t maximum,
                                                   std::int32_t minimum, const LineStyle& style)
{
    DrawCurve(flags, x, values, valueFlags, maximum, minimum, style);
}

void CChartFigurePainter::DrawCandles(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set, ChartKind kind,
                                      const std::function<std::optional<BarColors>(int, bool)>& recolor)
{
    if (!window.bars.empty() && window.first >= 0)
        DrawKLineSeries(dc, window, set, kind, recolor);
}

void CChartFigurePainter::DrawValueLine(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line,
                                        const KLineDataSet& set)
{
    if (!window.bars.empty() && !line.TestStyle(PaintFlag::Hidden))
        kav::DrawValueLine(dc, window, line, set);
}

std::optional<int> CChartFigurePainter::HitTestCandles(const SeriesWindow& window, const KLineDataSet& set, QPoint pos,
                                                       std::uint32_t flags)
{
    const std::optional<int> hit = kav::HitTestCandles(window, set, pos);
    // A miss leaves the highlighted line as it was; clearing it is up to the caller.
    if (hit && !(flags & PaintFlag::KeepHighlight))
        SelectLine(kBarsLineId);
    return hit;
}

std::optional<int> CChartFigurePainter::HitTestValueLine(const SeriesWindow& window, const FormulaLine& line,
                                                         int lineId, QPoint pos, std::uint32_t flags)
{
    // Hidden is read from the caller's flags here, whereas DrawValueLine reads it from the line's
    // own style.
    if (flags & PaintFlag::Hidden)
        return std::nullopt;
    const std::optional<int> hit = kav::HitTestValueLine(window, line, pos);
    if (hit && !(flags & PaintFlag::KeepHighlight))
        SelectLine(lineId);
    return hit;
}

} // namespace kav
