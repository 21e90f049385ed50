/*
 * Turns the answers that reach a quote table into the texts of its cells. OnQuoteData takes an
 * event; FindShownQuote drops an answer that is stale or about another stock, then the live or the
 * history finder parses the rest by request type. The result goes to ShowQuoteRecord or
 * ShowQuoteData, as TakesQuoteRecord chooses, and a repaint follows. The text helpers hand the
 * formatter a value with the unit that divides it, so ratios are scaled up first and the unit
 * scales them back.
 */
#include "column/table/quote_table.h"

#include "column/quote/etf_layout.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "comm/records/ticks.h"
#include "comm/records/trend.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"
#include "platform/numbers.h"
#include "trend/stock/stock_trend.h"

namespace kav {
namespace {

constexpr int kTenThousand = 10'000;
constexpr int kHundredMillion = 100'000'000;

// Serves the parsers whose result holds one quote with its common block; the reference is the
// stock record's previous close, because these answers are about the current day.
template <typename Carrier>
std::optional<ShownQuote> QuoteOf(const std::optional<Carrier>& carrier, const StockRecord& stock)
{
    if (!carrier)
        return std::nullopt;
    return ShownQuote{carrier->quote, carrier->common, stock.prevClose};
}

std::optional<ShownQuote> FindLiveQuote(const Answer& answer, const StockRecord& stock)
{
    switch (answer.head.type) {
    case RequestType::CodeList:
    case RequestType::RealTime:
        // One answer of these types can hold entries of many stocks, so the stock is matched here,
        // entry by entry, and the first match wins.
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (IsSameStockCode(entry.code, stock.stockCode))
                return ShownQuote{entry.quote, entry.common, stock.prevClose};
        }
        return std::nullopt;
    case RequestType::TickTrend: return QuoteOf(ParseTickTrend(answer.bytes), stock);
    case RequestType::Trend:
    case RequestType::IndexTrend:
    case RequestType::IndexMinutes:
    case RequestType::IndexAdl:
    case RequestType::IndexLongShort:
    case RequestType::IndexBuySell: return QuoteOf(ParseMinuteSeries(answer.bytes), stock);
    default: return std::nullopt;
    }
}

std::optional<ShownQuote> FindHistoryQuote(const Answer& answer, const StockRecord& stock, CQXView* view)
{
    if (answer.head.type != RequestType::HistoryTrend && answer.head.type != RequestType::DayTrend)
        return std::nullopt;
    const std::optional<DayTrend> day = ParseDayTrend(answer.bytes);
    // Without a date from the chart, the answer's own date stands in and the comparison passes;
    // with one, an answer for another past day is dropped.
    if (!day || GetShownTrendDate(view).value_or(day->date) != day->date)
        return std::nullopt;
    // A past day brings no common block, so the minute comes from the number of its points. The
    // day's own previous close comes first, and the stock's current one is used only when the day
    // has none.
    return ShownQuote{day->quote,
                      {.minute = Saturate<std::uint16_t>(day->points.size())},
                      day->prevClose > 0 ? day->prevClose : stock.prevClose};
}

} // namespace

std::optional<std::int32_t> GetShownTrendDate(CQXView* view)
{
    const CQXView* chartView = view ? view->GetMainChartView() : nullptr;
    const auto* trend = chartView ? dynamic_cast<const CCutStockTrend*>(chartView->GetCurrentPanel()) : nullptr;
    return trend && trend->GetHistoryDay() > 0 ? std::optional(trend->GetHistoryDay()) : std::nullopt;
}

std::optional<ShownQuote> FindShownQuote(const CommEvent& event, const StockRecord& stock, bool history, CQXView* view)
{
    const Answer answer(event.data);
    // A code list is let through without a stock check of its head; FindLiveQuote looks for the
    // stock among its entries.
    if (!IsCurrentAnswer(answer) || !(IsCodeListAnswer(answer) || IsAnswerForMyStock(answer, stock.stockCode)))
        return std::nullopt;
    return history ? FindHistoryQuote(answer, stock, view) : FindLiveQuote(answer, stock);
}

