#pragma once

#include "drawbase/export.h"

#include "drawbase/hotkeys/hot_key_target.h"
#include "drawbase/objects/qx_base.h"
#include "drawbase/objects/watched.h"
#include "drawbase/view/object_list.h"
#include "drawbase/view/page_routes.h"
#include "drawbase/view/panel_store.h"
#include "drawbase/view/request_cycle.h"

#include <QPointer>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QImage;
class QWidget;

namespace kav {

class CWekMainHost;

/// The bits of a view's style word.
namespace ViewStyle {
enum : std::uint32_t {
    Unit = 0x2, ///< one unit of a composite page
    TabStripOnTop = 0x8,
    TabStripShown = 0x10,
    TitleOnTop = 0x20,
    TitleShown = 0x40,
    UnitTitle = 0x100,
    KeepActiveTool = 0x200, ///< a press goes to the active line drawing wherever it lands
    TrendOnly = 0x400,      ///< shows every stock as a trend, without figure titles
    Locked = 0x800,
    KeepIndexKind = 0x10000,       ///< OpenStock shows an index on the ordinary trend page
    FundamentalAnalysis = 0x20000, ///< the main window's caption names the analysis, not the stock
    LineToolHit = 0x100000,
    HideRatioLabels = 0x200000,
    RightTabsMaximised = 0x800000,
    SplitUnit = 0x1000000,

    Default = TabStripShown | TitleOnTop,
};
} // namespace ViewStyle

enum class PanelMode : int { Live = 1, History = 2 };

/// How a page is cut into two panes. Page files store the number.
enum class CutMode : int { None = 0, Rows = 1, Columns = 2 };

struct OpenOptions {
    bool withStock = true;   ///< look the page's stock up, and fit the page kind to it
    bool refreshHost = true; ///< tell the frame afterwards
    bool forceTrend = false;
};

/// A view's pending drawing command is a line-tool command (30082 to 30100) or one of these.
namespace DrawTool {
enum : int { None = 0, SelectRange = 3, Placed = 0x75950000 };
} // namespace DrawTool

/// The part of a page view that hosts charts: the drawing objects know their page through it.
/// It owns the page's panels and makes them on demand, lists the objects to paint, remembers the
/// way back and the stocks to page through. It needs no window; ChartWidget gives it one.
class CQXView : public CQXHotKeyTarget {
public:
    CQXView();
    virtual ~CQXView();
    Watched<CQXView> Watch() const { return m_watch.Watch(); }

    CWekMainHost* GetMainHost() const { return m_host.Get(); }
    void SetMainHost(CWekMainHost* host);
    int GetViewId() const { return m_viewId; }
    void SetViewId(int id) { m_viewId = id; }
    bool IsViewId(int id) const { return m_viewId == id; }
    /// A number that a page view keeps with its view.
    std::uint16_t GetShortValue() const { return m_shortValue; }
    void SetShortValue(std::uint16_t value) { m_shortValue = value; }

    // The window. Without one these do nothing.

    virtual QWidget* GetWindow() const { return nullptr; }
    /// The area that the panels may fill.
    virtual Rect GetPageRect() const { return m_viewRect; }
    void SetViewRect(const Rect& rect);
    /// Has the object's area drawn again; the whole page for null.
    void InvalidateObject(const CQXBase* object);
    /// Has an area of the page picture drawn again; all of it without an area.
    virtual void InvalidateArea(std::optional<Rect> = std::nullopt) {}
    /// Has that area of the page picture drawn again and no more, for a caller that knows everything drawn there to
    /// lie within it; its overlay is repainted as for InvalidateArea.
    virtual void InvalidateAreaExactly(const Rect& area) { InvalidateArea(area); }
    /// Repaints the overlay over the kept picture.
    virtual void InvalidateOverlay(std::optional<Rect> = std::nullopt) {}
    /// Gives the current panel the page rectangle and repaints.
    virtual void RelayoutAll();
    /// Lays the right column out again in its default rectangle; the flag tells a stock page's column from an
    /// index page's, which lays out alike here.
    virtual void RelayoutRightArea(bool stockPage)
    {
        Q_UNUSED(stockPage);
        RelayoutAll();
    }
    /// The mouse cursor until the next move.
    virtual void SetMouseCursor(const QCursor&) {}
    /// The page as it is shown.
    virtual QImage RenderPicture();
    /// Fills the rectangle, or the page when it is empty, but for what `covered` leaves to the objects that fill it.
    /// Nothing on paper.
    void EraseBackground(CQXDC& dc, const Rect& rect = {}, const QRegion& covered = {}) const;
    /// For views that scroll: the size of their contents, and an area to bring into sight.
    virtual void SetPageExtent(QSize) {}
    virtual void ScrollIntoView(const Rect&) {}

