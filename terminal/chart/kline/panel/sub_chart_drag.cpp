#include "chart/kline/panel/sub_chart_drag.h"

#include "chart/kline/panel/figure_stack.h"
#include "chart/objects/figure_group.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

namespace kav {
namespace {

constexpr int kEdgeHeight = 20;

} // namespace

DropTarget HitTestDropTarget(const FigureStack& stack, QPoint pos, int ownRegion)
{
    const int region = stack.RegionAt(pos);
    if (region < 0 || ownRegion < 0)
        return {};
    const Rect& rect = stack.Group(region)->GetRect();
    const bool last = region == stack.RegionCount() - 1;
    if (last && pos.y() >= rect.bottom - kEdgeHeight)
        return {DropTarget::Kind::Insert, region};
    if (region == ownRegion)
        return {};
    if (pos.y() < rect.top + kEdgeHeight)
        return {DropTarget::Kind::Insert, region == 0 || ownRegion < region ? region : region - 1};
    return {DropTarget::Kind::Stack, region};
}

SubChartDrag::SubChartDrag(const FigureStack& stack, CQXView& view, std::int32_t figureId, Dropped dropped)
    : m_stack(stack), m_view(view), m_figureId(figureId), m_dropped(std::move(dropped))
{}

void SubChartDrag::Move(const MouseEvent& event)
{
    m_target = m_view.GetPageRect().Contains(event.pos)
                   ? HitTestDropTarget(m_stack, event.pos, m_stack.RegionOf(m_stack.Find(m_figureId)))
                   : DropTarget{DropTarget::Kind::Outside};
    switch (m_target.kind) {
    case DropTarget::Kind::None: m_view.SetMouseCursor(Qt::ClosedHandCursor); break;
    case DropTarget::Kind::Stack: m_view.SetMouseCursor(Qt::DragCopyCursor); break;
    case DropTarget::Kind::Insert: m_view.SetMouseCursor(Qt::DragMoveCursor); break;
    case DropTarget::Kind::Outside: m_view.SetMouseCursor(Qt::ForbiddenCursor); break;
    }
}

bool SubChartDrag::Finish(const MouseEvent&, End)
{
    if (m_target.kind != DropTarget::Kind::None)
        m_dropped(m_target);
    return true;
}

void SubChartDrag::DrawFeedback(CQXDC& dc) const
{
    const CQXFigureGroup* group = m_stack.Group(m_target.region);
    if (!group)
        return;
    if (m_target.kind == DropTarget::Kind::Stack)
        dc.FrameRect(group->GetRect(), SchemeColor(ColorId::CursorLine));
    else
        dc.DrawFocusRect(group->GetRect().Deflated(1, 1));
}

} // namespace kav