void CDrawRQuoteTable::OnQuoteData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    if (TakesQuoteRecord()) {
        const Answer answer(event.data);
        // This type has to be handled before FindShownQuote, whose live finder has no case for it
        // and would return nothing.
        if (answer.head.type == RequestType::BigOrderTrend) {
            if (!IsLiveAnswerForStock(answer))
                return;
            if (const std::optional<EtfQuoteRecord> record = EtfQuoteRecord::Read(ByteReader(answer.bytes)))
                ShowQuoteRecord(*stock, *record, 0);
            Repaint();
            return;
        }
    }
    const auto shown = FindShownQuote(event, *stock, IsHistory(), view);
    if (!shown)
        return;
    if (TakesQuoteRecord()) {
        // A real-time entry has room for the quote alone: the rest of the record stays empty.
        ShowQuoteRecord(*stock,
                        EtfQuoteRecord::FromEntry(stock->stockCode, shown->common, shown->quote.As<StockQuoteRecord>()),
                        IsHistory() ? shown->reference : 0);
    } else {
        ShowQuoteData(*stock, *shown);
    }
    Repaint();
}

PriceFormat::PriceFormat(const StockCode& code, std::int64_t reference)
    : m_reference(reference), m_unit(GetPriceUnit(code)), m_decimals(GetPriceDecimals(code))
{}

QString PriceFormat::Price(std::int64_t price) const
{
    return FormatIntNumberText(price, m_reference, m_unit, m_decimals);
}

QString PriceFormat::Change(std::int64_t price) const
{
    // Without a price or a reference the difference is 0; otherwise a price of 0 would read as a
    // fall by the whole reference.
    return FormatIntNumberText(price > 0 && m_reference > 0 ? price - m_reference : 0, 0, m_unit, m_decimals);
}

QString PriceFormat::ChangePercent(std::int64_t price, int decimals) const
{
    const std::int64_t change = price > 0 && m_reference > 0 ? price - m_reference : 0;
    // The reference serves as the unit: for a price of 1050 against 1000, 50 * 100 / 1000 gives 5
    // percent.
    return FormatIntNumberText(change * 100, 0, Saturate<int>(m_reference), decimals, NumberFlag::Percent);
}

QString PriceFormat::Amplitude(std::int64_t high, std::int64_t low) const
{
    return FormatIntNumberText(m_reference > 0 ? (high - low) * 100 : 0, 0, Saturate<int>(m_reference), 2,
                               NumberFlag::Percent);
}

QString ImbalanceText(std::int64_t bids, std::int64_t asks)
{
    // With 5 bids and 1 ask, 4 * 10000 / 6 is cut to 6666 and shows 66.66; the rounded variant
    // gets 6667. When both sides are 0, the division is skipped.
    const std::int64_t basisPoints = bids + asks > 0 ? (bids - asks) * kTenThousand / (bids + asks) : 0;
    return FormatIntNumberText(basisPoints, 0, 100, 2, NumberFlag::Percent);
}

QString RoundedImbalanceText(std::int64_t bids, std::int64_t asks)
{
    const int basisPoints = bids + asks > 0 ? RoundToInt(1.0 * kTenThousand * (bids - asks) / (bids + asks)) : 0;
    return FormatIntNumberText(basisPoints, 0, 100, 2, NumberFlag::Percent);
}

QString VolumeRatioText(const StockRecord& stock, const ShownQuote& shown)
{
    const int minutes = GetDayMinuteCount(stock.stockCode.marketType);
    if (stock.avgVolume5 == 0 || minutes == 0)
        return GetEmptyValueText();
    // The minute counts from 0, so one is added, which also keeps the divisor above 0 in the first
    // minute. With an average of 24000, a day of 240 minutes and minute 59, 6000 is expected; a
    // volume of 9000 then gives 150, shown as 1.50.
    const double expected = 1.0 * stock.avgVolume5 * (shown.common.minute + 1) / minutes;
    return FormatIntNumberText(RoundToInt(100.0 * shown.quote.Volume() / expected), 0, 100, 2);
}

QString IntegerText(std::int64_t value)
{
    return FormatIntNumberText(value, 0, 1, 0);
}

QString LargeCountText(std::int64_t count, int tenThousandsDecimals)
{
    // The larger step is tested first, and both tests are strict: exactly 10000 stays a plain
    // integer, while 15000 becomes 1.50 with the suffix.
    if (count > kHundredMillion)
        return FormatIntNumberText(count, 0, kHundredMillion, 2) + "亿";
    if (count > kTenThousand)
        return FormatIntNumberText(count, 0, kTenThousand, tenThousandsDecimals) + "万";
    return FormatIntNumberText(count, 0, 1, 0);
}

QString AmountText(double yuan)
{
    if (yuan > kHundredMillion)
        return FormatNumberText(yuan, 0, kHundredMillion, 2) + "亿";
    if (yuan > kTenThousand)
        return FormatNumberText(yuan, 0, kTenThousand, 0) + "万";
    return FormatNumberText(yuan, 0, 1, 0);
}

} // namespace kav
