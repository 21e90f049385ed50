#include "trend/figures/trend_plot.h"

#include "drawbase/settings/public_data.h"
#include "foundation/records/no_data.h"

#include <cmath>
#include <limits>

namespace kav {
namespace {

constexpr int kLabelGap = 3;
/// What is left of a band without labels.
constexpr int kBareBand = 6;
constexpr QSize kCorner{15, 15};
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

/// A groove: a dark line beside a light one.
void DrawGroove(Canvas& dc, QPoint from, QPoint to, ColorId first, ColorId second)
{
    const QPoint beside = from.x() == to.x() ? QPoint(1, 0) : QPoint(0, 1);
    dc.SelectPen(SchemePen(first));
    dc.DrawLine(from, to);
    dc.SelectPen(SchemePen(second));
    dc.DrawLine(from + beside, to + beside);
}

} // namespace

void TrendPlot::Layout(const Rect& outer, const TrendBands& bands)
{
    const int scale = ScaleTextSize("999999.99").width() + kLabelGap;
    const Rect box = outer.Adjusted(
        bands.leftScale ? scale : kBareBand, bands.legend ? LineHeight(FontId::FigureTitle) + 4 : 1,
        -(bands.rightScale ? scale : kBareBand), -(bands.timeAxis ? LineHeight(FontId::XAxis) + 2 * kLabelGap : 1));
    m_outer = outer;
    m_bands = bands;
    m_box = {box.left, box.top, std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

Rect TrendPlot::LegendBand() const
{
    return m_bands.legend ? Rect{m_box.left + 1, m_outer.top + 1, m_outer.right, m_box.top - 1} : Rect{};
}

int TrendPlot::Rows() const
{
    const int rows = static_cast<int>(m_box.Height() / (kLinesPerRow * std::max(1, LineHeight(FontId::YAxis))));
    return axis.reference ? std::max(2, rows - rows % 2) : std::max(1, rows);
}

int TrendPlot::ColumnStep() const
{
    // A zoomed window keeps a few labels, at whole minutes of five.
    constexpr int kFewestColumns = 4;
    int step = std::max(1, slotsPerColumn);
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
    return m_box.left + 1 +
           (shown > 1 ? static_cast<int>(std::floor(double(m_box.Width() - 3) * (slot - firstSlot) / (shown - 1))) : 0);
}

int TrendPlot::SlotAt(int x) const
{
    const int shown = Shown();
    if (x < m_box.left || x >= m_box.right || shown < 1 || m_box.Width() <= 3)
        return -1;
    return firstSlot + std::clamp(qRound(double(x - m_box.left - 1) * (shown - 1) / (m_box.Width() - 3)), 0, shown - 1);
}

int TrendPlot::ValueY(double value) const
{
    const double range = axis.maximum - axis.minimum;
    const double share = range > 0 ? (value - axis.minimum) / range : axis.reference ? 0.5 : 0;
    const int y = m_box.top + static_cast<int>((1 - std::clamp(share, 0.0, 1.0)) * m_box.Height());
    return std::max(m_box.top + 1, std::min(y, m_box.bottom - 2));
}

double TrendPlot::ValueAt(int y) const
{
    return axis.maximum - (axis.maximum - axis.minimum) * (y - m_box.top) / std::max(1, m_box.Height());
}

QString TrendPlot::ValueText(double value) const
{
    return QString::number(value / axis.unit, 'f', axis.decimals);
}

QString TrendPlot::RightText(double value) const
{
    if (!axis.reference || m_bands.valuesOnRight)
        return ValueText(value);
    const double percent = *axis.reference != 0 ? std::abs(value / *axis.reference - 1) * 100 : 0;
    return QString::number(percent, 'f', 2) + '%';
}

void TrendPlot::DrawFrame(Canvas& dc) const
{
    dc.SelectPen({SchemeColor(ColorId::OuterFrameEdge)});
    dc.SelectBrush({SchemeColor(ColorId::Background)});
    dc.RoundRect(m_box, kCorner);
    if (preOpenSlots > 0) {
        dc.SelectPen({SchemeColor(ColorId::CallAuctionBackground)});
        dc.SelectBrush({SchemeColor(ColorId::CallAuctionBackground)});
        dc.RoundRect({m_box.left + 1, m_box.top + 1, SlotX(preOpenSlots), m_box.bottom - 1}, kCorner);
    }
    DrawGrid(dc);
}

void TrendPlot::DrawGrid(Canvas& dc) const
{
    const int step = slotsPerDay > 0 ? slotsPerDay : 2 * ColumnStep();
    for (int slot = preOpenSlots + step; HasOption(Option::TrendVerticalGrid) && slot < slotCount - 1; slot += step) {
        if (!IsShown(slot))
            continue;
        const ColorId light = slotsPerDay > 0 ? ColorId::TrendGridHorizontal3 : ColorId::TrendGridVertical1;
        DrawGroove(dc, {SlotX(slot), m_box.top + 1}, {SlotX(slot), m_box.bottom - 1}, light,
                   ColorId::TrendGridVertical2);
    }
    const int rows = Rows();
    const int open = std::clamp(SlotX(preOpenSlots), m_box.left + 1, std::max(m_box.left + 1, m_box.right - 1));
    for (int row = 1; row < rows && HasOption(Option::TrendHorizontalGrid); ++row) {
        const int y = m_box.top + m_box.Height() * row / rows;
        if (axis.reference && 2 * row == rows) {
            dc.SelectPen(SchemePen(ColorId::TrendGridHorizontal3));
            dc.DrawLine(m_box.left, y, m_box.right - 1, y);
            continue;
        }
        DrawGroove(dc, {m_box.left + 1, y}, {open, y}, ColorId::CallAuctionLine1, ColorId::CallAuctionLine2);
        DrawGroove(dc, {open, y}, {m_box.right - 1, y}, ColorId::TrendGridHorizontal1, ColorId::TrendGridHorizontal2);
    }
}

void TrendPlot::DrawScales(Canvas& dc) const
{
    if (axis.maximum <= axis.minimum && !axis.reference)
        return;
    const int rows = Rows();
    const int height = LineHeight(FontId::YAxis);
    dc.SelectFont(SchemeFont(FontId::YAxis));
    // Below a price figure the lowest label would only say "0".
    for (int row = 0; row < rows + (axis.reference ? 1 : 0); ++row) {
        const double value = axis.maximum - (axis.maximum - axis.minimum) * row / rows;
        const int middle = m_box.top + m_box.Height() * row / rows;
        const int top = std::max(m_outer.top, std::min(middle - height / 2, m_box.bottom - height));
        const ColorId side = 2 * row < rows ? ColorId::Up : 2 * row > rows ? ColorId::Down : ColorId::Flat;
        dc.SetTextColor(SchemeColor(axis.reference ? side : axis.textColor));
        if (m_bands.leftScale)
            dc.TextOut(m_box.left - kLabelGap - ScaleTextSize(ValueText(value)).width(), top, ValueText(value));
        if (m_bands.rightScale)
            dc.TextOut(m_box.right + kLabelGap, top, RightText(value));
    }
}

void TrendPlot::DrawTimeAxis(Canvas& dc, const std::function<QString(int)>& label) const
{
    if (!m_bands.timeAxis)
        return;
    dc.SelectFont(SchemeFont(FontId::XAxis));
    dc.SetTextColor(SchemeColor(axis.textColor));
    int freeFrom = m_outer.left;
    const auto draw = [&](int slot) {
        if (!IsShown(slot))
            return;
        const QString text = label(slot);
        const int width = dc.GetTextExtent(text).width();
        const int left = std::max(m_outer.left, std::min(SlotX(slot) - width / 2, m_outer.right - width));
        if (text.isEmpty() || left < freeFrom)
            return;
        dc.TextOut(left, m_box.bottom + kLabelGap, text);
        freeFrom = left + width + kLabelGap;
    };
    if (preOpenSlots > 0)
        draw(0);
    for (int slot = preOpenSlots; slot < slotCount; slot += ColumnStep())
        draw(slot);
}

void TrendPlot::DrawLine(Canvas& dc, std::span<const std::int32_t> values, const Pen& pen, bool skipEmpty) const
{
    dc.SelectPen(pen);
    std::vector<QPoint> points;
    const auto flush = [&] {
        if (points.size() == 1)
            points.push_back(points.front() + QPoint(1, 0));
        if (!points.empty())
            dc.Polyline(points);
        points.clear();
    };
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
        const double share = std::clamp(values[slot] / range, -0.5, 0.5);
        dc.SelectPen(SchemePen(share > 0 ? ColorId::Up : ColorId::Down));
        dc.DrawLine(SlotX(slot), middle, SlotX(slot), middle - qRound(share * (m_box.Height() - 2)));
    }
}

} // namespace kav
