/*
 * Turns one mouse drag into scroll or stretch steps, a selected range, or a switch of pan mode.
 * Move feeds the figure while the button is held, and Finish decides at the release what the drag
 * amounted to. Pan mode lives in the view's panel styles, not in the drag, so it outlasts one drag
 * and governs the next.
 */
#include "chart/objects/figure_drag.h"

#include "chart/objects/minute_figure.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

namespace kav {

// The members are initialised in the order of their declaration: m_start needs m_limit, and
// IsPanning needs m_view. Whether the drag marks an area is settled here once.
FigureDrag::FigureDrag(CQXMinuteFigure& figure, CQXView& view, Qt::MouseButton button, QPoint start, ZoomKind mode,
                       const Rect& limit)
    : m_figure(figure), m_view(view), m_button(button), m_mode(mode), m_limit(limit), m_start(limit.Clamp(start)),
      m_current(m_start), m_marksArea(button == Qt::RightButton && mode == ZoomKind::None && !IsPanning())
{}

bool FigureDrag::IsPanning() const
{
    return m_view.TestPanelStyle(PanelStyle::Pan);
}

void FigureDrag::ScrollStep(ZoomKind kind)
{
    // Keeps Finish from also selecting a range. Each step then starts where the last one ended:
    // moves from x 100 to 110 and 125 give the steps 100 to 110 and 110 to 125.
    m_scrolled = true;
    m_figure.DragScroll(m_button, m_start, m_current, kind);
    m_start = m_current;
}

void FigureDrag::Pan()
{
    const bool stretches = m_button == Qt::RightButton;
    // PanMoved records that the drag has begun, so BeginStretch goes out once, before the first
    // Stretch step. Finish removes it for the next drag.
    if (!m_view.TestPanelStyle(PanelStyle::PanMoved)) {
        m_view.AddPanelStyle(PanelStyle::PanMoved, true);
        if (stretches)
            m_figure.DragScroll(m_button, m_start, m_current, ZoomKind::BeginStretch);
    }
    if (!m_view.TestPanelStyle(PanelStyle::PanEnding))
        ScrollStep(stretches ? ZoomKind::Stretch : ZoomKind::None);
}

void FigureDrag::Move(const MouseEvent& event)
{
    m_current = event.pos;
    if (m_current == m_start || !(event.buttons & m_button))
        return;
    if (m_mode != ZoomKind::None)
        ScrollStep(m_mode);
    else if (IsPanning())
        Pan();
}

/// True when the drag is over.
bool FigureDrag::TogglePan()
{
    if (m_button != Qt::RightButton || m_mode != ZoomKind::None || !m_figure.TestFigureFlag(FigureFlag::KLine))
        return false;
    // Leaving pan mode is only noted here and done by Finish, so the drag goes on but Pan makes no
    // more steps. Entering it ends the drag at once.
    if (IsPanning()) {
        m_view.AddPanelStyle(PanelStyle::PanEnding, true);
        return false;
    }
    m_view.AddPanelStyle(PanelStyle::Pan, true);
    m_figure.DragScroll(m_button, m_start, m_current, ZoomKind::EnterPan);
    return true;
}

bool FigureDrag::Press(const MouseEvent& event)
{
    return event.button == Qt::LeftButton && TogglePan();
}

bool FigureDrag::Key(const KeyEvent&)
{
    return TogglePan();
}

bool FigureDrag::SelectRange()
{
    if (m_button == Qt::LeftButton)
        return m_figure.OnRangeSelected(m_start, m_current, ZoomKind::None);
    if (m_button != Qt::RightButton)
        return false;
    // Sorted by x, whichever way the mouse went: a drag from 300 to 120 is passed on as 120, 300.
    // The left button above keeps the direction of the drag.
    const auto [left, right] =
        m_start.x() < m_current.x() ? std::pair(m_start, m_current) : std::pair(m_current, m_start);
    if (!m_figure.OnRangeSelected(left, right, m_marksArea ? ZoomKind::Area : ZoomKind::Range))
        return false;
    if (const Rect area = Rect::Between(left, right).Normalized(); m_marksArea && !area.IsEmpty())
        m_view.OnAreaSelected(area);
    return true;
}

bool FigureDrag::Finish(const MouseEvent& event, End end)
{
    m_current = event.pos;
    if (!IsPanning()) {
        // A drag that moved is over with its release, whether the range was taken or not.
        const bool moved = m_current.x() != m_start.x();
        if (moved && !m_scrolled && end != End::Escape)
            SelectRange();
        return m_scrolled || end == End::Escape || moved;
    }

    // The figure gets LeavePan while the Pan style is still set. Without PanEnding the style stays
    // on, and the next drag pans again.
    if (m_view.TestPanelStyle(PanelStyle::PanEnding)) {
        m_figure.DragScroll(m_button, m_start, m_current, ZoomKind::LeavePan);
        m_view.RemovePanelStyle(PanelStyle::Pan, true);
    }
    m_view.RemovePanelStyle(PanelStyle::PanMoved | PanelStyle::PanEnding, true);
    m_view.InvalidateObject(nullptr);
    return true;
}

void FigureDrag::DrawFeedback(CQXDC& dc) const
{
    if (m_marksArea)
        dc.FrameRect(Rect::Between(m_start, m_current), SchemeColor(ColorId::CursorLine));
}

} // namespace kav
