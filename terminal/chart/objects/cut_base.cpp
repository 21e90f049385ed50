/*
 * Holds a panel's figures and split bars, registers them with the view, and passes mouse events,
 * layout and data on to them. The figure and split bar vectors own the objects, while the child
 * list refers to the same objects in the order used for hit testing, so adding or removing one
 * must change both. SetViewDeep registers the whole panel and DetachFromView takes its figures out
 * again. While a child is zoomed, it alone is registered with the panel and gets the panel's whole
 * rectangle.
 */
#include "chart/objects/cut_base.h"

#include "chart/objects/minute_figure.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "platform/archive.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

/// The cursor mode that Esc leaves without using the key up.
constexpr int kPassiveCursorMode = 2;

/// The figures that a view would not give an answer to by itself: one answer handled twice would be merged twice.
template <typename Deliver>
void DeliverToFigures(const CCutBase& panel, const CQXView* view, Deliver deliver)
{
    // Gathered before the first delivery, so a handler that adds or removes figures does not
    // disturb this walk. Without a view, every figure gets the answer from here.
    ObjectList receivers;
    for (CQXDrawObj* figure : panel.GetFigures()) {
        const bool served = view && view->GetDrawList().Contains(figure);
        if (!served)
            receivers.AddLast(*figure);
    }
    receivers.ForEach(deliver);
}

} // namespace

CCutBase::CCutBase() = default;

CCutBase::CCutBase(const Rect& rect, CQXView* view) : CQXDrawObj(rect)
{
    SetView(view);
}

CCutBase::~CCutBase() = default;

void CCutBase::Serialize(ArchiveWriter& out) const
{
    CQXDrawObj::Serialize(out);
    const StockRecord* stock = CQXDrawObj::GetStockInfo();
    // This byte tells Deserialize whether a record follows; both must keep the same order.
    out.U8(stock != nullptr);
    if (stock)
        stock->Store(out);
}

void CCutBase::Deserialize(ArchiveReader& in)
{
    CQXDrawObj::Deserialize(in);
    std::optional<StockRecord> stock;
    if (in.U8() != 0)
        stock.emplace().Load(in);
    // After a failed read the record may be half filled, so it is dropped before it can replace
    // the stock.
    if (!in.Ok())
        return;
    if (!stock) {
        // The base version is named because this class's own would remove the figures and split
        // bars too.
        CQXDrawObj::ClearData();
        return;
    }
    // The copy holds the figures of the day when the page was saved, its previous close among them; the code table
    // has today's. Only a stock that the market no longer lists keeps the saved ones.
    const StockRecord* current = GetStockRecord(stock->stockCode);
    CQXDrawObj::SetStockInfo(current ? *current : *stock);
}

// Empties the panel altogether: the figures are removed, not just their data, and must be built
// anew.
void CCutBase::ClearData()
{
    CQXDrawObj::ClearData();
    RemoveSplitBars();
    for (CQXDrawObj* figure : GetFigures()) {
        figure->ClearData();
        RemoveFigure(figure);
    }
    for (std::unique_ptr<CHoverTip>& tip : m_tipBoxes)
        DeleteLater(std::move(tip));
    DeleteLater(std::move(m_table));
}

// Without a view yet, the child gets one later through SetViewDeep.
void CCutBase::Adopt(CQXBase& child)
{
    child.SetOwner(this);
    if (View())
        child.SetView(View());
}

// `index` counts figures and is clamped, but the child list holds split bars as well, so the place
// there is found through the figure that will follow. With children F0, bar, F1, index 1 finds F1
// and inserts at child 2.
void CCutBase::InsertFigure(int index, std::unique_ptr<CQXDrawObj> figure)
{
    Adopt(*figure);
    const auto place = m_figures.begin() + std::clamp(index, 0, FigureCount());
    const std::vector<CQXBase*> children = GetChildren();
    // At the end there is no follower; the search for null finds nothing, and the figure goes
    // last.
    const auto follower = std::ranges::find(children, place == m_figures.end() ? nullptr : place->get());
    // Has to come before the move below, which leaves `figure` empty.
    InsertChild(static_cast<int>(follower - children.begin()), *figure);
    m_figures.insert(place, std::move(figure));
}

