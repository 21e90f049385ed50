#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/qx_base.h"

#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class CQXView;

/// Routes the mouse of one view. While a MouseTracker runs it gets everything. Otherwise:
///
/// - A left press selects the topmost object under it and asks its HitTestHandle; then the current
///   panel gets OnLButtonDown. A press on nothing starts a rubber band that selects.
/// - While the button is held, the handle that was hit follows the mouse (MoveHandleTo), or
///   movable objects do.
/// - A hovering mouse selects what it is over if nothing is selected, is offered to the panel's
///   HitTestMouseMove, and moves the handle of a selected object with ObjectStyle::FollowsMouse.
/// - Every move that is not claimed ends in the panel's OnMouseMove and OnMouseMoveTrack.
/// - A double click goes to the panel and, if unused, to OnDragHook of the selected object.
class ChartMouse {
public:
    explicit ChartMouse(CQXView& view) : m_view(view) {}

    // Each answers whether the event was used.
    bool Press(const MouseEvent& event);
    bool Release(const MouseEvent& event);
    bool DoubleClick(const MouseEvent& event);
    void Move(const MouseEvent& event);
    bool Wheel(const WheelEvent& event);
    /// True when a drag is running, which then has taken the key.
    bool Key(const KeyEvent& event);
    /// Forgets a drag whose release will never come.
    void Cancel();

    void DrawFeedback(CQXDC& dc) const;

private:
    CQXBase* ObjectAt(QPoint pos) const;
    CQXBase* SingleSelection() const;
    void Select(CQXBase* object, bool add);
    bool PressLeft(const MouseEvent& event);
    bool ReleaseLeft(const MouseEvent& event);
    void DragSelection(const MouseEvent& event, QPoint offset);
    void Hover(const MouseEvent& event);
    void MoveHandle(CQXBase& object, QPoint pos);
    bool FinishTracker(const MouseEvent& event, MouseTracker::End end);

    CQXView& m_view;
    MouseEvent m_last;
    int m_handle = 0;
    bool m_dragging = false;
    std::optional<Rect> m_band;
    /// Buttons that were down when a drag ended early; their release belongs to that drag.
    Qt::MouseButtons m_spent;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