    // What objects ask of the page. The page views answer.

    /// Sends a command along the route view, frame, main window.
    bool RunCommand(CommandId command);
    /// A command that carries data. Here the data is dropped and the command takes that route.
    virtual bool OnPanelCommand(CommandId command, const ReqParamBlock&) { return RunCommand(command); }
    /// The strip above a column's web window asks for one of its pages (0 home, 1 the ranking). False when the view
    /// leaves it to the strip.
    virtual bool OnSideWebPage(int /*page*/, const CQXBase& /*strip*/) { return false; }
    virtual void ShowTip(const DataTipTexts&) {}
    /// Shows the menu at a point of the view without waiting; the choice comes back as a command.
    virtual void TrackPopupMenu(const MenuItems& menu, QPoint pos);
    virtual void ShowMessage(const QString&) {}
    /// The user has marked this area with the right button.
    virtual void OnAreaSelected(const Rect&) {}
    /// A panel has switched to another stock or period by itself.
    virtual void OnPanelStock(const StockRecord&) {}
    /// A part of the page has chosen a stock.
    void OnStockSelected(const StockRecord& stock) { OnPanelStock(stock); }
    /// 0 is the current panel; other ids are those of the drawing list, or of the page's side panels.
    virtual CQXBase* GetObjectById(int id) const;
    /// The view that holds the page's main chart.
    virtual CQXView* GetMainChartView() { return this; }
    virtual bool IsActiveView() const { return true; }
    /// A pane of a split frame. It has a plain background, and opens its panels itself.
    virtual bool IsSplitPart() const { return false; }
    virtual bool IsEmbeddedUnit() const { return HasSpecialStyle(); }
    virtual QString GetViewTitle() const { return {}; }

    // Style and modes

    std::uint32_t GetViewStyle() const { return m_style; }
    bool TestViewStyle(std::uint32_t mask) const { return (m_style & mask) != 0; }
    /// The same test under the name that the right column uses for its option bits.
    bool TestOption(std::uint32_t mask) const { return TestViewStyle(mask); }
    void AddViewStyle(std::uint32_t mask, bool repaint = false);
    void RemoveViewStyle(std::uint32_t mask, bool repaint = false);
    /// A unit of a larger page: compact titles, no crosshair, no tips.
    bool HasSpecialStyle() const { return TestViewStyle(ViewStyle::Unit | ViewStyle::SplitUnit); }
    bool IsUnitView() const { return HasSpecialStyle(); }
    /// The view shows a page: it has a panel to show.
    bool HasPage() const { return m_currentPanel != nullptr; }
    /// A page shown as a unit of a larger one: its K-line figures draw no cursor values and pick no lines.
    bool IsCompactPage() const { return HasSpecialStyle(); }
    bool TestPanelStyle(std::uint32_t mask) const;
    void AddPanelStyle(std::uint32_t mask, bool currentOnly);
    void RemovePanelStyle(std::uint32_t mask, bool currentOnly);

    PanelKind GetPanelKind() const { return m_panelKind; }
    void SetPanelKind(PanelKind kind) { m_panelKind = kind; }
    bool IsPanelKind(PanelKind kind) const { return m_panelKind == kind; }
    static PanelKind PanelKindOfPage(const PageParam& page);
    void SetPanelMode(PanelMode mode) { m_panelMode = mode; }
    bool IsPanelMode(PanelMode mode) const { return m_panelMode == mode; }
    /// [111, 112]
    void SetModeValue(CutMode mode) { m_cutMode = mode; }
    CutMode GetModeValue() const { return m_cutMode; }
    /// [113-115] Whether the mode value is 1, 2 or 0.
    bool IsMode1() const { return m_cutMode == CutMode::Rows; }
    bool IsMode2() const { return m_cutMode == CutMode::Columns; }
    bool IsMode0() const { return m_cutMode == CutMode::None; }
    int GetDrawTool() const { return m_drawTool; }
    void SetDrawTool(int tool) { m_drawTool = tool; }

