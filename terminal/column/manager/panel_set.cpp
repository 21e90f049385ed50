/*
 * Keeps the panels of a column and the view's draw list in step. A panel joins the list when it is
 * added while the set itself is listed; a chart also joins when shown and leaves, with its
 * children, when hidden. Data requests go out only while the set is listed.
 */
#include "column/manager/panel_set.h"

#include "column/manager/window_panel.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"

namespace kav {
namespace {

// Takes the object off first, then its children to any depth.
void RemoveFromView(CQXBase& object, CQXView& view)
{
    view.RemoveDrawObject(&object);
    for (CQXBase* child : object.GetChildren())
        RemoveFromView(*child, view);
}

} // namespace

CRightPanelSet::CRightPanelSet(const StockRecord& stock, CQXView* view) : CCutBase({}, view)
{
    CCutBase::SetStockInfo(stock);
}

bool CRightPanelSet::SetViewDeep(CQXView* view, bool)
{
    if (!CCutBase::SetViewDeep(view, true))
        return false;
    // Each chart is passed its own visibility, so nothing changes on screen: shown charts register
    // their figures and hidden ones leave the lists.
    for (CCutBase* chart : GetFigures<CCutBase>())
        ShowPanel(*chart, chart->IsShown());
    return true;
}

void CRightPanelSet::ShowPanel(CQXDrawObj& panel, bool show)
{
    // A panel that lays a window over the page hides the window with itself.
    if (auto* window = dynamic_cast<CDrawRWindowPanel*>(&panel))
        window->Show(show, View());
    else
        panel.CQXBase::Show(show, View());
    if (!IsAttached() || !dynamic_cast<CCutBase*>(&panel))
        return;
    if (show)
        panel.SetViewDeep(View(), true);
    else
        RemoveFromView(panel, *View());
}

void CRightPanelSet::Detach()
{
    if (!View())
        return;
    AttachChildrenToView(nullptr, false);
    // The view keeps one list for drawing and for the mouse: the set and all that its panels hold leave it.
    RemoveFromView(*this, *View());
}

bool CRightPanelSet::IsAttached() const
{
    return View() && View()->GetDrawList().Contains(this);
}

bool CRightPanelSet::IsOtherStock(const StockRecord& stock) const
{
    const CWekMainHost* host = View() ? View()->GetMainHost() : nullptr;
    // A set without a stock counts as different. In history style or during a reload even the same
    // record does, so the panels take it again.
    return !GetStockInfo() || *GetStockInfo() != stock || TestStyle(PanelStyle::History) ||
           (host && host->IsReloading());
}

void CRightPanelSet::RequestData()
{
    if (!IsAttached())
        return;
    RequestCycle cycle = RequestCycle::Continue();
    MakeDataRequest(cycle);
    cycle.Send();
}

void CRightPanelSet::NotifyUpdate(CQXView* view, const UpdateHint& hint)
{
    CCutBase::NotifyUpdate(view, hint);
    SetLayoutRect(m_rect, View());
}

} // namespace kav
