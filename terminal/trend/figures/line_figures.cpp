/*
 * Draws the line sub-charts of an intraday chart, with one class for each kind of reading. A
 * subclass passes in a Look that names its series, colours, divisor and decimals, and overrides
 * just the steps in which it differs. New data enters through OnUpdate; FitScale widens or
 * rebuilds m_lowest and m_highest with Span, Axis hands that range on, and DrawSeries and
 * OwnLegend supply the line and its captions.
 */
#include "trend/figures/line_figures.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/records/no_data.h"

#include <cmath>
#include <utility>

namespace kav {
namespace {

using enum TrendSeries;

TrendCaption Title(const QString& text, ColorId color)
{
    return TextCaption(text, SchemeColor(color));
}

/// The painter prints the value of these entries also when it is 0, by their names.
TrendCaption BigOrderCaption(const QString& text, double value, ColorId color)
{
    return ValueCaption(text, value, 2, color);
}

/// The room that each sub-chart adds above its plot.
constexpr int kBuySellForceTop = 15;
constexpr int kVolumeRatioTop = 17;
constexpr int kTotalHoldTop = 20;
/// The retail-count and big-order charts keep this many horizontal divisions at any height.
constexpr int kBigOrderRows = 6;
/// The market-breadth charts' legend row lies this much above their plot.
constexpr int kBreadthTop = 15;

} // namespace

TrendLineFigure::TrendLineFigure(const QString& name, const Look& look) : TrendFigure(name, look.series), m_look(look)
{}

void TrendLineFigure::Span(TrendSeries series, int first)
{
    // Only ever widens the range, so a scale that may shrink needs ResetScale first. A no-data
    // value must not count, as it would pass for a real reading and stretch the axis.
    for (const std::int32_t value : Values(series, first)) {
        if (value == kNoDataInt)
            continue;
        m_lowest = std::min(m_lowest, double(value));
        m_highest = std::max(m_highest, double(value));
    }
}

TrendAxis TrendLineFigure::Axis() const
{
    return {m_lowest, m_highest, std::nullopt, m_look.unit, m_look.decimals, m_look.axisText};
}

void TrendLineFigure::OnUpdate(const TrendData& data, int firstChanged)
{
    SetTrendData(data, firstChanged);
    // The new data goes in before the cursor is set. Charts that turn m_lastOnUpdate on get -1
    // after each update; the others leave the cursor alone here.
    if (m_lastOnUpdate)
        SetCursor(-1);
}

void TrendLineFigure::DrawOverlay(CQXDC& dc, CQXView*)
{
    // No legend on paper, for a hidden figure, or in a rectangle lower than m_legendMinHeight.
    if (IsVisible() && !dc.IsPrinting() && m_rect.Height() >= m_legendMinHeight)
        DrawLegend(dc);
}

void TrendLineFigure::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    plot.DrawLine(dc, Values(m_look.series), SchemePen(m_look.line));
}

CDrawTVolumeRatio::CDrawTVolumeRatio()
    : TrendLineFigure("[量比指标]", {VolumeRatio, ColorId::VolumeRatioLine, ColorId::VolumeRatioAxisText, 100, 2})
{
    m_legendMinHeight = 2;
    SetPlotRoom(0, kVolumeRatioTop);
}

std::vector<TrendCaption> CDrawTVolumeRatio::OwnLegend(int slot) const
{
    return {Title("量比指标   ", ColorId::BuySellPowerAxisText),
            ValueCaption(" 量比：", ShownValue(slot), 2, m_look.line)};
}

CDrawTBuySellForce::CDrawTBuySellForce()
    : TrendLineFigure("[买卖力道]", {BuyVolume, ColorId::BuyPower, ColorId::BuySellPowerAxisText, kUnit})
{
    m_legendMinHeight = 1;
    SetPlotRoom(0, kBuySellForceTop);
}

void CDrawTBuySellForce::FitScale(int firstChanged)
{
    Span(BuyVolume, firstChanged);
    Span(SellVolume, firstChanged);
}

