/*
 * Turns the typed mouse events of one view into selection changes, handle drags, a rubber band and
 * calls to the current panel. A running tracker is asked first in every path; without one,
 * PressLeft records what was hit in m_handle, m_dragging and m_band, Move acts on those fields,
 * and ReleaseLeft closes them. Handlers that run in between can start or end a tracker or destroy
 * an object, so that state is read again after such calls. Buttons still held when a drag ends
 * early are kept in m_spent, and Release swallows their releases.
 */
#include "drawbase/view/chart_mouse.h"

#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <utility>

namespace kav {
namespace {

// Works on its own copy, so m_last keeps the unclamped position while the tracker sees the clamped
// one.
MouseEvent WithinLimit(MouseEvent event, const MouseTracker& tracker)
{
    if (const std::optional<Rect> limit = tracker.Limit())
        event.pos = limit->Clamp(event.pos);
    return event;
}

} // namespace

CQXBase* ChartMouse::ObjectAt(QPoint pos) const
{
    // Searched from the end, because objects later in the list are painted over earlier ones. The
    // point is tested as a rectangle of 1 by 1.
    const std::vector<CQXBase*> objects = m_view.GetDrawList().Objects();
    const auto found = std::find_if(objects.rbegin(), objects.rend(), [pos](const CQXBase* object) {
        return object->IsVisible() && object->IntersectsRect(Rect::At(pos, {1, 1}));
    });
    return found == objects.rend() ? nullptr : *found;
}

// Null both for no selection and for several objects, which is why a handle can be dragged only
// while exactly one object is selected.
CQXBase* ChartMouse::SingleSelection() const
{
    const std::vector<CQXBase*> selected = m_view.GetSelection().Objects();
    return selected.size() == 1 ? selected.front() : nullptr;
}

void ChartMouse::Select(CQXBase* object, bool add)
{
    // Holds even without add: a plain press on one of several selected objects keeps the group, so
    // that it can be dragged together.
    if (m_view.IsSelected(object))
        return;
    if (!add)
        m_view.GetSelection().Clear();
    // Null adds nothing, so a press on empty ground clears the selection, and with Ctrl it leaves
    // the selection as it was.
    if (object)
        m_view.GetSelection().AddLast(*object);
    m_view.InvalidateOverlay();
}

// Needs a running tracker, since the pointer is used unchecked; callers test for one first. The
// local shared_ptr keeps the tracker alive after CancelTracking has taken it from the view, so
// that Finish can still be called.
bool ChartMouse::FinishTracker(const MouseEvent& event, MouseTracker::End end)
{
    const std::shared_ptr<MouseTracker> tracker = m_view.GetTracker();
    m_view.CancelTracking();
    m_dragging = false;
    // Remembers what is still held. If a right press ends a left drag, both buttons are down here,
    // and both later releases are swallowed by Release. After a normal release the released button
    // is no longer among them.
    m_spent = event.buttons;
    return tracker->Finish(WithinLimit(event, *tracker), end);
}

bool ChartMouse::Press(const MouseEvent& event)
{
    m_last = event;
    // A new press starts a new pair of press and release, so an old mark on this button must not
    // swallow the coming release.
    m_spent.setFlag(event.button, false);
    if (const std::shared_ptr<MouseTracker> tracker = m_view.GetTracker()) {
        // The tracker may have ended itself inside Press, and FinishTracker would then find none;
        // hence the second check.
        if (tracker->Press(WithinLimit(event, *tracker)) && m_view.IsTracking())
            FinishTracker(event, MouseTracker::End::OtherButton);
        return true;
    }
    if (event.button == Qt::LeftButton)
        return PressLeft(event);
    CQXBase* panel = m_view.GetCurrentPanel();
    return event.button == Qt::RightButton && panel && panel->OnRButtonDown(event, &m_view);
}

bool ChartMouse::PressLeft(const MouseEvent& event)
{
    const bool toolChosen = m_view.GetDrawTool() != DrawTool::None;
    CQXBase* object = ObjectAt(event.pos);
    m_dragging = true;
    m_handle = 0;
    if (object) {
        Select(object, event.Ctrl());
        // The hit test runs after the selection has changed and may act on the press, not only
        // measure it.
        m_handle = object->HitTestHandle(event.pos, &m_view, HitMode::Press);
    } else if (!toolChosen) {
        Select(nullptr, event.Ctrl());
        // The band starts as a single point, and only where no object was hit and no tool is
        // chosen. With a tool, a press on empty ground leaves the selection alone.
        m_band = Rect::Between(event.pos, event.pos);
    }
    if (m_handle == kLineToolHandle) {
        m_view.AddViewStyle(ViewStyle::LineToolHit);
        return true;
    }
    // Press comes here only when no tracker runs, so one found now was started by the steps above,
    // and the panel must not get the same press.
    if (toolChosen || m_view.IsTracking())
        return true;

    CQXBase* panel = m_view.GetCurrentPanel();
    const bool used = panel && panel->OnLButtonDown(event, &m_view);
    // A press the panel uses belongs to the panel, so the same drag must not pull a selection band
    // as well.
    if (used)
        m_band.reset();
    return used || m_handle != 0;
}

bool ChartMouse::Release(const MouseEvent& event)
{
    m_last = event;
    // This release belongs to a drag that has already ended. It counts as used, so a right button
    // let go after such a drag opens no context menu.
    if (m_spent.testFlag(event.button)) {
        m_spent.setFlag(event.button, false);
        return true;
    }
    if (m_view.IsTracking()) {
        // The tool is put down before Finish runs, so Finish already sees none chosen. If Finish
        // answers false, the release goes on below as an ordinary one.
        if (event.button == Qt::LeftButton)
            m_view.SetDrawTool(DrawTool::None);
        if (FinishTracker(event, MouseTracker::End::Released))
            return true;
    }
    if (event.button == Qt::LeftButton)
        return ReleaseLeft(event);
    CQXBase* panel = m_view.GetCurrentPanel();
    return event.button == Qt::RightButton && panel && panel->OnRButtonUp(event, &m_view);
}

bool ChartMouse::ReleaseLeft(const MouseEvent& event)
{
    m_dragging = false;
    m_view.SetDrawTool(DrawTool::None);
    // The band is taken out of the field before the objects are visited. Hits are added to the
    // selection, because PressLeft has already cleared it where Ctrl was not held.
    if (const std::optional<Rect> band = std::exchange(m_band, std::nullopt)) {
        m_view.GetDrawList().ForEach([&](CQXBase& object) {
            if (object.IntersectsRect(band->Normalized()))
                Select(&object, true);
        });
        m_view.InvalidateOverlay();
    }
    if (m_handle == kLineToolHandle) {
        m_handle = 0;
        m_view.RemoveViewStyle(ViewStyle::LineToolHit | ViewStyle::HideRatioLabels);
        // The selected objects were drawn under the two view styles just removed and have to be
        // drawn again without them. The panel does not hear of this release.
        m_view.GetSelection().ForEach([this](CQXBase& object) { object.Invalidate(&m_view); });
        return true;
    }
    CQXBase* panel = m_view.GetCurrentPanel();
    return panel && panel->OnLButtonUp(event, &m_view);
}

bool ChartMouse::DoubleClick(const MouseEvent& event)
{
    // During tracking, or with another button, the second click is just one more press.
    if (event.button != Qt::LeftButton || m_view.IsTracking())
        return Press(event);
    // Held in a QPointer, because the panel's double click handler may delete the object; it may
    // also deselect it, so both are checked before OnDragHook.
    const QPointer<CQXBase> object = SingleSelection();
    const int handle = object ? object->HitTestHandle(event.pos, &m_view, HitMode::Hover) : 0;
    CQXBase* panel = m_view.GetCurrentPanel();
    if (handle != kLineToolHandle && panel && panel->OnLButtonDblClk(event, &m_view))
        return true;
    if (!object || !m_view.IsSelected(object))
        return false;
    object->OnDragHook(handle, &m_view);
    // OnDragHook runs for handle 0 too, but the event then counts as unused.
    return handle != 0;
}

void ChartMouse::MoveHandle(CQXBase& object, QPoint pos)
{
    if (const std::optional<QCursor> cursor = object.GetHandleCursor(m_handle))
        m_view.SetMouseCursor(*cursor);
    object.MoveHandleTo(m_handle, pos, &m_view);
}

void ChartMouse::DragSelection(const MouseEvent& event, QPoint offset)
{
    if (m_band) {
        // TopLeft stays the point of the press and the mouse gives the other corner. Pulling from
        // (50, 50) to (20, 30) makes a reversed rectangle, which ReleaseLeft normalizes before it
        // tests objects.
        m_band = Rect::Between(m_band->TopLeft(), event.pos);
        m_view.InvalidateOverlay();
        return;
    }
    m_view.GetSelection().ForEach([&](CQXBase& object) {
        // With several objects selected the handle is ignored, and each movable one shifts by the
        // same offset.
        if (m_handle != 0 && &object == SingleSelection())
            MoveHandle(object, event.pos);
        else if (object.TestStyle(ObjectStyle::Movable))
            object.MoveRect(object.GetRect().Translated(offset), &m_view);
    });
}

void ChartMouse::Hover(const MouseEvent& event)
{
    if (m_view.GetSelection().IsEmpty()) {
        if (CQXBase* object = ObjectAt(event.pos))
            Select(object, false);
    }
    CQXBase* object = SingleSelection();
    if (!object || !object->TestStyle(ObjectStyle::FollowsMouse) || m_view.GetDrawTool() != DrawTool::None)
        return;
    // No button is needed here: the object's handle follows the bare mouse until a tool is chosen
    // or the selection changes.
    m_handle = object->HitTestHandle(event.pos, &m_view, HitMode::Hover);
    if (m_handle != kLineToolHandle) {
        MoveHandle(*object, event.pos);
        return;
    }
    // A line drawing shows its cursor, but moves only under a held button.
    if (const std::optional<QCursor> cursor = object->GetHandleCursor(std::exchange(m_handle, 0)))
        m_view.SetMouseCursor(*cursor);
}

void ChartMouse::Move(const MouseEvent& event)
{
    // Stores the new event and measures from the one before: from (10, 10) to (14, 9) the offset
    // is (4, -1). This must happen on every move, tracked ones too, or the next offset would jump.
    const QPoint offset = event.pos - std::exchange(m_last, event).pos;
    if (const std::shared_ptr<MouseTracker> tracker = m_view.GetTracker()) {
        tracker->Move(WithinLimit(event, *tracker));
        m_view.InvalidateOverlay();
        return;
    }
    // The held button is checked as well as the flag, so a drag whose release got lost does not go
    // on moving objects.
    if (m_dragging && event.buttons.testFlag(Qt::LeftButton)) {
        DragSelection(event, offset);
        if (m_band || m_handle == kLineToolHandle)
            return;
    } else if (!event.buttons) {
        CQXBase* panel = m_view.GetCurrentPanel();
        if (panel && panel->HitTestMouseMove(event))
            return;
        Hover(event);
    }
    // Fetched again after the selection may have changed, and held in a QPointer because
    // OnMouseMove may destroy the panel before OnMouseMoveTrack.
    const QPointer<CQXBase> panel = m_view.GetCurrentPanel();
    if (panel)
        panel->OnMouseMove(event, &m_view);
    if (panel)
        panel->OnMouseMoveTrack(event, &m_view);
}

bool ChartMouse::Wheel(const WheelEvent& event)
{
    CQXBase* panel = m_view.GetCurrentPanel();
    return m_view.IsTracking() || (panel && panel->OnMouseWheel(event));
}

bool ChartMouse::Key(const KeyEvent& event)
{
    const std::shared_ptr<MouseTracker> tracker = m_view.GetTracker();
    if (!tracker)
        return false;
    // A key event carries no position, so the drag ends at the last mouse event seen.
    if (event.key == VirtualKey::Escape)
        FinishTracker(m_last, MouseTracker::End::Escape);
    else if (tracker->Key(event) && m_view.IsTracking())
        FinishTracker(m_last, MouseTracker::End::OtherButton);
    return true;
}

void ChartMouse::Cancel()
{
    // The tracker is dropped without Finish, so it gets no result to act on.
    m_view.CancelTracking();
    m_band.reset();
    m_dragging = false;
    m_handle = 0;
    m_spent = {};
}

// Drawn only while painting the screen; RenderPicture leaves band and tracker feedback out.
void ChartMouse::DrawFeedback(CQXDC& dc) const
{
    if (m_band)
        dc.DrawFocusRect(*m_band);
    if (const std::shared_ptr<MouseTracker> tracker = m_view.GetTracker())
        tracker->DrawFeedback(dc);
}

} // namespace kav
