/*
 * Turns answers and pushes for a stock, index, futures contract or forex pair into slot series
 * such as price, volume and average. In the tick form a slot is one tick and its minute is kept in
 * the Minute series; otherwise today's slots are minutes counted from DayOffset(). Reset comes
 * first, and pushes are refused until a day has been taken, which m_hasDay records. The running
 * totals pass from the answer to the pushes, so filling an earlier day must leave them as they
 * were.
 */
#include "trend/data/stock_trend_data.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"

#include <algorithm>

namespace kav {
namespace {

using enum TrendSeries;

constexpr MarketType kMarketWithHundredLots = kMarketBlockIndex;
/// A tick chart grows by this many slots once fewer than kTickReserve are left.
constexpr int kTickGrowth = 100;
// It is also the smallest buffer TakeTicks asks for, so a day without ticks still has slots to
// append to.
constexpr int kTickReserve = 3;

// Only the first slot of a run is handed a starting price; the others pass none to SetMinute.
std::optional<std::int32_t> IfFirst(int index, std::int32_t price)
{
    return index == 0 ? std::optional(price) : std::nullopt;
}

} // namespace

void StockTrendData::Reset(const StockRecord& stock, Form form, int date)
{
    ResetDay(stock, form == Form::WithPreOpen ? kPreOpenSlots : 0);
    m_form = form;
    m_date = date;
    m_common = {};
    m_hasDay = false;
    m_bigTrades = {};
    // The lot depends on the stock that ResetDay has just put in place. The empty quote serves
    // until an answer brings a real one.
    SetLot({});
}

// For these two indexes the average line is drawn from the lead value sent with the data, not
// worked out from amount and volume.
bool StockTrendData::HasRateAverage() const
{
    const int kind = GetStockPageKind(m_stock.stockCode);
    return kind == index_kind::kShanghaiComposite || kind == index_kind::kShenzhenComponent;
}

QDateTime StockTrendData::SlotToTime(int slot) const
{
    if (m_form != Form::Ticks)
        return TrendData::SlotToTime(slot);
    // A tick slot says nothing about time by itself: if slot 5 holds minute 2, the result is the
    // time of minute 2. A slot outside the filled range gives an invalid time.
    return slot >= 0 && slot < Filled() ? TrendData::SlotToTime(m_slots.Value(Minute, slot)) : QDateTime();
}

void StockTrendData::SetLot(const QuoteRecord& quote)
{
    m_lotSize = GetMarketKey(Market()) == kMarketWithHundredLots
                    ? 100
                    : GetLotSizeOfStock(m_stock.stockCode, quote.ConfiguredLot(Market()));
}

// Returns the volume of this item alone. Hong Kong items carry their own volume, so 300 and then
// 200 add up to a total of 500; elsewhere the figures are cumulative, and 300 followed by 500
// yields 200 for the second item.
double StockTrendData::TakeItemVolume(std::uint32_t volume)
{
    if (IsForex(Market()))
        return volume; // a count of ticks, which weighs no average
    if (!IsHongKong(Market()))
        return TakeCumulativeVolume(volume);
    m_totalVolume += volume;
    return volume;
}

void StockTrendData::SetAverage(int slot, std::int32_t withoutVolume)
{
    // This is the mean price weighted by volume: 100 at 1000 and 300 at 1020 make 406000 / 400 =
    // 1015, before the half is added. Without volume the division is impossible, and the caller's
    // price is used.
    m_slots.Set(Average, slot, m_totalVolume > 0 ? m_totalAmount / m_totalVolume + 0.5 : withoutVolume);
}

/// A forex pair never has volume: its pushed minutes keep the first price that the answer's minutes stand at, or
/// the line would drop to the previous close wherever the pushes take over.
std::int32_t StockTrendData::PushedAverageWithoutVolume() const
{
    return IsForex(Market()) ? FirstPrice() : Reference();
}

void StockTrendData::TakeMinutes(const MinuteSeries& day)
{
    m_quote = day.quote;
    m_common = day.common;
    m_hasDay = true;
    SetLot(m_quote);
    // A contract is measured against its last settlement; without one the first traded price stands in below.
    if (IsFutures(Market()))
        m_stock.prevClose = m_quote.As<FuturesQuoteRecord>().prevSettlement;

    ResetTotals();
    const int count = std::min(static_cast<int>(day.items.size()), DayPoints());
    for (int minute = 0; minute < count; ++minute) {
        const MinuteItem& item = day.items[minute];
        const int slot = DayOffset() + minute;
        // The test is repeated for each minute, so the first item with a price above 0 becomes the
        // reference. A negative price is held at 0 and the search goes on.
        if (m_stock.prevClose < 1)
            m_stock.prevClose = std::max(item.price, 0);
        const double volume = TakeItemVolume(item.volume);
        // The volume has to be taken before this test. The minute of the first trade then already
        // has a total above 0 and shows its own price, while the minutes before it stand at the
        // opening price.
        const bool beforeFirstTrade = IsDomestic(Market()) && m_totalVolume == 0 && m_quote.Open() > 0;
        SetMinute(slot, beforeFirstTrade ? m_quote.Open() : item.price, volume, IfFirst(minute, FirstPrice()));
        // Without volume a domestic average follows the price just written to the slot, so
        // SetMinute has to come first.
        SetAverage(slot, IsDomestic(Market()) ? m_slots.Value(Price, slot) : FirstPrice());
        SetVolumeRatio(slot, minute);
    }
    m_slots.SetFilled(DayOffset() + count);
}

void StockTrendData::TakeBookVolumes(std::span<const MinuteItem> items)
{
    for (int slot = DayOffset(); const MinuteItem& item : items) {
        m_slots.Set(BuyVolume, slot, item.bidVolume);
        // The slot moves on only here, after both series have been written for the same item.
        m_slots.Set(SellVolume, slot++, item.askVolume);
    }
}

void StockTrendData::TakeOpenInterest(std::span<const MinuteItem> items)
{
    for (int slot = DayOffset(); const MinuteItem& item : items)
        SetOrRepeat(OpenInterest, slot++, item.openInterest);
}

void StockTrendData::TakePreOpenPoints(std::span<const PreOpenPoint> points)
{
    m_lotSize = GetLotSize(Market());
    for (const PreOpenPoint& point : points) {
        // The value is widened before its sign is removed, because the smallest 32-bit number has
        // no positive counterpart in 32 bits. A count of 0 or one beyond the pre-open slots is
        // passed over.
        const std::int64_t before = std::abs(std::int64_t(point.minutesBeforeOpen));
        if (before < 1 || before > PreOpenSlots() || point.price <= 0)
            continue;
        const int first = PreOpenSlots() - static_cast<int>(before);
        m_slots.Set(Volume, first, point.volume);
        // The price is written up to the open. With 15 pre-open slots, a point 5 minutes before
        // the open fills slots 10 to 14, and a later entry 2 minutes before it overwrites 13 and
        // 14. The volume goes into the first slot alone.
        for (int slot = first; slot < PreOpenSlots(); ++slot)
            m_slots.Set(Price, slot, point.price);
    }
}

void StockTrendData::TakeTicks(const TickTrend& day)
{
    m_quote = day.quote;
    m_common = day.common;
    m_hasDay = true;
    SetLot(m_quote);
    ResetTotals();
    // The buffers are sized before the loop, which writes one slot for each tick.
    ReallocSlotBuffers(std::max(static_cast<int>(day.ticks.size()), kTickReserve));
    int slot = 0;
    for (const TickRecord& tick : day.ticks) {
        m_slots.Set(Minute, slot, tick.minute);
        SetMinute(slot, tick.price, TakeItemVolume(tick.volume), IfFirst(slot, FirstPrice()));
        SetAverage(slot, FirstPrice());
        SetVolumeRatio(slot++, tick.minute);
    }
    m_slots.SetFilled(slot);
}

// Writes `count` slots from `first` on and starts the totals afresh. It leaves the filled count
// alone, so TakeDay sets that itself, and AddHistoryDay saves and restores the totals around the
// call.
void StockTrendData::FillDay(int first, const DayTrend& day, int count)
{
    const std::int32_t reference = day.prevClose > 0 ? day.prevClose : Reference();
    const std::int32_t firstPrice = day.quote.Open() > 0 ? day.quote.Open() : reference;
    const bool byRate = HasRateAverage();
    ResetTotals();
    for (int minute = 0; minute < count; ++minute) {
        // A day that ends early goes on without trades.
        const bool held = minute < std::ssize(day.points);
        const DayTrendPoint point = held ? day.points[minute] : DayTrendPoint{};
        const int slot = first + minute;
        SetMinute(slot, point.price, TakeItemVolume(point.volume), IfFirst(minute, firstPrice));
        SetVolumeRatio(slot, minute);
        if (!held)
            m_slots.Repeat(Average, slot);
        else if (byRate)
            m_slots.Set(Average, slot, LeadPrice(point.lead, reference));
        else
            SetAverage(slot, firstPrice);
    }
}

void StockTrendData::TakeDay(const DayTrend& day)
{
    // A date that is not a real calendar day is stored as 0.
    m_date = ToQDate(day.date).isValid() && day.date > 0 ? day.date : 0;
    m_quote = day.quote;
    m_hasDay = true;
    SetLot(m_quote);
    if (day.prevClose > 0)
        m_stock.prevClose = day.prevClose;
    const int count = std::min(static_cast<int>(day.points.size()), DayPoints());
    FillDay(DayOffset(), day, count);
    m_slots.SetFilled(DayOffset() + count);
}

void StockTrendData::AddHistoryDay(const DayTrend& day, int maxDays)
{
    // Besides having nothing to show, an empty day would break pop_back below, which needs at
    // least one point.
    if (day.points.empty())
        return;
    // A day without a date, or dated today or later, is taken as today itself.
    if (day.date <= 0 || day.date >= Date()) {
        // Beside the earlier days today goes without its last point, as each of them does.
        DayTrend today = day;
        today.points.pop_back();
        TakeDay(today);
    } else if (const std::optional<int> first = OpenEarlierDay(day, maxDays)) {
        // Pushes go on from today's sums.
        const std::pair today(m_totalVolume, m_totalAmount);
        FillDay(*first, day, DayPoints() - 1);
        std::tie(m_totalVolume, m_totalAmount) = today;
    }
}

void StockTrendData::SetBigOrders(int slot, const BigOrderMinute& minute)
{
    // The factors are floating-point, so nothing is cut off: an amount of 2500 is stored as 2.5,
    // and a net volume of 3 as 3000.
    m_slots.Set(BigNetVolume, slot, minute.netVolume * 1000.0);
    m_slots.Set(BigAmount, slot, minute.amount / 1000.0);
    m_slots.Set(RetailCount, slot, minute.retailCount * 1000.0);
}

void StockTrendData::TakeBigOrders(const BigOrderAnswer& answer)
{
    if (answer.stream == BigOrderStream::Push) {
        for (const BigOrderMinute& minute : answer.minutes) {
            if (const std::optional<int> index = minute.MinuteIndex())
                SetBigOrders(DayOffset() + *index, minute);
        }
        for (const BigTradeRecord& trade : answer.trades)
            m_bigTrades.AddBigTrade(trade);
        return;
    }
    m_bigTrades.AddBigTrades(answer.trades);
    const int count = static_cast<int>(answer.minutes.size());
    for (int index = 0; count > 0 && index < std::max(count, Filled() - DayOffset()); ++index) {
        // The first minute is written even without a time, as no earlier minute of the day exists
        // to repeat. Beyond the end of the answer the last values run on to the last filled slot.
        if (index == 0 || (index < count && answer.minutes[index].time != 0)) {
            SetBigOrders(DayOffset() + index, answer.minutes[index]);
            continue;
        }
        for (TrendSeries series : {BigNetVolume, BigAmount, RetailCount})
            m_slots.Repeat(series, DayOffset() + index);
    }
}

/// A push for an earlier minute goes to the last filled slot; for a later one the gap is filled.
int StockTrendData::SlotForPush(int slot)
{
    // This is read before a slot is opened, so on an empty day the loop below also covers the
    // opening slot when the push is for a later one.
    const int first = Filled();
    if (first == DayOffset()) {
        SetMinute(first, 0, 0, FirstPrice());
        m_slots.Set(Average, first, FirstPrice());
        m_slots.SetFilled(first + 1);
    }
    // With DayOffset() 0 and 10 slots filled, a push for slot 12 carries values into 10 and 11 and
    // returns 12, while a push for slot 5 returns 9. Callers must go on with the returned slot,
    // not the one they passed in.
    m_slots.CarryForward(slot + 1);
    for (int gap = first; gap < slot; ++gap)
        SetVolumeRatio(gap, gap - DayOffset());
    return Filled() - 1;
}

std::optional<int> StockTrendData::TakeMinutePush(const TickRecord& tick)
{
    if (!m_hasDay || m_form == Form::Ticks || tick.minute < 0 || tick.minute >= DayPoints())
        return std::nullopt;
    // The last filled slot can still change, so repainting starts there. It has to be noted before
    // SlotForPush adds slots.
    const int firstChanged = std::max(Filled() - 1, 0);
    const int slot = SlotForPush(DayOffset() + tick.minute);
    double volume = tick.volume;
    // A foreign market pushes the day's cumulative volume; on the others the tick brings its own
    // volume, which is added to the total directly.
    if (IsForeign(Market()))
        volume = TakeCumulativeVolume(tick.volume);
    else
        m_totalVolume += volume;
    AddToMinute(slot, tick.price, volume);
    SetAverage(slot, PushedAverageWithoutVolume());
    // The minute is worked out from the slot, because a late push has been moved to the last
    // filled slot and its own minute no longer fits.
    SetVolumeRatio(slot, slot - DayOffset());
    return firstChanged;
}

void StockTrendData::AppendTick(const RealTimeEntry& entry)
{
    const int slot = Filled();
    // Room is made before the first write, since the new slot may lie at the end of the buffers.
    GrowSlotBuffers(kTickGrowth, kTickReserve, -1);
    m_slots.Set(Minute, slot, entry.common.minute);
    const double volume = IsForex(Market()) ? 0 : TakeCumulativeVolume(entry.quote.Volume());
    SetMinute(slot, entry.quote.Latest(), volume, IfFirst(slot, FirstPrice()));
    SetAverage(slot, PushedAverageWithoutVolume());
    SetVolumeRatio(slot, entry.common.minute);
    SetBookAndInterest(slot, entry.quote);
    // The slot is counted as filled only once its series have been written.
    m_slots.SetFilled(slot + 1);
}

void StockTrendData::SetBookAndInterest(int slot, const QuoteRecord& quote)
{
    if (IsFutures(Market())) {
        // An open interest of 0 counts as missing and leaves the slot's value as it is.
        if (const std::int32_t interest = quote.As<FuturesQuoteRecord>().openInterest; interest != 0)
            m_slots.Set(OpenInterest, slot, interest);
    } else if (IsDomestic(Market()) && !IsIndexType(Market())) {
        const auto book = quote.As<StockQuoteRecord>();
        m_slots.Set(BuyVolume, slot, double(TotalVolume(book.bids)));
        m_slots.Set(SellVolume, slot, double(TotalVolume(book.asks)));
    }
}

std::optional<int> StockTrendData::TakeQuote(const RealTimeEntry& entry)
{
    if (!m_hasDay || entry.common.minute >= DayPoints())
        return std::nullopt;
    // The comparison must precede the next line, which overwrites the former quote.
    const bool priceMoved = entry.quote.Latest() != m_quote.Latest();
    m_quote = entry.quote;
    m_common = entry.common;
    const int firstChanged = std::max(Filled() - 1, 0);
    if (m_form == Form::Ticks) {
        // A quote adds a tick only when something was traded, which shows as a cumulative volume
        // above the total so far. A change in the order book alone adds none. Forex is judged by a
        // moved price instead.
        if (IsForex(Market()) ? priceMoved : m_quote.Volume() > m_totalVolume)
            AppendTick(entry);
        return firstChanged;
    }

    // SlotForPush raises the filled count, so asking afterwards would never find a new minute.
    const bool newMinute = DayOffset() + entry.common.minute >= Filled();
    const int slot = SlotForPush(DayOffset() + entry.common.minute);
    AddToMinute(slot, m_quote.Latest(),
                IsForex(Market()) ? (newMinute || priceMoved ? 1 : 0) : TakeCumulativeVolume(m_quote.Volume()));
    if (HasRateAverage())
        m_slots.Set(Average, slot, LeadPrice(m_quote.As<IndexQuoteRecord>().lead, Reference()));
    else
        SetAverage(slot, PushedAverageWithoutVolume());
    SetVolumeRatio(slot, slot - DayOffset());
    SetBookAndInterest(slot, m_quote);
    return firstChanged;
}

} // namespace kav
