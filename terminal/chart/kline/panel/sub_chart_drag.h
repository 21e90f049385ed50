#pragma once

#include "chart/export.h"

#include "drawbase/objects/mouse_tracker.h"

#include <cstdint>
#include <functional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXView;
class FigureStack;

/// Where a dragged sub-chart would land.
struct DropTarget {
    enum class Kind { None, Stack, Insert, Outside };

    Kind kind = Kind::None;
    int region = -1;
};

/// The top edge of a region, and the bottom edge of the last one, mean a place of its own; the rest means stacking.
DropTarget HitTestDropTarget(const FigureStack& stack, QPoint pos, int ownRegion);

/// Drags a sub-chart to another region, or out of the view. Esc and the other button end it like a release.
class SubChartDrag : public MouseTracker {
public:
    using Dropped = std::function<void(const DropTarget&)>;

    /// The stack must live as long as the object that starts the drag.
    SubChartDrag(const FigureStack& stack, CQXView& view, std::int32_t figureId, Dropped dropped);

    void Move(const MouseEvent& event) override;
    bool Finish(const MouseEvent& event, End end) override;
    void DrawFeedback(CQXDC& dc) const override;

private:
    const FigureStack& m_stack;
    CQXView& m_view;
    std::int32_t m_figureId;
    Dropped m_dropped;
    DropTarget m_target;
};

} // namespace kav
KAV_CHART_END_EXPORTS
