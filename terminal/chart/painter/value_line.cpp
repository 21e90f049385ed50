/*
 * Draws one formula line over the bars of a window, as a joined curve, as separate elements at
 * each bar, or as both, depending on its style flags. The entry function selects the line's pen
 * and an empty brush first, and the element code reads its colour back from that pen. Bars without
 * a value are left out and interrupt the curve. Sticks and bars stand on a common zero row that is
 * held within the plot.
 */
#include "chart/painter/value_line.h"

#include "chart/kline/kline_data_set.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/marks.h"
#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

#include <vector>

namespace kav {

namespace {

constexpr int kCrossSize = 4;

/// A missing value breaks the curve.
void DrawCurve(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line)
{
    std::vector<QPoint> points;
    points.reserve(window.bars.size());
    // The loop runs one step past the last bar, and that step counts as a missing value. It
    // flushes the last run of points, which would otherwise not be drawn.
    for (int index = window.first; index <= window.End(); ++index) {
        const double value = index < window.End() ? line.data.ValueOrNoData(index) : kFormulaNoData;
        if (IsSeriesValue(value)) {
            // Successive bars that fall on the same pixel add one point only.
            if (const QPoint point = window.At(index, value); points.empty() || points.back() != point)
                points.push_back(point);
        } else {
            // A line needs two points, so a lone value between two gaps leaves no trace.
            if (points.size() > 1)
                dc.Polyline(points);
            points.clear();
        }
    }
}

/// The row of a value of zero, within the plot.
int ZeroRow(const SeriesWindow& window)
{
    const Rect plot = window.painter.GetPlotRect();
    // The bottom is exclusive, so the last row is bottom - 1: in a plot from 20 to 120, a zero at
    // 300 becomes 119. The inner max keeps the upper limit from falling below the lower one, which
    // std::clamp does not allow.
    return std::clamp(window.Y(0), plot.top, std::max(plot.top, plot.bottom - 1));
}

/// Volume bars are the boxes of candles without their wicks (a wick from zero to zero would be a pixel of the body),
/// drawn together.
void DrawVolumeBoxes(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set)
{
    const int zero = ZeroRow(window);
    std::vector<Canvas::FramedBox> boxes;
    boxes.reserve(window.bars.size());
    for (int index = window.first; index < window.End(); ++index) {
        const double value = line.data.ValueOrNoData(index);
        if (!IsSeriesValue(value))
            continue;
        // The colour follows the price bar's direction, not the sign of the value.
        const BarColors colors = set.IsUpBar(index) ? BarColors::Up() : BarColors::Down();
        boxes.push_back({window.Body(index, window.At(index, value).y(), zero), colors.line, colors.fill});
    }
    dc.FillFramedBoxes(boxes);
}

void DrawElement(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, int index)
{
    // Read without a check; the caller has already made sure that this index holds a value.
    const double value = line.data[index];
    const QPoint point = window.At(index, value);
    const int zero = ZeroRow(window);
    // Both end rows belong to the stick, so a value on the zero row still shows one pixel.
    const Rect stick{point.x(), std::min(point.y(), zero), point.x() + 1, std::max(point.y(), zero) + 1};
    // This relies on DrawValueLine having selected the line's pen.
    const Color color = dc.GetPen().color;

    // The order of these tests decides when a line carries several of the flags: the first match
    // is drawn, the others are passed over.
    if (line.TestStyle(LineShape::ColorStick)) {
        dc.FillSolidRect(stick, (value >= 0 ? BarColors::Up() : BarColors::Down()).line);
    } else if (line.TestStyle(LineShape::SolidBar)) {
        DrawSolidBar(dc, window.Body(index, point.y(), zero), BarStyle::Column, color);
    } else if (line.TestStyle(LineShape::Band)) {
        // A band spans from the previous bar's value to this one, so the first bar of the window
        // draws none.
        const double before = window.Contains(index - 1) ? line.data[index - 1] : kFormulaNoData;
        if (IsSeriesValue(before)) {
            const Rect box = Rect::Between(window.At(index - 1, before), point).Normalized();
            // The extra row keeps a band between two equal values from having no height.
            DrawSolidBar(dc, box.Adjusted(0, 0, 0, 1), BarStyle::Column, color);
        }
    } else if (line.TestStyle(LineShape::Stick | LineShape::LineStick)) {
        dc.FillSolidRect(stick, color);
    } else if (line.TestStyle(LineShape::CrossDot)) {
        DrawMarkShape(dc, point.x(), point.y(), MarkShape::Plus, kCrossSize);
    } else if (line.TestStyle(LineShape::CircleDot)) {
        // The body width is used as the radius, so the circle is about twice as wide as a body.
        DrawMarkShape(dc, point.x(), point.y(), MarkShape::Circle, std::max(window.bodyWidth, 1));
    } else {
        const CanvasState state(dc);
        // DrawValueLine has selected an empty brush, which would leave the dot unfilled.
        dc.SelectBrush(Brush{color});
        DrawMarkShape(dc, point.x(), point.y(), MarkShape::Dot, 1);
    }
}

} // namespace

void DrawValueLine(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set)
{
    constexpr std::uint32_t kElements = LineShape::Stick | LineShape::ColorStick | LineShape::VolumeStick |
                                        LineShape::LineStick | LineShape::CrossDot | LineShape::CircleDot |
                                        LineShape::PointDot | LineShape::SolidBar | LineShape::Band;
    if (line.TestStyle(LineShape::Hidden))
        return;
    const CanvasState state(dc);
    dc.SelectPen(MakePen(line.lineStyle));
    dc.SelectBrush(Brush::Null());
    // Volume boxes come before the other elements: a line with this flag gets no sticks or dots,
    // even if it asks for them.
    if (line.TestStyle(LineShape::VolumeStick)) {
        DrawVolumeBoxes(dc, window, line, set);
    } else if (line.TestStyle(kElements)) {
        for (int index = window.first; index < window.End(); ++index) {
            if (IsSeriesValue(line.data.ValueOrNoData(index)))
                DrawElement(dc, window, line, index);
        }
    }
    // LineStick is the one element style that also gets the curve, drawn after the sticks and so
    // on top of them.
    if (!line.TestStyle(kElements) || line.TestStyle(LineShape::LineStick))
        DrawCurve(dc, window, line);
    if (line.TestStyle(LineShape::ZeroLine)) {
        const Rect plot = window.painter.GetPlotRect();
        dc.DrawLine(plot.left, window.Y(0), plot.right, window.Y(0));
    }
}

} // namespace kav
