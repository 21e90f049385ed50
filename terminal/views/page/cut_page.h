#pragma once

#include "views/export.h"

#include "formula/records/channels.h"
#include "foundation/markets/market_type.h"
#include "grid/grid_host.h"
#include "reports/report_tabs.h"
#include "uikit/tips/page_box.h"
#include "views/page/base_view.h"
#include "views/page/page_tabs.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CCutStockTrend;
class CCutTechAnalysis;
class CQXGridTable;
class CQXSplitViewBase;
class CTableBaseWnd;
class CViewRight;
class PageCut;
class PageKeys;
class PageMenus;
struct PageMenuEntry;
class PageSwitcher;
class ReportHosts;
class StockToolTip;

/// What a page keeps of its report's tabs between a save and a reopen: the selected tab and the lines of the tab
/// set, joined into an area of fixed size.
struct PageRecord {
    quint16 tabIndex = 0;
    QByteArray tabNames{};
    quint16 spare = 0;
};

/// The view of almost every page. It shows a chart panel or a report, and takes the user from there to
/// the other pages. The work is divided among PageSwitcher, PageKeys, PageMenus and ReportHosts.
///
/// A frame calls OnInitialUpdate once, then ShowPage or OpenDefaultPage; RequestData when the user comes
/// back to the page; OnCommData with every answer. It offers commands (see Command), the keyboard
/// wizard's choices and formula updates to the page before it acts on them itself.
/// Whether a chart command is offered, by the kind of panel that the page shows (PanelKind's numbers) and that
/// panel's style word; nothing for a command whose state the panel kind does not decide. The page and its frame
/// both hold their commands to it.
std::optional<bool> ChartKindCommandEnabled(CommandId id, int chartKind, quint32 chartStyle);

