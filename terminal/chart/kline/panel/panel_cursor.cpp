// The panel's crosshair, zoom and scrolling.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"

#include <algorithm>

namespace kav {
namespace {

// A step of a stretch factor, and the step back: one after the other they leave the factor as it was.
constexpr double kStretchGrow = 1.2;
constexpr double kStretchShrink = 0.8333333333333334;
/// The level of a panel that has not zoomed yet.
constexpr int kFirstZoomLevel = 7;

// An empty text still sets the tip's text and rectangle, but leaves it hidden; a null tip is
// passed over.
void PlaceTip(CHoverTip* tip, const QString& text, const Rect& rect, CQXView* view)
{
    if (!tip)
        return;
    tip->SetText(text);
    tip->MoveRect(rect, view);
    tip->Show(!text.isEmpty());
}

} // namespace

// The index goes to the figures unchecked and may be negative: with 50 bars and room for 80,
// ApplyZoomLevel passes 50 - 80 = -30. The tips are placed again because the x of the cursor's bar
// depends on the window.
void CCutTechAnalysis::ScrollTo(int first)
{
    // Leaders last: their scales take in the ranges of the figures stacked on them.
    const FigureStack::Figures figures = m_stack->All();
    for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure)
        (*figure)->SetFirstVisible(nullptr, first);
    UpdateCursorTips();
    Invalidate();
}

// Unlike ScrollTo this asks for no repaint; ScrollOrStretch does that after its switch.
void CCutTechAnalysis::PageTo(int first)
{
    const FigureStack::Figures figures = m_stack->All();
    for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure)
        (*figure)->ShowWindowRange(first);
    UpdateCursorTips();
}

void CCutTechAnalysis::ApplyZoomLevel(int level)
{
    m_zoomLevel = level;
    for (CDrawTechKLine* figure : m_stack->All())
        figure->SetZoomLevel(level, nullptr);
    const CDrawTechKLine& main = *m_stack->Main();
    // Read after the figures took the level, since the visible count changes with it. With 500
    // bars and 100 visible the newest window starts at 400; a cursor on bar 300 is centred from
    // 250, while one on bar 480 would start at 430 and is held at 400.
    const int newest = m_feed.Main().Count() - main.GetVisibleCount();
    ScrollTo(IsCursorShown() ? std::min(m_cursorIndex - main.GetVisibleCount() / 2, newest) : newest);
}

bool CCutTechAnalysis::StepZoomLevel(int delta, bool force)
{
    // With a saved view, a step down goes back to that view instead of lowering the level by
    // delta.
    if (delta < 0 && HasZoomHistory()) {
        RestoreZoom();
        return true;
    }
    // A negative level means no zoom yet, so the first step lands on kFirstZoomLevel whatever its
    // direction.
    int level = m_zoomLevel < 0 ? kFirstZoomLevel : m_zoomLevel + delta;
    if (level >= kZoomLevelCount)
        return false;
    if (level < 0) {
        // A step out of the widest bars shows them anew at the same level.
        if (m_mode == KLineMode::Finance || delta != -1)
            return false;
        level = 0;
        force = true;
    }
    // Forcing skips only the test for an unchanged level; the main figure can still refuse, and it
    // answers for the whole stack.
    if ((!force && level == m_zoomLevel) || !m_stack->Main()->CanZoomTo(level))
        return false;
    ApplyZoomLevel(level);
    return true;
}

void CCutTechAnalysis::RememberZoom()
{
    // The place is kept as the number of bars after the window, so older history put in front does
    // not shift it. With 500 bars and the window ending at 450 this saves 50; after 200 older bars
    // arrive, RestoreZoom ends the window at 700 - 50 = 650.
    m_zoomHistory.push_back({m_zoomLevel, m_feed.Main().Count() - m_stack->Main()->GetVisibleEnd()});
}

// The history must not be empty, so callers test HasZoomHistory first.
void CCutTechAnalysis::RestoreZoom()
{
    const SavedZoom zoom = m_zoomHistory.back();
    m_zoomHistory.pop_back();
    ApplyZoomLevel(zoom.level);
    // Replaces the position ApplyZoomLevel has just chosen, and has to follow it because the
    // visible count belongs to the restored level.
    ScrollTo(m_feed.Main().Count() - zoom.barsAfterWindow - m_stack->Main()->GetVisibleCount());
}

