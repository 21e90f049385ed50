#pragma once

#include "views/export.h"

#include "views/page/cut_page.h"

#include <optional>
#include <utility>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CCutMajorIndexTrend;

class CViewStockNews;
class CWekButton;

/// The tabs under a chart of that kind: the indicators under K-lines, the sub-charts under an intraday chart. A tab
/// without a command names an indicator. `market` is the shown stock's: the intraday figures of share trading
/// (volume ratio, buying and selling force, big orders, retail investors) mean nothing for a forex rate or a futures
/// contract, which has its open interest.
MenuItems BottomTabsOf(PanelKind kind, MarketType market);

/// The technical-analysis page: the K-line and intraday charts of one stock, with the tabs of indicators
/// or sub-charts below them and, on an intraday chart, the stock's news.
class CDiroDodir : public CViewCutPage {
    Q_OBJECT

public:
    explicit CDiroDodir(QWidget* parent = nullptr);

    bool GoBack() override;
    void RelayoutAll() override;
    void OnCommData(const CommEvent& event) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    void OnPanelStock(const StockRecord& stock) override;

    bool IsNewsOffered() const;

protected:
    bool ShowsInPlace(const PageParam& page) const override;
    void AfterOpenStock() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildBottomTabs();
    /// That of the sub-chart which the intraday chart shows.
    void SelectTrendTab();
    /// The button on an intraday chart that shows and hides the right-hand column.
    void UpdateFigureButton();
    /// True when that changed what is shown.
    bool ShowNewsPanel();

    CWekCoolTab* m_tabs;
    /// What filled the strip last: a menu of tabs, the profile's list, or the default formulas.
    std::optional<std::pair<int, QString>> m_tabSource;
    CViewStockNews* m_news;
    CWekButton* m_newsButton;
    bool m_newsShown = true;
};

/// The comparison of two stocks: every stock is shown as a K-line, over which the other is laid.
class CViewCompare : public CDiroDodir {
    Q_OBJECT

public:
    using CDiroDodir::CDiroDodir;

    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
};

/// The graph analysis: the K-line chart of a stock, titled "[图形分析]", with the finance formula chosen last in its
/// indicator region.
class CViewGraphAnalyse : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

    /// As the comparison opens a stock, at the day's K-lines.
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    const QStringList& GetFormulaNames() const { return m_formulas; }
    /// The program's last finance formula, read from the profile when the program has none yet.
    static QString& LastFinanceFormula();

protected:
    bool ShowsInPlace(const PageParam& page) const override;

private:
    QStringList m_formulas; ///< the formulas shown
};

/// The index technical page: the day K-lines of one of four indexes with the viewpoint indicator, and a strip
/// of the indexes below. Without the indicator "VIEWPOINT_TECH" of the formula group "PYRA_OEM" it shows no chart.
class CViewIndexTech : public CViewCutPage {
    Q_OBJECT

public:
    explicit CViewIndexTech(QWidget* parent = nullptr);

    /// As a cut page's; the page also joins its frame's page views.
    void OnInitialUpdate(PageFrame& frame) override;
    /// The Shanghai composite, its tab chosen.
    void OpenDefaultPage() override;
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    /// Only Esc and the arrow keys reach the chart.
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    /// The index of the tab (0-3), kind 36, its tab chosen, with its data.
    bool ShowIndexTab(int tab);

protected:
    bool ShowsInPlace(const PageParam& page) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CWekCoolTab* m_indexTabs;
};

/// A small page of one index's intraday chart, which page files can name: the chart is made with the page and
/// follows the stock that the page is given.
class CViewKESHSmall : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

    void OnInitialUpdate(PageFrame& frame) override;
    /// The chart takes the stock, without asking for its data unless the low word of `flags` says so; false without
    /// a chart.
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    /// Only inside a frame: the stock of the page is looked up by its code and given to SetPageStock.
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;

private:
    /// Made once, on the Shanghai composite until the page is given a stock; the page keeps it.
    CCutMajorIndexTrend* EnsureIndexTrend();

    CCutMajorIndexTrend* m_indexTrend = nullptr;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
