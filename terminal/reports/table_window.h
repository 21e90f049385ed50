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
class QPagedPaintDevice;
class QPainter;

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
    ~CTableBaseWnd() override;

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
    /// After the code table or a block has changed; a block page shows the block under its new name when it was
    /// renamed.
    void Reload(const QString& renamedBlock = {});

    /// Null until the first page that has a grid class; a window may replace its grid in `ShowPage`.
    CQXGridTable* GetActiveGrid() const { return m_grid; }
    /// The grid's page; without a grid, the last page shown.
    const PageParam& GetPageParam() const { return m_grid ? m_grid->GetPageParam() : m_page; }
    const StockRecord* GetCurrentStock() const { return m_grid ? m_grid->GetFocusStock() : nullptr; }
    /// The text of the selected tab; else the window text, else a single blank.
    virtual QString GetTitle() const;

    virtual void RequestData()
    {
        if (m_grid)
            m_grid->RequestPageData();
    }
    virtual RequestList BuildPageRequest(quint8 requestId)
    {
        return m_grid ? m_grid->BuildPageRequest(requestId) : RequestList();
    }
    /// The push registrations of the rows shown; none without a grid.
    void BuildPushRequest(quint8 requestId, RequestList& requests) const
    {
        if (m_grid)
            m_grid->BuildPushRequest(requestId, requests);
    }
    virtual bool JoinsPageRequests() const { return !m_grid || m_grid->JoinsPageRequests(); }
    virtual void OnCommData(const Answer& answer)
    {
        if (m_grid)
            m_grid->OnCommData(answer);
    }
    /// Ranks the rows by the command's column where the grid ranks (the quote report); false when nothing ranks.
    bool OnRankingCommand(CommandId command);
    /// Whether the window, or without one the current grid, is a live window.
    bool IsGridWindow(const QWidget* window = nullptr) const;

    /// The tab's item (-1: the selected tab); false when there is no out record or no such tab.
    bool GetTabItem(ReportTabItem* item, int index = -1) const;
    void SetTabText(int index, const QString& text);
    /// Mode 1: every row's stock; 2: those of the rows on screen; others: the selected ones. Their count; 0 without a
    /// grid.
    int SetGridRowData(std::vector<const StockRecord*>& rows, int mode);
    /// The grid's sort column (its column id) and direction; -1 and false without a grid, or while it is unsorted.
    void GetGridSortState(int& column, bool& direction) const;
    /// Sorts the grid by that column again, without asking for data; nothing for a column it lacks.
    void SetGridSortState(int column, bool direction);
    /// The tab of that name, letter case aside, selected and given the page; else a new tab at the end. Null for an
    /// empty name.
    ReportTabItem* FindOrAddTab(const QString& name, const PageParam& page, int* index = nullptr);
    /// The first item that shows the page: by the low four flag bits for kind 153, by market for kind 131, else by
    /// kind and block family (the market too for a market page). Its tab is selected and it gets the page. Without
    /// one, kind 131 falls back to the first item; any other kind gets an item of its own that shows no tab.
    ReportTabItem* FindTabItem(const PageParam& page, int* index, const QString& name);
    /// Renames the tab (-1: the selected one) by the page.
    void RetitleTab(const PageParam& page, int index = -1);
    /// Drops every tab, its item and the set's lines; with `deleteGrid` the grid too, which leaves the window empty.
    void ClearTabs(bool deleteGrid);
    /// The next sorted page that arrives finds the row of the page's stock.
    void SetGridLocateStock(bool locate)
    {
        if (m_grid)
            m_grid->SetLocateStock(locate);
    }
    const PageParam& GetShownPage() const override { return GetPageParam(); }
    /// Shows the page and asks for its data.
    void ShowStockList(const PageParam& page) override
    {
        ShowPage(page);
        RequestData();
    }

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
    int SaveGridList(const QString& path, int kind = 0) { return m_grid ? m_grid->SaveGridList(path, kind) : 0; }
    /// Saves the cells as text, as the grid's ".TXT" export does; false without a grid.
    bool ExportText() { return m_grid && m_grid->ExportToText(); }

    /// The grid's rows laid out over sheets of that size; none without a grid.
    std::vector<PageRange> BeginPrintJob(QSize paper)
    {
        return m_grid ? m_grid->BeginPrintJob(paper) : std::vector<PageRange>();
    }
    /// Prints one sheet (counted from 1) of the job begun.
    void PrintPage(QPainter& painter, QSize paper, int page)
    {
        if (m_grid)
            m_grid->PrintPage(painter, paper, page);
    }
    void EndPrintJob()
    {
        if (m_grid)
            m_grid->EndPrintJob();
    }
    /// Prints the grid's rows, a sheet for each page of the job; false without a grid or when the device fails.
    bool PrintTo(QPagedPaintDevice& device);

    /// A detail page for the grid; the window for quote reports takes none (false).
    virtual bool SetDetailPage(const PageParam* /*page*/, int /*a*/, int /*b*/, int /*c*/, bool /*show*/)
    {
        return false;
    }
    /// A page of another kind has been shown; the window for quote reports does nothing then.
    virtual void OnPageKindChanged(const PageParam& /*page*/, int /*reason*/) {}
    /// Makes the view, or without one the page that holds the window, the active view of its frame. False when there
    /// is no such page. A press on the tabs calls it.
    bool ActivateViewInFrame(GridPage* view = nullptr, int code = 0);

