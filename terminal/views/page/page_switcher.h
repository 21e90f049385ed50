#pragma once

#include "views/export.h"

#include "foundation/pages/page_param.h"
#include "foundation/time/periods.h"
#include "platform/gui/menu_model.h"

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CCutTechAnalysis;
class CViewCutPage;
class PageFrame;
struct StockRecord;

/// Takes the user from a page to another kind of chart or report: in place, or by handing the stock to
/// the page that shows that kind. Without a stock, each operation takes the page's current one.
class PageSwitcher {
public:
    explicit PageSwitcher(CViewCutPage& page) : m_page(page) {}

    /// Null when no K-line chart came to be shown.
    CViewCutPage* ShowTechPage(const StockRecord* stock = nullptr, Period period = Period::Day);
    /// 30012 and 30013 of the page: its stock's K-line and intraday chart.
    void OnShowTechPage() { ShowTechPage(); }
    void OnShowTrendPage();
    /// The chart of a chart command for the page's stock: the intraday chart and its variants, the star field or a
    /// Gann chart.
    void SwitchChartPageByCommand(CommandId command);
    /// The page's own K-line chart, else that of ShowTechPage.
    CCutTechAnalysis* EnsureTechAnalysis();
    /// The intraday chart, or its variant for a tick or multi-day command.
    void SwitchChartPage(const StockRecord* stock, CommandId command);
    /// A stock that the user named: on a chart page in the same sort of chart, else as an intraday chart.
    void ShowStock(const StockRecord& stock);
    /// A stock chosen in a list of this page, handed to the frame's page: a chart stays the sort of chart it is, any
    /// other page shows the intraday chart; the page leads back to the list. Null when it did not take the stock.
    CViewCutPage* HandStock(PageFrame& frame, const StockRecord& stock);
    /// HandStock to the chart page, found or opened. Null without one.
    CViewCutPage* HandStockToChartPage(const StockRecord& stock);
    /// The star field (30024) or a Gann chart (30074-30079) of the stock; an index or a stock of another market
    /// shows the star field of "000001".
    void ShowSpecialChart(CommandId command);
    /// F5. On a page of the frame's own group the page of the group that shows the other chart, else the page turns
    /// between K-line and intraday chart in place. False on a page that has no such chart to turn to.
    bool ToggleKLine();
    /// Shows a Hong Kong stock as K-line (StockKLine) or intraday chart (StockTrend) on the user's page "港股大利市".
    /// Without `flags` the page's own are fitted to the chart. False for any other stock or kind, or without the page.
    bool SwitchHongKongPage(const StockRecord* stock, PageKind kind, quint32 flags = 0);
    /// Whether the page became the Hong Kong page that way; F5 then turns its chart as on any page.
    bool IsHongKongSwitched() const { return m_hkSwitched; }
    void StepPeriod(bool forward);
    bool ShowIndexView(PageKind kind);
    /// The table that F1 or F2 leads to from this page; for any other key, the one like the page's own.
    std::optional<PageParam> GetDetailPage(Qt::Key key, const StockRecord* stock = nullptr) const;
    bool OpenDetailPage(Qt::Key key, const StockRecord* stock = nullptr);
    /// F1 and F2: the trade detail and the price table of the stock (null: the page's), where it has them.
    bool OpenTradeDetail(const StockRecord* stock = nullptr) { return OpenDetailPage(Qt::Key_F1, stock); }
    bool OpenPriceTable(const StockRecord* stock = nullptr) { return OpenDetailPage(Qt::Key_F2, stock); }
    /// Keeps the report that the source came from as the one to go back to (the source's own, when it is a quote
    /// report); null forgets it.
    void SaveReportParam(const CViewCutPage* source);
    void RememberOrigin(const CViewCutPage& origin);
    /// Goes to the page that handed the stock to this one.
    bool ReturnToOrigin();
    /// Goes to the report that the user came from, with the present stock in focus.
    bool ReturnToReport();
    /// The report that ReturnToReport opens: the kept one's kind, flags and key with the page's own market.
    PageParam GetReturnReport() const;
    /// Shows the page in the report page of that view id (0: the quote report), found or opened. With `keepFocus` the
    /// grid comes back to the row and scroll position that it had, when it showed the same market before, and the
    /// page comes to the front. Null without such a page.
    CViewCutPage* OpenReportPageAt(const PageParam& page, int viewId = 0, bool keepFocus = false);

    /// Shows the page in the view that suits it and brings that view to the front. Null when there is none.
    CViewCutPage* Open(const PageParam& page);

    /// The frame's page that the user turned to shows the page; this page reopens it itself when it is that one.
    CViewCutPage* HandOver(PageFrame& frame, const PageParam& page);

private:
    /// Whether a page of that view id is shown in this page's own frame.
    bool StaysInFrame(const PageFrame& own, int viewId) const;
    /// Whether OpenChart would show the chart in this very page.
    bool OpensChartInPlace(const PageParam& page, CommandId titleCommand) const;
    /// `titled` is set when the page of the command's title took the chart.
    CViewCutPage* OpenChart(const PageParam& page, CommandId titleCommand, bool* titled = nullptr);
    CViewCutPage* ShowHongKongPage(const StockCode& stock, PageKind kind, quint32 flags);
    const StockRecord* StockOrCurrent(const StockRecord* stock) const;
    /// For the record that look-ups fall back to ("000001" without a name): the page in front is closed and the
    /// main window is given the command (TechPage or TrendPage) instead. True when it was.
    bool ResendWithoutPlaceholder(const StockRecord& stock, CommandId command);

    CViewCutPage& m_page;
    std::optional<PageParam> m_keptReport;
    int m_cameFrom = 0; ///< a view id
    bool m_hkSwitched = false;
};

/// Opens the user's page "新版首页" and brings it to the front; null when there is none.
PageFrame* OpenNewHomePage(PageFrame& frame);

} // namespace kav
KAV_VIEWS_END_EXPORTS
