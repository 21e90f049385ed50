/*
 * Fits a straight line to closing prices and draws it alone or inside a band. Moving an anchor
 * leads through OnAnchorMoved to the virtual Recalculate, which calls Fit and then copies the
 * result into the anchors that are drawn. The user's anchors supply only the bar range; their
 * values are overwritten by each fit. Drawing reads the stored anchors and never fits, which is
 * why they are written to the archive too.
 */
#include "chart/tools/regression_tools.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "platform/archive.h"
#include "platform/numbers.h"

namespace kav {

std::optional<RegressionFit> FitCloses(std::span<const KLineRecord> bars, int first, int last)
{
    first = std::max(first, 0);
    if (last < first)
        return std::nullopt;
    // Going through double keeps the count from overflowing on extreme ranges.
    const double n = double(last) - first + 1;
    double closes = 0;   // S
    double places = 0;   // K
    double products = 0; // P
    double squares = 0;  // Q
    for (int k = 0; k < n && first + k < std::ssize(bars); ++k) {
        const double close = bars[first + k].close;
        closes += close;
        places += k;
        products += k * close;
        squares += double(k) * k;
    }
    // A single bar, or a range with no existing bars, makes this 0, and no slope can be had.
    const double divisor = n * squares - places * places;
    if (divisor == 0)
        return std::nullopt;
    RegressionFit fit;
    // Closes of 10, 12 and 14 give n = 3, S = 36, K = 3, P = 40 and Q = 5. The divisor is 6, the
    // slope 12 / 6 = 2, the start 12 - 2 = 10 and the end 10 + 3 * 2 = 16.
    fit.slope = (n * products - places * closes) / divisor;
    fit.first = closes / n - places / n * fit.slope;
    fit.last = fit.first + n * fit.slope;
    for (int i = first; i <= last && i < std::ssize(bars); ++i) {
        const double fitted = fit.first + fit.slope * (i - first);
        // Measured against highs and lows, though the line follows the closes. Both distances
        // start at 0 and so never turn negative.
        fit.maxAbove = std::max(fit.maxAbove, bars[i].high - fitted);
        fit.maxBelow = std::max(fit.maxBelow, fitted - bars[i].low);
    }
    return fit;
}

CRegressionLineTool::CRegressionLineTool(const LineToolSetup& setup) : CLineToolBase(setup), m_lineAnchor(m_anchor) {}

std::span<const KLineRecord> CRegressionLineTool::GetBars() const
{
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(&m_figure);
    // A figure of another type has no bars to offer, and an empty span makes Fit give up. The span
    // owns nothing and must not outlive the figure's records.
    return figure ? std::span<const KLineRecord>(figure->GetDataSet().records) : std::span<const KLineRecord>();
}

std::optional<std::pair<int, int>> CRegressionLineTool::GetBarRange()
{
    const int first = std::max(TruncateToInt(m_anchor.first.index), 0);
    const int last = TruncateToInt(m_anchor.second.index);
    // Anchors at 5.2 and 5.9 both truncate to bar 5 and count as empty, as does a second anchor
    // left of the first.
    if (last < 0 || last <= first) {
        m_anchor.second.index = m_anchor.first.index;
        return std::nullopt;
    }
    return std::pair(first, last);
}

std::optional<RegressionFit> CRegressionLineTool::Fit()
{
    // Tested before GetBarRange, which may move the second anchor; without bars nothing should
    // shift.
    if (GetBars().empty())
        return std::nullopt;
    const std::optional<std::pair<int, int>> range = GetBarRange();
    const std::optional<RegressionFit> fit = range ? FitCloses(GetBars(), range->first, range->second) : std::nullopt;
    if (fit) {
        m_anchor.first.value = fit->first;
        m_anchor.second.value = fit->last;
    }
    return fit;
}

std::optional<RegressionFit> CRegressionLineTool::Recalculate()
{
    const std::optional<RegressionFit> fit = Fit();
    // After a failed fit the line drawn before remains.
    if (fit)
        m_lineAnchor = m_anchor;
    return fit;
}

void CRegressionLineTool::OnAnchorMoved()
{
    Recalculate();
}

std::optional<QPoint> CRegressionLineTool::GetHandlePoint(int handle) const
{
    if (handle != 1 && handle != 2)
        return std::nullopt;
    // The handles sit on the ends of the visible fitted line, not on m_anchor, which in a band
    // runs from corner to corner.
    const CSegment2D fitted = GetSegment(1);
    if (fitted.IsEmpty())
        return CLineToolBase::GetHandlePoint(handle);
    return handle == 1 ? fitted.From() : fitted.To();
}

std::optional<QCursor> CRegressionLineTool::GetHandleCursor(int handle) const
{
    return handle < 0 || handle == 1 || handle == 2 ? CLineToolBase::GetHandleCursor(handle) : std::nullopt;
}

CLineToolBase::Segments CRegressionLineTool::GetSegments() const
{
    Segments segments;
    AddSegment(segments, m_lineAnchor, false);
    return segments;
}

void CRegressionLineTool::Serialize(ArchiveWriter& out) const
{
    CLineToolBase::Serialize(out);
    WriteAnchor(out, m_lineAnchor);
}

void CRegressionLineTool::Deserialize(ArchiveReader& in)
{
    CLineToolBase::Deserialize(in);
    m_lineAnchor = ReadAnchor(in);
}

std::optional<RegressionFit> CRegressionBandTool::Recalculate()
{
    const std::optional<RegressionFit> fit = Fit();
    if (!fit)
        return fit;
    m_dMaxAbove = fit->maxAbove;
    m_dMaxBelow = fit->maxBelow;
    const DataPoint start{m_anchor.first.index, fit->first};
    const DataPoint end{m_anchor.second.index, fit->last};
    const auto shifted = [&](double by) {
        return DataRect{{start.index, start.value + by}, {end.index, end.value + by}};
    };
    // For a line from 10 to 16 with 3 above and 2 below, the upper line runs from 13 to 19, the
    // lower from 8 to 14, and m_anchor from 13 to 14. The next fit is not disturbed by this, as it
    // reads only the anchors' bars.
    m_lineAnchor = {start, end};
    m_upperAnchor = shifted(m_dMaxAbove);
    m_lowerAnchor = shifted(-m_dMaxBelow);
    m_anchor = {m_upperAnchor.first, m_lowerAnchor.second};
    return fit;
}

CLineToolBase::Segments CRegressionBandTool::GetSegments() const
{
    Segments segments;
    AddSegment(segments, m_lineAnchor, false);
    // Stopping here keeps the fitted line first in the list whenever there is one, and the handles
    // are placed on that first segment.
    if (segments.empty())
        return segments;
    // The outer lines, each only when the one before it shows.
    for (const DataRect& outer : {m_upperAnchor, m_lowerAnchor}) {
        const std::size_t before = segments.size();
        AddSegment(segments, outer, HasOpenLines());
        if (segments.size() == before)
            break;
    }
    return segments;
}

void CRegressionBandTool::Serialize(ArchiveWriter& out) const
{
    CRegressionLineTool::Serialize(out);
    // Deserialize reads the distances and both anchors in exactly this order.
    out.F64(m_dMaxAbove).F64(m_dMaxBelow);
    WriteAnchor(out, m_upperAnchor);
    WriteAnchor(out, m_lowerAnchor);
}

void CRegressionBandTool::Deserialize(ArchiveReader& in)
{
    CRegressionLineTool::Deserialize(in);
    m_dMaxAbove = in.F64();
    m_dMaxBelow = in.F64();
    m_upperAnchor = ReadAnchor(in);
    m_lowerAnchor = ReadAnchor(in);
}

} // namespace kav
