/*
 * Fits, draws and labels the price lines of a trend panel: a stock with its average or item lines,
 * other stocks laid over it, and an index with its lead line and count sticks. Data enters through
 * SetTrendData(), which calls FitScale(); the half-range found there becomes an axis round the
 * previous close whenever the plot is drawn or hit-tested. Stock figures given a TrendScale widen
 * it by a fraction of their own close and read the fraction back in Axis(), so stocks at different
 * prices line up by percentage.
 */
#include "trend/figures/price_figures.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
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
    // Stays 0 for an empty span or one without trades, so the result can go straight into
    // std::max. With a reference of 1000, the prices 0, 1020 and 970 give 30.
    double distance = 0;
    for (const std::int32_t price : prices) {
        if (price > 0)
            distance = std::max(distance, std::abs(price - reference));
    }
    return distance;
}

// The axis is symmetrical, which puts the previous close on the middle line. Its ends stay in the
// raw units of the stored prices.
TrendAxis PriceAxis(const TrendData& data, double halfRange)
{
    const StockCode& code = data.Stock().stockCode;
    return {data.Reference() - halfRange, data.Reference() + halfRange, data.Reference(), double(GetPriceUnit(code)),
            GetPriceDecimals(code)};
}

// A non-zero mark becomes a diamond 10 pixels wide and high, its top corner 3 pixels below the
// plot's top. The index in `marks` is taken as the slot, so the span must begin at slot 0.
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

// Prices are scanned from `firstChanged` on only. Where a branch takes the old m_halfRange into
// its maximum, the scale can widen but not narrow until ResetScale() empties it.
void CDrawTStockTrend::FitScale(int firstChanged)
{
    const double reference = Data().Reference();
    const double high = Data().Quote().High();
    const double low = Data().Quote().Low();
    const double distance = LargestDistance(Values(Price, firstChanged), reference);
    // The average line widens the scale only where the panel asks for it, and then from the reference on up
    // when nothing else has.
    const auto withAverage = [&](double halfRange) {
        if (!m_averageInScale)
            return halfRange;
        const std::span<const std::int32_t> averages = Values(Average, firstChanged);
        halfRange = std::max(halfRange, LargestDistance(averages, reference));
        if (halfRange == 0 && !averages.empty())
            halfRange = std::max(halfRange, *std::ranges::max_element(averages) - reference);
        return halfRange;
    };
    // With a reference of 1000, a high of 1030 and a low of 980 give 30. An item peak of 1050
    // raises that to 50, while an item low of 900 changes nothing.
    if (m_items) {
        // The item lines alone, and only upwards from the reference.
        m_halfRange = high > 0 && low > 0 ? std::max(high - reference, reference - low) : 0;
        for (const auto& [id, values] : m_items->Items()) {
            // The items' answers fill their slots apart from the minutes' answer.
            const auto changed =
                std::span(values).subspan(std::min<std::size_t>(values.size(), std::max(firstChanged, 0)));
            if (!changed.empty())
                m_halfRange =
                    std::max(m_halfRange, std::max(0.0, double(*std::ranges::max_element(changed))) - reference);
        }
    } else if (high == low && high != 0) {
        m_halfRange = withAverage(distance); // a day that has not moved starts again from its records
    } else if (high != 0 && low != 0) {
        // The quote's high and low decide here together with the prices; the average line is left
        // out even when m_averageInScale is set.
        m_halfRange = std::max({m_halfRange, high - reference, reference - low, distance});
    } else {
        m_halfRange = withAverage(std::max(m_halfRange, distance));
    }
    m_halfRange = std::max(m_halfRange, SmallestHalfRange());
    // An overlay must not write this value, because on a multi-day panel Axis() reads it as the
    // range of the panel's own figure.
    if (m_scale && !IsOverlayFigure())
        m_scale->SetOwnHalfRange(m_halfRange);
    const int halfRows = PriceRows() / 2;
    if (m_scale && reference != 0 && halfRows > 0) {
        // The outer end is rounded to a whole raw unit before it becomes a fraction. With a
        // reference of 1000, a half-range of 37.5 and 2 half rows, the step is 18.75, the end 1038
        // and the fraction 0.038. The test above keeps both divisions from a zero divisor.
        const double step = 2 * m_halfRange / (2 * halfRows);
        m_scale->Widen((std::trunc(halfRows * step + reference + 0.5) - reference) / reference);
    }
}

double CDrawTStockTrend::SmallestHalfRange() const
{
    // One smallest price step for each row.
    const double reference = Data().Reference();
    const StockCode& code = Data().Stock().stockCode;
    const int decimals = kav::GetPriceDecimals(code);
    if (decimals <= 0)
        return 0;
    // With a unit of 1000 and 2 decimals one price step is 10 raw units, so 5 rows, halved to 2,
    // give 20.
    return std::trunc(reference + kav::GetPriceUnit(code) / std::pow(10, decimals) * (PriceRows() / 2) + 0.5) -
           reference;
}

