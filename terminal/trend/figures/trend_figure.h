#pragma once

#include "trend/export.h"

#include "chart/objects/minute_figure.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/legend_items.h"
#include "trend/data/trend_data.h"
#include "trend/figures/trend_plot.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// One entry of an intraday figure's legend row: a name, then its value unless that is 0.
using TrendCaption = CaptionItem;

/// A legend row, and how the painter draws it: as its legend texts, whose values go in without a room test and
/// whose highlight spans the band, or as its legend items.
struct TrendLegend {
    std::vector<TrendCaption> items;
    bool texts = true;
};

/// A figure's scale as another figure takes it over: raw units per row, the half-range and the previous close.
struct ExchangeScaleRecord {
    static constexpr std::int32_t kKeep = 2147483647; ///< a field that the taker leaves as it is
    double step = kKeep;
    std::int32_t halfRange = kKeep;
    std::int32_t reference = kKeep; ///< the largest volume, for a volume figure
};

TrendCaption TextCaption(const QString& text, Color color);
/// The text, then the value unless that is 0.
TrendCaption ValueCaption(const QString& text, double value, int decimals, ColorId color);
TrendCaption ValueCaption(const QString& text, double value, int decimals, Color color);
TrendCaption PriceCaption(const QString& text, std::int32_t price, const StockRecord& stock, ColorId color);
/// The up, down or flat colour.
ColorId ChangeColor(std::int32_t price, std::int32_t reference);

/// The base of the intraday figures. A figure draws series of its panel's data, which it does not own;
/// its legend follows the cursor and so lives on the overlay.
class TrendFigure : public CQXMinuteFigure {
public:
    using LegendSource = std::function<TrendLegend()>;

    /// Takes the data, which must outlive the figure's use, and fits the scale to the slots from `firstChanged` on.
    void SetTrendData(const TrendData& data, int firstChanged);
    /// The time slots of the day; 0 also clears the cursor.
    virtual void SetDayPointCount(int count);
    /// A scale only grows until this is called.
    virtual void ResetScale() = 0;

    void SetBands(const TrendBands& bands);
    /// Takes the place of another figure, and from then on draws only its lines over that one.
    void LayOver(const TrendFigure& below);
    /// Which of its scale bands the figure labels; a figure laid over another may label the band that one leaves.
    void SetScaleLabels(bool left, bool right);
    /// In place of the figure's own legend.
    void SetLegend(LegendSource source) { m_legendSource = std::move(source); }
    std::vector<TrendCaption> GetLegend() const { return GetLegendRow().items; }
    TrendLegend GetLegendRow() const;
    /// The position of the legend item under the point, or -1.
    int LegendItemAt(QPoint pos) const;
    /// Where the legend item at that position stands; empty when it does not fit.
    Rect LegendItemRect(int index) const;
    /// The slot whose values the legend shows; -1 for the last. The window of a zoomed figure moves to it.
    void SetCursorIndex(int slot);

    static constexpr int kMaxZoomLevel = 7;
    /// Level 0, or -1 before any, shows the whole day; each level above shows an eighth of it less, up to
    /// the last filled slot or the cursor.
    void SetZoomLevel(int level);
    int GetZoomLevel() const { return m_zoomLevel; }
    /// The window of slots that the width shows.
    int GetFirstShown() const { return m_plot.firstSlot; }
    int GetShownCount() const { return m_plot.Shown(); }

    /// With the scale as it is now.
    TrendPlot GetPlot() const;
    int SlotX(int slot) const { return m_plot.SlotX(slot); }
    int SlotAt(int x) const { return m_plot.SlotAt(x); }
    /// Where the figure's main series has that slot.
    std::optional<QPoint> PointOfSlot(int slot) const;
    /// The labels that the two scales would have at that height.
    DataTipTexts AxisTextsAt(int y) const;

    Rect GetFigurePlotRect() const override { return m_plot.Box(); }
    void RecalAxisScalePos() override;
    double GetBarX(int index) const override { return index >= 0 && index < m_dataCount ? SlotX(index) : -1; }
    int PointToIndex(QPoint pos, bool) const override { return SlotAt(pos.x()); }
    DataPoint PointToIndexValue(QPoint pos) const override;
    QPoint IndexValueToPoint(DataPoint point) const override;
    /// The slot under the x position; -1 for a figure without slots, or beside them. Every mode looks the same.
    int IndexAtPoint(int x, int y, int mode) const;
    /// The same conversions on the scale as it is drawn now.
    DataPoint PointToValue(QPoint pos) const { return PointToIndexValue(pos); }
    QPoint ValueToPoint(int index, double value) const { return IndexValueToPoint({double(index), value}); }