    // The drawing list, in painting order, and the selection

    void AddDrawObjectFirst(CQXBase& object) { m_drawList.AddFirst(object); }
    void AddDrawObject(CQXBase& object) { m_drawList.AddLast(object); }
    void RemoveDrawObject(const CQXBase* object);
    void ClearDrawLists();
    const ObjectList& GetDrawList() const { return m_drawList; }
    ObjectList& GetSelection() { return m_selection; }
    bool IsSelected(const CQXBase* object) const { return m_selection.Contains(object); }

    // Drags

    /// Gives the mouse to the tracker, in place of any other, until it finishes or `owner` dies.
    void StartTracking(CQXBase& owner, std::unique_ptr<MouseTracker> tracker);
    /// Drops the tracker without finishing it.
    void CancelTracking();
    bool IsTracking() const { return GetTracker() != nullptr; }
    std::shared_ptr<MouseTracker> GetTracker() const { return m_trackerOwner ? m_tracker : nullptr; }

    // The page and its stock

    /// [27, 28]
    virtual void SetPageParam(const PageParam& page) { m_page = page; }
    virtual const PageParam& GetPageParam() const { return m_page; }
    /// The page with the stock that it shows now.
    PageParam GetCurrentPageParam();
    /// [30, 31]
    void SetPeriod(int period);
    int GetPeriod() const;
    /// [32, 33] The neighbours of a period, or of the page's own.
    int NextPeriod(std::optional<int> period = std::nullopt) const;
    int PreviousPeriod(std::optional<int> period = std::nullopt) const;
    /// Sets the page kind and the index that belongs to it.
    void SetIndexPage(PageKind pageKind);
    /// [94, 96]
    virtual const StockRecord* GetCurrentStock() const;
    const StockRecord* GetCurrentStockRecord() const { return GetCurrentStock(); }
    /// Returns the new size.
    int AppendCurrentStock(std::vector<const StockRecord*>& stocks) const;
    /// Hands the record to the current panel and makes it the page's stock.
    virtual bool ChangeStock(const StockRecord& stock);
    /// Offers a newer record to every object.
    void BroadcastStock(const StockRecord& stock);
    /// [179] Gives the stock to every object of the drawing list.
    bool BroadcastToPanels78(const StockRecord& stock);
    std::vector<const StockRecord*> GetOverlayStocks() const;

    /// The stocks to page through: those given, else those of the page. Without an index the
    /// page's own stock is looked for. Returns the position, -1 for none.
    int SetPageStockList(const PageParam& page, std::vector<StockCode> stocks = {}, int index = -1);
    /// Empty while there is no position.
    virtual std::vector<StockCode> GetPageStockList() const;
    void FreePageStockList();
    /// Steps through the page's list, wrapping round; without a list, through the code table.
    const StockRecord* NextPageStock(const StockRecord* stock, bool forward);
    /// The stock that a chart steps to from `stock`; null where the view has shown it another way.
    virtual const StockRecord* StepStock(const StockRecord* stock, bool forward)
    {
        return NextPageStock(stock, forward);
    }
    /// The previous or the next stock of the page's list.
    const StockRecord* GetNeighbourStock(const StockRecord* stock, bool next) { return NextPageStock(stock, next); }

    // Panels

    /// Shows the page: fits its kind to its stock and makes or reuses the panel for that kind.
    /// False when nothing was opened.
    virtual bool OpenStock(PageParam page, const OpenOptions& options = {});
    /// Leaves the crosshair or else reopens the panel before the current one.
    virtual bool GoBack();
    bool CloseCurrentPanel();
    /// Empties the lists and leaves the view without a current panel. The panels stay for reuse, unless
    /// `keepObjects` is false: then the listed panels that this view owns are deleted once their handlers have
    /// returned (those it shares with another view stay).
    void ClearPanels(bool keepObjects = true);
    /// Deletes the panels, then sets the view's members back to their defaults; not to be called from one of their
    /// handlers.
    void ReleasePanels();
    /// The defaults of a new view: no panel, no panel kind, the live mode, the default style, the index panel flag
    /// on, no host and no rectangle. Deletes nothing.
    void ResetMembers();
    /// Uses the other view's chart panels and its way back, where this view has none of its own.
    void SharePanelsFrom(CQXView& other);
    /// Shows a panel that no factory makes; the view takes it over.
    CQXBase* ShowPanel(std::unique_ptr<CQXBase> panel);

