/*
 * Draws the tools whose lines follow from two anchors and a table of ratios: period lines, levels,
 * fans, the Gann box and parallels. The base class keeps the table, stores it and turns a ratio
 * into a bar index or a value between the anchors. Each derived class builds its segments from
 * these on request, and numbers its handles so that 1 and 2 are the anchors and higher ones lead
 * to table slots or to nothing. A ratio of zero marks an unused slot throughout. Dragging changes
 * the anchors, a slot or the pixel offset, and the next request for segments picks that up.
 */
#include "chart/tools/ratio_tools.h"

#include "chart/tools/line_geometry.h"
#include "platform/archive.h"
#include "platform/numbers.h"

#include <cmath>

namespace kav {

namespace {

// In the parallel tool this handle carries the pixel offset, so the table's slots begin one later,
// at handle 4.
constexpr int kFirstRatioHandle = 3;

} // namespace

void CRatioTool::Serialize(ArchiveWriter& out) const
{
    // The base part goes first, then each slot, zeros included, without a count. The table's size
    // is therefore part of the stored format, and Deserialize has to read in the same order.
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
        // NaN, infinities and negative numbers become 0, which switches the slot off. Without this
        // they would reach the interpolation and the handle arithmetic.
        for (std::size_t at = 0; at < m_ratios.size(); ++at)
            m_ratios[at] = std::isfinite((*properties.ratios)[at]) ? std::max((*properties.ratios)[at], 0.0) : 0.0;
        SaveRatios(m_ratios);
    }
}

std::vector<double> CRatioTool::GetRatios() const
{
    std::vector<double> ratios;
    // Zeros are left out and the order is kept, so a position in the result equals a table slot
    // only while no zero stands before it.
    std::ranges::copy_if(m_ratios, std::back_inserter(ratios), [](double ratio) { return ratio > 0; });
    return ratios;
}

double CRatioTool::IndexAt(double ratio) const
{
    // Ratios above 1 run on past the second anchor: with anchors at bars 10 and 20, 1.618 gives
    // 26.18. The result may fall between bars.
    return std::lerp(m_anchor.first.index, m_anchor.second.index, ratio);
}

double CRatioTool::ValueAt(double ratio) const
{
    return std::lerp(m_anchor.first.value, m_anchor.second.value, ratio);
}

int CPeriodLineTool::GetHandleCount() const
{
    // One handle for each line that GetSegments draws.
    return int(GetRatios().size());
}

QString CPeriodLineTool::GetLineLabel(int index, double) const
{
    // Only the second line is labelled, with the period in whole bars: anchors at 10 and 17.8 give
    // 7. The absolute value covers a second anchor left of the first.
    return index == 2 ? QString::number(TruncateToInt(std::abs(IndexAt(1) - IndexAt(0)))) : QString();
}

CLineToolBase::Segments CPeriodLineTool::GetSegments() const
{
    Segments segments;
    const auto add = [&](int index, double ratio) {
        AddSegment(segments, {{IndexAt(ratio), m_figure.GetAxisMaximum()}, {IndexAt(ratio), m_figure.GetAxisMinimum()}},
                   true, GetLineLabel(index, ratio));
    };
    // Lines 1 and 2 stand at the anchors; line i from 3 on at the (i - 2)-th ratio, so the first ratio places none.
    const std::vector<double> ratios = GetRatios();
    // With the ratios 1 to 12 the lines stand at 0, 1, 2 and so on up to 11 periods from the first
    // anchor.
    for (int index = 1; index <= std::ssize(ratios); ++index)
        add(index, index == 1 ? 0 : index == 2 ? 1 : ratios[index - 2]);
    return segments;
}

QString CFibonacciTool::GetLineLabel(int index, double ratio) const
{
    constexpr int kFirstLabelled = 3;
    constexpr int kLastLabelled = 11;
    return index >= kFirstLabelled && index <= kLastLabelled ? QString::number(TruncateToInt(ratio)) : QString();
}

void CFibonacciTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    // Putting back the handle's own x leaves only the vertical part of the drag. A handle without
    // a point passes the position on as it came.
    if (const std::optional<QPoint> point = GetHandlePoint(handle))
        pos.setX(point->x());
    CPeriodLineTool::MoveHandleTo(handle, pos, view);
}

std::optional<int> CLevelLineTool::RatioOfHandle(int handle) const
{
    // Handles count table slots here, not positive ratios: with a first handle of 4, handle 6 is
    // slot 2.
    const int ratio = handle - FirstRatioHandle();
    if (ratio < 0 || ratio >= std::ssize(m_ratios) || m_ratios[ratio] <= 0)
        return std::nullopt;
    return ratio;
}

