/*
 * Follows a sub-chart being dragged and works out where it would land. Each move stores a fresh
 * target and sets the cursor to match; the feedback and the final callback both read that stored
 * target, so they agree with the last move.
 */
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

// The order of the tests matters: the first and last regions are settled before the figure's own
// region is ruled out, so a figure can be dropped on its own region there but not in the middle.
DropTarget HitTestDropTarget(const FigureStack& stack, QPoint pos, int ownRegion)
{
    const int region = stack.RegionAt(pos);
    if (region < 0 || ownRegion < 0)
        return {};
    const Rect& rect = stack.Group(region)->GetRect();
    const bool top = pos.y() < rect.top + kEdgeHeight;
    // The top edge gives the place of this region to a figure from above it, else the place of the one above.
    const DropTarget insert{DropTarget::Kind::Insert, ownRegion < region ? region : region - 1};
    // Settled without `insert`, whose region would be -1 here.
    if (region == 0)
        return {top ? DropTarget::Kind::Insert : DropTarget::Kind::Stack, 0};
    if (region == stack.RegionCount() - 1) {
        // From region 1, the top edge of region 3 gives 3; from region 4 it gives 2.
        if (top)
            return insert;
        return {pos.y() >= rect.bottom - kEdgeHeight ? DropTarget::Kind::Insert : DropTarget::Kind::Stack, region};
    }
    if (region == ownRegion)
        return {};
    return top ? insert : DropTarget{DropTarget::Kind::Stack, region};
}

SubChartDrag::SubChartDrag(const FigureStack& stack, CQXView& view, std::int32_t figureId, Dropped dropped)
    : m_stack(stack), m_view(view), m_figureId(figureId), m_dropped(std::move(dropped))
{}

void SubChartDrag::Move(const MouseEvent& event)
{
    // The figure's region is looked up by id on each move, so a change in the stack during the
    // drag is taken into account.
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
    // Outside is reported as well, so the callback must handle a target whose region is -1.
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
