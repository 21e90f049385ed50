#pragma once

#include "chart/export.h"

#include "chart/figure/interval_statistics.h"
#include "chart/kline/data/kline_feed.h"
#include "chart/kline/kline_host.h"
#include "chart/kline/panel/magnifier.h"
#include "chart/objects/cut_base.h"
#include "datastore/info/info_records.h"
#include "drawbase/view/panel_factory.h"
#include "formula/records/formula_kind.h"
#include "foundation/pages/drag_data.h"

#include <QCursor>

#include <functional>
#include <memory>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class BigOrderFeed;
class CWekCoolTab;
class DailyBigOrders;
struct BigTradeRecord;
class CDrawTechKLine;
class CTechAnalysisObj;
class FigureStack;
enum class ChartKind : int;
struct DropTarget;
struct ValueBounds;

/// Lets views make the panel of PanelSlot::KLine.
void RegisterKLinePanels();

/// How the K-line charts read the after-close information lists of the outside information module, and open an
/// item. An information browser provides it; without one, Ctrl+Enter opens nothing and the module's answers are
/// left alone.
struct KLineInfoBrowser {
    /// The items, if the answer is a list of the module's current request.
    std::function<std::optional<std::vector<InfoTitleRecord>>(const Answer&)> readModuleAnswer;
    /// Shows the stock's list, at the item when one is given.
    std::function<void(const StockRecord&, const InfoProviderEntry&, std::span<const InfoTitleRecord>,
                       const InfoTitleRecord*)>
        open;
};
KLineInfoBrowser SetKLineInfoBrowser(KLineInfoBrowser browser);

/// The technical-analysis panel: the bars of one stock and period, other stocks laid over them, and indicators in
/// regions below. KLineFeed keeps its data and FigureStack its figures; the panel joins them to the view, the mouse
/// and the keys, and draws the time axis and the crosshair.
///
/// After a change of stock or period through OnStockChanged or SetPeriod, call RequestData.
class CCutTechAnalysis : public CCutBase, public KLineHost, public IndicatorPanel {
public:
    static constexpr int kZoomLevelCount = 17;
    static constexpr int kDefaultRegionCount = 3;

    struct Options {
        Period period = Period::Day;
        int regionCount = kDefaultRegionCount;
        KLineMode mode = KLineMode::Normal;
        /// In place of the default figures: for each region its first indicator and those stacked on it.
        IndicatorSet layout = {};
        /// Only the main chart, with the index of the stock's exchange laid over it.
        bool compact = false;
    };
    /// The numbers are those that page views send.
    enum class ScrollCode { PageForward, PageBack, ZoomOut, ZoomIn, ShrinkTop, GrowTop, ShrinkBottom, GrowBottom };

    CCutTechAnalysis(const Rect& rect, CQXView* view, const StockRecord& stock, const Options& options);
    ~CCutTechAnalysis() override;

    /// The base record, then the layout tag, period, title, zoom level and the figures of each region.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

    // Stock and period

    void OnPanelOpened(const PanelSetup& setup) override;
    /// False when the panel shows that stock's record already, and only tells the page.
    bool OnStockChanged(const StockRecord& stock) override;
    /// Also tells the view. An unknown period counts as days.
    void SetPeriod(Period period);
    Period GetPeriod() const override { return m_feed.GetPeriod(); }
    /// Days for a period without a name; the multi-day period counts the days of its setting.
    QString GetPeriodTitle() const;
    MultiPeriodUnit GetMultiPeriodUnit() const override { return m_feed.GetPeriodInfo().unit; }
    KLineMode GetMode() const override { return m_mode; }

    // Data

