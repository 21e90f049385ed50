#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/input_events.h"
#include "platform/gui/rect.h"

#include <functional>
#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class CQXDC;

/// A drag in progress. An object starts one from its press handler with CQXView::StartTracking and
/// returns; from then on the view sends the tracker all mouse input and keys, and paints its
/// feedback over the page. If the object that started it dies, the tracker is dropped without
/// another call, so it may keep a plain reference to that object (but to no other).
class MouseTracker {
public:
    enum class End { Released, Escape, OtherButton };

    virtual ~MouseTracker() = default;

    /// Positions are clamped to this rectangle before the tracker sees them.
    virtual std::optional<Rect> Limit() const { return std::nullopt; }
    virtual void Move(const MouseEvent& event) = 0;
    /// Another button went down; true ends the drag with End::OtherButton.
    virtual bool Press(const MouseEvent&) { return true; }
    /// A key other than Esc; true ends the drag with End::OtherButton.
    virtual bool Key(const KeyEvent&) { return false; }
    /// The drag is over and its feedback gone. Returning false after End::Released lets the release
    /// take its ordinary course as well, so that a right click without a drag still opens a menu.
    virtual bool Finish(const MouseEvent& event, End end) = 0;

    virtual void DrawFeedback(CQXDC&) const {}
};

/// The directions in which the default drag moves an object.
enum class DragMode { Horizontal = 0, Vertical = 1, Both = 2 };

/// Drags the outline of a rectangle and reports where it was dropped, unless that is where it
/// started. Esc and the other button end the drag like a release.
class RectDragTracker : public MouseTracker {
public:
    enum class Look { HalfTone, Inverted };
    using Dropped = std::function<void(const Rect&)>;

    RectDragTracker(const Rect& rect, QPoint pressedAt, DragMode mode, const Rect& limit, Look look, Dropped dropped);

    std::optional<Rect> Limit() const override { return m_limit; }
    void Move(const MouseEvent& event) override;
    bool Finish(const MouseEvent& event, End end) override;
    void DrawFeedback(CQXDC& dc) const override;

private:
    Rect m_start;
    Rect m_current;
    QPoint m_pressedAt;
    DragMode m_mode;
    Rect m_limit;
    Look m_look;
    Dropped m_dropped;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