void CDrawTBuySellForce::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    const std::span<const std::int32_t> buying = Values(BuyVolume);
    const std::span<const std::int32_t> selling = Values(SellVolume);
    // Halved, so that no difference can overflow.
    TrendValues halves;
    // The largest and smallest difference within the shown window.
    double largest = 0;
    double smallest = 0;
    for (std::size_t slot = 0; slot < buying.size(); ++slot) {
        // 2000000000 less -2000000000 is beyond 32 bits, while its half, 2000000000, fits.
        const double half = (double(buying[slot]) - selling[slot]) / 2;
        // Kept for slots before the shown window too, so that an index in `halves` is still a slot
        // number.
        halves.push_back(static_cast<std::int32_t>(half));
        // The comparison of signed with unsigned goes by value, so a negative first slot would not
        // wrap round to a huge one.
        if (std::cmp_greater_equal(slot, GetFirstShown())) {
            largest = std::max(largest, half);
            smallest = std::min(smallest, half);
        }
    }
    // Both start at 0, so they are equal only if the shown differences are all 0; then the two
    // lines are left out as well.
    if (largest == smallest)
        return;
    // Doubling undoes the halving: differences of 200 and -100 give halves of 100 and -50 and a
    // range of 300.
    plot.DrawSignedSticks(dc, halves, 2 * (largest - smallest));
    plot.DrawLine(dc, buying, SchemePen(ColorId::BuyPower));
    plot.DrawLine(dc, selling, SchemePen(ColorId::SellPower));
}

std::vector<TrendCaption> CDrawTBuySellForce::OwnLegend(int slot) const
{
    // Whole units each, so that the difference is that of the two numbers shown.
    const std::int32_t buying = Data().Slots().Value(BuyVolume, slot) / kUnit;
    const std::int32_t selling = Data().Slots().Value(SellVolume, slot) / kUnit;
    return {Title("买卖力道   ", m_look.axisText), ValueCaption(" Buy：", buying, 0, ColorId::BuyPower),
            ValueCaption(" Sell：", selling, 0, ColorId::SellPower),
            ValueCaption(" Diff：", double(buying) - selling, 0, ColorId::BidAskDifference)};
}

CDrawTTotalHold::CDrawTTotalHold()
    : TrendLineFigure("[总持指标]", {OpenInterest, ColorId::VolumeRatioLine, ColorId::VolumeAxisText})
{
    m_legendMinHeight = 1;
    SetPlotRoom(0, kTotalHoldTop);
    // Over the volume sticks it still labels its own scale.
    KeepScalesWhenLaidOver();
}

void CDrawTTotalHold::FitScale(int firstChanged)
{
    // A new day scales from its first value; a later update widens the scale it has.
    const std::span<const std::int32_t> values = Values(OpenInterest);
    if (values.empty()) {
        ResetScale();
        return;
    }
    if (firstChanged <= 0) {
        const auto first = std::ranges::find_if(values, [](std::int32_t value) { return value != kNoDataInt; });
        // Seeding from a real value keeps 0 out of the scale, so small moves stay visible: 50000,
        // 50120 and 49900 give a range of 49900 to 50120. With no value at all both ends are 0.
        m_lowest = m_highest = first != values.end() ? *first : 0;
    }
    Span(OpenInterest, firstChanged);
}

void CDrawTTotalHold::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    plot.DrawLine(dc, Values(OpenInterest), SchemePen(m_look.line));
}

std::vector<TrendCaption> CDrawTTotalHold::OwnLegend(int slot) const
{
    return {Title("总持指标", ColorId::BuySellPowerAxisText), ValueCaption("总持", ShownValue(slot), 0, m_look.line)};
}

CDrawTRetailCount::CDrawTRetailCount()
    : TrendLineFigure({}, {RetailCount, ColorId::RetailCountLine, ColorId::RetailCountAxisText, 1000, 2})
{
    // Taller than one pixel.
    m_legendMinHeight = 2;
    SetPlotRoom(kBigOrderRows, 0);
}

std::vector<TrendCaption> CDrawTRetailCount::OwnLegend(int slot) const
{
    return {BigOrderCaption("散户数量分时:", ShownValue(slot), m_look.line)};
}