signals:
    void StockActivated(const kav::StockRecord& stock);
    void MenuRequested(const QPoint& globalPosition);
    /// The user chose another tab or date; its data have been asked for.
    void PageChanged(const kav::PageParam& page);

protected:
    /// Takes over a grid that has no parent yet; without one the window makes its grid for the first page.
    CTableBaseWnd(QWidget* parent, CQXGridTable* grid);

    /// The grid for a window that has none yet, by the page's kind: the quote report for 130, 132, 133 and 272, the
    /// A/H, DDE, block-index and block-stock reports for theirs; null for any other kind, which leaves the window
    /// empty.
    virtual CQXGridTable* CreateGrid(const PageParam& page);

    /// Passes the grid's signals on.
    void WatchGrid(CQXGridTable* grid);
    /// The grid, a child of this window, answers for the window from now on.
    void SetActiveGrid(CQXGridTable* grid);
    /// Shows the page among the tabs of the named set; false, with nothing shown, when the set gives no tab.
    bool ShowInTabSet(const PageParam& page, const QString& setName);
    bool TabsLoaded() const { return m_tabsLoaded; }
    /// The fixed tabs of the strip rebuilt from `marketTabs` (FixedTab bits), the strip laid out again.
    void RebuildMarketTabs(std::uint32_t marketTabs);
    /// Shows the page under one tab of that name, after the fixed tabs of `marketTabs` (FixedTab bits).
    void ShowOneTab(const QString& name, const PageParam& page, std::uint32_t marketTabs);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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
    /// A right-button release on a tab selects it, and shows it when it was not the one selected.
    void OnTabRButtonUp(int index, int previous);
    void PaintSplitter();
    /// Makes the grid for the page when there is none; false when the page has no grid class.
    bool EnsureGrid(const PageParam& page);

    bool m_tabsLoaded = false;
    QStringList m_tabLines; ///< of the set shown
    bool m_ownTabList = false;
    std::vector<ReportTabItem> m_items;       ///< one for each tab
    std::list<ReportTabItem> m_untabbedItems; ///< pages that matched no tab, shown under none
    std::list<TabSetMenu> m_groupMenus;       ///< tabs of the left group point to them
    CWekCoolTab* m_tabs;
    CSkinScrollBar* m_horizontalBar;
    CSkinScrollBar* m_verticalBar;
    QFrame* m_splitter; ///< between the tabs and the horizontal bar
    CQXGridTable* m_grid = nullptr;
    PageParam m_page; ///< the last page shown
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
