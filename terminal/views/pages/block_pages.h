#pragma once

#include "views/export.h"

#include "uikit/tabs/cool_tab.h"
#include "views/page/cut_page.h"

#include <QPointer>
#include <QSplitter>

// The pages made of several page views side by side: the block page (热点板块), the sector hot-spot page
// (板块热点追踪) and the DDE page (DDE框架).

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CGridTableSplitReport;

/// A page of panes in splitters, each a page view of its own. It hands every answer to all of them.
class CViewPanedPage : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;
    ~CViewPanedPage() override;

    void OnInitialUpdate(PageFrame& frame) override;
    /// Each pane asks for its data.
    void RequestData() override;
    void OnCommData(const CommEvent& event) override;
    void RelayoutAll() override;
    const std::vector<CViewCutPage*>& Panes() const { return m_panes; }
    /// That of the pane with the focus, else of the first.
    const StockRecord* GetCurrentStock() const override;

protected:
    /// Makes the root splitter and its panes; called once the page has its frame.
    virtual void BuildPanes() = 0;
    /// A page view in the splitter, of the class named (a plain cut page without one).
    CViewCutPage* AddPane(QSplitter* into, const QString& className);
    /// Shows the page in the pane without asking for data; `RequestData` asks for all panes at once.
    static void Open(CViewCutPage* pane, const PageParam& page);
    /// A pane that the page made itself, put into the splitter.
    CViewCutPage* AddPane(QSplitter* into, CViewCutPage* pane);
    QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent);
    bool ShowsInPlace(const PageParam& page) const override;
    /// The stocks of every pane, to be pushed, and the push registrations of those whose requests are not in the
    /// cycle already: a batch that names only the panes that changed would end the pushes of the others.
    void AddPushesOfAllPanes(RequestCycle& cycle, const std::vector<const CViewCutPage*>& asked = {}) const;

    QPointer<QSplitter> m_root;

private:
    std::vector<CViewCutPage*> m_panes;
};

/// The list of the block indices on the block page.
class CViewBlockReport : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;
};

/// The stocks of the chosen block on the block page; its report shows no tabs.
class CViewBlockStockReport : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

protected:
    /// The colour of the report's cells, so that no other colour shows round the table while it is laid out.
    void DrawBackground(CQXDC& dc) override;
};

/// A pane of the sector hot-spot page.
class CViewBlockPage : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

    /// As a cut page's; the pane also joins its frame's page views.
    void OnInitialUpdate(PageFrame& frame) override;
    /// A pane never changes its stock: it asks again for the data, in one batch, of every page of its frame (codes
    /// 13 and 34 in the low word of the flags) and of its own (41 and 34). Answers the number of the frame's pages.
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    int RefreshFrameRequests(int code);
    /// What the keyboard wizard typed goes to the technical-analysis page, found or opened.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
};

/// The block page (view id 42562): the block indices and the stocks of the chosen block above, beside an intraday
/// chart; an index chart and a K-line chart below. The charts follow the focused row of either list, and what
/// changed asks for its data in one batch.
class CChildFrameBlock : public CViewPanedPage {
    Q_OBJECT

public:
    using CViewPanedPage::CViewPanedPage;
    ~CChildFrameBlock() override;

    void OpenDefaultPage() override;
    /// The block's stocks go to the middle list, the charts to the block's index.
    bool FollowBlock(const StockRecord& block, bool paging);
    /// The charts to the stock; the middle list stays.
    bool FollowStock(const StockRecord& stock, bool paging);
    /// The three sizes of the panes: 3 : 2 between the rows, thirds above and halves below.
    void SetPaneProportions();
    /// The page view in the top (row 0) or bottom row (1) at that column; null outside them.
    CViewCutPage* GetSplitView(int row, int column) const;

    CViewCutPage* BlockList() const { return PaneAt(0); }
    CViewCutPage* StockList() const { return PaneAt(1); }
    CViewCutPage* TrendChart() const { return PaneAt(2); }
    CViewCutPage* KLineChart() const { return PaneAt(4); }

protected:
    void BuildPanes() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CViewCutPage* PaneAt(size_t index) const { return index < Panes().size() ? Panes()[index] : nullptr; }
    /// Puts the two charts on the stock, adding their requests to the cycle.
    void PointCharts(const StockRecord& stock, RequestCycle& cycle);
    void WatchLists();

