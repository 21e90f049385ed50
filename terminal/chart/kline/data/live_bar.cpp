/*
 * Turns one real-time quote into the bar it belongs to, either the last bar with the quote merged
 * in or a new bar with a later date. The quote's session minute is first converted to a date key,
 * and comparing that key with the last bar's decides between dropping the quote, extending the bar
 * and starting another. Day bars copy the quote's running totals, while shorter bars grow by the
 * difference from the previous quote's totals, which the caller passes in.
 */
#include "chart/kline/data/live_bar.h"

#include "chart/kline/data/date_keys.h"
#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

// Applies to bars shorter than a day; day amounts are divided by the price unit instead.
constexpr double kYuanPerBarAmount = 1000;
constexpr double kYuanPerIndexAmount = 100;
constexpr int kExtraScale = 10;

// The result divides volumes, so it is kept at 1 or more.
int LotOf(const RealTimeEntry& entry)
{
    const MarketType market = entry.code.marketType;
    if (IsForex(market) || IsIndexType(market))
        return 1;
    const int configured = entry.quote.ConfiguredLot(market);
    const bool warrant = market == (kMarketShanghai | kSubtypeWarrant);
    return std::max(warrant ? configured : GetLotSizeOfStock(entry.code, configured), 1);
}

/// Minute bars are named by their end, bars of seconds by their start.
std::uint32_t BarKeyOf(const RealTimeEntry& entry, BarLength length)
{
    const MarketType market = entry.code.marketType;
    const QDate date = ToQDate(GetMarketDate(market));
    if (!date.isValid() || length.kind == BarKind::Day)
        return ToYyyymmdd(date);

    const int count = std::max(length.count, 1);
    int minute = entry.common.minute;
    if (length.kind != BarKind::Second) {
        const int minutes = count * (length.kind == BarKind::Minute5 ? 5 : 1);
        // Rounds up to the bar's end: with 5-minute bars, minutes 0 to 5 give 5 and minute 6 gives
        // 10.
        minute = minutes * ((std::max(minute, 1) - 1) / minutes + 1);
    }
    const ClockMinute clock = SessionMinuteToClock(market, minute);
    int seconds = clock.minute * 60;
    // Rounds down to the bar's start: with a count of 15, second 34237 becomes 34230.
    if (length.kind == BarKind::Second)
        seconds = (seconds + entry.common.second) / count * count;
    const QDateTime midnight(date.addDays(clock.nextDay), QTime(0, 0), Qt::UTC);
    return GetDateKey(midnight.addSecs(seconds), GetKeyForm(length.kind));
}

} // namespace

// The second total is open interest for futures and foreign markets and money for the others, so
// only totals of the same stock can be compared.
QuoteTotals GetQuoteTotals(const RealTimeEntry& entry)
{
    const MarketType market = entry.code.marketType;
    if (IsForex(market))
        return {};
    if (IsFuturesOrForeign(market))
        return {entry.quote.Volume(), double(entry.quote.As<FuturesQuoteRecord>().openInterest)};
    return {entry.quote.Volume(), entry.quote.As<StockQuoteRecord>().amount};
}

std::optional<KLineRecord> BuildLiveBar(const KLineRecord& last, const RealTimeEntry& entry, const QuoteTotals& before,
                                        BarLength length, int priceUnit)
{
    const std::uint32_t key = BarKeyOf(entry, length);
    if (key == 0 || key < last.date)
        return std::nullopt;

    const QuoteRecord& quote = entry.quote;
    const QuoteTotals now = GetQuoteTotals(entry);
    const bool futures = IsFuturesOrForeign(entry.code.marketType);
    const double yuan = entry.code.IsIndex() ? kYuanPerIndexAmount : 1;
    const std::uint32_t lot = LotOf(entry);
    const bool daily = length.kind == BarKind::Day;

    KLineRecord bar = last;
    // A ready-made bar of several days takes the quote's prices and keeps its date and totals.
    if (daily && length.count > 1 && last.date != 0) {
        bar.close = quote.Latest();
        bar.high = std::max(bar.high, bar.close);
        bar.low = std::min(bar.low, bar.close);
        bar.extra = Saturate<std::int32_t>(std::int64_t(quote.As<StockQuoteRecord>().valueOrInterest) * kExtraScale);
        return bar;
    }
    if (key != last.date)
        bar = {key, daily ? quote.Open() : quote.Latest(), quote.Latest(), quote.Latest()};
    // The bar now holds live data, so it must no longer count as one from the local store.
    bar.flags = 0;
    bar.close = quote.Latest();
    bar.extra = Saturate<std::int32_t>(std::int64_t(quote.As<StockQuoteRecord>().valueOrInterest) * kExtraScale);
    if (daily) {
        bar.high = quote.High();
        bar.low = quote.Low();
        bar.volume = now.volume / lot;
        bar.amount = Saturate<std::int32_t>(futures ? now.amount : yuan * now.amount / std::max(priceUnit, 1));
        return bar;
    }

    bar.high = std::max(bar.high, bar.close);
    bar.low = std::min(bar.low, bar.close);
    // Totals that have fallen are those of a new day.
    const QuoteTotals base = now.volume < before.volume ? QuoteTotals() : before;
    // Each total is cut to whole lots before subtracting, so that remainders are not lost between
    // quotes: with lots of 100, going from 250 to 320 adds 3 - 2 = 1, where 70 / 100 would add 0.
    bar.volume = Saturate<std::uint32_t>(std::int64_t(bar.volume) + now.volume / lot - base.volume / lot);
    const double growth = now.amount - base.amount;
    bar.amount = Saturate<std::int32_t>(futures ? growth : bar.amount + growth * yuan / kYuanPerBarAmount);
    return bar;
}

} // namespace kav
