/*
 * Turns base bars into bars of a longer period in one pass from oldest to newest. CountRun finds
 * how many bars at the front belong together, MergeRun folds them into one, and MergeNext moves
 * the cursor past them until nothing is left. Runs end at calendar or session limits for weeks,
 * months and minutes, and after a fixed count for other day periods. The functions keep no state
 * between calls; the market's trading hours are passed along with the bars.
 */
#include "datastore/period_merge.h"

#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace kav {

namespace {

using Bars = std::span<const KLineRecord>;

constexpr int kMinutesPerBaseBar = 5;
constexpr int kDaysPerWeek = 7;

/// The first bar and those after it that belong with it.
template <typename Belongs>
std::size_t RunLength(Bars bars, Belongs belongs)
{
    // The search starts at the second bar, so the first is taken untested and a run has at least
    // one bar; `bars` must not be empty. It stops at the first bar that does not belong, even if
    // later ones would.
    return std::size_t(std::find_if_not(bars.begin() + 1, bars.end(), belongs) - bars.begin());
}

/// At most `most` records.
std::size_t AtMost(std::size_t run, int most)
{
    return std::min(run, std::size_t(std::max(most, 1)));
}

/// The date as the platform's time normalises it: the 31st of a short month runs into the next one.
std::optional<QDate> NormalisedDate(int yyyymmdd)
{
    const int year = yyyymmdd / 10000;
    const int month = yyyymmdd / 100 % 100;
    const int day = yyyymmdd % 100;
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // Counting on from the 1st carries surplus days over: 20230231 is 1 February plus 30 days,
    // which is 3 March.
    return QDate(year, month, 1).addDays(day - 1);
}

/// The records of the first record's month, no more than that month has days. The same month of another year, as
/// after a long suspension, is another month.
std::size_t CountMonthRun(Bars bars)
{
    const int date = int(bars[0].date);
    const int month = date / 100 % 100;
    // A month outside 1-12 has no length, so its bar stands alone.
    const int days = month >= 1 && month <= 12 ? QDate(std::max(date / 10000, 1), month, 1).daysInMonth() : 1;
    // Dividing by 100 drops the day, so year and month are compared together: 20240131 and
    // 20240105 both give 202401.
    return AtMost(RunLength(bars, [&](const KLineRecord& bar) { return int(bar.date) / 100 == date / 100; }), days);
}

/// Weeks run Monday to Sunday.
std::size_t CountWeekRun(Bars bars)
{
    const std::optional<QDate> first = NormalisedDate(int(bars[0].date));
    if (DateToTime(int(bars[0].date)) == 0 || !first)
        return 1;
    // Monday is 1 and Sunday 7, so a run that starts on a Wednesday takes bars up to 4 days later.
    // Only this upper end is tested, which is why the bars must come oldest first.
    const qint64 toSunday = kDaysPerWeek - first->dayOfWeek();
    return AtMost(RunLength(bars,
                            [&](const KLineRecord& bar) {
                                const std::optional<QDate> date = NormalisedDate(int(bar.date));
                                return DateToTime(int(bar.date)) != 0 && date && first->daysTo(*date) <= toSunday;
                            }),
                  kDaysPerWeek);
}

/// The minute of the trading day; nothing outside its segments. Without a sub-type record the day is 09:30-11:30 and
/// 13:00-15:00, whose first afternoon minute follows the last of the morning.
std::optional<int> MinuteIndexOf(const std::optional<MarketSubtype>& subtype, int minute)
{
    if (subtype)
        return ClockToMinuteIndex(*subtype, minute);
    constexpr int kMorningOpen = 9 * 60 + 30;
    constexpr int kMorningClose = 11 * 60 + 30;
    constexpr int kAfternoonOpen = 13 * 60;
    constexpr int kAfternoonClose = 15 * 60;
    // Closes the lunch break: 11:30 is minute 120 (690 - 570) and 13:00 becomes 121 (780 - 659),
    // so a group can run on from morning to afternoon.
    constexpr int kAfternoonShift = 659;
    if (minute >= kMorningOpen && minute <= kMorningClose)
        return minute - kMorningOpen;
    if (minute >= kAfternoonOpen && minute <= kAfternoonClose)
        return minute - kAfternoonShift;
    return std::nullopt;
}

std::size_t CountMinuteRun(Bars bars, int groupMinutes, const std::optional<MarketSubtype>& hours)
{
    if (groupMinutes <= 1)
        return 1;
    const auto indexOf = [&](const KLineRecord& bar) {
        // The last four digits of a minute bar's date are its clock time; 1035 becomes 10 * 60 +
        // 35 = 635 minutes.
        const int hhmm = int(bar.date % 10000);
        return MinuteIndexOf(hours, hhmm / 100 * 60 + hhmm % 100);
    };
    const auto first = indexOf(bars[0]);
    if (!first)
        return 1;
    // Rounds up to the group's last minute. With groups of 15, a first bar at minute 5 gives (5 +
    // 14) / 15 * 15 = 15, so the bars of 09:35, 09:40 and 09:45 join. Minute 0 gives 0 and stays a
    // group of its own. A missing bar does not shift the later groups, because the end comes from
    // the clock and not from a count.
    const int groupEnd = (*first + groupMinutes - 1) / groupMinutes * groupMinutes;
    return RunLength(bars, [&](const KLineRecord& bar) {
        const auto index = indexOf(bar);
        // The day is compared too, since minute indexes start again each day.
        return bar.date / 10000 == bars[0].date / 10000 && index && *index <= groupEnd;
    });
}

std::size_t CountRun(Bars bars, const KLineRequestBlock& block, const std::optional<MarketSubtype>& hours)
{
    switch (block.baseKind) {
    case BarKind::Day:
        if (block.multiplier == KLineRequestBlock::kMonth)
            return CountMonthRun(bars);
        if (block.multiplier == KLineRequestBlock::kWeek)
            return CountWeekRun(bars);
        // Other day periods are plain counts from the first bar given, so where the input starts
        // decides where the groups fall. The last group may be shorter.
        return std::min<std::size_t>(block.multiplier, bars.size());
    case BarKind::Minute5:
        return block.multiplier <= 1 ? 1 : CountMinuteRun(bars, block.multiplier * kMinutesPerBaseBar, hours);
    case BarKind::Minute1: return block.multiplier <= 1 ? 1 : CountMinuteRun(bars, block.multiplier, hours);
    default: return 1;
    }
}

KLineRecord MergeRun(Bars run)
{
    if (run.size() == 1)
        return run[0];
    // The last bar supplies the date, the close and whatever is not set below; the first supplies
    // the open.
    KLineRecord merged = run.back();
    merged.open = run[0].open;
    merged.flags = 0;
    merged.marks = nullptr;
    // Summed in 64 bits, as the total of a run can outgrow the fields of a single bar.
    qint64 amount = 0;
    qint64 volume = 0;
    for (const KLineRecord& bar : run) {
        merged.high = std::max(merged.high, bar.high);
        merged.low = std::min(merged.low, bar.low);
        amount += bar.amount;
        volume += bar.volume;
        // Once marks are taken over, later ex-rights bars of the run no longer change them.
        if ((bar.flags & kBarExRights) && !merged.marks) {
            merged.flags = bar.flags;
            merged.marks = bar.marks;
        }
    }
    merged.amount = Saturate<qint32>(amount);
    merged.volume = Saturate<quint32>(volume);
    return merged;
}

/// A sub-type record without trading segments counts as none.
std::optional<MarketSubtype> TradingHoursOf(MarketType type)
{
    std::optional<MarketSubtype> subtype = GetMarketSubtype(type);
    return subtype && !subtype->segments.empty() ? subtype : std::nullopt;
}

KLineRecord MergeNext(std::span<const KLineRecord>& cursor, const KLineRequestBlock& block,
                      const std::optional<MarketSubtype>& hours)
{
    // At least one bar is taken, even for a multiplier of 0, so that the loop in MergeToPeriod
    // ends. The cursor must hold a bar, or the bounds of the clamp would be reversed.
    const std::size_t length = std::clamp<std::size_t>(CountRun(cursor, block, hours), 1, cursor.size());
    const KLineRecord merged = MergeRun(cursor.first(length));
    cursor = cursor.subspan(length);
    return merged;
}

} // namespace

