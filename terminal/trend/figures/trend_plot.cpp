/*
 * Converts slots and raw values to pixels of an intraday plot and back, and draws its grid,
 * labels, lines and sticks with those conversions. Layout has to run first: it cuts the plot box
 * out of the outer rectangle, and the conversions read that box together with the public axis and
 * window fields. A changed axis or window therefore counts at once, while changed bands, fonts or
 * extra room need a new Layout. GetAxisFrame passes the same geometry to the chart's axis code,
 * whose output DrawAxisParts paints.
 */
#include "trend/figures/trend_plot.h"

#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "foundation/records/no_data.h"

#include <cmath>
#include <limits>

namespace kav {
namespace {

constexpr int kLabelGap = 3;
/// What is left of a band without labels.
constexpr int kBareBand = 6;
/// A row is this many lines of the scale's font high, or more.
constexpr double kLinesPerRow = 2.2;

QSize ScaleTextSize(const QString& text)
{
    return SchemeFont(FontId::YAxis).TextSize(text);
}

int LineHeight(FontId font)
{
    return SchemeFont(font).TextSize("测").height();
}

} // namespace

void TrendPlot::Layout(const Rect& outer, const TrendBands& bands)
{
    // The band's width comes from this sample text, not from the labels, so the plot does not
    // shift sideways as values grow.
    const int scale = ScaleTextSize("999999.99").width() + kLabelGap;
    const Rect box = outer.Adjusted(
        bands.leftScale ? scale : kBareBand, (bands.legend ? LineHeight(FontId::FigureTitle) + 4 : 1) + extraTop,
        -(bands.rightScale ? scale : kBareBand), -(bands.timeAxis ? LineHeight(FontId::XAxis) + 2 * kLabelGap : 1));
    m_outer = outer;
    m_bands = bands;
    // A figure too small for its bands gets an empty box instead of one with negative sides.
    m_box = {box.left, box.top, std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

Rect TrendPlot::LegendBand() const
{
    return m_bands.legend ? Rect{m_box.left + 1, m_outer.top + 1, m_outer.right, m_box.top - 1} : Rect{};
}

int TrendPlot::Rows() const
{
    if (fixedRows > 0)
        return fixedRows;
    const int rows = static_cast<int>(m_box.Height() / (kLinesPerRow * std::max(1, LineHeight(FontId::YAxis))));
    if (axis.reference)
        return std::max(2, rows - rows % 2);
    // Labels of whole numbers (a few ticks a minute): no more rows than numbers, so that none is shown twice.
    if (axis.decimals == 0 && axis.unit > 0 && axis.maximum > axis.minimum)
        return std::clamp(static_cast<int>((axis.maximum - axis.minimum) / axis.unit), 1, std::max(1, rows));
    return std::max(1, rows);
}

int TrendPlot::ColumnStep() const
{
    // A zoomed window keeps a few labels, at whole minutes of five.
    constexpr int kFewestColumns = 4;
    int step = std::max(1, slotsPerColumn);
    // Takes the first finer step that gives four columns: 60 slots at a step of 30 make only two,
    // so the step becomes 15, which makes four and ends the loop. A step that is already as fine
    // is left alone.
    for (const int finer : {15, 10, 5}) {
        if (Shown() / step >= kFewestColumns || finer >= step)
            break;
        step = finer;
    }
    return step;
}

int TrendPlot::SlotX(int slot) const
{
    const int shown = Shown();
    // The first slot of the window stands at left + 1 and the last at left + Width - 2. Nothing is
    // clamped, so a slot outside the window gets an x beyond these. A single slot stands at the
    // left, which also avoids dividing by 0.
    return m_box.left + 1 +
           (shown > 1 ? static_cast<int>(std::floor(double(m_box.Width() - 3) * (slot - firstSlot) / (shown - 1))) : 0);
}

int TrendPlot::SlotAt(int x) const
{
    const int shown = Shown();
    if (x < m_box.left || x >= m_box.right || shown < 1 || m_box.Width() <= 3)
        return -1;
    // Rounds to the nearest slot of the window, filled or not; callers must check for data
    // themselves. The test above has ruled out a zero divisor.
    return firstSlot + std::clamp(qRound(double(x - m_box.left - 1) * (shown - 1) / (m_box.Width() - 3)), 0, shown - 1);
}

int TrendPlot::ValueY(double value) const
{
    const double range = axis.maximum - axis.minimum;
    // Without a range, a price lies on the middle line and a volume at the bottom. Values outside
    // the scale are held at its edge by the clamp below.
    const double share = range > 0 ? (value - axis.minimum) / range : axis.reference ? 0.5 : 0;
    const int y = m_box.top + static_cast<int>((1 - std::clamp(share, 0.0, 1.0)) * m_box.Height());
    return std::max(m_box.top + 1, std::min(y, m_box.bottom - 2));
}

double TrendPlot::ValueAt(int y) const
{
    // Not clamped, unlike ValueY: a y outside the box gives a value beyond the scale.
    return axis.maximum - (axis.maximum - axis.minimum) * (y - m_box.top) / std::max(1, m_box.Height());
}

QString TrendPlot::ValueText(double value) const
{
    return QString::number(value / axis.unit, 'f', axis.decimals);
}

AxisFrame TrendPlot::GetAxisFrame() const
{
    AxisFrame frame = AxisFrame::Of(m_outer, m_box);
    frame.m_minValue = axis.minimum;
    frame.m_maxValue = axis.maximum;
    frame.m_refValue = axis.reference.value_or(0);
    frame.m_valueDivisor = static_cast<int>(axis.unit);
    frame.m_valueDecimals = axis.decimals;
    frame.SetHorzDivisions(Rows());
    frame.m_style = AxisStyle::FirstLabel | AxisStyle::DoubleVerticalGrid;
    if (m_bands.leftScale && leftLabels)
        frame.m_style |= AxisStyle::LeftLabels;
    if (m_bands.rightScale && rightLabels)
        frame.m_style |= AxisStyle::RightLabels;
    if (m_bands.timeAxis)
        frame.m_style |= AxisStyle::BottomLabels | AxisStyle::TimeAxis;
    if (m_bands.valuesOnRight)
        frame.m_style |= AxisStyle::ValuesOnRight;
    // A price is labelled about its previous close, the lowest label included; a volume's lowest label says "0".
    if (axis.reference)
        frame.m_style |= AxisStyle::IntradayLabels | AxisStyle::LastLabel;

    // Columns over the slots that the width shows, each a whole number of slots.
    const int shown = Shown();
    // With 15 call-auction slots and 240 others at 30 a column, the others make 8 columns and the
    // auction one more, which ends at x10. With fewer than 30 other slots in view, the auction is
    // not set apart.
    const bool auction = preOpenSlots > 0 && firstSlot == 0 && shown - preOpenSlots >= 30;
    const int spread = auction ? shown - preOpenSlots : shown;
    int perColumn = std::max(1, slotsPerDay > 0 ? slotsPerColumn : ColumnStep());
    int columns = std::max(1, spread / perColumn);
    if (slotsPerDay <= 0) {
        // A remainder of one slot, as in 241 at 30 a column, adds no column. A larger one does,
        // and the slots are shared out again: 255 make 9 columns of 28.
        columns += spread % perColumn > 1 ? 1 : 0;
        perColumn = std::max(1, spread / columns);
    }
    frame.SetVertDivisions(auction ? columns + 1 : columns);
    frame.m_xDivisor = perColumn;
    frame.m_xOffset = firstSlot;
    if (auction)
        frame.x10 = SlotX(preOpenSlots);
    return frame;
}

void TrendPlot::DrawAxisParts(Canvas& dc, const AxisDrawing& drawing) const
{
    // A label at the top or the bottom of the plot stays inside the figure.
    AxisDrawing placed = drawing;
    for (AxisText& text : placed.texts) {
        const int height = SchemeFont(text.font).Height();
        const int top = text.alignV == 4 ? text.at.y() - height / 2 : text.at.y();
        // Positive moves the label down, negative up. The outer max lets the top edge win when the
        // label is higher than the figure.
        const int shift = std::max(m_outer.top - top, std::min(0, m_outer.bottom - (top + height)));
        text.at.ry() += shift;
    }
    DrawAxisDrawing(dc, placed);
}

void TrendPlot::DrawGrid(Canvas& dc) const
{
    AxisDrawing grid;
    kav::DrawGrid(grid, GetAxisFrame(), GetPublicData()->GetOptionWord());
    DrawAxisParts(dc, grid);
}

void TrendPlot::DrawScales(Canvas& dc) const
{
    AxisFrame frame = GetAxisFrame();
    // The time axis comes apart, with the owner's texts.
    frame.m_style &= ~(AxisStyle::BottomLabels | AxisStyle::TimeAxis);
    // A scale that only the right band labels (a figure laid over another's) has the labels of a chart's right scale.
    if (!axis.reference && !frame.TestStyle(AxisStyle::LeftLabels) && frame.TestStyle(AxisStyle::RightLabels))
        frame.kline = true;
    AxisDrawing labels;
    // A volume scale without a range has nothing to label; a price scale still has its previous
    // close.
    if (axis.maximum > axis.minimum || axis.reference)
        DrawAxes(labels, frame, axis.textColor, {}, SchemeTextWidth);
    DrawAxisParts(dc, labels);
}

void TrendPlot::DrawTimeAxis(Canvas& dc, const TimeText& label) const
{
    if (!m_bands.timeAxis)
        return;
    AxisDrawing labels;
    DrawBottomLabels(labels, GetAxisFrame(), label, SchemeTextWidth);
    for (AxisText& text : labels.texts)
        text.color = axis.textColor;
    DrawAxisParts(dc, labels);
}

void TrendPlot::DrawLine(Canvas& dc, std::span<const std::int32_t> values, const Pen& pen, bool skipEmpty) const
{
    dc.SelectPen(pen);
    std::vector<QPoint> points;
    // Ends the current run of points. A lone point gets a neighbour one pixel to the right, so
    // that the polyline has a length.
    const auto flush = [&] {
        if (points.size() == 1)
            points.push_back(points.front() + QPoint(1, 0));
        if (!points.empty())
            dc.Polyline(points);
        points.clear();
    };
    // The position in the span is the slot number, so the values must start at slot 0, even in a
    // zoomed window.
    for (int slot = 0; const std::int32_t value : values) {
        if (value == kNoDataInt || value == std::numeric_limits<std::int32_t>::max() || (skipEmpty && value <= 0))
            flush();
        else
            points.emplace_back(SlotX(slot), ValueY(value));
        ++slot;
    }
    flush();
}

void TrendPlot::DrawSignedSticks(Canvas& dc, std::span<const std::int32_t> values, double range) const
{
    const int middle = m_box.top + m_box.Height() / 2;
    for (int slot = 0; range > 0 && slot < std::ssize(values); ++slot) {
        // The range covers the full height, so each side holds half of it: with a range of 200 and
        // a box 102 high, 50 gives a share of 0.25 and a stick of 25 pixels. Larger values are cut
        // at the edge.
        const double share = std::clamp(values[slot] / range, -0.5, 0.5);
        dc.SelectPen(SchemePen(share > 0 ? ColorId::Up : ColorId::Down));
        dc.DrawLine(SlotX(slot), middle, SlotX(slot), middle - qRound(share * (m_box.Height() - 2)));
    }
}

} // namespace kav