CDrawTBigAmount::CDrawTBigAmount()
    : TrendLineFigure({}, {BigAmount, ColorId::BigOrderAmountLine, ColorId::BigOrderAmountAxisText, 10000, 2})
{
    // Taller than one pixel.
    m_legendMinHeight = 2;
    SetPlotRoom(kBigOrderRows, 0);
}

void CDrawTBigAmount::FitScale(int)
{
    // The range is rebuilt from the whole series, whatever has changed, so it can narrow when a
    // large value is replaced.
    ResetScale();
    Span(m_look.series, 0);
}

std::vector<TrendCaption> CDrawTBigAmount::OwnLegend(int slot) const
{
    // At a unit of 10000, 25000 gives 2.5 with its unit behind it; 100 gives 0.01, which is not
    // above the limit, and the unit entry stays empty.
    const double value = ShownValue(slot) / m_look.unit;
    // The unit is an entry of its own, without a value.
    return {BigOrderCaption("大单金额分时:", value, m_look.line),
            Title(std::abs(value) > 0.01 ? "亿" : "", m_look.line)};
}

CDrawTBigNetVolume::CDrawTBigNetVolume()
    : TrendLineFigure({}, {BigNetVolume, ColorId::BigOrderNetLine, ColorId::BigOrderNetAxisText, 1000, 2})
{
    // Taller than one pixel.
    m_legendMinHeight = 2;
    SetPlotRoom(kBigOrderRows, 0);
}

void CDrawTBigNetVolume::FitScale(int)
{
    // As for the big amount, rebuilt in full so that a revised value can also narrow it.
    ResetScale();
    Span(m_look.series, 0);
}

std::vector<TrendCaption> CDrawTBigNetVolume::OwnLegend(int slot) const
{
    return {BigOrderCaption("大单净量分时:", ShownValue(slot), m_look.axisText)};
}

// Shares its series and colours with CDrawTBigNetVolume but not its divisor, 100 here against
// 1000. The amount is read for the legend only.
CDrawTBigOrderBBD::CDrawTBigOrderBBD()
    : TrendLineFigure({}, {BigNetVolume, ColorId::BigOrderNetLine, ColorId::BigOrderNetAxisText, 100, 2})
{
    SetPlotRoom(kBigOrderRows, 0);
    m_lastOnUpdate = true;
}

std::vector<TrendCaption> CDrawTBigOrderBBD::OwnLegend(int slot) const
{
    // Four entries, each value left out when it is 0.
    return {ValueCaption("大单净差BBD:", ShownValue(slot), m_look.decimals, m_look.axisText),
            Title("亿股", m_look.axisText),
            ValueCaption("大单净额:", Data().Slots().Value(BigAmount, slot) / m_look.unit, m_look.decimals,
                         m_look.axisText),
            Title("亿元", m_look.axisText)};
}

CDrawTLongShort::CDrawTLongShort()
    : TrendLineFigure("[大盘-多空指标]", {Indicator, ColorId::BullBearLine, ColorId::BullBearAxisText})
{
    SetPlotRoom(0, kBreadthTop);
    m_lastOnUpdate = true;
}

void CDrawTLongShort::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    // A series with a single level draws nothing; OwnLegend tests the same range, so line and
    // legend come and go together.
    if (m_highest != m_lowest)
        TrendLineFigure::DrawSeries(dc, plot);
}

std::vector<TrendCaption> CDrawTLongShort::OwnLegend(int slot) const
{
    if (m_highest == m_lowest)
        return {};
    return {Title("多空指标   ", m_look.axisText), ValueCaption(" 多空：", ShownValue(slot), 0, m_look.line)};
}

// Unlike the long-short chart, this one draws its line and legend for a flat series too.
CDrawTADL::CDrawTADL() : TrendLineFigure("[大盘-ADL指标]", {Indicator, ColorId::AdlLine, ColorId::AdlAxisText})
{
    SetPlotRoom(0, kBreadthTop);
    m_lastOnUpdate = true;
}

std::vector<TrendCaption> CDrawTADL::OwnLegend(int slot) const
{
    return {Title("ＡＤＬ指标   ", m_look.axisText), ValueCaption(" ＡＤＬ：", ShownValue(slot), 0, m_look.line)};
}

} // namespace kav
