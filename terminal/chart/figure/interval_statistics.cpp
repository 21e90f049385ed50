#include "chart/figure/interval_statistics.h"

#include "chart/kline/kline_data_set.h"

#include <algorithm>

namespace kav {

int FindDateIndex(std::span<const KLineRecord> records, std::uint32_t date, int* near)
{
    if (records.empty())
        return -2;
    const auto at = std::ranges::lower_bound(records, date, {}, &KLineRecord::date);
    if (at != records.end() && at->date == date)
        return static_cast<int>(at - records.begin());
    if (near)
        *near = static_cast<int>(at - records.begin()) - 1;
    return -1;
}

int FindDateOrBefore(std::span<const KLineRecord> records, std::uint32_t date)
{
    int near = -1;
    const int index = FindDateIndex(records, date, &near);
    return index >= 0 ? index : index == -1 ? near : -1;
}

BarRange FindDateRange(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to)
{
    if (to < from)
        return {};
    return {std::max(FindDateOrBefore(records, from), 0), FindDateOrBefore(records, to)};
}

int CountBarsBetweenDates(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to)
{
    if (records.empty())
        return 0;
    const int end = std::max(FindDateOrBefore(records, to), 0);
    const int start = std::max(FindDateOrBefore(records, from), 0);
    return end - start + 1;
}

std::optional<IntervalStats> ComputeIntervalStats(std::span<const KLineRecord> records, BarRange range)
{
    IntervalStats stats;
    for (int index = std::max(range.first, 0); index <= range.last && index < std::ssize(records); ++index) {
        const KLineRecord& bar = records[index];
        if (!IsValidBar(bar))
            continue;
        const bool first = stats.count++ == 0;
        if (first) {
            stats.open = {bar.open, bar.date};
            stats.referencePrice = index > 0 && IsValidBar(records[index - 1]) ? records[index - 1].close : bar.open;
        }
        if (first || bar.high > stats.high.price)
            stats.high = {bar.high, bar.date};
        if (first || bar.low < stats.low.price)
            stats.low = {bar.low, bar.date};
        stats.close = {bar.close, bar.date};
        stats.amount += bar.amount;
        stats.volume += bar.volume;
        stats.closeSum += bar.close;
    }
    return stats.count > 0 ? std::optional(stats) : std::nullopt;
}

} // namespace kav
