#include "chart/figure/interval_statistics.h"

#include "chart/kline/kline_data_set.h"

#include <algorithm>

namespace kav {

int FindDateIndex(std::span<const KLineRecord> records, std::uint32_t date)
{
    return static_cast<int>(std::ranges::upper_bound(records, date, {}, &KLineRecord::date) - records.begin()) - 1;
}

BarRange FindDateRange(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to)
{
    if (to < from)
        return {};
    return {std::max(FindDateIndex(records, from), 0), FindDateIndex(records, to)};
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