    CQXBase* GetCurrentPanel() const { return m_currentPanel; }
    bool IsCurrentPanel(const CQXBase* panel) const { return panel && IsCurrentPanel(panel, panel); }
    /// [118] Whether the panel, by default the current one, is `a` or `b`.
    bool IsCurrentPanel(const CQXBase* a, const CQXBase* b, const CQXBase* panel = nullptr) const
    {
        const CQXBase* tested = panel ? panel : GetCurrentPanel();
        return tested == a || tested == b;
    }
    /// The own panel of the slot, else the shared one; null when neither was made.
    CQXBase* GetPanel(PanelSlot slot) const { return m_panels.Find(slot); }
    CQXBase* GetRightMainManager() const { return GetPanel(PanelSlot::RightManager); }
    /// [100] The right information unit, once it was made.
    CQXBase* GetRightInfoValue() const { return GetPanel(PanelSlot::RightInfo); }
    CQXBase* GetKLinePanel(PanelKind kind) const;
    /// Whether the panel is this view's own one for the current panel kind.
    bool IsKindPanel(const CQXBase* panel) const;
    PanelRegistry& GetPanelRegistry();
    /// [81] The entry of the panel `key` (when not null) or of the page in `registry`, else in the active one.
    const PanelEntry* FindPanelEntry(PanelRegistry& registry, const CQXBase* key, const PageParam& page);
    /// [82] Takes the entry of `key` out of `registry` (else of the active one); see PanelRegistry::Take.
    std::optional<PanelEntry> TakePanelEntry(PanelRegistry& registry, const CQXBase* key, EntryNeighbour mode);
    /// The page of the entry for the stock its panel shows now; a domestic index keeps its own key.
    static PageParam GetEntryPageParam(const PanelEntry& entry) { return entry.CurrentPage(); }

    /// [132-140, 154, 155] Each makes its panel the current one; null when it cannot be made.
    CQXBase* ShowTechAnalysis(const StockRecord& stock, bool defaultIndicators = false);
    CQXBase* ShowStockTrend(const StockRecord& stock);
    CQXBase* ShowMajorStockTrendL2(const StockRecord& stock);
    CQXBase* ShowMajorIndexADLBBI(const StockRecord& stock);
    CQXBase* ShowMulIndex(const StockRecord& stock, PanelSlot slot);
    CQXBase* ShowSHSZIndex(const StockRecord& stock);
    CQXBase* ShowStarField(const StockRecord& stock);
    CQXBase* ShowGannAnalysis(const StockRecord& stock);
    CQXBase* ShowRightMainManager(const StockRecord* stock = nullptr);
    CQXBase* ShowRightInfo(const StockRecord* stock = nullptr);
    CQXBase* ShowRightBasicInfo(const StockRecord& stock);

    /// The indicators for the K-line panel, used up the next time it is shown.
    void SetIndicatorSet(IndicatorSet set) { m_indicatorSet = std::move(set); }
    /// Passes the print mode to the shared Shanghai / Shenzhen index panel.
    void SetIndexPanelFlag(bool on);
    /// Set while 数据修正 asks for the page's data afresh.
    void SetCorrectingData(bool on) { m_correctingData = on; }
    bool IsCorrectingData() const { return m_correctingData; }
    /// [157-162] A command for the line drawings of the current panel.
    int RunFigureCommand(FigureCommand command);
    int PanelCommand0() { return RunFigureCommand(FigureCommand::Properties); }
    int PanelCommand1() { return RunFigureCommand(FigureCommand::Duplicate); }
    int PanelCommand2() { return RunFigureCommand(FigureCommand::Delete); }
    int PanelCommand3() { return RunFigureCommand(FigureCommand::DeleteAll); }
    int PanelCommand4() { return RunFigureCommand(FigureCommand::List); }
    int PanelCommand5() { return RunFigureCommand(FigureCommand::HasActive); }
    void SetCursorMode(int mode) { PassToCurrentPanel72(mode); }
    void ShowAttachedTable(bool show) { PassToCurrentPanel67(show ? 1 : 0); }
    /// [62] Hands the current panel a value: its cursor mode.
    void PassToCurrentPanel72(int value);
    /// [63] Shows (non-zero) or hides the current panel's attached table; 0 without a panel, else 1.
    int PassToCurrentPanel67(int value);
    /// [166] Hands the current panel a command with its argument; false without a panel or when it does not take it.
    bool PassToCurrentPanel91(CommandId command, int argument);

