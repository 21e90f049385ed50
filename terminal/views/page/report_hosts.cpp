/*
 * Keeps the table windows of a page and shows at most one of them at a time. Show looks for a kept
 * window that suits the page description, makes and wires a new one when none does, hides the
 * window shown before, then fills and reveals the chosen one and passes the page's focus on to it.
 * The signals of a window lead back to the page's switcher, menu and title. Two free functions
 * read the stocks of a report and move its selection to one of them.
 */
#include "views/page/report_hosts.h"

#include "views/page/menu_resources.h"

#include "foundation/commands/command_id.h"
#include "reports/table_window.h"
#include "views/page/cut_page.h"
#include "views/page/menu_resources.h"
#include "views/page/page_menus.h"
#include "views/page/page_switcher.h"
#include "views/pages/split_unit.h"

namespace kav {
bool ReportHosts::CanShow(const PageParam& page)
{
    return IsTablePage(page);
}

CTableBaseWnd* ReportHosts::FindOrCreate(const PageParam& shown)
{
    const auto kept = std::ranges::find_if(m_hosts, [&](const CTableBaseWnd* host) { return host->Suits(shown); });
    if (kept != m_hosts.end())
        return *kept;
    CTableBaseWnd* host = CreateTableWindow(shown, &m_page);
    if (!host)
        return nullptr;
    // The report of a split page's unit keeps its tabs as a list of its own.
    host->SetOwnTabList(m_page.TestViewStyle(ViewStyle::SplitUnit) || CQXSplitViewBase::FindUnitOf(&m_page));
    m_hosts.push_back(host);
    CViewCutPage* page = &m_page;
    QObject::connect(host, &CTableBaseWnd::StockActivated, page, [page](const StockRecord& stock) {
        if (IsLongNameMarket(stock.stockCode.marketType))
            page->Switcher().ShowStock(stock);
        else
            page->Switcher().SwitchChartPage(&stock, Command::TrendPage);
    });
    QObject::connect(host, &CTableBaseWnd::MenuRequested, page, [page, host](const QPoint& position) {
        // A grid without rows asks for a menu of its own.
        const CQXGridTable* grid = host->GetActiveGrid();
        // Fixed rows do not count as content: a grid with one row, itself fixed, gets the
        // empty-report menu.
        const bool rows = grid && grid->GetRowCount() > grid->GetFixedRowCount();
        page->OnReportContextMenu(rows ? 0 : MenuResource::EmptyReport, position);
    });
    QObject::connect(host, &CTableBaseWnd::PageChanged, page, &CViewCutPage::UpdateFrameTitle);
    return host;
}

bool ReportHosts::Show(const PageParam& page)
{
    CTableBaseWnd* host = FindOrCreate(page);
    if (!host)
        return false;
    // Must be decided before Hide, which clears m_shown.
    const bool again = host == m_shown;
    if (!again)
        Hide();
    m_shown = host;
    m_shown->setGeometry(m_page.GetPageRect().ToQRect());
    // A report shown again keeps its sort; sorted by the server by other than code or name, the sorted page that
    // comes next goes to the page of its stock.
    int sortColumn = -1;
    bool sortDirection = false;
    // Read before ShowPage and put back after it, so that filling the window anew does not lose
    // the user's order.
    host->GetGridSortState(sortColumn, sortDirection);
    m_shown->ShowPage(page);
    if (again && sortColumn >= 0 && host->GetActiveGrid()) {
        host->SetGridSortState(sortColumn, sortDirection);
        const ColumnId sortedBy = ColumnId(sortColumn);
        if (host->GetActiveGrid()->IsHeaderSorted() && sortedBy != Column::Code && sortedBy != Column::Name)
            host->SetGridLocateStock(true);
    }
    m_shown->show();
    const bool hadFocus = m_page.hasFocus();
    m_page.setFocusProxy(m_shown);
    if (hadFocus)
        m_page.FocusMainControl();
    return true;
}

void ReportHosts::Hide()
{
    if (!m_shown)
        return;
    // With a focus proxy set, Qt's hasFocus answers for the proxy, so the question comes before
    // the proxy is removed. The page then takes the focus itself instead of leaving it on a window
    // about to disappear.
    const bool hadFocus = m_page.hasFocus();
    m_page.setFocusProxy(nullptr);
    if (hadFocus)
        m_page.setFocus();
    std::exchange(m_shown, nullptr)->hide();
}

void ReportHosts::Destroy()
{
    Hide();
    // The list is emptied before the first delete, so code that runs during the deletion finds no
    // half-deleted window in it.
    for (CTableBaseWnd* host : std::exchange(m_hosts, {}))
        delete host;
}

std::vector<StockCode> CollectReportStocks(const CTableBaseWnd& host)
{
    std::vector<StockCode> codes;
    if (!host.GetActiveGrid())
        return codes;
    for (const StockRecord* stock : host.GetActiveGrid()->CollectRowItems()) {
        if (stock)
            codes.push_back(stock->stockCode);
    }
    return codes;
}

bool FocusReportStock(CTableBaseWnd& host, const StockCode& stock)
{
    if (!host.GetActiveGrid())
        return false;
    CQXGridTable& grid = *host.GetActiveGrid();
    // The stock is in the list but has no row at present. Its code goes into the grid's page
    // description and the same items are handed back, after which the row is looked up again.
    if (grid.FindRowByStock(stock) < 0 && std::ranges::count(CollectReportStocks(host), stock) > 0) {
        PageParam page = grid.GetPageParam();
        page.stock.code = stock.code;
        grid.SetPageParam(page);
        grid.SetRowItems(grid.CollectRowItems());
    }
    const int row = grid.FindRowByStock(stock);
    // The row that was selected before goes dark: a report has one selected row.
    if (row >= 0)
        grid.MoveFocusCell({row, grid.GetFocusCell().column});
    return row >= 0;
}

} // namespace kav
