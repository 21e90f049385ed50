#pragma once

#include "foundation/commands/command_id.h"
#include "trend/export.h"

#include "formula/data/data_source.h"
#include "foundation/pages/page_param.h"
#include "foundation/records/kline_record.h"
#include "trend/data/item_map.h"
#include "trend/data/stock_trend_data.h"
#include "trend/data/trend_statistics.h"
#include "trend/figures/trend_scale.h"
#include "trend/trend_panel.h"

#include <QTimer>

#include <map>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

class CDrawTOverlayTrend;
class CDrawTStockTrend;
struct CaptionItem;
struct TrendLegend;

/// The intraday chart of one stock: its price and average over one sub-chart. By its style it shows
/// several days, a past day or every trade instead, and other stocks can be laid over it.
class CCutStockTrend : public TrendPanel {
public:
    static constexpr int kMaxOverlays = 3;
    /// Paging through stocks asks the server once the keys have rested this long.
    static constexpr std::chrono::milliseconds kRequestDelay{150};

    /// `style` takes TrendStyle and PanelStyle::History.
    CCutStockTrend(const Rect& rect, CQXView* view, const StockRecord& stock, std::uint32_t style = 0);

    const StockTrendData& GetTrendData() const override { return m_data; }
    const TrendScale& GetScale() const { return m_scale; }

    /// Switches to the stock without asking for its data; false when it is already shown, and without a chart host.
    bool SetStock(const StockRecord& stock);
    bool OnStockChanged(const StockRecord& stock) override { return SetStock(stock); }
    void OnPanelOpened(const PanelSetup& setup) override;
    void OnPanelLeft() override { m_requestTimer.stop(); }

    TrendKind GetDisplayKind() const { return m_kind; }
    /// The fund items that the price figure shows in the kind TrendKind::FundItems; kept with the panel.
    const TrendDataItemMap& GetItemMap() const { return m_items; }
    /// Nothing without a view. Open interest stands for volume where the market has it, and the reverse. With
    /// `request`, the buy/sell force and the open interest ask for their data; a big-order kind always does.
    void SetDisplayKind(TrendKind kind, bool request);
    /// For the style PanelStyle::History: the day to ask for, yyyymmdd; 0 is the market's date.
    void SetHistoryDay(int date);
    int GetHistoryDay() const { return m_historyDate; }
    /// "2024/01/05 五".
    QString GetDayTitle() const;
    /// How many earlier days are to stand before today.
    int GetExtraDays() const { return m_extraDays; }

    /// Null for the panel's own stock, and when there are too many, which the user is told.
    CDrawTOverlayTrend* AddOverlay(const StockRecord& stock);
    /// A stock chosen with Ctrl in the keyboard wizard: overlays it where the style allows, and asks for it.
    bool OverlayStock(const StockCode& code);
    /// What the view tells the panel of a stock chosen for it.
    static constexpr int kStockChosenWithCtrl = 13;
    /// Only a stock chosen with Ctrl is overlaid; other events are not the panel's.
    bool OnViewNotify(int event, const StockCode& code) override;
    /// Enters the figure under its stock's code, unless that code has one already.
    bool MapOverlay(CDrawTOverlayTrend* overlay);
    CDrawTOverlayTrend* FindOverlay(const StockCode& code) const;
    void RemoveOverlays(bool request);
    bool HasOverlays() const override { return !m_overlays.empty(); }
    /// Takes an overlay off while its stock is the panel's own, and puts it back afterwards.
    void SetPendingItem(const StockRecord& stock) override;
    /// False when no overlay was waiting, or it could not be put back; either way none waits afterwards.
    bool TakePendingItem() override;
    bool HasPendingItem() const override { return m_pendingOverlay.has_value(); }

    /// Pages of a tick chart: from the current page by `step`, or to the first when none is shown. False when
    /// there is no such page or it is shown already.
    bool ShowPage(int step);
    int GetTickPage() const { return m_tickPage; }

    void RequestData() override;
    /// Asks for the panel's data; what a change to a big-order kind runs.
    void RequestDataSlot();
    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;

    bool OnKeyDown(const KeyEvent& event) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    /// A right drag over today's minutes marks a range, for which "阶段统计" is offered.
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnRButtonUp(const MouseEvent& event, CQXView* view) override;
    /// An argument equal to Command::FixedPercentScale only asks whether that scale is on.
    bool OnCommand(CommandId command, int argument = 0) override;
    std::optional<int> GetContextMenuId(QPoint pos) const override;
    void PrepareContextMenu(MenuItems& menu) override;
    /// The clocks (hhmm) of the first and last minute of the range last marked; none before one is, and
    /// after a change of stock or day.
    std::optional<std::pair<int, int>> GetSelectedClocks() const;
    /// Fills the statistics of the asked range; 0 without a figure under the mouse or for a range without data.
    int OnPanelRequest(TrendIntervalRequest& request) const;