    /// Follows the focus into the panes; let go before the panes go, whose ends move the focus.
    QMetaObject::Connection m_focusWatch;
};

/// The sector hot-spot page (view id 28791): the ranking of the sectors, the members of the selected one, and the
/// intraday charts of the two reference indices.
class CSectorHomeView : public CViewPanedPage {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFollowDelay{1000};

    using CViewPanedPage::CViewPanedPage;

    void OpenDefaultPage() override;
    void OnCommData(const CommEvent& event) override;
    /// The member list shows the sector of the ranking's focused row, unless it shows it already.
    bool FollowRanking();

protected:
    void BuildPanes() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CViewCutPage* Ranking() const { return Panes().empty() ? nullptr : Panes()[0]; }
    CViewCutPage* Members() const { return Panes().size() > 1 ? Panes()[1] : nullptr; }

    int m_followState = 0;
    QTimer m_startTimer;
    QTimer m_followTimer;
};

/// The chart below a DDE table: it shows the stock of the table's focused row, intraday or as K-lines.
class CViewTrader : public CViewCutPage {
    Q_OBJECT

public:
    /// Which pair of tabs the first strip under the chart offers: those of a block, of a share, or plain ones.
    enum class TabLayout : int {
        Block = 164, ///< "板块分时" and "板块K线"
        Share = 165, ///< "个股分时" and "个股K线"
        Plain = 166, ///< "分时走势" and "技术分析"
    };

    static constexpr std::chrono::milliseconds kChangeDelay{80};

    /// That of a block or block index, of a company's share, and of anything else.
    static TabLayout TabLayoutOf(const StockRecord& stock);

    explicit CViewTrader(QWidget* parent = nullptr);

    /// Shows the stock 80 ms after the last call of a burst, or at once; false when it shows that stock already.
    bool ChangeStockDelayed(const StockRecord& stock, bool atOnce = false);
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    /// Stores the mark unless one is stored; false then.
    bool LinkOnce(int mark);
    bool SetLinkedReport(CViewCutPage* report);
    CViewCutPage* GetLinkedGrid() const { return m_report; }
    bool IsChangePending() const { return m_pendingTimer.isActive(); }
    /// The second strip: the indicators under K-lines, the sub-charts under an intraday chart.
    CWekCoolTab* GetFigureTabs() const { return m_figureTabs; }
    /// Within a page of panes all of them ask at once, so that the table keeps its pushes.
    void RequestData() override;
    void RelayoutAll() override;

protected:
    /// The tabs of the chart: intraday or K-lines, named for a block or a stock.
    void OnContextMenu(QPoint pos) override;
    void AfterOpenStock() override;

private:
    void ShowPending();
    /// The tabs under the chart, for a block or a stock, with the one of the chart shown selected; none under
    /// another kind of page.
    void BuildBottomTabs();
    void OnTabClick(int index) override;
    void OnFigureTabClick(int index);
    /// The tabs that the page kind selects: the chart's in the first strip, the first sub-chart or the third
    /// indicator in the second.
    void SelectTabsOfKind();

    CWekCoolTab* m_tabs;
    CWekCoolTab* m_figureTabs;
    std::vector<CommandId> m_tabCommands;
    MenuItems m_figureItems; ///< one for each tab of the second strip; one without a command is an indicator
    std::optional<std::pair<TabLayout, PanelKind>> m_tabsFilledFor;
    QPointer<CViewCutPage> m_report;
    std::optional<int> m_linkMark;
    std::optional<StockRecord> m_pending;
    QTimer m_pendingTimer;
};

/// The DDE page (view id 42553): a DDE table above, the chart of its focused row below. The chart row stays
/// closed until the table's chart button opens it, and closes again at every change of size.
class CChildFrameSplitDDE : public CViewPanedPage {
    Q_OBJECT

public:
    using CViewPanedPage::CViewPanedPage;

    void OpenDefaultPage() override;
    /// Shows both rows at half the height each, or the table alone.
    void ShowChart(bool shown);
    bool IsChartShown() const;
    CViewCutPage* Table() const { return Panes().empty() ? nullptr : Panes()[0]; }
    CViewTrader* Trader() const;

protected:
    void BuildPanes() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WatchTable();

    bool m_watching = false;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
