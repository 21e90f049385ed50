/*
 * Merges minute answers, earlier days, big orders and live quotes of one index into the slot
 * series of TrendData. Reset comes first, and TakeMinutes must run before TakeQuote has any
 * effect, because it records the answer type that decides which series a push writes. Today's
 * minutes are placed from DayOffset() on, and pushes continue from the volume and amount totals
 * that the last answer left, so whatever fills another day has to put those totals back.
 */
#include "trend/data/index_trend_data.h"

#include <algorithm>

namespace kav {

using enum TrendSeries;

void IndexTrendData::Reset(const StockRecord& stock)
{
    ResetDay(stock, 0);
    // With no type set, TakeQuote turns pushes away until TakeMinutes has brought the day.
    m_type = RequestType::None;
    m_hasLead = false;
}

void IndexTrendData::SetLead(int slot, int lead, int buyCount, int sellCount)
{
    m_slots.Set(BuySellCount, slot, buyCount - sellCount);
    // A lead of 0 counts as missing, except in the day's first slot, which has no earlier minute
    // of the day to repeat. A later slot repeats its predecessor when it is new or still 0; a
    // filled slot that already holds a lead keeps it.
    if (lead != 0 || slot == DayOffset())
        m_slots.Set(Lead, slot, LeadPrice(lead, Reference()));
    else if (slot >= Filled() || m_slots.Value(Lead, slot) == 0)
        m_slots.Repeat(Lead, slot);
}

void IndexTrendData::TakeMinutes(RequestType type, const MinuteSeries& day)
{
    m_type = type;
    m_quote = day.quote;
    m_hasLead = type == RequestType::IndexTrend;
    ResetTotals();
    // The filled count goes back to the start of the day before the loop, so that SetLead sees
    // each minute as new. Otherwise a lead of 0 would leave a value from the former answer
    // standing.
    m_slots.SetFilled(DayOffset());
    const int count = std::min(static_cast<int>(day.items.size()), DayPoints());
    for (int minute = 0; minute < count; ++minute) {
        const MinuteItem& item = day.items[minute];
        const int slot = DayOffset() + minute;
        SetMinute(slot, item.price, TakeCumulativeVolume(item.volume),
                  minute == 0 ? std::optional(FirstPrice()) : std::nullopt);
        SetVolumeRatio(slot, minute);
        if (m_hasLead)
            SetLead(slot, item.lead, item.buyCount, item.sellCount);
        else if (type == RequestType::IndexAdl)
            SetOrRepeat(Indicator, slot, item.adl);
        else if (type == RequestType::IndexLongShort)
            m_slots.Set(Indicator, slot, item.buyCount - item.sellCount);
        else if (type == RequestType::IndexBuySell) {
            // The indicator unit's own answer: a minute without force repeats the one before.
            SetOrRepeat(BuyVolume, slot, item.bidVolume);
            SetOrRepeat(SellVolume, slot, item.askVolume);
        }
    }
    m_slots.SetFilled(DayOffset() + count);
}

void IndexTrendData::TakeBuySellForce(std::span<const MinuteItem> items)
{
    // Each minute of the day takes its two values as they come, a 0 as well.
    const int count = std::min(static_cast<int>(items.size()), DayPoints());
    for (int minute = 0; minute < count; ++minute) {
        m_slots.Set(BuyVolume, DayOffset() + minute, items[minute].bidVolume);
        m_slots.Set(SellVolume, DayOffset() + minute, items[minute].askVolume);
    }
}

bool IndexTrendData::MergeHistoryDay(const DayTrend& day, int maxDays)
{
    constexpr int kFirstOfDecember = 1201;
    // Dividing the date by 10000 leaves the year, so the limit is the first of December of the
    // year before.
    const int earliest = (Date() / 10000 - 1) * 10000 + kFirstOfDecember;
    if (std::ssize(day.points) != DayPoints() || day.date < earliest || day.date >= Date())
        return false;
    const std::optional<int> first = OpenEarlierDay(day, maxDays);
    if (!first)
        return false;

    const std::int32_t reference = day.prevClose != 0 ? day.prevClose : Reference();
    // The totals belong to today. They are set aside while the earlier day is summed and restored
    // below, or the next push would be measured against the wrong volume.
    const std::pair today(m_totalVolume, m_totalAmount);
    ResetTotals();
    // An earlier day goes in without its last point: one of 241 points fills 240 slots.
    for (int minute = 0; minute < DayPoints() - 1; ++minute) {
        const DayTrendPoint& point = day.points[minute];
        SetMinute(*first + minute, point.price, TakeCumulativeVolume(point.volume),
                  minute == 0 ? std::optional(reference) : std::nullopt);
        m_slots.Set(Lead, *first + minute, LeadPrice(point.lead, reference));
    }
    std::tie(m_totalVolume, m_totalAmount) = today;
    return true;
}

void IndexTrendData::TakeBigOrders(const BigOrderAnswer& answer)
{
    const auto set = [this](int index, const BigOrderMinute& minute) {
        // The series hold scaled values: a net volume of 2,500,000 is stored as 2.5 and an amount
        // of 3,000,000,000 as 3.
        m_slots.Set(BigNetVolume, DayOffset() + index, minute.netVolume / 1e6);
        m_slots.Set(BigAmount, DayOffset() + index, minute.amount / 1e9);
    };
    if (answer.stream == BigOrderStream::Push) {
        for (const BigOrderMinute& minute : answer.minutes) {
            if (const std::optional<int> index = minute.MinuteIndex())
                set(*index, minute);
        }
        return;
    }
    const int count = static_cast<int>(answer.minutes.size());
    // A full answer is placed by position and carried on to the last filled slot. With three
    // minutes, the middle one without a time, and five filled slots, indexes 0 and 2 are set while
    // 1, 3 and 4 repeat. An empty answer writes nothing.
    for (int index = 0; count > 0 && index < std::max(count, Filled() - DayOffset()); ++index) {
        if (index == 0 || (index < count && answer.minutes[index].time != 0)) {
            set(index, answer.minutes[index]);
        } else {
            m_slots.Repeat(BigNetVolume, DayOffset() + index);
            m_slots.Repeat(BigAmount, DayOffset() + index);
        }
    }
}

std::optional<int> IndexTrendData::TakeQuote(const RealTimeEntry& entry)
{
    if (m_type == RequestType::None || entry.common.minute >= DayPoints())
        return std::nullopt;
    m_quote = entry.quote;
    const auto quote = entry.quote.As<IndexQuoteRecord>();
    const int slot = DayOffset() + entry.common.minute;
    // This is read before any slot is added. With 10 slots filled, a push for slot 12 reports 9,
    // the last filled one, and a push for slot 5 reports 5.
    const int firstChanged = std::clamp(Filled() - 1, 0, slot);
    // On a day without minutes the first slot is opened at the first price, so that CarryForward
    // has something to carry.
    if (Filled() == DayOffset()) {
        SetMinute(Filled(), 0, 0, FirstPrice());
        m_slots.Set(Lead, Filled(), Reference());
        m_slots.SetFilled(Filled() + 1);
    }
    // CarryForward moves the filled count, so the start of the gap is noted first. With 10 slots
    // filled and a push for slot 13, slots 10 to 12 get a force of 0.
    const int gapStart = Filled();
    m_slots.CarryForward(slot + 1);
    AddToMinute(slot, quote.latest, TakeCumulativeVolume(quote.volume));
    if (m_type == RequestType::IndexBuySell) {
        // The indicator unit takes the force from the record; the minutes the push skipped have none.
        for (int gap = gapStart; gap < slot; ++gap) {
            m_slots.Set(BuyVolume, gap, 0);
            m_slots.Set(SellVolume, gap, 0);
        }
        m_slots.Set(BuyVolume, slot, static_cast<std::int32_t>(quote.bidVolume));
        m_slots.Set(SellVolume, slot, static_cast<std::int32_t>(quote.askVolume));
    }
    SetVolumeRatio(slot, entry.common.minute);
    if (m_hasLead)
        SetLead(slot, quote.lead, quote.buyCount, quote.sellCount);
    if (m_type == RequestType::IndexAdl)
        m_slots.Set(Indicator, slot, quote.adl);
    return firstChanged;
}

} // namespace kav