std::optional<QPoint> CLevelLineTool::GetHandlePoint(int handle) const
{
    if (handle == 1 || handle == 2)
        return CRatioTool::GetHandlePoint(handle);
    // Where the ratio's line crosses the line between the anchors, if it does between them.
    const std::optional<int> ratio = RatioOfHandle(handle);
    // From 1 on, the level lies at or past the second anchor, so a line at 1.618 is drawn but has
    // no handle.
    if (!ratio || m_ratios[*ratio] >= 1)
        return std::nullopt;
    return m_figure.IndexValueToPoint({IndexAt(m_ratios[*ratio]), ValueAt(m_ratios[*ratio])});
}

void CLevelLineTool::Draw(CQXDC& dc, CQXView* view)
{
    // The shift is written to the anchor itself and stays after the drawing.
    if (m_anchor.first.index == m_anchor.second.index)
        m_anchor.second.index += 1;
    CRatioTool::Draw(dc, view);
}

CLineToolBase::Segments CLevelLineTool::GetSegments() const
{
    Segments segments;
    // This method is const and cannot move the anchor as Draw does, so it takes a local end one
    // bar on. A level needs two different points to have a direction in which to run on.
    const double end = IndexAt(1) == IndexAt(0) ? IndexAt(0) + 1 : IndexAt(1);
    const auto add = [&](double ratio, const QString& label) {
        AddSegment(segments, {{IndexAt(0), ValueAt(ratio)}, {end, ValueAt(ratio)}}, true, label);
    };
    add(0, {});
    add(1, {});
    for (const double ratio : GetRatios())
        add(ratio, GetLabel(ratio));
    return segments;
}

int CGoldenLineTool::GetHandleCount() const
{
    // Six default ratios make eight handles; the last two, at 1.618 and 2.618, have no point on
    // the chart.
    return 2 + int(GetRatios().size());
}

std::optional<QCursor> CGoldenLineTool::GetHandleCursor(int handle) const
{
    if (handle == 1 || handle == 2)
        return CRatioTool::GetHandleCursor(handle);
    return QCursor(handle == 3 ? Qt::ArrowCursor : Qt::SizeAllCursor);
}

void CGoldenLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    // A ratio handle is swapped for the whole tool before the base sees it, so the table never
    // changes by dragging.
    CRatioTool::MoveHandleTo(handle == 1 || handle == 2 ? handle : kWholeTool, pos, view);
}

QString CGoldenLineTool::GetLabel(double ratio) const
{
    return QString::asprintf("%.3f", ratio);
}

int CPercentLineTool::GetHandleCount() const
{
    // Ratio handles start at 4 here, so handle 3 belongs to no slot: nine ratios make twelve
    // handles.
    return 3 + int(GetRatios().size());
}

std::optional<QCursor> CPercentLineTool::GetHandleCursor(int handle) const
{
    if (handle < 0 || handle == 1 || handle == 2)
        return CRatioTool::GetHandleCursor(handle);
    if (handle == 3)
        return QCursor(Qt::ArrowCursor);
    return RatioOfHandle(handle) ? std::optional(QCursor(Qt::SizeVerCursor)) : std::nullopt;
}

void CPercentLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    const std::optional<int> ratio = RatioOfHandle(handle);
    if (handle < 0 || handle == 1 || handle == 2 || !ratio)
        return CRatioTool::MoveHandleTo(handle, pos, view);
    const int y1 = m_figure.IndexValueToPoint(m_anchor.first).y();
    const int y2 = m_figure.IndexValueToPoint(m_anchor.second).y();
    // The pointer must stay strictly between the anchors. That keeps the ratio above 0 and below
    // 1, so the line keeps its slot and its handle, and the division below never meets equal
    // heights.
    if (y1 == y2 || pos.y() <= std::min(y1, y2) || pos.y() >= std::max(y1, y2))
        return;
    // With the anchors at y 300 and 100, a pointer at 150 gives 150 / 200 = 0.75. Only this
    // drawing's table changes; SaveRatios is not called.
    m_ratios[*ratio] = double(y1 - pos.y()) / (y1 - y2);
    m_figure.Invalidate(view);
}

QString CPercentLineTool::GetLabel(double ratio) const
{
    return QString::asprintf("%.2f%%", ratio * 100);
}

int CFanTool::GetHandleCount() const
{
    // This is the line count of the Gann box: four sides, 2 m grid lines, 2 m fan lines and the
    // diagonal. Four ratios give 21.
    return 4 * int(GetRatios().size()) + 5;
}

std::optional<QCursor> CFanTool::GetHandleCursor(int handle) const
{
    return handle < 0 || handle == 1 || handle == 2 ? CRatioTool::GetHandleCursor(handle) : std::nullopt;
}

CLineToolBase::Segments CSpeedLineTool::GetSegments() const
{
    Segments segments;
    // Each ray aims at the second anchor's bar, part of the way up: for values 10 and 20, the
    // ratios 0.5 and 0.75 aim at 15 and 17.5.
    for (const double ratio : GetRatios())
        AddSegment(segments, {m_anchor.first, {IndexAt(1), ValueAt(ratio)}}, true);
    AddSegment(segments, m_anchor, true);
    return segments;
}