class CViewCutPage : public CQXBaseView,
                     public GridPage,
                     public SavedTabsHost,
                     public DragDataReceiver,
                     public UpdateDataReceiver {
    Q_OBJECT

public:
    /// Asks for the period of the multi-period chart before its page opens; false keeps the page shown. Set where the
    /// program joins its folders; without one the page opens at once.
    using MultiPeriodPrompt = std::function<bool(QWidget* owner)>;
    static MultiPeriodPrompt SetMultiPeriodPrompt(MultiPeriodPrompt prompt);
    /// Opens the window that edits the bars of the page's K-line chart ("修改数据").
    using DataMaintainOpener = std::function<void(CViewCutPage& page)>;
    static DataMaintainOpener SetDataMaintainOpener(DataMaintainOpener opener);
    /// Shows the statistics of the interval that a chart of the page has marked; set where the program joins its
    /// folders.
    using IntervalStatsOpener = std::function<void(CViewCutPage& page)>;
    static IntervalStatsOpener SetIntervalStatsOpener(IntervalStatsOpener opener);
    /// Shows the floating pick list of the indicator layouts at the cursor, for the list button of a chart's
    /// band; set where the program joins its folders.
    using FloatingListOpener = std::function<void(CViewCutPage& page)>;
    static FloatingListOpener SetFloatingListOpener(FloatingListOpener opener);
    /// Takes a stock off the program's custom-stock list, which keeps the block "自选板块", the reports that show it
    /// and the custom-stock service in step. Set where the program joins its folders; without one a page changes the
    /// block file alone.
    using CustomStockRemover = std::function<void(const StockCode& stock)>;
    static CustomStockRemover SetCustomStockRemover(CustomStockRemover remover);

    explicit CViewCutPage(QWidget* parent = nullptr);
    ~CViewCutPage() override;

    virtual void OnInitialUpdate(PageFrame& frame);
    /// The name under which page files store the view.
    QString GetClassName() const;
    bool IsMainPageOfFrame() const;
    /// A trend, K-line, index, star-field or Gann chart (chart modes 3-7, 9, 15 and 17).
    bool IsChartPage() const;
    /// Each notch of the wheel turns a page of the chart modes 3-9 and 17.
    bool TurnsPagesByWheel() const;

    // Showing pages

    /// Shows the page here and asks for its data.
    bool ShowPage(const PageParam& page);
    /// The same, keeping the list of stocks that the page steps through; asks for the data only with `requestData`.
    bool ReopenPage(const PageParam& page, bool requestData = true);
    /// What the view shows when it is opened without being told what to show.
    virtual void OpenDefaultPage();
    /// Shows the page in the built-in page that suits its kind, which comes to the front.
    bool OpenPage(const PageParam& page);
    /// Changes the stock, and the kind of chart where the stock needs another (MakePageForStock); a report moves its
    /// focus to the stock. The flags of a stock change: its low word asks for the data; on a tab that is not in
    /// front, pages of the kinds that keep their own stock when linked keep it too.
    static constexpr quint32 kStockRequestData = 1;
    static constexpr quint32 kStockOnInactiveTab = 0x10000;
    virtual bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData);
    /// Hands the stock to the page, whose chart kind follows the stock's market; it asks for no data, which the
    /// caller gathers (`MakeDataRequest`).
    bool SetStock(const StockRecord& stock) { return SetPageStock(stock, 0); }
    /// The stock that a linked unit passes on; a page of a kind that keeps its own stock does not take it.
    bool SetLinkedStock(const StockRecord& stock);
    /// The next or previous stock of the page's list.
    virtual bool StepStock(bool forward);
    /// A step onto a Hong Kong stock from another market goes on on the user's Hong Kong page: null then.
    const StockRecord* StepStock(const StockRecord* stock, bool forward) override;
    /// Leaves the crosshair, else the chart, else the page for the report that the user came from.
    bool GoBack() override { return HandleBack(); }
    /// The chart's own step back first; else a shown bar window is hidden; else the page goes back to the page that
    /// the user came from, as the Esc key of the program's window does.
    bool HandleBack();
    /// The page's bar window: its own data box for a page embedded in a split page or outside a frame, else its
    /// frame's. Null while there is none.
    CCutPageBox* GetBarWindow() const;
    /// After a change of colours or fonts.
    void RefreshPage();

    // Cutting

    /// Splits the page into two panes, rows or columns, that are page views again and show what the page showed.
    /// False when the page is cut already.
    bool CutPage(CutMode mode);
    bool IsCut() const { return m_cut != nullptr; }
    /// Within a split page: cuts the unit that holds the page in two, rows or columns; the new, empty unit goes
    /// second (right or below) with `second`, else first, and takes the focus. Answers it; null outside a split page
    /// or where the unit cannot be cut.
    CQXSplitViewBase* CutUnit(CutMode mode, bool second);
    /// The same cut, answering the unit that keeps what the unit held: the first with `second`, else the second.
    CQXSplitViewBase* CutUnitOther(CutMode mode, bool second);
    /// Within a split page: takes the unit that holds the page out of its cut, the other half taking the whole place,
    /// and the frame lays itself out again. Answers the unit that held both; null for the page's last unit or outside
    /// a split page.
    CQXSplitViewBase* CloseUnit();
    /// The page's frame lays itself out again; nothing outside a frame.
    void RecalcFrameLayout();
    /// Null while the page is not cut.
    PageCut* GetCut() const { return m_cut.get(); }
    /// The page's place in a split page; 0xFFFF outside one.
    quint16 GetUnitNumber() const { return m_unitNumber; }
    bool IsUnitNumber(quint16 number) const { return number == m_unitNumber; }
    void SetUnitNumber(quint16 number) { m_unitNumber = number; }
    /// A cut page shows the stock of its active pane.
    const StockRecord* GetCurrentStock() const override;
    /// The page's stock when it belongs to the group, else the first stock of the market's own table (or of the
    /// group's table where the market has none); null when neither is there.
    const StockRecord* GetStockOfMarket(MarketType group, MarketType market) const;
    /// Where the commands of menus and bars start: the active pane of a cut page, else the page itself.
    CViewCutPage* GetCommandPage();
    /// Pages down by itself while the page is in front.
    bool EnableAutoPageTimer(bool on);
    bool IsAutoPageDown() const { return m_autoPageTimer.isActive(); }
    /// The time to the next page, from the setting "自动换页时间" as it was when the timer last started.
    int GetAutoPageInterval() const { return m_autoPageTimer.interval(); }

    /// The floating box with the figures under the chart cursor: with `own` the page's own box, made on first use;
    /// else the frame's, which its pages share.
    CCutPageBox* EnsureDataBox(bool own);
    /// Only makes the box, for ShowDataBox.
    static constexpr int kDataBoxCreateOnly = 8;
    /// Shows the figures in the box: a page of a linked group in its own box, other pages in the frame's. Without
    /// figures a shown box is painted again.
    void ShowDataBox(const QStringList& values, CCutPageBox::Kind kind, int drawCode = 0);
    /// Within a split page: the unit numbers that take the stock of the page's unit, and their count after they took
    /// it. Outside one: none.
    std::vector<quint16> GetLinkedUnits() const;
    int ChangeLinkedStock(const StockRecord& stock);
    /// How a stock change reaches the linked units: Follow and Stock give them the stock, Refresh has them ask for
    /// their data again; Stock and Refresh bring the page's own data too.
    struct LinkChange {
        enum : int { Follow = 13, Stock = 34, Refresh = 41 };
    };
    /// Gives the linked units of the page the stock (null: the page's own), or has them ask again; outside a split
    /// page the page itself is its one unit. Without `send` the page's own data is not asked for. Then the frame's
    /// title follows. The number of linked units; 0 outside a frame.
    int ChangeLinkedStock(int change, const StockRecord* stock, bool send);
    /// The broker-name commands 29988-29990 go to the chart of the frame's own page; answers 1.
    int OnChartRangeCommand(int unused, CommandId command, int value);
    /// OnChartRangeCommand on the current view of every linked unit; answers how many took it.
    int ForwardToLinkedUnits(int a, CommandId command, int value);
    /// The news address of the current stock (ReadNewsAddress), kept as the page's text.
    QString BuildNewsAddress(const QString& key, const QString& section);
    const QString& GetPageText() const { return m_pageText; }
    /// The program's switch of "自动翻页", which the command leaves as it left the page: while it is on, each page
    /// that an answer reaches in front turns its pages by itself.
    static void SetAutoPageTurning(bool on);
    static bool IsAutoPageTurning();

    /// The intraday chart of the stock, or its variant for a chart command (0: the intraday chart itself).
    void SwitchChartPage(const StockRecord* stock, CommandId command);
    /// The stock's K-line page; null when none came to be shown.
    CViewCutPage* ShowTechPage(const StockRecord* stock);

    PageSwitcher& Switcher() const { return *m_switcher; }
    PageKeys& Keys() const { return *m_keys; }
    PageMenus& Menus() const { return *m_menus; }

    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;
    /// Null unless a K-line chart is shown.
    CCutTechAnalysis* GetTechAnalysis() const;
    CCutStockTrend* GetStockTrend() const;

    // Reports

    /// The report that is shown; null on a chart page.
    CTableBaseWnd* GetTableBaseWnd() const;
    bool HasReportHost() const { return GetTableBaseWnd() != nullptr; }
    /// Puts the requests of the report into the cycle, with its stocks to be pushed, for a page that gathers the
    /// requests of its parts.
    void AddReportRequests(RequestCycle& cycle) const;
    /// Shows the page's table window for the report, made on first use and kept. A window that cannot be made is
    /// written to the run log; false then.
    bool ShowReportHost(const PageParam& page);
    /// Deletes the page's table windows and its own data box, while the page is still whole.
    void DestroyReportHosts();
    /// The information page shows the page: this page itself when it is the information page's main view, else the
    /// information page of the program, found or opened. Null when there is none.
    CViewCutPage* ShowInInfoPage(const PageParam& page);
    /// The report's own command, on a page whose report is a quote report (a market, block or ranking); 0 on other
    /// pages and when the report has no use for the command, else 1.
    int ReportHostCommand(CommandId command);
    /// Opens the report of a market, block or ranking command.
    bool OnMarketCommand(CommandId command);
    /// The market report that another window asks for by its code: codes 1-3, 5-7 and 10 each name a market command,
    /// whose result is the answer; any other code answers -1 and shows nothing.
    int OnMarketReportCode(int code);
    /// Shows the report in the page of the view id (the quote report for 0): this page when it is that page and shows a
    /// report of the same kind, else the frame's page of that id, found or opened; it comes to the front with
    /// `makeActive`. Null when there is none.
    CViewCutPage* OpenReportPage(const PageParam& page, int viewId = 0, bool makeActive = true);
    /// Opens the ranking (page kind 272) of the market that the report shows, with the ranking's flags (64-74).
    bool OpenKind272(quint32 flags);
    /// The fixed reports of several markets, each in a tab of its own name: "全球指数" and "所有港股".
    bool ShowWorldIndexes();
    /// The finance figure page of the current stock: this page when it is one, else the frame's page of them.
    void ShowFinanceFigurePage();
    bool ShowAllHongKongStocks();
    /// The multi-chart page builds its grid of several stocks around this page's stock: in place when it is the page
    /// in front, else after it has come to the front. False while no multi-chart page is open.
    bool OpenMultiChart();
    /// The multi-chart page, opened where it is not, builds the layout of its stored mode again.
    bool RebuildMultiChart();

    // Data

    void RequestData() override;
    /// A cut page gathers the requests of all its panes.
    void MakeDataRequest(RequestCycle& cycle) override;
    /// Gives an answer to the charts and to the right-hand column.
    virtual void OnCommData(const CommEvent& event);
    /// The answer for this page alone: its report takes it (kAnswerTaken), else each part of its chart.
    static constexpr int kAnswerTaken = 0;
    static constexpr int kAnswerPassed = -2;
    int OnPageAnswer(const CommEvent& event);
    std::vector<CQXBase*> GetLinkedParts() const override;

    // Input

    /// The page's key table; false for a key that it has no use for.
    virtual bool RouteKeyToFocusPage(const KeyEvent& key);
    /// Stocks, quick numbers, blocks, periods and pages.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    bool OnDragFormula(DragKind kind, const CExpression& formula) override;
    /// A chart formula that the frame hands to its other pages before the page in front: only the frame's main
    /// page takes it, into the K-line it shows. False, so that the frame goes on.
    bool OnFrameFormula(DragKind kind, const CExpression& formula);
    /// Sets the formula of that name as the indicator of a region of the page's K-line chart: DragKind::Formula the
    /// main chart (one shown there already stays), DragKind::FormulaReplace in place of the selected sub-chart. False
    /// without a K-line chart or without the formula.
    bool SetTechIndicator(DragKind region, const QString& name, FormulaKind kind = FormulaKind::Tech);
    bool OnDragTechUnion(const std::vector<TechUnionItem>& items) override;
    void OnCompileUpdateData(const CompileUpdate& update) override;

    // Page files

    /// A report page keeps its tabs and the selected one in place of a chart's record.
    virtual void Serialize(ArchiveWriter& out);
    /// False when the record is damaged.
    virtual bool Deserialize(ArchiveReader& in);
    /// The record of the page as the content of a tab: its parameter with its current stock, its class, then what
    /// SerializeParts writes and its unit number.
    void SerializeInnerView(ArchiveWriter& out);
    /// Reads such a record into a view of its class made inside this page (LoadInnerView); null when the record is
    /// damaged or names no class of page.
    CViewCutPage* SerializeInnerView(ArchiveReader& in);
    /// Reads a class name and makes a view of that class inside the page: null for an empty or unknown name, and for
    /// the page's own class, when the page opens its own parameter as a unit and asks for its data. Unless
    /// `keepParam`, the new view opens the page's parameter.
    CViewCutPage* LoadInnerView(ArchiveReader& in, bool keepParam);
    /// The chart's record, or the report's tabs and its own record, then the content item (none).
    void SerializeParts(ArchiveWriter& out);
    /// Reads what SerializeParts wrote, opening `page` on the way; false when the record is damaged.
    bool SerializeParts(ArchiveReader& in, const PageParam& page);
    /// The format word of the page file that Deserialize reads.
    void SetFileFormat(int format) { m_fileFormat = format; }
    int GetFileFormat() const { return m_fileFormat; }
    const PageRecord& GetPageRecord() const { return m_pageRecord; }

    QString GetViewTitle() const override;
    QString GetPrintTitle() const override;
    /// After the page, its stock or its report's tab or date changed.
    virtual void UpdateFrameTitle();
    /// After a new code table: gives the chart, its objects and the right-hand column the stock's renewed record,
    /// with the previous close of a new day.
    void RenewStock();
    bool PrintTo(QPagedPaintDevice& device) override;

    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    const PageParam& GetPageParam() const override;
    void RelayoutAll() override;
    void OnPanelStock(const StockRecord& stock) override;
    void ShowTip(const DataTipTexts& texts) override;
    StockToolTip& GetStockTip() const { return *m_stockTip; }
    bool OnPanelCommand(CommandId command, const ReqParamBlock& data) override;
    /// What the page does itself for a notification of one of its parts; false leaves it to the frame's host.
    bool OnPartNotify(CommandId code, const ReqParamBlock& data);
    CQXBase* GetObjectById(int id) const override;

    bool ActivateForGrid() override;
    void ActivateSplitPane() override;
    StockCode GetPageStockCode() const override;
    void OnGridStockKey(Qt::Key key, const StockRecord& stock) override;
    void OnStockDropped(CQXGridCtrl& grid, const StockRecord& stock) override;
    bool IsLayoutFrozen() const override;
    bool IsFrameInBackground() const override;
    bool AllowsColumnBlocks() const override;
    bool AreScrollBarsHidden() const override { return TestViewStyle(ViewStyle::SplitUnit); }
    bool RefreshMultiPageFrame() override;
    const StockRecord* GetHostStock() const override;
    void RunHostCommand(int command) override { RunCommand(command); }
    void ShareStockWithLinkedViews(const StockRecord& stock) override;
    int ChangeViewStock(const StockRecord& stock, int change) override;
    void FollowInSplitView(const StockRecord& stock) override;
    void SwitchHostChart(const StockRecord& stock) override { SwitchChartPage(&stock, 0); }
    void ShowHostTechPage(const StockRecord& stock) override { ShowTechPage(&stock); }
    /// A grid's stock, handed to the style's intraday page where it has one, else to the chart page with requests
    /// held until it has the stock; either keeps the sort of chart it shows. The paging of a linked page is the
    /// frames'.
    bool OpenStockPage(const GridStockPageOpening& opening, QWidget*& shown) override;
    /// The custom stocks' report, in the page that suits it.
    bool ShowSelfBlockPage();
    std::optional<SavedTabs> GetSavedTabs() const override;

    // The strip of tabs under a chart. Each fill empties the strip first and answers how many tabs it holds then
    // (FillTabsFromText: -1 for an empty list).

    /// Takes every item of the menu that has a text; the online stock information only where the tree has some.
    int FillTabsFromMenu(int menuId);
    /// A ";" list: the first entry is the strip's title, every other a formula, and "更多..." ends it.
    int FillTabsFromText(const QString& text);
    /// The formulas that name one, a few of them in front, and "其他指标..." at the end.
    int FillFormulaTabs(QStringList formulas);
    void AddPageTab(const QString& text, int value, int kind, quint32 flags);
    const std::vector<PageTab>& GetPageTabs() const { return m_pageTabs; }
    /// Fills the sub-menus "常用指标", "均线组切换" and "指标图选择" of a chart's menu.
    void BuildIndicatorMenus(MenuItems& menu) const;
    /// A click on the tab of that index of the strip.
    virtual void OnTabClick(int index);
    /// A click on a tab of the strip's companion, which names a formula.
    void OnCompanionTabClick(int index);
    /// Groups separated by ";", each a "," list that begins with its name: of that key of `iniFile`, or of the
    /// profile without one. Answers the number of groups.
    static int ReadGroupedList(std::vector<TechUnionItem>& list, const QString& key, const QString& section,
                               const QString& iniFile = {});

    /// The right-hand column that follows this page, if any: the partner page when it is one, else the frame's column
    /// on its main page.
    CViewRight* GetPartnerView() const;
    /// Pairs two pages, each keeping the other as its partner; null undoes the pairing.
    void SetPartnerView(CViewCutPage* view);
    CViewCutPage* GetPartnerPage() const { return m_partnerPage; }

    // The page among the pages of its frame

    /// The outermost page of the cut that holds this one; the page itself when it sits in its frame directly; else
    /// null.
    CViewCutPage* GetRootPage() override;
    /// The split unit around the page; null outside a split page.
    QWidget* GetSplitViewParent() const override;
    /// The nearest split unit that holds the view; null outside a split page.
    static CQXSplitViewBase* FindSplitViewAncestor(const QWidget* view);
    /// The first page of the frame that is not locked and has the unit number (given as a number or as its text);
    /// null when none has.
    CViewCutPage* FindPageByUnitNumber(quint16 number) const;
    CViewCutPage* FindPageByUnitNumber(const QString& number) const;
    /// The frame of the page; null outside one.
    PageFrame* GetFrame() const { return GetChildFrame(); }
    /// The report's grid of the frame's main page; null on other pages and without a report.
    CQXGridTable* GetReportGrid() const;
    /// The report's grid draws itself again.
    void RefreshReportGrid();
    /// The pages of the page's frame, the frame's own page first; empty without a frame.
    std::vector<CViewCutPage*> GetFramePageViews() const;
    /// The partner when the page has one; else the page itself when it is its frame's main page, else the frame's page.
    CViewCutPage* GetPartnerOrMainView();
    /// Empties `pages`, then walks the panes of the outermost page of the cut, first pane before second and depth
    /// first, numbering them 1, 2, 3 ... and listing them. Answers that page's first pane, else its second; an
    /// outermost page that is not cut makes its inner view the frame's current view and answers null.
    CViewCutPage* CollectLinkedViews(std::vector<CViewCutPage*>& pages);
    /// Undoes the page's cut: the frame forgets its current view, the panes go, and the panes that are left around it
    /// are numbered again from 1.
    void UnlinkPage();
    /// The address of the web page that the view shows; empty for a view that shows none.
    virtual QString GetShownWebAddress() const { return {}; }
    /// The view inside the page that shows its content: null here; the tabbed view answers its tab in front.
    virtual CViewCutPage* GetInnerView() const { return nullptr; }
    /// Hands a command with its argument to the chart, else to the report's grid; 0 when `send` is 0 or neither
    /// takes it.
    int ForwardToContent(CommandId command, int argument, int value, int send);
    /// The program's one floating stock window: shown when hidden and hidden when shown; made on the first call over
    /// the window of the page's partner or main page. Answers whether it is shown now.
    bool ToggleSharedPopup();
    /// The window of 30018: moved to the rectangle of the page, or hidden for an empty one, while it is shown.
    void PlaceSharedPopup(const Rect& rect);
    /// "高级复权" for the stock: a dialog of its own with `modal`, else the program's one window of that title.
    using ExRightsOpener = std::function<void(CViewCutPage& page, bool modal, const StockRecord* stock)>;
    static ExRightsOpener SetExRightsOpener(ExRightsOpener opener);
    void ShowAdvancedExRights(bool modal, const StockRecord* stock);
    /// Neither a report nor a chart.
    bool IsFreePage() const;
    /// No taller or no wider than the smallest pane of a cut, or inside a page that is.
    bool IsCollapsedPane() const;
    /// A page that does not lead its frame: cut, a report, collapsed, the frame's own page, or a page without a chart
    /// of a chart mode.
    bool IsPassivePage() const;
    /// True when no page of the frame leads it.
    bool AreFramePagesPassive() const;
    /// Takes the page out of `pages`; null when it is not there.
    static CViewCutPage* TakePageByTarget(const QWidget* target, std::vector<CViewCutPage*>& pages);
    /// An intraday chart of several days or of the ticks, or a page that is no trend and no index chart.
    bool IsShowingTrend() const;
    /// The intraday chart of one day, or a K-line chart.
    bool IsShowingTick() const;
    /// The picture of the caption strip for the page's kind; -1 for none.
    static int GetKindBitmapId(int pageKind);
    /// The page's stock belongs to the market group.
    bool IsCurrentMarketGroup(MarketType group) const;
    /// Opens the page that the keyboard wizard chose through the frame, and forgets the wizard's record.
    bool OpenFromKeyRecord(const PageParam& page);
    /// The report's grid takes the keyboard.
    void FocusMainControl() override;
    /// The export of the page's data, picture or grid to a file of the user's choice.
    void OnExportData() override;

    /// The chart menu at a point of the page, unless the frame's stock menu takes the click. With `tradeItems` the
    /// column's menu offers "买入" and "卖出" while the trading bar is shown.
    virtual void OnChartContextMenu(QPoint pos, bool tradeItems = false);
    /// The report menu at a point of the screen, over the report's grid, unless the frame's stock menu takes the
    /// click: `menuId` MenuResource::EmptyReport for a grid without rows, else 0.
    virtual void OnReportContextMenu(int menuId, QPoint globalPos);
    /// The page menu of the page group; nothing where it is missing.
    std::optional<MenuItems> BuildPageMenu() const;
    /// The page menu laid out flat, with the states that the commands have now, kept by the page until the next
    /// call; `count` its entries. A point on the chart of a chart page shows the chart's menu instead: null then.
    const std::vector<PageMenuEntry>* GetPageMenuItems(const QPoint* point, int& count);

