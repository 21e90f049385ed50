/*
 * Moves a copy of a rectangle with the mouse, draws it as feedback and hands its final position to
 * a callback, through which alone the dragged object learns of the move.
 */
#include "drawbase/objects/mouse_tracker.h"

#include "drawbase/view/qx_dc.h"

namespace kav {

RectDragTracker::RectDragTracker(const Rect& rect, QPoint pressedAt, DragMode mode, const Rect& limit, Look look,
                                 Dropped dropped)
    : m_start(rect), m_current(rect), m_pressedAt(pressedAt), m_mode(mode),
      // A press just outside the limit must not make the object jump.
      m_limit(limit.United(Rect::At(pressedAt, {1, 1}))), m_look(look), m_dropped(std::move(dropped))
{}

void RectDragTracker::Move(const MouseEvent& event)
{
    const QPoint offset = event.pos - m_pressedAt;
    // Counted from the press and the starting rectangle, so a skipped move event leaves no error
    // behind.
    m_current = m_start.Translated(m_mode == DragMode::Vertical ? 0 : offset.x(),
                                   m_mode == DragMode::Horizontal ? 0 : offset.y());
}

bool RectDragTracker::Finish(const MouseEvent&, End)
{
    if (m_current != m_start)
        m_dropped(m_current);
    return true;
}

void RectDragTracker::DrawFeedback(CQXDC& dc) const
{
    Rect shown = m_current.Normalized();
    // A rectangle without width or height still shows, one pixel thick.
    shown.right = std::max(shown.right, shown.left + 1);
    shown.bottom = std::max(shown.bottom, shown.top + 1);
    if (m_look == Look::HalfTone)
        dc.DrawDragRect(shown);
    else
        dc.InvertRect(shown);
}

} // namespace kav