std::optional<QCursor> CGannBoxTool::GetHandleCursor(int handle) const
{
    return handle < 0 || handle == 1 || handle == 2 ? CFanTool::GetHandleCursor(handle) : QCursor(Qt::ArrowCursor);
}

void CGannBoxTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (m_figure.GetFigurePlotRect().Contains(pos))
        CFanTool::MoveHandleTo(handle, pos, view);
}

CLineToolBase::Segments CGannBoxTool::GetSegments() const
{
    Segments segments;
    const std::vector<double> ratios = GetRatios();
    const auto horizontal = [&](double ratio) {
        AddSegment(segments, {{IndexAt(0), ValueAt(ratio)}, {IndexAt(1), ValueAt(ratio)}}, false);
    };
    const auto vertical = [&](double ratio) {
        AddSegment(segments, {{IndexAt(ratio), ValueAt(0)}, {IndexAt(ratio), ValueAt(1)}}, false);
    };
    // The box, the grid of the ratios, the two fans and the diagonal, in that order.
    horizontal(0);
    vertical(1);
    horizontal(1);
    vertical(0);
    std::ranges::for_each(ratios, horizontal);
    std::ranges::for_each(ratios, vertical);
    // The first fan ends on the side at the second anchor's bar, the next one on the side at its
    // value. Both may run on by the style bits, while box, grid and diagonal stop at their ends.
    for (const double ratio : ratios)
        AddSegment(segments, {m_anchor.first, {IndexAt(1), ValueAt(ratio)}}, true);
    for (const double ratio : ratios)
        AddSegment(segments, {m_anchor.first, {IndexAt(ratio), ValueAt(1)}}, true);
    AddSegment(segments, m_anchor, false);
    return segments;
}

int CParallelLineTool::GetHandleCount() const
{
    return 3 + int(GetRatios().size());
}

std::optional<QPoint> CParallelLineTool::GetHandlePoint(int handle) const
{
    if (handle == 1 || handle == 2)
        return CRatioTool::GetHandlePoint(handle);
    const int ratio = handle - 4;
    if (handle != kFirstRatioHandle && (ratio < 0 || ratio >= std::ssize(m_ratios) || m_ratios[ratio] <= 0))
        return std::nullopt;
    const int distance = handle == kFirstRatioHandle ? m_nOffset : TruncateToInt(m_nOffset * m_ratios[ratio]);
    const QPoint first = m_rect.TopLeft();
    const QPoint point = MainLine().Perpendicular(first).PointAtDistance(distance, first);
    return m_figure.GetFigurePlotRect().Contains(point) ? std::optional(point) : std::nullopt;
}

void CParallelLineTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (!m_figure.GetFigurePlotRect().Contains(pos))
        return;
    const int ratio = handle - 4;
    if (handle == kFirstRatioHandle) {
        // Each further parallel moves along, since its distance is worked out from this offset.
        m_nOffset = MainLine().Distance(pos);
    } else if (ratio >= 0 && ratio < std::ssize(m_ratios)) {
        // A pointer 50 pixels from the main line with an offset of 20 stores 2.5. An offset of 0
        // would divide by zero, so the ratio then stays.
        if (m_ratios[ratio] > 0 && m_nOffset != 0)
            m_ratios[ratio] = double(MainLine().Distance(pos)) / m_nOffset;
    } else {
        return CRatioTool::MoveHandleTo(handle, pos, view);
    }
    m_figure.Invalidate(view);
}

CLineToolBase::Segments CParallelLineTool::GetSegments() const
{
    Segments segments;
    AddSegment(segments, m_anchor, true);
    AddSegment(segments, m_anchor, true);
    const CLine2D main = MainLine();
    for (int handle = kFirstRatioHandle; handle <= GetHandleCount(); ++handle) {
        const std::optional<QPoint> point = GetHandlePoint(handle);
        if (!point)
            continue;
        const CLine2D parallel(*point, main.Slope());
        // A parallel is drawn right across the plot, which takes two crossings with its edge. One
        // whose handle point lies outside the plot was passed over above.
        if (const std::vector<QPoint> crossings = parallel.ClipToRect(m_figure.GetFigurePlotRect());
            crossings.size() == 2)
            segments.push_back({QLine(crossings[0], crossings[1])});
    }
    return segments;
}

void CParallelLineTool::Serialize(ArchiveWriter& out) const
{
    CRatioTool::Serialize(out);
    out.I32(m_nOffset);
}

void CParallelLineTool::Deserialize(ArchiveReader& in)
{
    CRatioTool::Deserialize(in);
    m_nOffset = in.I32();
}

} // namespace kav
