/*
 * Gives the right-hand panel sets their common behaviour: keeping their children in step with the
 * view, deciding whether a stock means a change, and asking for data. Requests go out only while
 * the set is in the view's draw list, and an update ends with a new layout over the last
 * rectangle.
 */
#include "panels/column/panel_set.h"

#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "panels/table/quote_table.h"

namespace kav {
namespace {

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
    for (CCutBase* chart : GetFigures<CCutBase>())
        chart->SetViewDeep(view, true);
    return true;
}

void CRightPanelSet::Detach()
{
    if (View())
        RemoveFromView(*this, *View());
}

bool CRightPanelSet::IsAttached() const
{
    return View() && View()->GetDrawList().Contains(this);
}

// The same stock still counts as another in history style or while the host reloads, so that a
// caller rebuilds instead of skipping the change.
bool CRightPanelSet::IsOtherStock(const StockRecord& stock) const
{
    const CWekMainHost* host = View() ? View()->GetMainHost() : nullptr;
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

std::unique_ptr<CQXDrawObj> MakeSmallTrend(const StockRecord& stock, CQXView& view, const QString& name)
{
    std::unique_ptr<CQXBase> panel = CreatePanel({view, PanelSlot::Trend, stock, {}, PanelKind::Trend, 0});
    // Tested before `release`, so a panel of another type is still freed by its owner.
    if (!dynamic_cast<CQXDrawObj*>(panel.get()))
        return nullptr;
    panel->SetName(name);
    return std::unique_ptr<CQXDrawObj>(static_cast<CQXDrawObj*>(panel.release()));
}

std::optional<std::int32_t> GetShownTrendDate(const CQXView*)
{
    return std::nullopt;
}

} // namespace kav