    KLineDataSet& GetMainData() const { return m_feed.Main(); }
    /// The main stock's bars as received, which the data maintenance edits; those of one-minute, five-minute and
    /// day periods are also the bars shown, before any ex-rights adjustment.
    const std::vector<KLineRecord>& GetBaseBars() const { return m_feed.Main().rawRecords; }
    /// Shows these bars in place of those received, until the next answer.
    void ReplaceBaseBars(std::vector<KLineRecord> bars);
    /// The main stock's data, then that of each overlaid stock.
    std::vector<KLineDataSet*> GetDataSets() const { return m_feed.Sets(); }
    /// With no raw records, the valid bars are taken in their order; else they are merged as a server's bars are.
    /// Then the set is shown again, even with no bars to merge.
    void MergeKLineRecords(KLineDataSet& set, std::vector<KLineRecord> bars, bool fromLocalStore) override;
    /// ReplaceBaseBars for the data of that id; false when there is none.
    bool ReplaceBaseBars(int setId, std::vector<KLineRecord> bars);
    /// The data of that id changed by a dialog: shows those bars and reloads what is drawn from them; false when there
    /// is no such data.
    bool UpdateKLineData(int setId, std::vector<KLineRecord> bars);
    /// Readies the set for its figures' formulas. In full, the display records are made again from the bars, with the
    /// ex-rights adjustment and the marks (and the ex-rights mode taken anew unless `keepExtras`); else the formula
    /// data is only loaded again from the display records.
    void PrepareDataSource(KLineDataSet& set, CQXView* view, bool full, bool keepExtras);
    /// A new request cycle for the stock's bars; nothing in finance mode.
    void RequestData() override;
    /// Sends one request cycle, with the view's linked parts and host; once until the next RequestData or change of
    /// stock, and never in finance mode.
    void SendKLineRequests();
    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// The outside information module's lists of after-close items.
    void OnData2(const CommEvent& event, CQXView* view) override;
    void OnAnswer(const Answer& answer);
    /// Call it with UpdateHint::Kind::FormulaChanged after a formula, the ex-rights table or the ex-rights options
    /// have changed.
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;
    /// Rebuilds what is shown from the raw records, under the ex-rights options of the moment.
    void RefreshDataSet();
    /// RefreshDataSet for one set: the others stay as they are, unless it is the main stock's.
    void ReloadDataSet(KLineDataSet& set);
    int FindMainDateIndex(std::uint32_t key) const;
    /// Whether the panel's stock is a fund, which gets the net-value line.
    bool IsNetValueStock() const;
    /// Whether the panel's stock is a domestic bond.
    bool IsKind3Stock() const;
    /// The big-order records of the main stock's days, for the right-hand column.
    const DailyBigOrders& GetBigOrderDays() const { return *m_bigOrderDays; }
    /// A pushed day's record; the right-hand column shows it unless it was dropped. True when it was kept.
    bool AppendBigOrderDay(const BigTradeRecord& day);
    /// The records of a list; the right-hand column shows the last one. True when there is one.
    bool MergeBigOrderDayRecords(std::span<const BigTradeRecord> days);
    /// The tabs under a big-order chart that switch it among the big-order figures; null while none is shown.
    CWekCoolTab* GetBigOrderTabs() const;
    /// What a point of the view stands for: the bar under it (none off the bars or on the panel's edge), with the
    /// panel's stock, the value of the cursor's price tip and the period.
    struct BarAt {
        std::optional<KLineRecord> bar;
        std::optional<StockRecord> stock;
        double price = 0;
        Period period = Period::Day;
    };
    /// Makes the figure under the point the active one, as a hover test does.
    BarAt GetBarRecordAt(QPoint pos);
    /// Kind 0 separates the columns by two tabs, the others by one.
    ExportResult Export(const QString& path, ExportKind kind) override;

    // Figures and indicators

