#include "datastore/period_merge.h"

#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"

#include <QDate>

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
    return std::size_t(std::find_if_not(bars.begin() + 1, bars.end(), belongs) - bars.begin());
}

std::size_t CountMonthRun(Bars bars)
{
    return RunLength(bars, [&](const KLineRecord& bar) { return bar.date / 100 == bars[0].date / 100; });
}

std::size_t CountWeekRun(Bars bars)
{
    const QDate first = ToQDate(int(bars[0].date));
    if (!first.isValid())
        return 1;
    const QDate sunday = first.addDays(kDaysPerWeek - first.dayOfWeek());
    return RunLength(bars, [&](const KLineRecord& bar) {
        const QDate date = ToQDate(int(bar.date));
        return date.isValid() && date >= first && date <= sunday;
    });
}

MarketSubtype TradingHoursOf(MarketType type)
{
    const auto subtype = GetMarketSubtype(type);
    if (subtype && !subtype->segments.empty())
        return *subtype;
    return {.segments = {{9 * 60 + 30, 11 * 60 + 30}, {13 * 60, 15 * 60}}};
}

std::size_t CountMinuteRun(Bars bars, int groupMinutes, const MarketSubtype& hours)
{
    const auto indexOf = [&](const KLineRecord& bar) {
        const int hhmm = int(bar.date % 10000);
        return ClockToMinuteIndex(hours, hhmm / 100 * 60 + hhmm % 100);
    };
    const auto first = indexOf(bars[0]);
    if (!first)
        return 1;
    const int groupEnd = (*first + groupMinutes - 1) / groupMinutes * groupMinutes;
    return RunLength(bars, [&](const KLineRecord& bar) {
        const auto index = indexOf(bar);
        return bar.date / 10000 == bars[0].date / 10000 && index && *index >= *first && *index <= groupEnd;
    });
}

std::size_t CountRun(Bars bars, const KLineRequestBlock& block, const MarketSubtype& hours)
{
    switch (block.baseKind) {
    case BarKind::Day:
        if (block.multiplier == KLineRequestBlock::kMonth)
            return CountMonthRun(bars);
        if (block.multiplier == KLineRequestBlock::kWeek)
            return CountWeekRun(bars);
        return std::min<std::size_t>(block.multiplier, bars.size());
    case BarKind::Minute5: return CountMinuteRun(bars, block.multiplier * kMinutesPerBaseBar, hours);
    case BarKind::Minute1: return CountMinuteRun(bars, block.multiplier, hours);
    default: return 1;
    }
}

KLineRecord MergeRun(Bars run)
{
    if (run.size() == 1)
        return run[0];
    KLineRecord merged = run.back();
    merged.open = run[0].open;
    merged.flags = 0;
    merged.marks = nullptr;
    qint64 amount = 0;
    qint64 volume = 0;
    for (const KLineRecord& bar : run) {
        merged.high = std::max(merged.high, bar.high);
        merged.low = std::min(merged.low, bar.low);
        amount += bar.amount;
        volume += bar.volume;
        if ((bar.flags & kBarExRights) && !merged.marks) {
            merged.flags = bar.flags;
            merged.marks = bar.marks;
        }
    }
    merged.amount = Saturate<qint32>(amount);
    merged.volume = Saturate<quint32>(volume);
    return merged;
}

} // namespace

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
    const MarketSubtype hours = TradingHoursOf(block.code.marketType);
    std::vector<KLineRecord> merged;
    while (!bars.empty()) {
        const std::size_t length = CountRun(bars, block, hours);
        merged.push_back(MergeRun(bars.first(length)));
        bars = bars.subspan(length);
    }
    return merged;
}

std::vector<KLineRecord> MergeKLineRecords(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                           ExRightsMode exRights)
{
    if (exRights != ExRightsMode::None && block.baseKind == BarKind::Day)
        ApplyExRightsToKLine(bars, block.code, exRights);
    if (block.multiplier == 1 || (ServerMergesPeriods() && !IsCalendarPeriod(block)))
        return bars;
    return MergeToPeriod(bars, block);
}

} // namespace kav
