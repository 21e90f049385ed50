#include "trend/figures/price_figures.h"

#include "drawbase/settings/public_data.h"
#include "foundation/codes/market_info.h"
#include "trend/data/item_map.h"
#include "trend/figures/trend_scale.h"

#include <cmath>

namespace kav {
namespace {

using enum TrendSeries;

constexpr MarketType kMarketWithNetValue = kMarketBlockIndex;
/// The difference of the buy and sell counts that would span the plot's height.
constexpr double kCountStickRange = 200;
constexpr int kInfoMarkSize = 5;

/// Prices of 0 or less are no trades.
double LargestDistance(std::span<const std::int32_t> prices, double reference)
{
    double distance = 0;
    for (const std::int32_t price : prices) {
        if (price > 0)
            distance = std::max(distance, std::abs(price - reference));
    }
    return distance;
}

TrendAxis PriceAxis(const TrendData& data, double halfRange)
{
    const StockCode& code = data.Stock().stockCode;
    return {data.Reference() - halfRange, data.Reference() + halfRange, data.Reference(), double(GetPriceUnit(code)),
            GetPriceDecimals(code)};
}

void DrawInfoMarks(Canvas& dc, const TrendPlot& plot, std::span<const std::int32_t> marks)
{
    for (int slot = 0; slot < std::ssize(marks); ++slot) {
        if (marks[slot] == 0)
            continue;
        const QPoint top(plot.SlotX(slot), plot.Box().top + 3);
        const std::array corners{top, top + QPoint(kInfoMarkSize, kInfoMarkSize), top + QPoint(0, 2 * kInfoMarkSize),
                                 top + QPoint(-kInfoMarkSize, kInfoMarkSize)};
        dc.FillPolygon(corners, SchemeColor(ColorId::AverageLine));
    }
}

} // namespace

CDrawTStockTrend::CDrawTStockTrend(TrendScale* scale, const TrendDataItemMap* items)
    : TrendFigure("[分时走势]", Price), m_scale(scale), m_items(items)
{}

void CDrawTStockTrend::FitScale(int firstChanged)
{
    const double reference = Data().Reference();
    const std::array extremes{Data().Quote().High(), Data().Quote().Low()};
    m_halfRange = std::max(m_halfRange, LargestDistance(extremes, reference));
    if (m_items) {
        for (const auto& [id, values] : m_items->Items())
            m_halfRange = std::max(m_halfRange, LargestDistance(values, reference));
    } else {
        for (const TrendSeries series : {Price, Average})
            m_halfRange = std::max(m_halfRange, LargestDistance(Values(series, firstChanged), reference));
    }
    if (m_scale && reference > 0)
        m_scale->Widen(m_halfRange / reference);
}

TrendAxis CDrawTStockTrend::Axis() const
{
    if (m_scale && m_scale->Fraction() > 0)
        return PriceAxis(Data(), Data().Reference() * m_scale->Fraction());
    // At least one price step for each row.
    const TrendAxis format = PriceAxis(Data(), 0);
    const double priceStep = format.decimals > 0 ? format.unit / std::pow(10, format.decimals) : 0;
    return PriceAxis(Data(), std::max(m_halfRange, priceStep * (PriceRows() / 2)));
}

void CDrawTStockTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    if (m_items) {
        for (const auto& [id, values] : m_items->Items())
            plot.DrawLine(dc, values, TrendDataItemMap::GetLine(id)->GetPen(), true);
        return;
    }
    plot.DrawLine(dc, Values(Average), SchemePen(ColorId::AverageLine), true);
    plot.DrawLine(dc, Values(Price), SchemePen(ColorId::TrendPriceLine), true);
    DrawInfoMarks(dc, plot, Values(InfoMark));
}

bool CDrawTStockTrend::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    const bool netValue = HasData() && GetMarketKey(Data().Market()) == kMarketWithNetValue;
    return TipOnLine(texts, "最新", Price, pos) || TipOnLine(texts, netValue ? "均线" : "均价", Average, pos);
}

CDrawTOverlayTrend::CDrawTOverlayTrend(TrendScale* scale, const StockRecord& stock, StockTrendData::Form form)
    : CDrawTStockTrend(scale)
{
    AddStyle(FigureStyle::Overlay);
    m_own.Reset(stock, form);
    SetTrendData(m_own, 0);
}

void CDrawTOverlayTrend::Restart(StockTrendData::Form form)
{
    m_own.Reset(StockRecord(m_own.Stock()), form);
    ResetScale();
    SetTrendData(m_own, 0);
}

void CDrawTOverlayTrend::TakeMinutes(const MinuteSeries& day)
{
    m_own.TakeMinutes(day);
    SetTrendData(m_own, 0);
}

void CDrawTOverlayTrend::TakeQuote(const RealTimeEntry& entry)
{
    if (const std::optional<int> firstChanged = m_own.TakeQuote(entry))
        SetTrendData(m_own, *firstChanged);
}

void CDrawTOverlayTrend::Select(bool selected)
{
    m_selected = selected;
    Invalidate();
}

Pen CDrawTOverlayTrend::LinePen() const
{
    Pen pen = m_line ? m_line->GetPen() : SchemePen(ColorId::TrendPriceLine);
    pen.width += m_selected ? 1 : 0;
    return pen;
}

TrendCaption CDrawTOverlayTrend::Caption() const
{
    return {m_own.Stock().GetName(), LinePen().color, m_selected};
}

void CDrawTOverlayTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    plot.DrawLine(dc, Values(Price), LinePen(), true);
}

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend() : TrendFigure("[大盘-分时走势]", Price) {}

void CDrawTMajorIndexTrend::FitScale(int firstChanged)
{
    const std::int64_t base = Data().Reference();
    const auto deviation = static_cast<std::int64_t>(std::max(LargestDistance(Values(Price, firstChanged), base),
                                                              LargestDistance(Values(Lead, firstChanged), base)));
    if (deviation <= m_halfRange)
        return;
    const bool wholePercent = base <= 0 || deviation * 10000 / base % 100 == 0;
    m_halfRange = wholePercent ? deviation : base * (deviation * 100 / base + 1) / 100.0;
}

TrendAxis CDrawTMajorIndexTrend::Axis() const
{
    return PriceAxis(Data(), m_halfRange);
}

void CDrawTMajorIndexTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    plot.DrawSignedSticks(dc, Values(BuySellCount), kCountStickRange);
    plot.DrawLine(dc, Values(Price), SchemePen(ColorId::TrendPriceLine), true);
    plot.DrawLine(dc, Values(Lead), SchemePen(ColorId::AverageLine), true);
    DrawInfoMarks(dc, plot, Values(InfoMark));
}

bool CDrawTMajorIndexTrend::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    return TipOnLine(texts, "指数", Price, pos) ||
           (HasData() && Data().Slots().Value(Lead, SlotAt(pos.x())) > 0 && TipOnLine(texts, "领先", Lead, pos));
}

} // namespace kav
