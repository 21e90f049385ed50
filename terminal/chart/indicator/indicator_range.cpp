/*
 * Works out the value range of an indicator's lines over a window of bars, and the scale bounds
 * that follow from it. CalcValueRange fills m_range; SharedBounds later merges the ranges of the
 * figures that share a scale, after bringing them to one price unit. GetScaleBounds, and through
 * it the minimum and maximum, reads stored ranges, so CalcValueRange must have run on those
 * figures first.
 */
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/minute_figure.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/value_line.h"

#include <algorithm>

namespace kav {
namespace {

double PriceDivisor(const CQXMinuteFigure* figure)
{
    return figure ? std::max(figure->GetPriceDivisor(), 1) : 1;
}

} // namespace

void ValueBounds::Include(double value)
{
    // The first value becomes both ends; the maximum checks its own marker because the minimum has
    // already been overwritten here.
    minimum = IsEmpty() ? value : std::min(minimum, value);
    maximum = maximum == kLowerMarker ? value : std::max(maximum, value);
}

void CTechAnalysisObj::CalcValueRange(std::span<const KLineRecord>, int from, int to, bool reset)
{
    // A window outside the lines leaves the earlier range untouched.
    if (m_length > 0 && (from < 0 || from >= to || to > m_length))
        return;
    // The window over the same lines has the same range: a figure fed new bars takes its window again as the chart
    // scrolls all its figures there.
    if (reset && m_rangeWindow == std::pair(from, to))
        return;
    m_rangeWindow.reset();
    // Without reset the window widens the range already there, but scale values force a fresh
    // start.
    if (reset || m_length == 0 || !m_scaleValues.empty())
        m_range = {};
    m_visibleLines = 0;
    if (m_length == 0)
        return;

    for (const double value : m_scaleValues)
        m_range.Include(value);
    for (FormulaLine& line : m_lines) {
        if (line.IsEmpty() || !line.TestStyle(FormulaLine::Drawn) || line.TestStyle(FormulaLine::OutOfRange))
            continue;
        // Counted before the scan, so a line with no value in this window still counts.
        ++m_visibleLines;
        const ValueRange found = ScanDoubleMaxMin(line.data.Values(), from, to);
        line.minimum = found.minimum;
        line.maximum = found.maximum;
        if (found.IsEmpty())
            continue;
        // The range is stretched to zero: 5 gives 0 to 5, -3 gives -3 to 0, and 0 gives -1 to 1.
        if (to == 1) { // a single value gives no range by itself
            line.minimum = found.minimum == 0 ? -1 : std::min(found.minimum, 0.0);
            line.maximum = found.maximum == 0 ? 1 : std::max(found.maximum, 0.0);
        }
        m_range.Include(line.minimum);
        m_range.Include(line.maximum);
    }
    // A range built up without reset also depends on earlier calls, so its window is not
    // remembered.
    if (reset)
        m_rangeWindow = std::pair(from, to);
}

ValueBounds CTechAnalysisObj::SharedBounds(std::span<CQXMinuteFigure* const> figures) const
{
    if (figures.size() < 2 || !(IsMainChart() || m_overMainChart) || m_figure->TestStyle(FigureStyle::Overlay))
        return m_range;

    const double ownUnit = IsMainChart() ? PriceDivisor(m_figure) : 1;
    ValueBounds shared;
    for (const CQXMinuteFigure* figure : figures) {
        const CTechAnalysisObj* other = figure->GetIndicator();
        const bool shares = other && (other->IsMainChart() || other->m_overMainChart) && !other->m_range.IsEmpty();
        if (!shares || !figure->IsVisible() || figure->TestStyle(FigureStyle::Overlay))
            continue;
        const double unit = other->IsMainChart() ? PriceDivisor(figure) : 1;
        // Converts into this object's unit: 12340 from a main chart with divisor 1000 becomes
        // 12.34 for lines drawn over it, whose unit is 1.
        shared.Include(other->m_range.minimum * ownUnit / unit);
        shared.Include(other->m_range.maximum * ownUnit / unit);
    }
    return shared;
}

ValueBounds CTechAnalysisObj::GetScaleBounds() const
{
    // The figures of the group that the figure's painter finds it in share the scale.
    const auto* painter = m_figure ? dynamic_cast<const CFigurePainter*>(m_figure->GetPainterPort()) : nullptr;
    const CQXFigureGroup* group = painter ? painter->FindFigureGroup() : nullptr;
    return GetScaleBounds(group ? group->GetMemberFigures() : std::vector<CQXMinuteFigure*>());
}

ValueBounds CTechAnalysisObj::GetScaleBounds(std::span<CQXMinuteFigure* const> regionFigures) const
{
    const ValueBounds bounds = SharedBounds(regionFigures);
    // An empty range becomes 0 to 0, so callers do not get the empty markers as values.
    return bounds.IsEmpty() ? ValueBounds{.minimum = 0, .maximum = 0} : bounds;
}

double CTechAnalysisObj::GetMinValue() const
{
    return GetScaleBounds().minimum;
}

double CTechAnalysisObj::GetMaxValue() const
{
    return GetScaleBounds().maximum;
}

double CTechAnalysisObj::GetPercentValue(double referencePrice, double percent) const
{
    // With a divisor of 1000, a reference of 10000 and 10 percent give 11 here, but 11000 on a
    // main chart.
    const double reference = IsMainChart() ? referencePrice : referencePrice / PriceDivisor(m_figure);
    return reference * (1 + percent / 100);
}

} // namespace kav