void CCutTechAnalysis::OnZoomCommand(const ZoomCommand& command)
{
    // A stretch drag begins with EnterPan and then sends many steps, of which only the first is worth going back to.
    if (command.kind == ZoomKind::EnterPan) {
        ClearZoomHistory();
        return;
    }
    if (!HasZoomHistory())
        RememberZoom();
    for (CDrawTechKLine* figure : m_stack->All())
        figure->ApplyZoomCommand(command);
    // The figures applied the command themselves, so the panel takes its level and position back
    // from the main one.
    m_zoomLevel = m_stack->Main()->GetZoomLevel();
    ScrollTo(m_stack->Main()->GetFirstVisible());
}

// Figures may answer with different levels; the highest wins, so answers of -1, 4 and 6 give 6. If
// all are negative, the main figure's present level stands.
int CCutTechAnalysis::ZoomToFit(const ZoomCommand& command)
{
    int level = -1;
    for (CDrawTechKLine* figure : m_stack->All())
        level = std::max(level, figure->ZoomToFit(command));
    return level >= 0 ? level : m_stack->Main()->GetZoomLevel();
}

void CCutTechAnalysis::OnZoomToFit(const ZoomCommand& command)
{
    // Saved before the figures are asked to fit, and on every call, so repeated fits can be undone
    // one by one.
    RememberZoom();
    const int level = ZoomToFit(command);
    HideCursor();
    ApplyZoomLevel(level);
    const int visible = m_stack->Main()->GetVisibleCount();
    const int spare = std::max(visible - int(command.a), 0);
    // Centres command.a bars ending at index command.b. With a = 40, b = 299 and 60 visible, spare
    // is 20, the window ends at 310 and starts at 250, leaving 10 places on either side; the end
    // never passes the last bar.
    ScrollTo(std::min(int(command.b) + 1 + spare / 2, m_feed.Main().Count()) - visible);
}

void CCutTechAnalysis::ScrollOrStretch(ScrollCode code)
{
    const CDrawTechKLine& main = *m_stack->Main();
    const int first = main.GetFirstVisible();
    const int half = main.GetVisibleCount() / 2;
    switch (code) {
    case ScrollCode::PageForward:
        // Half a window forward, but never backward. With 500 bars and 100 visible the limit is
        // 451: from 430 it goes to 451, and from 460 it stays.
        PageTo(std::max(first, std::min(first + half, main.GetDataCount() - half + 1)));
        break;
    case ScrollCode::PageBack: PageTo(first - half); break;
    case ScrollCode::ZoomOut: OnKeyDown({VirtualKey::Down}); break;
    case ScrollCode::ZoomIn: OnKeyDown({VirtualKey::Up}); break;
    case ScrollCode::ShrinkTop: m_fScaleY = float(m_fScaleY * kStretchShrink); break;
    case ScrollCode::GrowTop: m_fScaleY = float(m_fScaleY * kStretchGrow); break;
    case ScrollCode::ShrinkBottom: m_fScaleX = float(m_fScaleX * kStretchShrink); break;
    case ScrollCode::GrowBottom: m_fScaleX = float(m_fScaleX * kStretchGrow); break;
    }
    Invalidate();
}

void CCutTechAnalysis::MoveCursorTo(int index, int y, CQXView*)
{
    if (index < 0 || m_feed.Main().Count() == 0) {
        HideCursor();
        return;
    }
    const Rect area = GetCursorArea();
    const int first = m_stack->Main()->GetFirstVisible();
    // Raises a hidden cursor to mode 1 and keeps a higher mode. The base is called directly
    // because this class's SetCursorMode adds one.
    CCutBase::SetCursorMode(std::max(GetCursorMode(), 1));
    // Only the crosshair keeps to the plots; a cursor set without it stands where it was put.
    m_cursorY = y < 0 ? -1 : HasOption(Option::CursorFollowsMouse) ? area.Clamp({area.left, y}).y() : y;
    index = std::min(index, m_feed.Main().Count() - 1);
    // The figures are told only when the bar changes; a purely vertical move updates just the
    // tips, the data window and the lines.
    if (std::exchange(m_cursorIndex, index) != index) {
        for (CDrawTechKLine* figure : m_stack->All())
            figure->MoveCursorTo(index, View());
    }
    // Moving the cursor may have shifted the main figure's window, and then the whole stack has to
    // follow it.
    if (m_stack->Main()->GetFirstVisible() != first)
        ScrollTo(m_stack->Main()->GetFirstVisible());
    UpdateCursorTips();
    UpdateDataWindow();
    InvalidateCursorLines();
}