protected:
    /// Forgets the cut and its panes.
    void ResetCut();
    /// A hidden child view of the class that LoadInnerView makes, set up in the page's frame; null for an unknown
    /// class.
    virtual CViewCutPage* MakeInnerView(const QString& className);
    /// Whether the view opens that kind of page itself; others are passed to their built-in page.
    virtual bool ShowsInPlace(const PageParam& page) const;
    void HideReport();
    /// Sets the view up for the rest of its record in a page file.
    virtual bool OpenStoredPage(const PageParam& page);
    /// Puts the right-hand column on the page's stock and kind of chart.
    virtual void SyncPartner();
    friend class PageFrame; // its SyncPartnerPage

    bool OnHotKeyAction(HotKeyAction action, const KeyEvent& key) override;
    void OpenPageWindow(PageWindow window, const PageParam& page) override;
    void AfterOpenStock() override;
    bool HasOwnStockList() const override { return HasReportHost(); }
    const StockRecord* GetListedStock() const override;
    IndicatorSet ReadIndicatorSet(const QString& name) const override;
    void OnContextMenu(QPoint pos) override;
    void TrackPopupMenu(const MenuItems& menu, QPoint pos) override;
    /// Tab is offered to the page's key routing before it steps the focus.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// While the help pointer is out a press does nothing, a right click ends the help mode and the pointer shows.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// With the help pointer: the help text of the object under the click, from its name; the pointer goes.
    void ShowHelpOfObjectAt(QPoint point, QPoint screenPoint);
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool ShowHistoryDay(const StockRecord& stock, int date);
    void HideHistoryWindow() override;
    void AddSwitchCommands();
    void AddPanelCommands();
    void AddReportCommands();
    /// Commands that the star field takes while it is shown.
    void AddStarFieldRange(CommandId first, CommandId last);
    void AddPanelRange(CommandId first, CommandId last);
    /// The states of the chart commands 28713-28751 that the page decides.
    void UpdateFigureCommand(CommandState& state) const;
    void TogglePan();
    void ToggleRightColumn();

