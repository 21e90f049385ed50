#pragma once

#include "chart/export.h"

#include "chart/tools/line_tool_base.h"

#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct KLineRecord;

struct RegressionFit {
    double first = 0;    ///< the line's value at the first bar
    double last = 0;     ///< and one bar after the last
    double maxAbove = 0; ///< how far the highs rise above it
    double maxBelow = 0;
};

/// The least-squares line through the closes; nothing for fewer than two bars.
std::optional<RegressionFit> FitCloses(std::span<const KLineRecord> bars);

/// The line fitted to the bars between the anchors. The band adds the parallels through the farthest high and low,
/// and the channel lets those run on.
class CRegressionLineTool : public CLineToolBase {
public:
    explicit CRegressionLineTool(const LineToolSetup& setup);

    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    Segments GetSegments() const override;
    void OnAnchorMoved() final;
    /// A band's spans it, from the upper line's start to the lower line's end.
    DataRect GetStoredAnchor() const override;

private:
    bool HasBand() const { return GetKind() != LineToolKind::Regression; }
    DataRect Shifted(double by) const;

    double m_maxAbove = 0;
    double m_maxBelow = 0;
};

} // namespace kav
KAV_CHART_END_EXPORTS
