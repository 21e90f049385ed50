/*
 * Shows an index trend as a small unit that never takes the focus and swallows the keys it is
 * sent. OnInitialUpdate opens the trend; after that SetPageStock changes the stock, and
 * RequestData asks for data only while there is a panel.
 */
#include "views/pages/simple_index_trend.h"

#include "comm/sender.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"

#include <QKeyEvent>

namespace kav {

CViewSimpIndexTrend::CViewSimpIndexTrend(QWidget* parent) : CViewCutPage(parent)
{
    setFocusPolicy(Qt::NoFocus);
    AddViewStyle(ViewStyle::Unit | ViewStyle::KeepIndexKind);
    RemoveViewStyle(ViewStyle::TabStripShown);
}

void CViewSimpIndexTrend::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    OpenPageParam({.kind = PageKind::OtherIndexTrend, .flags = kPlainTrend});
}

bool CViewSimpIndexTrend::OpenPageParam(const PageParam& page)
{
    if (!GetStockRecord(page.stock))
        return false;
    return OpenStock(page, {.refreshHost = false, .forceTrend = true}) && GetCurrentPanel();
}

bool CViewSimpIndexTrend::SetPageStock(const StockRecord& stock, quint32 flags)
{
    const StockRecord* shown = GetCurrentPanel() ? GetCurrentStock() : nullptr;
    // Needs a trend that is already open; the same stock again is refused too, which spares a
    // reload.
    if (!shown || shown->stockCode == stock.stockCode)
        return false;
    return CViewCutPage::SetPageStock(stock, flags);
}

void CViewSimpIndexTrend::RequestData()
{
    CQXBase* panel = GetCurrentPanel();
    if (!panel)
        return;
    RequestCycle cycle = RequestCycle::Continue();
    // Added to the flags that the cycle already has, so that those stay in force.
    cycle.flags |= send_flag::kAtOnce;
    RunRequestCycle(*panel, std::move(cycle));
}

bool CViewSimpIndexTrend::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Accepting ShortcutOverride makes Qt treat the key as ordinary input and not as a shortcut.
    case QEvent::ShortcutOverride: event->accept(); return true;
    default: return CViewCutPage::event(event);
    }
}

} // namespace kav