    CQXMinuteFigure* GetTopFigure() const override;
    CQXMinuteFigure* GetBottomFigure() const override;
    /// The one under the mouse.
    CQXMinuteFigure* GetMainFigure() const override;
    CDrawTechKLine* FindFigureByName(const QString& text) const;
    /// The bar of that date (yyyymmdd) among the bars of the main chart; -1 when it has none, -2 without bars.
    int FindDateIndex(std::uint32_t date) const;
    ChartKind GetMainChartKind() const;
    /// Has the cost distribution of the side column worked out again for the cursor day (-1) or a bar, as after
    /// a change of its settings; the figure takes the chart's bars when it draws.
    void UpdateCostDistribution(const KLineRecord* bars = nullptr, int index = -1);
    void SetMainChartKind(ChartKind kind);
    /// The kind of that keyword for the main chart and the stocks laid over it. A name of no kind is written to the
    /// run log; at the main chart that ends it, at an overlay the next one follows.
    void SetMainChartKind(const QString& name);
    int GetRegionCount() const;
    /// True when the count matched or regions were added; false when it was refused or regions were removed.
    bool SetRegionCount(int count);
    IndicatorSet GetFigureLayoutList() const;
    void ApplyLayout(IndicatorSet layout);
    /// Puts a formula on the chart: one for the main chart there, or off again if it is shown; any other in place of
    /// the selected sub-chart or, with DragKind::FormulaOverlay, on top of it; with Ctrl held in a new region.
    void ShowFormula(const CExpression& formula, DragKind kind = DragKind::Formula);
    /// ShowFormula for the formula of that name and kind, chosen as `code` says (DragKind::Formula, or
    /// DragKind::BigOrderFormula for a big-order chart); false when there is no such formula.
    bool OpenStockByCode(DragKind code, const QString& name, FormulaKind kind);
    /// The title of the main chart in place of its stock's name; empty for the name.
    void SetMainTitle(const QString& title);
    /// ShowFormula for the technical indicator of that name, or the main chart of that keyword.
    void ApplyIndicator(const QString& name) override;
    QString GetFirstIndicatorName() const override;
    /// Stacks them on the main chart, if nothing else is.
    void AddFiguresByName(const QStringList& names);
    bool HasMainRegionFormula(const QString& name, FormulaKind kind = FormulaKind::Tech) const;
    /// Whether a visible figure of the main region has one of the IndicatorKind bits.
    bool AnyFigureOfKind(std::uint32_t kinds) const;
    /// Whether a figure of the main region, shown or hidden, has one of the IndicatorKind bits.
    bool HasFigureOfKind(std::uint32_t kinds) const;
    /// Whether the main region holds an indicator that the show-or-hide command acts on.
    bool CanToggleIndicators() const;
    /// The main chart cannot be deleted.
    bool DeleteFigure(std::int32_t id) override;
    /// Id -2 is the figure whose line is picked; flag 1 asks first. 2 when it was deleted, else 0.
    int DeleteFigure(std::int32_t id, int flags);
    /// Draws the figure over the region of `target`, or with `stack` gives it that region's place; the ids -100 and
    /// -200 stand for the first and the last region. False when nothing moved.
    bool MoveFigure(std::int32_t source, std::int32_t target, bool stack);
    /// Lets the user drag the sub-chart from that point onto another region, or out of the view to delete it.
    bool DragFigure(std::int32_t id, QPoint from);
    /// Marks the figure as the one that a chosen indicator replaces; the main region passes it to the bottom figure.
    void SelectFigure(const CDrawTechKLine* figure);
    using CCutBase::GetFigureAt;
    /// The lead figure of the region under the point; null where there is none.
    CDrawTechKLine* GetFigureAt(QPoint pos) const;
    /// The statistics of the figure under the last right press over the dates of the request (both -1: the marked
    /// bars); none without a visible figure or bars.
    std::optional<IntervalStats> OnPanelRequest(IntervalStats request) const;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    /// In finance mode: takes the dates from the first line of the first indicator.
    void RefillFinanceSeries();

    // Overlaid stocks

    /// Tells the user when there are too many, and offers the percentage scale. False when it was not added.
    bool AddOverlayStock(const StockRecord& stock, std::int32_t targetFigure = FixedId::MainFigure);
    void DeleteOverlayFigures();
    bool HasOverlays() const override { return m_feed.OverlayCount() > 0; }
    /// Lays the stock that was the main one before over the new one; false when none was waiting.
    bool TakePendingItem() override;
    void SetPendingItem(const StockRecord& stock) override { m_pendingOverlay = stock; }
    bool HasPendingItem() const override { return m_pendingOverlay.has_value(); }
    std::vector<const StockRecord*> GetOverlayStocks() const override;
    /// Whether the stock is the main one or laid over it.
    bool IsOverlaid(const StockRecord& stock) const;
    bool IsOverlayIdUsed(int id) const;
    /// The percentage bounds of the main region's charts; false when the main chart shows values.
    bool ResetPercentScale() override;
    /// The highest and lowest percentage that the main charts of the main region reach in their windows; false
    /// without figures there.
    bool ComputeRegionValueRange(double& max, double& min) const;
    bool IsInverseRate() const override { return m_feed.GetOptions().inverseRate; }
    /// Whether the bars are drawn as a compressed series (28749) rather than a plain one (28748).
    bool IsCompressedSeries() const { return m_feed.GetOptions().compressed; }
    /// "反汇率": every stock's prices are shown as one over the price, or as they are again.
    void ToggleInverseRate();
    double GetScaleTop() const override;
    double GetScaleBottom() const override;

    // Zoom

    int GetZoomLevel() const { return m_zoomLevel; }
    static constexpr int GetZoomLevelCount() { return kZoomLevelCount; }
    /// A step out first goes back through the zoom history. False when nothing changed.
    bool StepZoomLevel(int delta, bool force = false);
    bool HasZoomHistory() const { return !m_zoomHistory.empty(); }
    /// The formula name of a figure's indicator.
    static QString GetIndicatorName(const CDrawTechKLine& figure);
    void ClearZoomHistory() { m_zoomHistory.clear(); }
    void ScrollOrStretch(ScrollCode code);
    StretchFactors GetStretch() const override { return {.bottom = m_fScaleX, .top = m_fScaleY}; }
    void OnZoomCommand(const ZoomCommand& command) override;
    void OnZoomToFit(const ZoomCommand& command) override;
    /// Every figure fits the command's bars into its window; the largest level that they chose becomes the panel's.
    int ZoomToFit(const ZoomCommand& command);

