#include "chart/tools/ratio_tools.h"

#include "chart/tools/line_geometry.h"
#include "platform/archive.h"
#include "platform/numbers.h"

#include <cmath>

namespace kav {

namespace {

constexpr int kFirstRatioHandle = 3;

} // namespace

void CRatioTool::Serialize(ArchiveWriter& out) const
{
    CLineToolBase::Serialize(out);
    for (const double ratio : m_ratios)
        out.F64(ratio);
}

void CRatioTool::Deserialize(ArchiveReader& in)
{
    CLineToolBase::Deserialize(in);
    for (double& ratio : m_ratios)
        ratio = in.F64();
}

LineToolProperties CRatioTool::GetProperties() const
{
    LineToolProperties properties = CLineToolBase::GetProperties();
    properties.ratios = m_ratios;
    return properties;
}

void CRatioTool::SetProperties(const LineToolProperties& properties)
{
    CLineToolBase::SetProperties(properties);
    if (properties.ratios) {
        for (std::size_t at = 0; at < m_ratios.size(); ++at)
            m_ratios[at] = std::isfinite((*properties.ratios)[at]) ? std::max((*properties.ratios)[at], 0.0) : 0.0;
        SaveRatios(m_ratios);
    }
}

std::vector<double> CRatioTool::GetRatios() const
{
    std::vector<double> ratios;
    std::ranges::copy_if(m_ratios, std::back_inserter(ratios), [](double ratio) { return ratio > 0; });
    return ratios;
}

double CRatioTool::IndexAt(double ratio) const
{
    return std::lerp(m_anchor.first.index, m_anchor.second.index, ratio);
}

double CRatioTool::ValueAt(double ratio) const
{
    return std::lerp(m_anchor.first.value, m_anchor.second.value, ratio);
}

CLineToolBase::Segments CPeriodLineTool::GetSegments() const
{
    Segments segments;
    const auto add = [&](double ratio, const QString& label) {
        AddSegment(segments, {{IndexAt(ratio), m_figure.GetAxisMaximum()}, {IndexAt(ratio), m_figure.GetAxisMinimum()}},
                   true, label);
    };
    const bool fibonacci = GetKind() == LineToolKind::Fibonacci;
    add(0, {});
    add(1, fibonacci ? QString() : QString::number(TruncateToInt(std::abs(IndexAt(1) - IndexAt(0)))));
    // The two anchors stand for the table's first and last entry.
    const std::vector<double> ratios = GetRatios();
    // Lines 3 to 11 are labelled, the twelfth is not.
    constexpr std::size_t kLastLabelledRatio = 9;
    for (std::size_t at = 1; at + 1 < ratios.size(); ++at)
        add(ratios[at], fibonacci && at <= kLastLabelledRatio ? QString::number(ratios[at]) : QString());
    return segments;
}

void CPeriodLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (const std::optional<QPoint> point = GetHandlePoint(handle); point && GetKind() == LineToolKind::Fibonacci)
        pos.setX(point->x());
    CRatioTool::MoveHandleTo(handle, pos, view);
}

int CLevelLineTool::GetHandleCount() const
{
    return kFirstRatioHandle - 1 + (GetKind() == LineToolKind::GoldenSection ? 0 : int(m_ratios.size()));
}

std::optional<QPoint> CLevelLineTool::GetHandlePoint(int handle) const
{
    if (handle < kFirstRatioHandle || handle > GetHandleCount())
        return CRatioTool::GetHandlePoint(handle);
    const double ratio = m_ratios[handle - kFirstRatioHandle];
    return ratio > 0 && ratio < 1 ? std::optional(m_figure.IndexValueToPoint({IndexAt(ratio), ValueAt(ratio)}))
                                  : std::nullopt;
}

void CLevelLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (handle < kFirstRatioHandle || handle > GetHandleCount())
        return CRatioTool::MoveHandleTo(handle, pos, view);
    if (const Rect span = m_rect.Normalized(); pos.y() > span.top && pos.y() < span.bottom)
        m_ratios[handle - kFirstRatioHandle] = double(pos.y() - m_rect.top) / m_rect.Height();
}

CLineToolBase::Segments CLevelLineTool::GetSegments() const
{
    Segments segments;
    const double end = IndexAt(1) == IndexAt(0) ? IndexAt(0) + 1 : IndexAt(1);
    const auto add = [&](double ratio, const QString& label) {
        AddSegment(segments, {{IndexAt(0), ValueAt(ratio)}, {end, ValueAt(ratio)}}, true, label);
    };
    add(0, {});
    add(1, {});
    for (const double ratio : GetRatios())
        add(ratio, GetKind() == LineToolKind::GoldenSection ? QString::number(ratio, 'f', 3)
                                                            : QString::number(ratio * 100, 'f', 2) + '%');
    return segments;
}

CLineToolBase::Segments CSpeedLineTool::GetSegments() const
{
    Segments segments = CRatioTool::GetSegments();
    for (const double ratio : GetRatios())
        AddSegment(segments, {m_anchor.first, {IndexAt(1), ValueAt(ratio)}}, true);
    return segments;
}

CLineToolBase::Segments CGannBoxTool::GetSegments() const
{
    Segments segments;
    const auto addCross = [&](double ratio) {
        AddSegment(segments, {{IndexAt(0), ValueAt(ratio)}, {IndexAt(1), ValueAt(ratio)}}, false);
        AddSegment(segments, {{IndexAt(ratio), ValueAt(0)}, {IndexAt(ratio), ValueAt(1)}}, false);
    };
    addCross(0);
    addCross(1);
    for (const double ratio : GetRatios()) {
        addCross(ratio);
        AddSegment(segments, {m_anchor.first, {IndexAt(1), ValueAt(ratio)}}, true);
        AddSegment(segments, {m_anchor.first, {IndexAt(ratio), ValueAt(1)}}, true);
    }
    AddSegment(segments, m_anchor, false);
    return segments;
}

QPointF CParallelLineTool::Normal() const
{
    const double length = std::hypot(m_rect.Width(), m_rect.Height());
    return length > 0 ? QPointF(-m_rect.Height(), m_rect.Width()) / length : QPointF(0, 1);
}

std::optional<QPoint> CParallelLineTool::GetHandlePoint(int handle) const
{
    return handle == kFirstRatioHandle ? m_rect.TopLeft() + (Normal() * m_offset).toPoint()
                                       : CRatioTool::GetHandlePoint(handle);
}

void CParallelLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (handle == kFirstRatioHandle)
        m_offset = RoundToInt(QPointF::dotProduct(pos - m_rect.TopLeft(), Normal()));
    else
        CRatioTool::MoveHandleTo(handle, pos, view);
}

CLineToolBase::Segments CParallelLineTool::GetSegments() const
{
    Segments segments = CRatioTool::GetSegments();
    std::vector<double> ratios = GetRatios();
    ratios.push_back(1);
    for (const double ratio : ratios) {
        const QLine line =
            QLine(m_rect.TopLeft(), m_rect.BottomRight()).translated((Normal() * m_offset * ratio).toPoint());
        if (const std::optional<QLine> visible = ClipLine(line, m_figure.GetFigurePlotRect(), true, true))
            segments.push_back({*visible});
    }
    return segments;
}

void CParallelLineTool::Serialize(ArchiveWriter& out) const
{
    CRatioTool::Serialize(out);
    out.I32(m_offset);
}

void CParallelLineTool::Deserialize(ArchiveReader& in)
{
    CRatioTool::Deserialize(in);
    m_offset = in.I32();
}

} // namespace kav
