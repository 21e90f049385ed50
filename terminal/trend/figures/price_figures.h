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
    void ResetScale() override { m_halfRange = 0; }
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    TrendScale* m_scale;
    const TrendDataItemMap* m_items;
    double m_halfRange = 0;
};

/// Another stock's price line on the scale of the figure below it. It keeps that stock's data itself.
class CDrawTOverlayTrend : public CDrawTStockTrend {
public:
    CDrawTOverlayTrend(TrendScale* scale, const StockRecord& stock, StockTrendData::Form form);

    const StockCode& Code() const { return m_own.Stock().stockCode; }
    /// Drops the data.
    void Restart(StockTrendData::Form form);
    void TakeMinutes(const MinuteSeries& day);
    void TakeQuote(const RealTimeEntry& entry);

    /// Null is the colour of the price line.
    void SetLine(const ColorProperty* line) { m_line = line; }
    bool IsSelectedOverlay() const { return m_selected; }
    void Select(bool selected);
    TrendCaption Caption() const;

protected:
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    Pen LinePen() const;

    StockTrendData m_own;
    const ColorProperty* m_line = nullptr;
    bool m_selected = false;
};

/// An index line, with its lead line and the sticks of its buy and sell counts where it has them.
/// The scale ends at a whole percentage.
class CDrawTMajorIndexTrend : public TrendFigure {
public:
    CDrawTMajorIndexTrend();

    void ResetScale() override { m_halfRange = 0; }
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;

private:
    double m_halfRange = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