    /// The slots that the figure shows: the filled ones, during a replay only those up to its position.
    int Filled() const;
    /// The history replay: the figure shows its slots up to the replay's position, from the first of the day.
    void StartReplay() override;
    void StopReplay() override;
    void StepReplay(int count) override;
    void SetReplayPosition(int position) override;
    /// The time key of a slot (see TrendReplayKey), and the slot nearest to such a key; -1 when none has a time.
    std::optional<std::uint32_t> GetReplayDate(int index) const override;
    int FindReplayIndex(std::uint32_t key) const override;
    /// The date and time of a replay slot; invalid beyond the filled ones.
    QDateTime GetReplayTime(int index) const;

    void Draw(CQXDC& dc, CQXView* view) override;
    /// Frame, scales, time axis and lines: the figure without the user's line drawings.
    void RedrawPlot(CQXDC& dc);
    /// The figure's painter, placed over the plot as it is laid out now with the legend band above it: its inner
    /// rectangle is the inside of that band.
    CChartFigurePainter& GetPainter() const { return LegendPainter(); }
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

    /// Gets the first and last slot of a range that the user has dragged over, and the point for its menu;
    /// answers whether it took the range. A figure without one takes no range.
    using RangeHandler = std::function<bool(int firstSlot, int lastSlot, QPoint at)>;
    void SetRangeHandler(RangeHandler handler) { m_rangeHandler = std::move(handler); }
    /// The filled slots under the two points, within the window; a range of one slot is none.
    bool OnRangeSelected(QPoint from, QPoint to, ZoomKind kind) override;

protected:
    TrendFigure(const QString& name, TrendSeries mainSeries);

    /// A fixed number of horizontal divisions (0: as the height allows) and room above the plot beyond the
    /// legend row's.
    void SetPlotRoom(int rows, int extraTop);
    /// Laid over another figure, the figure still draws its own scale labels.
    void KeepScalesWhenLaidOver() { m_scalesWhenLaidOver = true; }

    /// These four are only called once the figure has data.
    virtual void FitScale(int firstChanged) = 0;
    virtual TrendAxis Axis() const = 0;
    virtual void DrawSeries(Canvas& dc, const TrendPlot& plot) const = 0;
    virtual std::vector<TrendCaption> OwnLegend(int /*slot*/) const { return {}; }

    const TrendData& Data() const { return *m_data; }
    bool HasData() const { return m_data != nullptr; }
    /// The filled slots of a series, from `first` on.
    std::span<const std::int32_t> Values(TrendSeries series, int first = 0) const;
    /// The rows of a price scale.
    int PriceRows() const;
    /// Fills the tip when the point lies on that line.
    bool TipOnLine(DataTipTexts& texts, const QString& title, TrendSeries series, QPoint pos) const;

    /// The legend row, drawn by the figure's painter.
    void DrawLegendRow(CQXDC& dc);

private:
    std::vector<Rect> PlaceLegend(const TrendLegend& legend) const;
    /// The plot box as a rounded rectangle filled with the background and outlined in the outer frame's edge.
    void DrawPlotFrame(CQXDC& dc, const TrendPlot& plot) const;
    /// The painter placed over the plot as it is laid out now, with the legend band above it.
    CChartFigurePainter& LegendPainter() const;
    /// Places the window of a zoomed figure so that it holds the slot.
    void ShowSlot(int slot);

    const TrendData* m_data = nullptr;
    TrendSeries m_mainSeries;
    TrendPlot m_plot;
    LegendSource m_legendSource;
    std::unique_ptr<CChartFigurePainter> m_painter;
    RangeHandler m_rangeHandler;
    bool m_laidOver = false;
    bool m_scalesWhenLaidOver = false;
};

/// The key by which an intraday replay finds a minute: month × 1000000 + day × 10000 + hour × 100 + minute.
std::uint32_t TrendReplayKey(const QDateTime& time);

/// The slots between two labels of the time axis.
int GetDefaultTimeStep(MarketType type);

} // namespace kav
KAV_TREND_END_EXPORTS