// Ownership passes to the caller, and a result that is not kept destroys the figure. Null when the
// panel does not own it.
std::unique_ptr<CQXDrawObj> CCutBase::TakeFigure(const CQXBase* figure)
{
    const auto found = std::ranges::find_if(m_figures, [figure](const auto& owned) { return owned.get() == figure; });
    if (found == m_figures.end())
        return nullptr;
    std::unique_ptr<CQXDrawObj> taken = std::move(*found);
    m_figures.erase(found);
    RemoveChild(*taken);
    if (View())
        View()->RemoveDrawObject(taken.get());
    // The figure has left both lists by now, so ToggleZoom does not register it again with the
    // rest.
    if (m_zoomed == taken.get())
        CCutBase::ToggleZoom(taken.get());
    return taken;
}

void CCutBase::AdoptSplitBar(std::unique_ptr<SplitBar> bar)
{
    Adopt(*bar);
    AddChild(*bar);
    m_splitBars.push_back(std::move(bar));
}

void CCutBase::RemoveSplitBars()
{
    // The exchange empties the member first, so nothing called from the loop can reach a bar that
    // is on its way out.
    for (std::unique_ptr<SplitBar>& bar : std::exchange(m_splitBars, {})) {
        RemoveChild(*bar);
        DeleteLater(std::move(bar));
    }
}

std::vector<SplitBar*> CCutBase::GetSplitBars() const
{
    std::vector<SplitBar*> bars;
    for (const auto& bar : m_splitBars)
        bars.push_back(bar.get());
    return bars;
}

// Searches all children, split bars included. `index` is a place in the child list, as GetFigureAt
// takes it, and equals the number of children when nothing is found.
CQXBase* CCutBase::FindFigureById(std::int32_t id, int* index) const
{
    const std::vector<CQXBase*> children = GetChildren();
    const auto found = std::ranges::find_if(children, [id](const CQXBase* child) { return child->IsObjectId(id); });
    if (index)
        *index = static_cast<int>(found - children.begin());
    return found == children.end() ? nullptr : *found;
}

CQXBase* CCutBase::GetFigureAt(int index) const
{
    const std::vector<CQXBase*> children = GetChildren();
    return index >= 0 && index < std::ssize(children) ? children[index] : nullptr;
}

// Looks at figures only, unlike ChildAt; where two overlap, the earlier one wins.
CQXDrawObj* CCutBase::HitTestFigure(QPoint pos) const
{
    for (const auto& figure : m_figures) {
        if (figure->IsVisible() && figure->GetRect().Contains(pos))
            return figure.get();
    }
    return nullptr;
}

void CCutBase::ModifyFigurePainterFlags(std::uint32_t add, std::uint32_t remove)
{
    for (CQXMinuteFigure* figure : GetFigures<CQXMinuteFigure>())
        figure->ModifyPainterStyle(add, remove);
}

void CCutBase::ClearHighlights()
{
    for (CQXMinuteFigure* figure : GetFigures<CQXMinuteFigure>())
        figure->ClearHighlight();
}

void CCutBase::RegisterExtras(CQXView& view)
{
    if (m_hasTipBoxes)
        CreateTipBoxes(view);
    if (m_tableKind != 0)
        CreateAttachedTable(view);
}

// Also used to register everything again after a zoom. With `registerSelf` false, the figures are
// registered but the panel is not.
bool CCutBase::SetViewDeep(CQXView* view, bool registerSelf)
{
    if (!view)
        return false;
    SetView(view);
    for (const auto& bar : m_splitBars)
        bar->SetView(view);
    for (const auto& figure : m_figures) {
        figure->SetView(view);
        view->AddDrawObject(*figure);
    }
    if (registerSelf)
        view->AddDrawObject(*this);
    RegisterExtras(*view);
    return true;
}

// Registers one figure and the panel, leaving the other figures out, as a zoom needs.
bool CCutBase::RegisterFigure(CQXBase* figure)
{
    CQXView* view = View();
    if (!figure || !view)
        return false;
    figure->SetView(view);
    view->AddDrawObject(*figure);
    RemoveStyle(ObjectStyle::Hidden);
    view->AddDrawObject(*this);
    RegisterExtras(*view);
    return true;
}

// The figures stay owned and keep their view pointer; they only leave the view's lists.
void CCutBase::DetachFromView(bool self)
{
    CQXView* view = View();
    if (!view)
        return;
    for (const auto& figure : m_figures)
        view->RemoveDrawObject(figure.get());
    if (self)
        view->RemoveDrawObject(this);
    NotifyUpdate(view);
}