void CCutTechAnalysis::HideCursor()
{
    // It has to be the base's method: this class's SetCursorMode(0) calls HideCursor and would
    // recurse without end.
    CCutBase::SetCursorMode(0);
    m_cursorIndex = -1;
    m_cursorY = -1;
    for (CDrawTechKLine* figure : m_stack->All())
        figure->MoveCursorTo(-1, View());
    UpdateCursorTips();
    UpdateDataWindow();
    InvalidateCursorLines();
}

void CCutTechAnalysis::SetCursorMode(int mode)
{
    if (mode == 0)
        HideCursor();
    else
        CCutBase::SetCursorMode(mode + 1);
}

bool CCutTechAnalysis::ExitCursorMode()
{
    // Saved zooms are undone first, one for each call; the cursor mode is left only when none
    // remain.
    if (!HasZoomHistory())
        return CCutBase::ExitCursorMode();
    RestoreZoom();
    return true;
}

void CCutTechAnalysis::MoveCursorByKey(const KeyEvent& event)
{
    const CDrawTechKLine& main = *m_stack->Main();
    // With Ctrl a quarter of the window, at least one bar: 100 visible give 25, and 3 give 1
    // rather than 0.
    const int step = event.Ctrl() ? std::max(main.GetVisibleCount() / 4, 1) : 1;
    const int last = m_feed.Main().Count() - 1;
    int index = 0;
    switch (event.key) {
    // Without a cursor, Left enters at the last visible bar and Right at the first.
    case VirtualKey::Left: index = IsCursorShown() ? m_cursorIndex - step : main.GetVisibleEnd() - 1; break;
    case VirtualKey::Right: index = IsCursorShown() ? m_cursorIndex + step : main.GetFirstVisible(); break;
    case VirtualKey::Home: index = event.Ctrl() ? 0 : main.GetFirstVisible(); break;
    default: index = event.Ctrl() ? last : main.GetVisibleEnd() - 1; break;
    }
    // Needed before the clamp, whose upper bound must not lie below its lower one.
    if (last < 0)
        return;
    index = std::clamp(index, 0, last);
    GetPublicData()->SetOption(Option::CursorFollowsMouse);
    // The height of the close is known only once the window, and with it the scale, has followed the cursor.
    MoveCursorTo(index, -1, View());
    MoveCursorTo(index, main.GetPainter()->ValueToPixel(m_feed.Main().records[index].close), View());
}

void CCutTechAnalysis::UpdateCursorTips()
{
    const KLineRecord* bar = IsCursorShown() ? m_feed.Main().At(m_cursorIndex) : nullptr;
    const int x = bar ? int(m_stack->Main()->GetBarXOfRecord(m_cursorIndex)) : -1;
    const Rect axis = GetTimeAxisRect();
    const Rect area = GetCursorArea();
    PlaceTip(GetTipBox(TipBox::A), x >= 0 ? DateKeyText(bar->date, GetPeriod(), m_feed.GetKeyForm()) : QString(),
             {x, axis.top, area.right, axis.bottom}, View());

    CDrawTechKLine* figure = x >= 0 && m_cursorY >= 0 ? m_stack->Lead(m_stack->RegionAt({x, m_cursorY})) : nullptr;
    const CFigurePainter* painter = figure ? figure->GetPainter() : nullptr;
    const std::optional<CursorValueTexts> texts = painter ? painter->FormatCursorValueText(m_cursorY) : std::nullopt;
    // Kept even when the tip is covered, because the data window shows it too; so UpdateCursorTips
    // has to run before UpdateDataWindow.
    m_cursorValue = texts ? texts->value : QString();
    const bool right = HasOption(Option::ScaleOnRight);
    const Rect scale{right ? area.right + 1 : GetRect().left, m_cursorY, right ? GetRect().right : area.left,
                     area.bottom};
    // The attached table stands on the scale, and has a row for this value.
    const AttachedTable* table = m_mode == KLineMode::Normal ? GetAttachedTable() : nullptr;
    const bool covered = table && table->GetRect().Intersects(scale);
    PlaceTip(GetTipBox(TipBox::B), covered ? QString() : m_cursorValue, scale, View());
}

void CCutTechAnalysis::UpdateDataWindow()
{
    if (!IsCursorShown() || m_mode != KLineMode::Normal || !View()) {
        LayoutAttached(false, {});
        return;
    }
    const DataWindowValues values =
        BuildDataWindow(m_feed.Main(), m_cursorIndex, m_feed.GetVolumeUnit(), m_cursorValue);
    ShowAttachedTable(values.texts, values.kind, View());
    if (HasOption(Option::CostFollowsCursor) && m_feed.Main().At(m_cursorIndex))
        UpdateCostDistribution(m_feed.Main().records.data(), m_cursorIndex);
}

} // namespace kav