    // The crosshair

    int GetCursorBarIndex() const override { return m_cursorIndex; }
    void MoveCursorTo(int index, int y, CQXView* view) override;
    void SetCursorMode(int mode) override;
    /// Goes back one zoom, if there is one, before it leaves the crosshair.
    bool ExitCursorMode() override;

    // Layout and painting

    bool SetViewDeep(CQXView* view, bool registerSelf) override;
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void OnChildMoved(CQXBase& child) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    std::optional<TimeLabel> GetTimeLabel(int index) const override;
    Rect GetPeriodBoxRect() const override;
    /// The box at the top right of the third figure, left of the bottom figure's scale; empty with fewer figures.
    Rect GetThirdFigureTitleRect() const;
    QStringList GetMemoTitles(std::uint32_t date) const override { return m_feed.GetMarkDates().MemosOf(date); }
    /// The after-close information items of the main stock; null before the first list.
    const std::vector<InfoTitleRecord>* GetSettingsBlock() const { return m_infoItems ? &*m_infoItems : nullptr; }
    /// Also Ctrl+Enter, for the cursor's day.
    bool OpenInfoItem(int index) override;

    // Mouse, keys and commands (kline/commands.h)

    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDblClk(const MouseEvent& event, CQXView* view) override;
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnRButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMoveTrack(const MouseEvent& event, CQXView* view) override;
    bool HitTestMouseMove(const MouseEvent& event) override;
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    void OnDragHook(int handle, CQXView* view) override;
    bool OnKeyDown(const KeyEvent& event) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    bool OnCommand(CommandId command, int argument = 0) override;
    int OnFigureCommand(CQXView* view, FigureCommand command, bool force) override;
    std::optional<int> GetContextMenuId(QPoint pos) const override;
    void PrepareContextMenu(MenuItems& menu) override;

private:
    /// The zoom that "取消放大" goes back to.
    struct SavedZoom {
        int level;
        int barsAfterWindow;
    };