bool CCutBase::MoveRect(const Rect& rect, CQXView* view)
{
    CQXDrawObj::MoveRect(rect, view);
    SetLayoutRect(rect, view);
    return true;
}

// True means that the zoomed child has the whole area and the layout is finished; an override
// should then leave the other figures alone.
bool CCutBase::SetLayoutRect(const Rect& rect, CQXView*)
{
    if (m_zoomed)
        m_zoomed->SetRect(rect);
    return IsZoomed();
}

void CCutBase::Recalc()
{
    for (SplitBar* bar : GetSplitBars()) {
        if (bar->TestState(ObjectState::Active))
            bar->Recalc();
    }
}

void CCutBase::NotifyUpdate(CQXView* view, const UpdateHint& hint)
{
    view = view ? view : View();
    if (!view)
        return;
    for (CQXDrawObj* figure : GetFigures())
        figure->NotifyUpdate(view, hint);
    m_oldRect = m_rect;
    Invalidate(view);
}

// A null `keep` shows all children again, which is how a zoom ends.
void CCutBase::HideOthers(const CQXBase* keep)
{
    for (CQXBase* child : GetChildren()) {
        if (!keep || child == keep)
            child->RemoveStyle(ObjectStyle::Hidden);
        else
            child->AddStyle(ObjectStyle::Hidden);
    }
}

void CCutBase::ToggleZoom(CQXBase* figure)
{
    CQXView* view = View();
    if (!figure || !view)
        return;
    // While one figure is zoomed, a call with another ends the zoom and does not move it there.
    m_zoomed = IsZoomed() ? nullptr : figure;
    HideOthers(m_zoomed);
    // The lists are emptied first, so that only what is registered below is drawn.
    view->ClearDrawLists();
    if (m_zoomed)
        RegisterFigure(figure);
    else
        SetViewDeep(view, true);
    view->RelayoutAll();
}

// The first match in child order is the only one asked: if it declines the event, no child behind
// it gets a turn. A `neededState` of 0 accepts any visible child.
CQXBase* CCutBase::ChildAt(QPoint pos, std::uint8_t neededState) const
{
    const auto takesPart = [neededState](const CQXBase& child) {
        return child.IsVisible() && (neededState == 0 || child.TestState(neededState));
    };
    for (CQXBase* child : GetChildren()) {
        if (takesPart(*child) && child->GetRect().Contains(pos))
            return child;
    }
    return nullptr;
}

bool CCutBase::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    CQXBase* child = ChildAt(event.pos, ObjectState::Active | ObjectState::TakesPresses);
    return child && child->OnLButtonDown(event, view);
}

bool CCutBase::OnLButtonDblClk(const MouseEvent& event, CQXView* view)
{
    CQXBase* child = ChildAt(event.pos, 0);
    return child && child->OnLButtonDblClk(event, view);
}

bool CCutBase::HitTestMouseMove(const MouseEvent& event)
{
    CQXBase* child = ChildAt(event.pos, ObjectState::Active | ObjectState::TakesMoves);
    return child && child->HitTestMouseMove(event);
}

bool CCutBase::RouteRButtonUp(const MouseEvent& event)
{
    CQXBase* child = ChildAt(event.pos, 0);
    return child && child->OnRButtonUp(event, View());
}

bool CCutBase::ExitCursorMode()
{
    // Read before the cursor is moved away, which may change the mode.
    const int mode = m_cursorMode;
    if (View())
        MoveCursorTo(-1, -1, View());
    m_cursorMode = 0;
    // True when the key was used up: mode 1 gives true, modes 0 and 2 give false, though the mode
    // is reset in each case.
    return mode != 0 && mode != kPassiveCursorMode;
}

// Does nothing until the panel has both a view and a stock.
void CCutBase::RequestData()
{
    if (View() && GetStockInfo())
        View()->RunRequestCycle(*this);
}

void CCutBase::OnData(const CommEvent& event, CQXView* view)
{
    DeliverToFigures(*this, view, [&](CQXBase& figure) { figure.OnData(event, view); });
}

void CCutBase::OnData2(const CommEvent& event, CQXView* view)
{
    DeliverToFigures(*this, view, [&](CQXBase& figure) { figure.OnData2(event, view); });
}

} // namespace kav