public:
    /// What a K-line's pan notice carries: kForPart hands `value` (0 left, 1 right, 2 shrink, 3 expand, 4-7 the
    /// vertical compress and expand of the upper and lower figures) to the chart; kToggle turns the pan state on
    /// with its prompt, or off; kStockChosen hands the chart in front a stock chosen with Ctrl, which the K-line
    /// lays over its own and the trend adds beside its own.
    struct PanNotice {
        enum : quint32 { kToggle = 0x8000, kStockChosen = 0x20000, kForPart = 0x4000000 };
    };
    /// The K-line pan notice; false where the page has no chart to take it.
    bool OnKLinePan(quint32 flags, int value = 0, const StockRecord* stock = nullptr);
    /// The key as if it were pressed on the page.
    bool SendKey(VirtualKey key) { return RouteKeyToFocusPage({key}); }
    /// The company information page of the page's stock: 30014's road from the page through its frame. `mode` is 0
    /// from every caller.
    bool ShowStockInfoPage(int mode = 0);
    /// 42465 and 42470 are off on the hot-block page, whose stock is a block; 42472 is always on.
    bool OnUpdateDetailCommands(CommandId id) const;
    /// 28414 and 28415 are on wherever the page has them.
    static bool OnUpdateChartCommands(CommandId) { return true; }
    /// The right-hand column's tabs 40000-40040: not on a unit of another page; else as the column has them.
    void OnUpdateRightTabs(CommandState& state) const;