    /// The news items of the day.
    const std::vector<TrendInfoItem>* GetSettingsBlock() const { return &m_data.InfoItems(); }
    /// The shown price of the filled slot under the point, and the stock.
    struct BarAt {
        double price = 0;
        StockCode stock{};
    };
    std::optional<BarAt> GetBarRecordAt(QPoint pos) const;
    /// Rewrites the day records of the slots from `from` on, each a bar of the slot's price, timed by its packed
    /// time text, and lets the price and volume figures recompute their indicator lines over them.
    void BuildIndicatorRecords(int from);
    const std::vector<KLineRecord>& GetIndicatorRecords() const { return m_indicatorRecords; }

    /// Any kind but a picture writes the table of minutes.
    ExportResult Export(const QString& path, ExportKind kind) override;
    /// The panel's record, then the chosen fund items.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    void OnAnswer(const Answer& answer) override;
    TrendData& MutableData() override { return m_data; }
    void PlaceCompanions() override;
    Rect RowArea(std::size_t index) const override;
    CursorTable GetCursorTable(int slot) const override;
    bool HasCrosshair() const override { return !TestStyle(TrendStyle::HistoryDay); }
    /// Until a press or a key shows the crosshair the mouse moves the tips alone.
    bool HoverMovesCursor() const override { return GetCursorMode() != 0; }
    QString InfoTipTitle() const override { return "个股信息地雷"; }
    /// The whole price plot and 17 pixels below it, three slots on either side.
    Rect InfoMarkArea() const override;
    int InfoMarkReachAfter() const override { return 3; }

private:
    /// The styles that show something other than today's minutes.
    static constexpr std::uint32_t kOtherThanToday =
        PanelStyle::MultiDay | PanelStyle::TickChart | PanelStyle::History | TrendStyle::HistoryDay;

    void InitFields();
    void CreateSubCharts();
    void ShowKind(TrendKind kind);
    TrendKind KindOfNewPanel(int pageKind) const;
    void ResetForStock();
    StockTrendData::Form DataForm() const;
    bool ShowsBigOrders() const;
    bool HasOpenInterest() const;

    void RequestDays(RequestCycle& cycle);
    void RequestToday(RequestCycle& cycle);
    bool TakeOwnAnswer(const Answer& answer);
    /// One day of several: an earlier one takes its place by date, today goes last.
    void AddHistoryDay(const DayTrend& day);
    void TakeBigOrders(const Answer& answer);
    std::optional<int> TakePush(const Answer& answer);

    void OnOverlayData(const Answer& answer);
    void ForEachOverlayCursor(int slot) override;
    void ForEachOverlayRange(int zoomLevel) override;
    /// The overlays take the price figure's place.
    void ForEachOverlayRect();
    void RemoveOverlay(const CDrawTOverlayTrend* overlay);
    /// `evenOwnStock` puts back a kept overlay whose stock the panel shows for the moment.
    CDrawTOverlayTrend* AddOverlay(const StockRecord& stock, bool evenOwnStock);
    CDrawTOverlayTrend* SelectOverlayAt(QPoint pos);

    bool OnPagingKey(const KeyEvent& event);
    bool StepDisplayKind(bool forward);
    void ToggleTickChart();
    bool ShowOneDayMore();
    /// The debounce timer of stock changes has run out: the data of the stock that stays is asked for.
    void ShowTrendTimer();
    void ShowDays(int extraDays);
    void OpenDetailPage(PageKind kind);
    MenuItems FundItemMenu();
    bool OfferRange(int firstSlot, int lastSlot, QPoint at);

    TrendLegend Legend() const;
    std::vector<CaptionItem> TitleLegend() const;
    std::vector<CaptionItem> QuoteLegend() const;
    TrendLegend HistoryLegend() const;

    StockTrendData m_data;
    TrendScale m_scale;
    TrendKind m_kind = TrendKind::Volume;
    CDrawTStockTrend* m_priceFigure = nullptr;
    std::map<TrendKind, TrendFigure*> m_subCharts;
    std::vector<KLineRecord> m_indicatorRecords;
    CQXDataSource m_indicatorSource;
    /// The lower area while the open interest fills it, and the volume's place in it; empty otherwise.
    Rect m_lowerArea;
    Rect m_loweredVolume;
    std::vector<CDrawTOverlayTrend*> m_overlays;
    std::optional<StockRecord> m_pendingOverlay;
    TrendDataItemMap m_items;
    TrendDataItemMap m_fundItems;
    int m_extraDays = 0;
    int m_historyDate = 0;
    int m_tickPage = -1;
    std::optional<std::pair<int, int>> m_selectedSlots;
    QTimer m_requestTimer;
};

} // namespace kav
KAV_TREND_END_EXPORTS
