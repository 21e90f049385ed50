#include "chart/tools/regression_tools.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "platform/archive.h"

namespace kav {

std::optional<RegressionFit> FitCloses(std::span<const KLineRecord> bars)
{
    if (bars.size() < 2)
        return std::nullopt;
    const double middle = (double(bars.size()) - 1) / 2;
    double mean = 0;
    double covariance = 0;
    double variance = 0;
    for (double place = -middle; const KLineRecord& bar : bars) {
        mean += bar.close / double(bars.size());
        covariance += place * bar.close;
        variance += place * place;
        ++place;
    }
    const double slope = covariance / variance;
    // The end stands one step past the last bar (a + n b), as stored drawings have it.
    const double start = mean - slope * middle;
    RegressionFit fit{start, start + slope * double(bars.size())};
    for (double fitted = fit.first; const KLineRecord& bar : bars) {
        fit.maxAbove = std::max(fit.maxAbove, bar.high - fitted);
        fit.maxBelow = std::max(fit.maxBelow, fitted - bar.low);
        fitted += slope;
    }
    return fit;
}

CRegressionLineTool::CRegressionLineTool(const LineToolSetup& setup) : CLineToolBase(setup)
{
    OnAnchorMoved();
}

void CRegressionLineTool::OnAnchorMoved()
{
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(&m_figure);
    if (!figure || !figure->GetIndicator()->IsMainChart() || figure->GetDataSet().records.empty())
        return;
    const std::span<const KLineRecord> records = figure->GetDataSet().records;
    const int first = std::clamp<int>(TruncateToInt(m_anchor.first.index), 0, records.size() - 1);
    const int last = std::clamp<int>(TruncateToInt(m_anchor.second.index), first, records.size() - 1);
    m_anchor.first.index = first;
    m_anchor.second.index = last;
    if (const std::optional<RegressionFit> fit = FitCloses(records.subspan(first, last - first + 1))) {
        m_anchor.first.value = fit->first;
        m_anchor.second.value = fit->last;
        m_maxAbove = fit->maxAbove;
        m_maxBelow = fit->maxBelow;
    }
}

DataRect CRegressionLineTool::Shifted(double by) const
{
    return {{m_anchor.first.index, m_anchor.first.value + by}, {m_anchor.second.index, m_anchor.second.value + by}};
}

DataRect CRegressionLineTool::GetStoredAnchor() const
{
    if (!HasBand())
        return m_anchor;
    return {{m_anchor.first.index, m_anchor.first.value + m_maxAbove},
            {m_anchor.second.index, m_anchor.second.value - m_maxBelow}};
}

CLineToolBase::Segments CRegressionLineTool::GetSegments() const
{
    Segments segments;
    AddSegment(segments, m_anchor, false);
    if (HasBand()) {
        AddSegment(segments, Shifted(m_maxAbove), GetKind() == LineToolKind::RegressionChannel);
        AddSegment(segments, Shifted(-m_maxBelow), GetKind() == LineToolKind::RegressionChannel);
    }
    return segments;
}

void CRegressionLineTool::Serialize(ArchiveWriter& out) const
{
    CLineToolBase::Serialize(out);
    WriteAnchor(out, m_anchor);
    if (HasBand()) {
        out.F64(m_maxAbove).F64(m_maxBelow);
        WriteAnchor(out, Shifted(m_maxAbove));
        WriteAnchor(out, Shifted(-m_maxBelow));
    }
}

void CRegressionLineTool::Deserialize(ArchiveReader& in)
{
    CLineToolBase::Deserialize(in);
    m_anchor = ReadAnchor(in);
    if (HasBand()) {
        m_maxAbove = in.F64();
        m_maxBelow = in.F64();
        in.Skip(2 * sizeof(DataRect)); // the two parallels, which follow from those
    }
}

} // namespace kav
