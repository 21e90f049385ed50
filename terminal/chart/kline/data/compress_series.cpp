/*
 * Folds neighbouring bars into one for as long as their closes keep moving the same way. Closes of
 * 10, 11, 12, 11 give three bars: the first alone, since it has no direction yet, then 11 to 12,
 * then the fall to 11.
 */
#include "chart/kline/data/compress_series.h"

#include "platform/numbers.h"

#include <algorithm>

namespace kav {

std::vector<KLineRecord> CompressKLineSeries(std::span<const KLineRecord> bars)
{
    std::vector<KLineRecord> runs;
    int runDirection = 0;
    for (const KLineRecord& bar : bars) {
        const int previous = runs.empty() ? bar.close : runs.back().close;
        // An unchanged close or a close of 0 has no direction and so extends the current run.
        const int direction = bar.close == 0 || bar.close == previous ? 0 : bar.close > previous ? 1 : -1;
        if (runs.empty() || (direction != 0 && direction != runDirection)) {
            runs.push_back(bar);
            runDirection = direction;
            continue;
        }
        KLineRecord& run = runs.back();
        run.date = bar.date;
        run.close = bar.close;
        run.high = std::max(run.high, bar.high);
        run.low = std::min(run.low, bar.low);
        // Sums are made in 64 bits and held at the limit of the field instead of wrapping.
        run.amount = Saturate<std::int32_t>(std::int64_t(run.amount) + bar.amount);
        run.volume = Saturate<std::uint32_t>(std::int64_t(run.volume) + bar.volume);
    }
    return runs;
}

} // namespace kav