// The shared fraction comes first: 0.05 on a reference of 2000 spans 1900 to 2100. The last case
// applies the smallest half-range again, since ResetScale() and ExchangeScale() change m_halfRange
// without a fit and the row count can change with the layout.
TrendAxis CDrawTStockTrend::Axis() const
{
    if (m_scale && m_scale->Fraction() > 0)
        return PriceAxis(Data(), Data().Reference() * m_scale->Fraction());
    // An overlay of a multi-day panel takes the own scale's step of the panel's figure round its own close.
    if (m_scale && IsOverlayFigure() && GetOwner() && GetOwner()->TestStyle(PanelStyle::MultiDay))
        return PriceAxis(Data(), m_scale->OwnHalfRange());
    return PriceAxis(Data(), std::max(m_halfRange, SmallestHalfRange()));
}

void CDrawTStockTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    if (m_items) {
        for (const auto& [id, values] : m_items->Items())
            plot.DrawLine(dc, values, TrendDataItemMap::GetLine(id)->GetPen(), true);
        return;
    }
    // The price line is drawn after the average so that it stays on top where they cross.
    plot.DrawLine(dc, Values(Average), SchemePen(ColorId::AverageLine), true);
    plot.DrawLine(dc, Values(Price), SchemePen(ColorId::TrendPriceLine), true);
    DrawInfoMarks(dc, plot, Values(InfoMark));
}

QString CDrawTStockTrend::GetName() const
{
    const bool ticks = TestStyle(PanelStyle::TickChart) || (GetOwner() && GetOwner()->TestStyle(PanelStyle::TickChart));
    return ticks ? QStringLiteral("[TICK图]") : TrendFigure::GetName();
}

bool CDrawTStockTrend::ExchangeScale(ExchangeScaleRecord* record, bool set)
{
    if (!record)
        return false;
    const int halfRows = PriceRows() / 2;
    if (!set) {
        // A plot without half rows reports a step of 0 instead of dividing by it. The half-range
        // below loses its fraction, the step does not.
        record->step = halfRows > 0 ? m_halfRange / halfRows : 0;
        record->halfRange = static_cast<std::int32_t>(m_halfRange);
        record->reference = HasData() ? Data().Reference() : 0;
        return true;
    }
    // A step of 12.5 over 4 half rows gives 50. The half-range is taken afterwards and wins when
    // both are given. While the shared scale has a positive fraction, Axis() uses that and the
    // value set here does not show.
    if (record->step != double(ExchangeScaleRecord::kKeep))
        m_halfRange = record->step * halfRows;
    if (record->halfRange != ExchangeScaleRecord::kKeep)
        m_halfRange = record->halfRange;
    Invalidate();
    return true;
}

bool CDrawTStockTrend::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    // In this one market the average line's tip carries a different title. The price is tried
    // first, so it wins where both lines are within reach.
    const bool netValue = HasData() && GetMarketKey(Data().Market()) == kMarketWithNetValue;
    return TipOnLine(texts, "最新", Price, pos) || TipOnLine(texts, netValue ? "均线" : "均价", Average, pos);
}

CDrawTOverlayTrend::CDrawTOverlayTrend(TrendScale* scale, const StockRecord& stock, StockTrendData::Form form)
    : CDrawTStockTrend(scale)
{
    // The style is set before SetTrendData(), whose fit asks IsOverlayFigure(). The figure then
    // points at its own member, so the data lives as long as the figure.
    AddStyle(FigureStyle::Overlay);
    m_own.Reset(stock, form);
    SetTrendData(m_own, 0);
}

void CDrawTOverlayTrend::FreeOverlayBuffers()
{
    // Reset() is given a copy of the record, not a reference into the object it is about to empty.
    // The slot count and scale stay as they were until the next SetTrendData().
    m_own.Reset(StockRecord(m_own.Stock()), m_own.GetForm());
}

void CDrawTOverlayTrend::Restart(StockTrendData::Form form)
{
    m_own.Reset(StockRecord(m_own.Stock()), form);
    // Emptied before the new fit, which could otherwise keep the old form's wider range.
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
    // Without a changed slot there is neither a fit nor a repaint.
    if (const std::optional<int> firstChanged = m_own.TakeQuote(entry))
        SetTrendData(m_own, *firstChanged);
}

void CDrawTOverlayTrend::SelectOverlay(int id)
{
    // Nothing is repainted here, so a caller must invalidate the figures whose line width changes.
    // The id is stored in 16 bits and has to fit them for IsSelectedOverlay() to match.
    s_selectedId = static_cast<std::int16_t>(id);
}

