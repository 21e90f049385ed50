#pragma once

#include "chart/export.h"

#include "chart/tools/line_tool_base.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// A family of lines that is derived from the two anchors and a table of ratios.
class CRatioTool : public CLineToolBase {
public:
    CRatioTool(const LineToolSetup& setup, const Ratios& defaults)
        : CLineToolBase(setup), m_ratios(LoadRatios(defaults))
    {}

    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    LineToolProperties GetProperties() const override;
    void SetProperties(const LineToolProperties& properties) override;

protected:
    std::vector<double> GetRatios() const;
    /// At that share of the way from the first anchor to the second.
    double IndexAt(double ratio) const;
    double ValueAt(double ratio) const;

    Ratios m_ratios;
};

/// Vertical lines at multiples of the anchors' distance: the period lines and the Fibonacci lines.
class CPeriodLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    Segments GetSegments() const override;
};

/// Labelled horizontal lines: the golden section, and the percentage and band lines, whose ratios can be dragged.
class CLevelLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    int GetHandleCount() const override;
    std::optional<QPoint> GetHandlePoint(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    Segments GetSegments() const override;
};

class CSpeedLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

protected:
    Segments GetSegments() const override;
};

class CGannBoxTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

protected:
    Segments GetSegments() const override;
};

/// The third handle sets the distance of the first parallel; the ratios are multiples of it.
class CParallelLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    int GetHandleCount() const override { return 3; }
    std::optional<QPoint> GetHandlePoint(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    Segments GetSegments() const override;

private:
    QPointF Normal() const;

    int m_offset = 20;
};

} // namespace kav
KAV_CHART_END_EXPORTS
