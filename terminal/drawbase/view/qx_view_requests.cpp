// Collecting the requests of a page, and delivering the answers.
#include "drawbase/view/qx_view.h"

#include "drawbase/view/main_host.h"

namespace kav {
namespace {

/// The key of "infopath.ini" that serves a kind of page; "%s" stands for the market.
QString InfoPathKey(PageKind pageKind)
{
    switch (pageKind) {
    case PageKind::StockKLine: return "%s盘后资讯路径";
    case PageKind::StockTrend: return "%s分时资讯路径";
    case PageKind::Information: return "%sF10资讯路径";
    case PageKind::QuoteReport: return "%s报表资讯路径";
    default: return {};
    }
}

} // namespace

void CQXView::RequestData()
{
    if (m_currentPanel)
        m_currentPanel->RequestData();
}

void CQXView::MakeDataRequest(RequestCycle& cycle)
{
    if (m_currentPanel)
        m_currentPanel->MakeDataRequest(cycle);
}

void CQXView::RunRequestCycle(CQXBase& panel, RequestCycle cycle)
{
    if (const StockRecord* stock = panel.GetStockInfo())
        cycle.stock = *stock;
    panel.MakeDataRequest(cycle);
    for (CQXBase* part : GetLinkedParts()) {
        if (part != &panel)
            part->MakeDataRequest(cycle);
    }
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CQXView::LoadInfoMineFile(RequestCycle& cycle, const StockRecord& stock, PageKind pageKind) const
{
    cycle.AddInfoRequest(stock.stockCode, InfoPathKey(pageKind));
}

void CQXView::DeliverAnswer(const CommEvent& event)
{
    // Hidden objects too: a figure that its panel's zoom hides keeps its data current.
    m_drawList.ForEach([&](CQXBase& object) { object.OnData(event, this); });
}

void CQXView::DeliverPush(const CommEvent& event)
{
    m_drawList.ForEach([&](CQXBase& object) { object.OnData2(event, this); });
}

} // namespace kav
