#pragma once

#include "chart/export.h"

#include "chart/tools/line_tool_base.h"

#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct KLineRecord;

struct RegressionFit {
    double first = 0;    ///< a: the line's value at the first bar
    double slope = 0;    ///< b: its rise per bar
    double last = 0;     ///< a + n b, one bar after the last
    double maxAbove = 0; ///< how far the highs rise above it
    double maxBelow = 0; ///< and the lows fall below it
};

/// The least-squares line through the closes of the bars `first` to `last`. The count n takes in every bar of that
/// range, also those beyond the end of `bars`; the sums only those that exist. Nothing for an empty range or when the
/// bars fix no line.
std::optional<RegressionFit> FitCloses(std::span<const KLineRecord> bars, int first, int last);

/// The line fitted to the closes of the bars between the anchors. Dragging an anchor fits it again; a loaded
/// drawing keeps the line that was stored.
class CRegressionLineTool : public CLineToolBase {
public:
    explicit CRegressionLineTool(const LineToolSetup& setup);

    std::optional<QPoint> GetHandlePoint(int handle) const override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    const DataRect& GetLineAnchor() const { return m_lineAnchor; }

protected:
    Segments GetSegments() const override;
    /// The hit test looks at the handles and the first two lines only.
    bool IsOnShape(QPoint) const override { return false; }
    void OnAnchorMoved() final;
    /// Fits the line to the bars and puts the anchors' values on it. Without bars the anchors stay as dragged.
    virtual std::optional<RegressionFit> Recalculate();
    /// The bar range of the anchors; nothing, with the second anchor put back on the first, for an empty one.
    std::optional<std::pair<int, int>> GetBarRange();
    std::span<const KLineRecord> GetBars() const;
    /// Puts the anchors' values on the line fitted to their bars.
    std::optional<RegressionFit> Fit();

    DataRect m_lineAnchor;
};

/// The fitted line, and its parallels through the highest high above it and the lowest low below it.
class CRegressionBandTool : public CRegressionLineTool {
public:
    using CRegressionLineTool::CRegressionLineTool;

    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    Segments GetSegments() const override;
    /// Also the parallels; the drawing's own anchor then spans the band from the upper line's start to the lower
    /// line's end.
    std::optional<RegressionFit> Recalculate() override;
    /// Whether the outer lines run on by the style bits.
    virtual bool HasOpenLines() const { return false; }

    double m_dMaxAbove = 0;
    double m_dMaxBelow = 0;
    DataRect m_upperAnchor;
    DataRect m_lowerAnchor;
};

/// A band whose outer lines run on to the right.
class CRegressionChannelTool : public CRegressionBandTool {
public:
    using CRegressionBandTool::CRegressionBandTool;

protected:
    bool HasOpenLines() const override { return true; }
};

} // namespace kav
KAV_CHART_END_EXPORTS
