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

/// Vertical lines at multiples of the anchors' distance: a handle on each of the first two, and one for each further
/// positive ratio, which cannot be grabbed.
class CPeriodLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    int GetHandleCount() const override;

protected:
    Segments GetSegments() const override;
    /// The text at the foot of the index-th line, from 1.
    virtual QString GetLineLabel(int index, double ratio) const;
};

/// Period lines at Fibonacci multiples. Its handles move only up and down, so the period stays.
class CFibonacciTool : public CPeriodLineTool {
public:
    using CPeriodLineTool::CPeriodLineTool;

    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    QString GetLineLabel(int index, double ratio) const override;
};

/// Labelled horizontal lines at the anchors and at each ratio of the way between them.
class CLevelLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    std::optional<QPoint> GetHandlePoint(int handle) const override;
    /// On anchors at one bar, the second moves a bar to the right first.
    void Draw(CQXDC& dc, CQXView* view) override;

protected:
    Segments GetSegments() const override;
    virtual QString GetLabel(double ratio) const = 0;
    /// The handle of the table's first ratio.
    virtual int FirstRatioHandle() const = 0;
    /// The ratio that a handle stands for, when that ratio is positive.
    std::optional<int> RatioOfHandle(int handle) const;
};

/// The golden section. Its ratio handles only carry the whole drawing.
class CGoldenLineTool : public CLevelLineTool {
public:
    using CLevelLineTool::CLevelLineTool;

    int GetHandleCount() const override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    QString GetLabel(double ratio) const override;
    int FirstRatioHandle() const override { return 3; }
};

/// Percentage lines, whose ratios are dragged up and down by their handles.
class CPercentLineTool : public CLevelLineTool {
public:
    using CLevelLineTool::CLevelLineTool;

    int GetHandleCount() const override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    QString GetLabel(double ratio) const override;
    int FirstRatioHandle() const override { return 4; }
};

/// Band lines: percentage lines with a table of their own.
class CBandLineTool : public CPercentLineTool {
public:
    using CPercentLineTool::CPercentLineTool;
};

/// The fan of the speed-resistance lines and the Gann box number their lines alike: 4 m + 5 of them, m the positive
/// ratios; only the anchors have handles that show.
class CFanTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    int GetHandleCount() const override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
};

class CSpeedLineTool : public CFanTool {
public:
    using CFanTool::CFanTool;

protected:
    Segments GetSegments() const override;
};

class CGannBoxTool : public CFanTool {
public:
    using CFanTool::CFanTool;

    std::optional<QCursor> GetHandleCursor(int handle) const override;
    /// Only while the mouse is over the plot.
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    Segments GetSegments() const override;
};

/// The third handle sets the distance of the first parallel; the ratios are multiples of it.
class CParallelLineTool : public CRatioTool {
public:
    using CRatioTool::CRatioTool;

    int GetHandleCount() const override;
    std::optional<QPoint> GetHandlePoint(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    Segments GetSegments() const override;

private:
    CLine2D MainLine() const { return CLine2D(m_rect.TopLeft(), m_rect.BottomRight()); }

    int m_nOffset = 20; ///< pixels from the main line to the first parallel
};

} // namespace kav
KAV_CHART_END_EXPORTS
