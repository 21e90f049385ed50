#include "views/pages/report_views.h"

#include "foundation/codes/code_table.h"
#include "reports/table_window.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/view_id.h"

namespace kav {

void CViewReport::OpenDefaultPage()
{
    ShowPage(MakeMarketPage(kMarketShanghai | kSubtypeAShare));
}

bool CViewReport::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::Report && ReportHosts::CanShow(page);
}

bool CViewReport::SetPageStock(const StockRecord& stock)
{
    return HasReportHost() && FocusReportStock(*GetTableBaseWnd(), stock.stockCode);
}

void CViewDetail::OpenDefaultPage()
{
    if (const std::optional<PageParam> page = Switcher().GetDetailPage(Qt::Key_F1))
        ShowPage(*page);
}

bool CViewDetail::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::Detail && ReportHosts::CanShow(page);
}

const StockRecord* CViewDetail::GetCurrentStock() const
{
    return GetStockRecord(GetPageParam().stock, Fallback::DefaultStock);
}

bool CViewDetail::SetPageStock(const StockRecord& stock)
{
    const std::optional<PageParam> page = Switcher().GetDetailPage(Qt::Key_unknown, &stock);
    return page && ShowPage(*page);
}

bool CViewDetail::StepStock(bool forward)
{
    const StockRecord* next = NextPageStock(GetCurrentStock(), forward);
    return next && SetPageStock(*next);
}

} // namespace kav