    /// The figures of a layout that the page stored, in place of the default ones.
    void InitFromLayout(const IndicatorSet& layout) { ApplyLayout(layout); }
    void Restart(StockRecord stock, Period period);
    void CheckBigOrderFigures(const StockCode& before);
    void FeedFigures(bool live);
    /// Calculates the figures anew for a newest bar that changed, and invalidates only that bar and the titles
    /// unless a scale moved. False when it cannot tell, and has done nothing.
    bool FeedNewestBar();
    /// An answer that lists the after-close information of the main stock; the days' bars are marked anew.
    bool TakeInfoItems(const Answer& answer);
    void ShowInfoItems(std::vector<InfoTitleRecord> items, bool fromService);
    bool TakeBigOrderDays(const Answer& answer);
    /// The right-hand column shows the day's big orders.
    void ShowBigOrderDay(const BigTradeRecord& day) const;
    CDrawTechKLine* FindBigOrderFigure() const;
    /// Shows the tabs at the foot of the big-order chart, which gives up their height, or hides them.
    void PlaceBigOrderTabs();
    CWekCoolTab* CreatePopupList(std::uint32_t listStyle) override;
    /// Gives the big-order chart back the room of its tabs, so that its region's height can be measured.
    void RestoreBigOrderChart();
    void OnBigOrderTab(int index);
    void OnFiguresChanged();
    void RequestOlderHistory();
    bool WantsBigOrders() const;
    void SetDisplayOptions(const DisplayOptions& options);
    void ReplaceIndicator(CDrawTechKLine& figure, const QString& name, FormulaKind kind);
    /// A figure for the indicator, stacked on `stackOn` or in a new region at the bottom.
    CDrawTechKLine& AddIndicatorFigure(const QString& name, KLineDataSet& set, const CDrawTechKLine* stackOn = nullptr,
                                       FormulaKind kind = FormulaKind::Tech);
    void ShowMainChartFormula(const CExpression& formula);
    CDrawTechKLine* FindFormulaTarget(const CExpression& formula, DragKind kind) const;
    bool CycleIndicator(int step);
    void DeleteIndications(std::uint32_t kinds);
    void DeletePickedFigure();
    void ToggleMainIndicators();
    /// The net value is shown only for the stocks that have one, whatever the command says.
    bool IsToggledIndicator(const CTechAnalysisObj& indicator) const;
    /// Whether it was a command of the scales, which lay the panel out again.
    bool RunScaleCommand(CommandId command);
    /// The hit figure when there is one, else the first visible figure that takes it.
    bool OfferToFigures(CommandId command, int argument);
    CDrawTechKLine& AddOverlayFigure(const StockCode& code, const CDrawTechKLine& target);
    void RemoveFigureAndData(CDrawTechKLine& figure);
    ValueBounds GetPercentBounds() const;
    void AdaptOverlays(const StockRecord& stock);
    void ApplyZoomLevel(int level);
    void RememberZoom();
    void RestoreZoom();
    void ScrollTo(int first);
    /// Paging: every figure shows the window from `first` with its scale taken anew.
    void PageTo(int first);
    bool IsCursorShown() const { return GetCursorMode() > 0 && m_cursorIndex >= 0; }
    void HideCursor();
    bool LeavePanMode();
    void MoveCursorByKey(const KeyEvent& event);
    void UpdateDataWindow();
    void UpdateCursorTips();
    void DropFigure(std::int32_t id, const DropTarget& target);
    CDrawTechKLine* ActiveFigure() const;
    void DrawTimeAxis(CQXDC& dc) const;
    /// The crosshair at the bar's x, over the overlay of the figures.
    void DrawCursorLines(CQXDC& dc, int x) const;
    /// After the cursor moved or went: where the crosshair was drawn last and where it stands now. The figures
    /// invalidate their titles, the tips and the attached table themselves; the rest of the page stays as it is.
    void InvalidateCursorLines();
    struct DrawnCursorLines;
    /// The crosshair's lines with the upright one at x.
    DrawnCursorLines CursorLinesAt(int x) const;
    void DrawPeriodBox(CQXDC& dc) const;
    bool OpenHistoryDay(int index);
    bool OnEnter(const KeyEvent& event);
    void StepStock(bool forward);
    void ToggleMaximised(const CDrawTechKLine& figure);
    Rect GetTimeAxisRect() const;
    /// The part of the time axis' band under the value scale, where the period's name stands.
    Rect GetPeriodBandRect() const;
    Rect GetCursorArea() const;

    KLineFeed m_feed{this};
    std::unique_ptr<BigOrderFeed> m_bigOrders;
    std::unique_ptr<DailyBigOrders> m_bigOrderDays;
    std::optional<std::vector<InfoTitleRecord>> m_infoItems;
    QString m_mainTitle;
    /// A figure of the big-order chart's region as the tabs left it, and the bottom that its region gave it.
    struct BigOrderCut {
        std::int32_t id = -1;
        Rect rect;
        int bottom = 0;
    };
    std::vector<BigOrderCut> m_bigOrderCuts;
    int m_bigOrderStripTop = -1; ///< when the tabs lie under the time axis, at the foot of the panel
    std::unique_ptr<FigureStack> m_stack;
    std::unique_ptr<CDrawMagnifier> m_magnifier; ///< made when first wanted
    KLineMode m_mode;
    bool m_bCompact;
    std::uint8_t m_layoutTag = 0;
    bool m_continuesHistory = false;
    bool m_requestSent = false;
    int m_fedCount = 0; ///< the main set's records when the figures last got them
    std::uint32_t m_fedLastDate = 0;

    int m_zoomLevel = -1;
    std::vector<SavedZoom> m_zoomHistory;
    float m_fScaleY = 1;        ///< stretch of the top of the main chart's value range
    float m_fScaleX = 1;        ///< and of its bottom
    IndicatorSet m_savedLayout; ///< while one region is maximised
    /// An overlaid stock that became the main one; it is laid over the next stock again.
    std::optional<StockRecord> m_pendingOverlay;

    int m_cursorIndex = -1;
    int m_cursorY = -1;
    /// The crosshair as the overlay last drew it: the column of its upright line, and the row of the level one.
    struct DrawnCursorLines {
        Rect upright;
        Rect level;
    };
    std::optional<DrawnCursorLines> m_drawnCursorLines;
    QString m_cursorValue;
    QPointer<CQXBase> m_pActiveFigure;
    QPointer<CQXBase> m_pHitFigure; ///< under the last right press
    QPoint m_menuPoint;
    double m_dPercentMax = 50.0; ///< of the shared percentage scale, as ResetPercentScale found it
    double m_dPercentMin = -50.0;
};

} // namespace kav
KAV_CHART_END_EXPORTS
