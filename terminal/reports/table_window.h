#pragma once

#include "reports/export.h"

#include "grid/grid_host.h"
#include "reports/quote_report.h"
#include "reports/report_tabs.h"
#include "uikit/tabs/market_tabs.h"

#include <functional>
#include <list>
#include <optional>

KAV_REPORTS_BEGIN_EXPORTS
class QFrame;

namespace kav {

class ArchiveReader;
class ArchiveWriter;

class CSkinScrollBar;
class CWekCoolTab;

/// The part of a page that shows a report: the grid, its scroll bars, and below it the tabs of the page's tab set.
class CTableBaseWnd : public QWidget, public GridScrollHost, public StockListHost {
    Q_OBJECT

public:
    /// "定义常用TAB页": lets the user choose the tabs of a set; true when the set changed. Set where the program joins
    /// its folders; without one the tab strip offers no such command.
    using TabSetEditor = std::function<bool(QWidget* owner, const QString& setName)>;
    static TabSetEditor SetTabSetEditor(TabSetEditor editor);
    /// "定义常用TAB页" on a window's own "title=definition" lines: the edited lines, or none when the user cancelled.
    using TabListEditor = std::function<std::optional<QStringList>(QWidget* owner, const QStringList& lines)>;
    static TabListEditor SetTabListEditor(TabListEditor editor);
    /// "板块向导": lets the user choose or make a block; its name, or an empty one when the user cancelled. Set where
    /// the program joins its folders; without one the tab strip offers no such command.
    using BlockWizardRunner = std::function<QString(QWidget* owner)>;
    static BlockWizardRunner SetBlockWizardRunner(BlockWizardRunner runner);

    /// A window for quote reports.
    explicit CTableBaseWnd(QWidget* parent = nullptr);

    /// Edits the set of the page shown, or the window's own tab list, and shows its tabs again.
    void EditTabSet();
    /// A window that keeps a tab list of its own (the report of a split page's unit) edits that list, not a set.
    void SetOwnTabList(bool own) { m_ownTabList = own; }
    /// Runs the block wizard and shows the chosen block in a tab of its own, added when no tab shows it yet.
    void RunBlockWizard();

    /// Whether the page is a quote report.
    static bool CanShow(const PageParam& page);
    /// Whether this window has a grid for that page.
    virtual bool Suits(const PageParam& page) const { return CanShow(page); }

    /// Loads the page's rows. The first page also loads the tabs: those that the page view kept, whose selected tab
    /// is then shown, or else the set that goes with the page. A later page keeps the tabs while it stays in the
    /// market group of the one shown, or is a block, except among futures; otherwise its set is loaded. `RequestData`,
    /// or a batch with `BuildPageRequest`, then fetches the quotes.
    virtual void ShowPage(const PageParam& page);
    /// Rebuilds the tabs from what a page file kept and shows the selected one, or the first when that is gone.
    /// False, with nothing shown, when the lines give no tab.
    bool RestoreTabs(const SavedTabs& saved);
    /// The lines of the set shown, with one more for the selected tab when the set lacks it, and that tab.
    SavedTabs SaveTabState() const;
    /// After the code table or a block has changed.
    void Reload();

    /// Never null, but a window may replace its grid in `ShowPage`.
    CQXGridTable* GetActiveGrid() const { return m_grid; }
    const PageParam& GetPageParam() const { return m_grid->GetPageParam(); }
    const StockRecord* GetCurrentStock() const { return m_grid->GetFocusStock(); }
    /// The text of the selected tab; else the window text, else a single blank.
    virtual QString GetTitle() const;

    /// The item of a tab (-1: the selected one); none for an index out of range.
    std::optional<ReportTabItem> GetTabItem(int index) const;
    void SetTabText(int index, const QString& text);
    /// The tab (-1: the selected one) takes the page's tab title; nothing for a tab that is not there.
    void RetitleTab(const PageParam& page, int index);
    /// The stocks of the grid by `CQXGridTable::CollectRows` mode: 1 every row, 2 those on screen, any other mode
    /// the selected ones, whose selection is then cleared unless the mode is 5.
    std::vector<const StockRecord*> SetGridRowData(int mode) { return m_grid->CollectRows(mode); }
    /// The grid's sort column (-1 none) and direction.
    std::pair<int, bool> GetGridSortState() const;
    void SetGridSortState(int column, bool direction);
    /// The next sorted page that arrives finds the row of the page's stock.
    void SetGridLocateStock(bool locate) { m_grid->SetLocateStock(locate); }

