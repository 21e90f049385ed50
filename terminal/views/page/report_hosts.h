#pragma once

#include "views/export.h"

#include "foundation/pages/page_param.h"

#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CTableBaseWnd;
class CViewCutPage;

/// The table windows of a page. Each is made on first use and kept; at most one is shown.
class ReportHosts {
public:
    explicit ReportHosts(CViewCutPage& page) : m_page(page) {}

    static bool CanShow(const PageParam& page);
    /// False when no table window could be made for the page.
    bool Show(const PageParam& page);
    void Hide();
    /// Deletes every table window the page has made.
    void Destroy();
    std::size_t Count() const { return m_hosts.size(); }
    CTableBaseWnd* Shown() const { return m_shown; }

private:
    CTableBaseWnd* FindOrCreate(const PageParam& shown);

    CViewCutPage& m_page;
    std::vector<CTableBaseWnd*> m_hosts; ///< children of the page
    CTableBaseWnd* m_shown = nullptr;
};

/// The report's whole list in its present order.
std::vector<StockCode> CollectReportStocks(const CTableBaseWnd& host);
/// Turns to the stock's row, keeping the order of the rows; false when the report does not list it.
bool FocusReportStock(CTableBaseWnd& host, const StockCode& stock);

} // namespace kav
KAV_VIEWS_END_EXPORTS