qint64 DateToTime(int yyyymmdd)
{
    const std::optional<QDate> date = NormalisedDate(yyyymmdd);
    return date ? QDateTime(*date, QTime(0, 0)).toSecsSinceEpoch() : 0;
}

KLineRecord NextMergedRecord(std::span<const KLineRecord>& cursor, const KLineRequestBlock& block)
{
    return MergeNext(cursor, block, TradingHoursOf(block.code.marketType));
}

bool ServerMergesPeriods()
{
    return IsDataKindEnabled(1);
}

bool IsCalendarPeriod(const KLineRequestBlock& block)
{
    return block.baseKind == BarKind::Day &&
           (block.multiplier == KLineRequestBlock::kWeek || block.multiplier == KLineRequestBlock::kMonth);
}

std::vector<KLineRecord> MergeToPeriod(Bars bars, const KLineRequestBlock& block)
{
    if (block.multiplier <= 1)
        return {bars.begin(), bars.end()};
    if (block.baseKind == BarKind::Second)
        return {};
    // The market's hours are looked up once for all runs.
    const std::optional<MarketSubtype> hours = TradingHoursOf(block.code.marketType);
    std::vector<KLineRecord> merged;
    while (!bars.empty())
        merged.push_back(MergeNext(bars, block, hours));
    return merged;
}

std::vector<KLineRecord> MergeKLineRecords(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                           ExRightsMode exRights)
{
    // The adjustment has to come before the merge: a week with an ex-rights day inside would
    // otherwise take its high and low from prices on two different scales.
    if (exRights != ExRightsMode::None && block.baseKind == BarKind::Day)
        ApplyExRightsToKLine(bars, block.code, exRights);
    // Weeks and months are merged here even when the server merges the other periods.
    if (block.multiplier == 1 || (ServerMergesPeriods() && !IsCalendarPeriod(block)))
        return bars;
    return MergeToPeriod(bars, block);
}

std::vector<KLineRecord> CDataFileCache::Read(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                              ExRightsMode exRights)
{
    return MergeKLineRecords(std::move(bars), block, exRights);
}

} // namespace kav