    virtual void RequestData() { m_grid->RequestPageData(); }
    const PageParam& GetShownPage() const override { return GetPageParam(); }
    /// Shows the page and asks for its data.
    void ShowStockList(const PageParam& page) override
    {
        ShowPage(page);
        RequestData();
    }
    virtual RequestList BuildPageRequest(quint8 requestId) { return m_grid->BuildPageRequest(requestId); }
    virtual bool JoinsPageRequests() const { return m_grid->JoinsPageRequests(); }
    virtual void OnCommData(const Answer& answer) { m_grid->OnCommData(answer); }

    void ShowTabBar(bool show);

    /// The tabs in a page file: their count, then each tab's text and page.
    void Serialize(ArchiveWriter& out) const;
    /// Puts stored texts and pages back on the tabs there are, in order; the grid takes the page of the selected
    /// one. A record with more tabs than the strip is read to its end. False for a damaged record, which leaves the
    /// tabs read before the damage.
    bool Deserialize(ArchiveReader& in);
    CNotifyScrollBar* AttachScrollBar(Qt::Orientation bar) override;
    void RecalcLayout() override;
    /// The page that holds the window does without scroll bars: neither bar nor the splitter takes room.
    bool AreScrollBarsHidden() const;
    /// Saves the rows as the grid saves them (tab-separated text, CSV or a picture by the path's extension).
    int SaveGridList(const QString& path, int kind = 0) { return m_grid->SaveGridList(path, kind); }

signals:
    void StockActivated(const kav::StockRecord& stock);
    void MenuRequested(const QPoint& globalPosition);
    /// The user chose another tab or date; its data have been asked for.
    void PageChanged(const kav::PageParam& page);

protected:
    /// Takes over a grid that has no parent yet.
    CTableBaseWnd(QWidget* parent, CQXGridTable* grid);

    /// Passes the grid's signals on.
    void WatchGrid(CQXGridTable* grid);
    /// The grid, a child of this window, answers for the window from now on.
    void SetActiveGrid(CQXGridTable* grid);
    /// Shows the page under one tab of that name, after the fixed tabs of `marketTabs` (FixedTab bits).
    void ShowOneTab(const QString& name, const PageParam& page, std::uint32_t marketTabs);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Whether the page can be shown among the tabs that there are.
    bool KeepsTabsFor(const PageParam& page) const;
    /// The tabs that the page view kept; false when it kept none that give a tab.
    bool LoadSavedTabs();
    void LoadTabs(const QStringList& lines);
    void ShowLoadedPage(const PageParam& page, std::optional<size_t> index);
    const TabSetMenu& AddGroupMenu(const QString& setName);
    void OnActiveTabChanged(int index);
    void PaintSplitter();

    bool m_tabsLoaded = false;
    QStringList m_tabLines; ///< of the set shown
    bool m_ownTabList = false;
    std::vector<ReportTabItem> m_items; ///< one for each tab
    std::list<TabSetMenu> m_groupMenus; ///< tabs of the left group point to them
    CWekCoolTab* m_tabs;
    CSkinScrollBar* m_horizontalBar;
    CSkinScrollBar* m_verticalBar;
    QFrame* m_splitter; ///< between the tabs and the horizontal bar
    CQXGridTable* m_grid = nullptr;
    int m_horizontalBarWidth = 120;
    int m_besideTabsWidth = 0; ///< room kept right of the tabs for the right-click beside them
};

/// Whether the page is a quote report, a detail table or the composite ranking.
bool IsTablePage(const PageParam& page);
/// The kind of window that suits the page; null for a page that is no table.
CTableBaseWnd* CreateTableWindow(const PageParam& page, QWidget* parent);

/// The market of a page of the foreign quotes (0x5110 or 0x5210), else 0; another page loses its six trailing
/// integers.
MarketType CheckForeignQuoteKind(PageParam& page);
/// Fills the market list of a page of the foreign quotes with its twelve markets (0x5110 to 0x51C0, 0x5210 to
/// 0x52C0); leaves the Hong Kong list page (0x230A) alone and clears the list of any other page.
void GetForeignQuoteKind(PageParam& page);

} // namespace kav
KAV_REPORTS_END_EXPORTS
