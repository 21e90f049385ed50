/*
 * Keeps the slots of an intraday chart in step with the days they stand for, fills single minutes,
 * and converts between slots and clock times. ResetDay must come first, as it sets the stock and
 * the day length on which the slot arithmetic rests. An earlier day takes m_dayPoints - 1 slots,
 * so its index in m_daySets gives its first slot, and that list and m_slots have to change
 * together. News marks are derived from m_infoItems by MarkInfoItems.
 */
#include "trend/data/trend_data.h"

#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"

#include <algorithm>

namespace kav {
namespace {

using enum TrendSeries;

constexpr int kInfoMarkReach = 3;
const QTime kCallAuctionStart(9, 15);

} // namespace

int TrendData::Date() const
{
    return m_date != 0 ? m_date : GetMarketDate(Market());
}

void TrendData::ResetDay(const StockRecord& stock, int preOpenSlots)
{
    m_stock = stock;
    const int points = GetDayMinuteCount(Market());
    // A count of 1 would give an earlier day no slots of its own, so the default is used.
    m_dayPoints = points > 1 ? points : kDefaultDayPoints;
    m_preOpenSlots = preOpenSlots;
    m_daySets.clear();
    m_infoItems.clear();
    m_quote = {};
    m_date = 0;
    ResetTotals();
    ReallocSlotBuffers(m_dayPoints + preOpenSlots);
    for (int slot = 0; slot < preOpenSlots; ++slot) {
        m_slots.Set(Price, slot, Reference());
        m_slots.Set(Average, slot, Reference());
    }
    // Has to follow the reallocation, which sets the filled count to 0. The call auction thus
    // starts as a flat line at the previous close.
    m_slots.SetFilled(preOpenSlots);
}

void TrendData::ReallocSlotBuffers(int count)
{
    m_slots.Reset(count);
}

void TrendData::ResizeSlotBuffers(int count)
{
    if (count != m_slots.Capacity())
        ReallocSlotBuffers(count);
}

bool TrendData::GrowSlotBuffers(int add, int needed, int at)
{
    // One slot is kept spare: with 241 slots and 1 needed, 239 filled leave room enough, while 240
    // filled make the series grow.
    if (add <= 0 || m_slots.Filled() + needed < m_slots.Capacity())
        return false;
    if (at == -1)
        m_slots.Append(add);
    else
        m_slots.Insert(at, add);
    return true;
}

TrendMinuteRecord TrendData::MinuteRecord(int slot) const
{
    TrendMinuteRecord record;
    record.price = m_slots.Value(TrendSeries::Price, slot);
    if (m_slots.Value(TrendSeries::InfoMark, slot) != 0)
        record.flags |= TrendMinuteRecord::kHasInfo;
    record.infoOrTime = m_slots.Value(TrendSeries::Minute, slot);
    return record;
}

void TrendData::DropPreOpenSlots()
{
    m_slots.DropFront(std::exchange(m_preOpenSlots, 0));
}

void TrendData::KeepEarlierDays(int count)
{
    // With 5 days held and 3 wanted, the 2 at the front leave the list and, at 241 points a day,
    // 480 slots go with them. A negative count keeps none.
    const int surplus = std::max(0, EarlierDayCount() - std::max(count, 0));
    m_daySets.erase(m_daySets.begin(), m_daySets.begin() + surplus);
    m_slots.DropFront(surplus * (m_dayPoints - 1));
}

std::optional<int> TrendData::OpenEarlierDay(const DayTrend& day, int maxDays)
{
    const auto place = std::ranges::lower_bound(m_daySets, day.date, {}, &TrendDataSet::date);
    // Worked out before the insertion, which invalidates `place`. With days 2 and 5 held, day 3
    // gets index 1 and, at 241 points, slot 240.
    const int first = static_cast<int>(place - m_daySets.begin()) * (m_dayPoints - 1);
    const TrendDataSet record{day.date, day.prevClose, day.quote, static_cast<int>(day.points.size())};
    if (place != m_daySets.end() && place->date == day.date) {
        *place = record;
        return first;
    }
    if (EarlierDayCount() >= maxDays)
        return std::nullopt;
    m_daySets.insert(place, record);
    // The shown day keeps its whole day after the earlier ones, so a day before it always needs new room.
    GrowSlotBuffers(m_dayPoints - 1, m_slots.Capacity(), first);
    return first;
}

double TrendData::TakeCumulativeVolume(std::uint32_t total)
{
    // The sum follows the highest total seen: after 1000 and 1300, a total of 1200 adds 0 and 1350
    // then adds 50.
    const double added = std::max(0.0, total - m_totalVolume);
    m_totalVolume += added;
    return added;
}

void TrendData::SetMinute(int slot, std::int32_t price, double volume, std::optional<std::int32_t> firstPrice)
{
    // The fallback price goes in first, so that AddToMinute overwrites it only with a real one and
    // values the volume at whichever stands.
    m_slots.Set(Price, slot, firstPrice.value_or(m_slots.Value(Price, slot - 1)));
    m_slots.Set(Volume, slot, 0);
    AddToMinute(slot, price, volume);
}

void TrendData::AddToMinute(int slot, std::int32_t price, double volume)
{
    if (price > 0)
        m_slots.Set(Price, slot, price);
    m_slots.Set(Volume, slot, m_slots.Value(Volume, slot) + volume);
    m_totalAmount += volume * m_slots.Value(Price, slot);
}

void TrendData::SetOrRepeat(TrendSeries series, int slot, std::int32_t value)
{
    m_slots.Set(series, slot, value != 0 ? value : m_slots.Value(series, slot - 1));
}

void TrendData::SetVolumeRatio(int slot, int minute)
{
    // avgVolume5 is taken as a whole day's volume: at 241 points, minute 59, an average of 240000
    // and 90000 traded so far, 240 * 90000 * 100 / (60 * 240000) gives 150, a ratio of 1.50.
    const double usual = (minute + 1.0) * m_stock.avgVolume5;
    m_slots.Set(VolumeRatio, slot, usual > 0 ? (m_dayPoints - 1) * m_totalVolume * 100 / usual : 0);
}

QDateTime TrendData::SlotToTime(int slot) const
{
    if (slot < 0 || slot >= DayOffset() + m_dayPoints)
        return {};
    if (slot < m_preOpenSlots)
        return {ToQDate(Date()), kCallAuctionStart.addSecs(slot * 60)};

    const bool earlier = slot < DayOffset();
    const int minute = earlier ? slot % (m_dayPoints - 1) : slot - DayOffset();
    const QDate date = ToQDate(earlier ? m_daySets[slot / (m_dayPoints - 1)].date : Date());
    const std::optional<MarketSubtype> subtype = GetMarketSubtype(Market());
    if (!subtype)
        return {};
    // After a call auction the slot of the midday break counts as the afternoon's first.
    const std::optional<ClockMinute> clock =
        m_preOpenSlots > 0 ? MinuteOffsetToClockEx(*subtype, minute) : MinuteIndexToClock(*subtype, minute);
    if (!clock)
        return {};
    // A session that closes at midnight ends at 00:00 of the next day.
    const bool nextDay = clock->nextDay || clock->minute >= kMinutesPerDay;
    return {date.addDays(nextDay ? 1 : 0), QTime(0, 0).addSecs(clock->minute % kMinutesPerDay * 60)};
}

int TrendData::TimeToSlot(int date, int hhmm) const
{
    const auto day = std::ranges::find(m_daySets, date, &TrendDataSet::date);
    const int minute = TimeToMinuteIndex(Market(), hhmm);
    if (day == m_daySets.end())
        return DayOffset() + minute;
    // An earlier day has no closing slot, so minute 240 goes to its slot 239 instead of the next
    // day's first.
    return static_cast<int>(day - m_daySets.begin()) * (m_dayPoints - 1) + std::min(minute, m_dayPoints - 2);
}

void TrendData::SetInfoItems(std::vector<TrendInfoItem> items)
{
    std::erase_if(items, [this](const TrendInfoItem& item) { return item.date < Date(); });
    m_infoItems = std::move(items);
}

void TrendData::MarkInfoItems(int count, std::optional<int> outsideSlot)
{
    m_slots.Clear(InfoMark);
    count = std::min(count, m_slots.Capacity());
    for (const TrendInfoItem& item : m_infoItems) {
        // Drops the seconds: 93015 becomes 930.
        int slot = TimeToSlot(item.date, item.time / 100);
        if (slot < 0)
            slot = outsideSlot.value_or(-1);
        if (slot >= 0 && slot < count)
            m_slots.Set(InfoMark, slot, 1);
    }
}

std::vector<TrendInfoItem> TrendData::InfoItemsAt(int slot) const
{
    std::vector<TrendInfoItem> found;
    std::ranges::copy_if(m_infoItems, std::back_inserter(found),
                         [&](const TrendInfoItem& item) { return TimeToSlot(item.date, item.time / 100) == slot; });
    return found;
}

int TrendData::FindInfoMarkNear(int slot, int after) const
{
    if (slot < 0)
        return -1;
    const int last = std::min(slot + after, Filled() - 1);
    // Scans from the left, so with slots 8 and 10 marked, a search at slot 10 gives 8, the first
    // and not the nearest.
    for (int near = std::max(0, slot - kInfoMarkReach); near <= last; ++near) {
        if (m_slots.Value(InfoMark, near) != 0)
            return near;
    }
    return -1;
}

} // namespace kav