    // Requests and answers

    /// Has the current panel request its data.
    virtual void RequestData();
    /// The current panel's requests.
    virtual void MakeDataRequest(RequestCycle& cycle);
    virtual void MakePushRequest(RequestCycle&) {}
    /// The objects of other views, such as the side panels, that join this view's request cycles.
    virtual std::vector<CQXBase*> GetLinkedParts() const { return {}; }
    /// One whole cycle for a panel: its requests, those of the linked parts and of the host, sent as one batch.
    void RunRequestCycle(CQXBase& panel, RequestCycle cycle = RequestCycle::Next());
    /// Adds the request for the stock's information items on this kind of page, if there is one.
    void LoadInfoMineFile(RequestCycle& cycle, const StockRecord& stock, PageKind pageKind) const;
    /// Gives an answer to OnData of every visible object, or a pushed one to OnData2 of every object.
    virtual void DeliverAnswer(const CommEvent& event);
    virtual void DeliverPush(const CommEvent& event);

    // Page files

    /// Panel kind, cut mode and page parameters. A page file of format 0 has no market list in them.
    void SerializeViewState(ArchiveWriter& out) const;
    void DeserializeViewState(ArchiveReader& in, int fileFormat = 1);
    /// A flag byte, then the current panel's own record.
    void SerializeCurrentPanel(ArchiveWriter& out) const;

protected:
    /// The pages that OpenStock opens afresh; here the K-line pages only.
    virtual bool IsKLinePage(const PageParam& page) const;
    virtual void BeforeOpenStock(const PageParam&, const OpenOptions&) {}
    /// The page leaves a past day: the history review window is to be hidden.
    virtual void HideHistoryWindow() {}
    virtual void OnPageParamChanged(const PageParam&) {}
    /// After new page parameters are stored, and again once the panel stands.
    virtual void OnPageChanged() {}
    virtual void OnPanelsCleared() {}
    /// [172, 173]
    virtual void BeforeCreatePanels() {}
    virtual void BeforeCreateRightManager() {}
    /// [142-153]
    virtual void OpenPageWindow(PageWindow, const PageParam&) {}
    virtual void AfterOpenStock() {}
    /// A panel became the current one. Here it joins the way back, unless a past day is shown.
    virtual void AddPanel(CQXBase& panel);
    /// [109, 98] A page that lists stocks, and the one chosen in that list.
    virtual bool HasOwnStockList() const { return false; }
    virtual const StockRecord* GetListedStock() const { return nullptr; }
    virtual IndicatorSet ReadIndicatorSet(const QString& /*name*/) const { return {}; }

private:
    void StorePage(const PageParam& page);
    void LeaveCurrentPanel();
    bool ReopenKLine(PageParam page, const StockRecord& stock);
    bool OpenPanelOfPage(const PageParam& page, const StockRecord& stock);
    PanelSetup MakeSetup(PanelSlot slot, const StockRecord& stock);
    CQXBase* ShowSlot(const PanelSetup& setup);
    CQXBase* Present(CQXBase* panel, const PanelSetup& setup);
    CQXBase* ShowSidePanel(PanelSlot slot, const StockRecord* stock);

    WatchSource<CQXView> m_watch{this};
    Watched<CWekMainHost> m_host;
    int m_viewId = 0;
    std::uint16_t m_shortValue = 0;
    std::uint32_t m_style = ViewStyle::Default;
    Rect m_viewRect;
    PageParam m_page;
    PageParam m_openedPage;
    PanelKind m_panelKind = PanelKind::None;
    PanelMode m_panelMode = PanelMode::Live;
    CutMode m_cutMode = CutMode::None;
    int m_drawTool = DrawTool::None;
    bool m_indexPanelFlag = true;
    bool m_correctingData = false;

    ObjectList m_drawList;
    ObjectList m_selection;
    std::shared_ptr<MouseTracker> m_tracker;
    QPointer<CQXBase> m_trackerOwner;

    std::vector<StockCode> m_pageStocks;
    int m_pageStockIndex = -1;

    IndicatorSet m_indicatorSet;
    PanelRegistry m_registry;
    Watched<CQXView> m_sharedFrom;
    QPointer<CQXBase> m_currentPanel;
    PanelStore m_panels;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