private:
    void RemoveStockFromBlock(const QString& block);
    /// "删除自选股": the current stock leaves the custom-stock list, and the report of the list its focus row.
    void OnDeleteCustomStock();
    void OnAutoPageTimer();
    void SerializeReportTabs(ArchiveWriter& out, CTableBaseWnd& host);
    bool DeserializeCut(ArchiveReader& in);
    bool ReadPageRecord(ArchiveReader& in);

    std::unique_ptr<PageSwitcher> m_switcher;
    std::unique_ptr<PageKeys> m_keys;
    std::unique_ptr<PageMenus> m_menus;
    std::unique_ptr<ReportHosts> m_reports;
    std::unique_ptr<PageCut> m_cut;
    quint16 m_unitNumber = 0xFFFF;
    int m_fileFormat = 2;
    StockToolTip* m_stockTip; ///< what the parts ask to show at the cursor
    QTimer m_autoPageTimer;
    int m_wheelRest = 0;            ///< what a fine wheel has turned short of a notch
    bool m_forwardingWheel = false; ///< the wheel comes from the partner page
    PageRecord m_pageRecord;
    std::vector<PageTab> m_pageTabs; ///< the main tabs of the strip, in its order
    QPointer<CCutPageBox> m_dataBox; ///< a child, made on first use
    QString m_pageText;              ///< the last information address built for the page
    std::vector<PageMenuEntry> m_pageMenuItems;
    QPointer<CViewCutPage> m_partnerPage; ///< the page paired with this one, which points back
    std::optional<bool> m_rightBarShown;  ///< the right-hand column as the page last chose it; the frame's until then
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
