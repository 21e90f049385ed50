#pragma once

#include "trend/export.h"

#include "trend/data/stock_trend_data.h"
#include "trend/figures/trend_figure.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

class TrendDataItemMap;
class TrendScale;
struct ColorProperty;

/// A stock's price line over its average line, with the previous close on the middle line.
class CDrawTStockTrend : public TrendFigure {
public:
    /// `scale` is the panel's, and may be null. With `items` their lines are drawn in place of the two.
    explicit CDrawTStockTrend(TrendScale* scale, const TrendDataItemMap* items = nullptr);

    void SetItems(const TrendDataItemMap* items) { m_items = items; }
    /// Whether the average line widens the scale as the prices do; it does not unless asked.
    void SetAverageInScale(bool inScale) { m_averageInScale = inScale; }
    void ResetScale() override { m_halfRange = 0; }
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    /// "[TICK图]" while the figure or its panel shows ticks.
    QString GetName() const;
    /// Gives or takes the step, half-range and previous close; a field of 2147483647 is not taken, and the previous
    /// close stays that of the stock. False without a record.
    bool ExchangeScale(ExchangeScaleRecord* record, bool set);

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    /// One smallest price step for each row above the middle line; 0 for whole-number prices.
    double SmallestHalfRange() const;

    TrendScale* m_scale;
    const TrendDataItemMap* m_items;
    double m_halfRange = 0;
    bool m_averageInScale = false;
};

/// Another stock's price line on the scale of the figure below it. It keeps that stock's data itself.
class CDrawTOverlayTrend : public CDrawTStockTrend {
public:
    CDrawTOverlayTrend(TrendScale* scale, const StockRecord& stock, StockTrendData::Form form);

    const StockCode& Code() const { return m_own.Stock().stockCode; }
    /// Drops the data, for a new day's.
    void FreeOverlayBuffers();
    /// Drops the data and takes the form.
    void Restart(StockTrendData::Form form);
    void TakeMinutes(const MinuteSeries& day);
    void TakeQuote(const RealTimeEntry& entry);

    /// Null is the colour of the price line.
    void SetLine(const ColorProperty* line) { m_line = line; }
    /// The overlay's place in its panel's list.
    void SetOverlayId(int id) { m_id = id; }
    int GetOverlayId() const { return m_id; }
    /// One overlay is selected in the whole program, by its id; -1 is none.
    bool IsSelectedOverlay() const { return m_id == s_selectedId; }
    static void SelectOverlay(int id);
    static int SelectedOverlay() { return s_selectedId; }
    /// `packed` holds the x of the overlay's legend entry in its low 16 bits and the width in its high ones;
    /// the entry is 20 pixels high from the top of the plot's frame. A point inside selects the overlay.
    bool HitTestLegend(std::uint32_t packed, int x, int y);
    TrendCaption Caption() const;

protected:
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    Pen LinePen() const;

    StockTrendData m_own;
    const ColorProperty* m_line = nullptr;
    int m_id = 0;
    static inline std::int16_t s_selectedId = -1;
};

/// An index line, with its lead line and the sticks of its buy and sell counts where it has them.
/// The scale ends at a whole percentage.
class CDrawTMajorIndexTrend : public TrendFigure {
public:
    CDrawTMajorIndexTrend();

    /// The units' update: takes the data and fits the scale from `firstChanged` on.
    /// A fault on the way leaves a line in the error file and the figure as far as it got.
    void OnUpdate(const TrendData& data, int firstChanged);
    void RecalAxisScalePos() override;
    /// The previous close, before the data arrives; no rescale.
    void SetBaseValue(std::int32_t value) { m_base = value; }
    void ResetScale() override { m_halfRange = 0, m_maxDeviation = 0; }
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    /// The largest distance from the base seen since the data was emptied, raised to the scale's whole per cent.
    std::int64_t m_maxDeviation = 0;
    std::int64_t m_base = 0;
    double m_halfRange = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