bool CDrawTOverlayTrend::HitTestLegend(std::uint32_t packed, int x, int y)
{
    constexpr int kEntryHeight = 20;
    // A packed value of 0x00500064 means x 100 and width 80, so the entry runs from 100 to 180.
    const int left = static_cast<int>(packed & 0xFFFF);
    const int top = GetPlot().LegendBand().top;
    const Rect entry{left, top, left + static_cast<int>(packed >> 16), top + kEntryHeight};
    if (!entry.Contains({x, y}))
        return false;
    SelectOverlay(m_id);
    Invalidate();
    return true;
}

Pen CDrawTOverlayTrend::LinePen() const
{
    Pen pen = m_line ? m_line->GetPen() : SchemePen(ColorId::TrendPriceLine);
    pen.width += IsSelectedOverlay() ? 1 : 0;
    return pen;
}

TrendCaption CDrawTOverlayTrend::Caption() const
{
    // The name in the overlay's own colour; a selected overlay shows by its wider line.
    return TextCaption(m_own.Stock().GetName(), LinePen().color);
}

void CDrawTOverlayTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    plot.DrawLine(dc, Values(Price), LinePen(), true);
}

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend() : TrendFigure("[大盘-分时走势]", Price) {}

void CDrawTMajorIndexTrend::OnUpdate(const TrendData& data, int firstChanged)
{
    try {
        SetTrendData(data, firstChanged);
    } catch (...) {
        LogDrawingError("void CDrawTMajorIndexTrend::OnUpdate(void* pNewData, CQXView* pView)");
    }
}

void CDrawTMajorIndexTrend::RecalAxisScalePos()
{
    try {
        TrendFigure::RecalAxisScalePos();
    } catch (...) {
        LogDrawingError("void CDrawTMajorIndexTrend::RecalAxisScalePos()");
    }
}

void CDrawTMajorIndexTrend::FitScale(int firstChanged)
{
    const std::int64_t base = Data().Reference();
    const auto deviation =
        std::max({m_maxDeviation, static_cast<std::int64_t>(LargestDistance(Values(Price, firstChanged), base)),
                  static_cast<std::int64_t>(LargestDistance(Values(Lead, firstChanged), base))});
    // m_maxDeviation already holds the raised end of the scale, so moves inside it stop here. A
    // changed base goes on, as the percentages must be worked out again.
    if (deviation == m_maxDeviation && base == m_base)
        return;
    m_maxDeviation = deviation;
    m_base = base;
    // The scale ends at the next whole per cent of the base, unless the deviation is one already.
    if (base != 0 && deviation * 10000 / base % 100 != 0) {
        // For a base of 3000 and a deviation of 40, the test sees 133 hundredths of a per cent,
        // and the percentage becomes 1 + 1 = 2, a half-range of 60. A deviation of 30 is exactly 1
        // per cent and stays 30.
        const double percent = 1 - std::trunc(deviation * -100.0 / base);
        m_halfRange = base * percent * 0.01;
        m_maxDeviation = static_cast<std::int64_t>(m_halfRange);
    } else {
        m_halfRange = double(deviation);
    }
}

TrendAxis CDrawTMajorIndexTrend::Axis() const
{
    // Both ends are whole units.
    TrendAxis axis = PriceAxis(Data(), m_halfRange);
    // With a base of 3001 and a half-range of 60.02, the ends 2940.98 and 3061.02 become 2941 and
    // 3061.
    axis.minimum = std::trunc(axis.minimum + 0.5);
    axis.maximum = std::trunc(axis.maximum + 0.5);
    return axis;
}

void CDrawTMajorIndexTrend::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    // The sticks go first so that both lines stay visible over them.
    plot.DrawSignedSticks(dc, Values(BuySellCount), kCountStickRange);
    plot.DrawLine(dc, Values(Price), SchemePen(ColorId::TrendPriceLine), true);
    plot.DrawLine(dc, Values(Lead), SchemePen(ColorId::AverageLine), true);
    DrawInfoMarks(dc, plot, Values(InfoMark));
}

bool CDrawTMajorIndexTrend::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    // The line's point must lie in the 5 x 5 square round the mouse.
    if (!HasData() || std::abs(SlotX(SlotAt(pos.x())) - pos.x()) > 2)
        return false;
    // TipOnLine() checks the vertical distance. A lead value of 0 or less has no tip, even with
    // the mouse on its point.
    return TipOnLine(texts, "指数", Price, pos) ||
           (Data().Slots().Value(Lead, SlotAt(pos.x())) > 0 && TipOnLine(texts, "领先", Lead, pos));
}

} // namespace kav
