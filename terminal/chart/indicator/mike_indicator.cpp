/*
 * Fills seven whole-number series, three resistance levels, three support levels and the close,
 * mostly from the bars before each bar. BuildSeries must size the series first, since Recalc
 * refuses a count beyond their length; after that Recalc can fill just a later stretch of bars.
 */
#include "chart/indicator/mike_indicator.h"

#include <algorithm>

namespace kav {

CTechAnalysisMIKE::CTechAnalysisMIKE()
{
    m_property.name = "MIKE";
    m_parameters = {kDefaultWindow};
}

void CTechAnalysisMIKE::BuildSeries(int length)
{
    for (std::vector<std::int32_t>& series : m_series)
        series.assign(std::max(length, 0), 0);
}

int CTechAnalysisMIKE::Recalc(std::span<const KLineRecord> records, int end, int count)
{
    const int length = int(std::min(records.size(), m_series.front().size()));
    if (end < 0 || end >= count || count > length)
        return 0;
    if (GetWindow() < 1)
        return 0; // the index of the one parameter
    const std::int64_t n = GetWindow();
    for (int at = end; at < count; ++at) {
        // Fewer than n bars come before this one, so all seven series, the close included, are 0.
        if (at < n) {
            for (std::vector<std::int32_t>& series : m_series)
                series[at] = 0;
            continue;
        }
        // The bar itself is not among those it is reckoned from.
        std::int64_t highest = records[at - n].high;
        std::int64_t lowest = records[at - n].low;
        std::int64_t sum = 0;
        for (std::int64_t back = at - n; back < at; ++back) {
            const KLineRecord& bar = records[back];
            highest = std::max<std::int64_t>(highest, bar.high);
            lowest = std::min<std::int64_t>(lowest, bar.low);
            // The average of the three prices drops its fraction here, and the divisions by n
            // below drop theirs again.
            sum += (std::int64_t(bar.high) + bar.low + bar.close) / 3;
        }
        const auto put = [&](Series series, std::int64_t value) { m_series[series][at] = std::int32_t(value); };
        // With n = 2, highest 12, lowest 8 and sum 20, the resistances are 12, 14 and 16 and the
        // supports 8, 6 and 4.
        put(WeakResistance, (2 * sum - lowest * n) / n);
        put(MediumResistance, (sum + (highest - lowest) * n) / n);
        put(StrongResistance, (2 * highest - lowest) * n / n);
        put(WeakSupport, (2 * sum - highest * n) / n);
        put(MediumSupport, (sum + (lowest - highest) * n) / n);
        put(StrongSupport, n * (2 * lowest - highest) / n);
        put(Close, records[at].close);
    }
    return count - end;
}

} // namespace kav
