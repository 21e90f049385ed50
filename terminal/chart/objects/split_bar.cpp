/*
 * Lets the user drag a bar that shares room between two groups of figures. A press computes how
 * far the bar may go and hands a tracker that limit and a callback; the callback moves the bar,
 * pulls the figures' edges to it through Recalc and then tells the owner. Figures are kept as ids
 * and looked up through the owner at each use, so without an owner there is nothing to resize.
 */
#include "chart/objects/split_bar.h"

#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <algorithm>

namespace kav {
SplitBar::SplitBar(DragMode direction, const Rect& rect, CQXView* view, CQXBase* owner)
    : CQXDrawObj(rect), m_direction(direction)
{
    SetView(view);
    SetOwner(owner);
}

CFigureSplitBar::CFigureSplitBar(const Rect& rect, CQXView* view, CQXBase* owner)
    : SplitBar(DragMode::Vertical, rect, view, owner)
{
    AddState(ObjectState::Active);
}

CFigureColumnSplitBar::CFigureColumnSplitBar(const Rect& rect, CQXView* view, CQXBase* owner)
    : SplitBar(DragMode::Horizontal, rect, view, owner)
{}

void SplitBar::ClearData()
{
    m_firstIds.clear();
    m_secondIds.clear();
}

void SplitBar::ResetLinks()
{
    ClearData();
    m_rect = {};
}

bool SplitBar::ContainsId(std::int32_t id, Side side) const
{
    return std::ranges::find(Ids(side), id) != Ids(side).end();
}

std::int32_t SplitBar::GetFirstId(Side side) const
{
    return Ids(side).empty() ? -1 : Ids(side).front();
}

// Keeps the order of the ids. An id linked twice yields its figure twice, and HasFigures counts
// ids, not the figures found here.
std::vector<CQXBase*> SplitBar::Figures(Side side) const
{
    std::vector<CQXBase*> figures;
    for (const std::int32_t id : Ids(side)) {
        if (CQXBase* figure = GetOwner() ? GetOwner()->FindChildById(id) : nullptr)
            figures.push_back(figure);
    }
    return figures;
}

bool SplitBar::HitTestMouseMove(const MouseEvent& event)
{
    if (!IsVisible() || !event.IsPlainHover())
        return false;
    if (CQXView* view = View())
        view->SetMouseCursor(IsRowBar() ? Qt::SplitVCursor : Qt::SplitHCursor);
    return true;
}

// Starts from the bar's own rectangle and only widens it, so the bar's present place stays inside.
// A row bar at 100 to 102, between a figure starting at 0 and one ending at 300, gets 10 to 290.
std::optional<Rect> SplitBar::GetDragLimitRect(QPoint) const
{
    const auto low = IsRowBar() ? &Rect::top : &Rect::left;
    const auto high = IsRowBar() ? &Rect::bottom : &Rect::right;
    Rect limit = m_rect.Normalized();
    for (const CQXBase* figure : Figures(Side::First))
        limit.*low = std::min(limit.*low, figure->GetRect().Normalized().*low + kMinFigureSize);
    for (const CQXBase* figure : Figures(Side::Second))
        limit.*high = std::max(limit.*high, figure->GetRect().Normalized().*high - kMinFigureSize);
    return limit.*low < limit.*high ? std::optional(limit) : std::nullopt;
}

bool SplitBar::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    view = view ? view : View();
    const std::optional<Rect> limit = GetDragLimitRect(event.pos);
    if (!view || !HasFigures() || !limit)
        return false;
    // The limit is for the bar; the mouse holds it wherever it was caught.
    const Rect bar = m_rect.Normalized();
    // Caught at y 101, a bar with top 100 has its limit 10 to 290 shifted by 1.
    const Rect mouseLimit = IsRowBar() ? limit->Translated(0, event.pos.y() - bar.top).Adjusted(0, 0, 0, 1)
                                       : limit->Translated(event.pos.x() - bar.left, 0).Adjusted(0, 0, 1, 0);
    const auto dropped = [this, view](const Rect& rect) {
        MoveRect(rect, view);
        Recalc();
        if (CQXBase* owner = GetOwner())
            owner->OnChildMoved(*this);
    };
    view->StartTracking(*this, std::make_unique<RectDragTracker>(bar, event.pos, m_direction, mouseLimit,
                                                                 RectDragTracker::Look::Inverted, dropped));
    return true;
}

void SplitBar::DrawBackground(CQXDC& dc)
{
    dc.FillRect(m_rect, Brush{kWhite});
}

// A row bar with top 100 ends the upper figures at 100 and starts the lower ones at 101, whatever
// its height. A column bar keeps its width free: at 200 to 204 the neighbours get 199 and 205.
void SplitBar::Recalc()
{
    const Rect bar = m_rect.Normalized();
    const auto moveEdge = [this](Side side, int Rect::* edge, int value) {
        for (CQXBase* figure : Figures(side)) {
            Rect rect = figure->GetRect().Normalized();
            rect.*edge = value;
            figure->SetRect(rect.Normalized());
        }
    };
    if (IsRowBar()) {
        moveEdge(Side::First, &Rect::bottom, bar.top);
        moveEdge(Side::Second, &Rect::top, bar.top + 1);
    } else {
        moveEdge(Side::First, &Rect::right, bar.left - 1);
        moveEdge(Side::Second, &Rect::left, bar.right + 1);
    }
}

} // namespace kav
