/*
 * Maps dates to bar indexes, totals the bars of an index range and formats the totals as dialog
 * texts. The date lookups are binary searches, so the records must ascend by date. A range from
 * FindDateRange can go straight into ComputeIntervalStats, and its result into
 * MakeIntervalDialogTexts. Between these two steps the caller fills in the circulating shares, or
 * their two texts are left out. The functions share no state.
 */
#include "chart/figure/interval_statistics.h"

#include "chart/kline/kline_data_set.h"
#include "formula/records/text_helpers.h"
#include "formula/values/formula_number.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {

// `near` is written only on a miss among existing records. With bars on 20240102 and 20240104,
// asking for 20240103 gives -1 and sets `near` to 0.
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
    // Only the start is raised to 0. When both dates lie before the first record the result is {0,
    // -1}, an empty range.
    return {std::max(FindDateOrBefore(records, from), 0), FindDateOrBefore(records, to)};
}

int CountBarsBetweenDates(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to)
{
    if (records.empty())
        return 0;
    const int end = std::max(FindDateOrBefore(records, to), 0);
    const int start = std::max(FindDateOrBefore(records, from), 0);
    // When the dates are reversed the count drops below 1: a start at index 5 and an end at 2 give
    // -2.
    return end - start + 1;
}

std::optional<IntervalStats> ComputeIntervalStats(std::span<const KLineRecord> records, BarRange range)
{
    IntervalStats stats;
    for (int index = std::max(range.first, 0); index <= range.last && index < std::ssize(records); ++index) {
        const KLineRecord& bar = records[index];
        // Invalid bars are skipped and not counted, so the open comes from the first valid bar and
        // the close from the last.
        if (!IsValidBar(bar))
            continue;
        const bool first = stats.count++ == 0;
        if (first) {
            stats.open = {bar.open, bar.date};
            stats.referencePrice = index > 0 && IsValidBar(records[index - 1]) ? records[index - 1].close : bar.open;
        }
        // The strict comparisons keep the earliest date when several bars share the same high or
        // low.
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

QString IntervalCountText(int count)
{
    return Sprintf("共%d组数据", count);
}

std::vector<IntervalDialogText> MakeIntervalDialogTexts(const IntervalStats& stats, int priceDivisor, int decimals)
{
    const double divisor = priceDivisor != 0 ? priceDivisor : 1;
    const auto price = [&](double value) { return QString::number(value / divisor, 'f', decimals); };
    const auto date = [](std::uint32_t key) {
        const int day = DayOfBarKey(key);
        return Sprintf("%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    };
    // Amounts are in thousands of yuan.
    QString amount;
    // 100000 thousand yuan make one 亿 and 10 make one 万, so 12345 shows as "1234.50万" and 250000
    // as "2.50亿".
    if (stats.amount > 99999999)
        amount = Sprintf("%.2f千亿", stats.amount / 100000000);
    else if (stats.amount > 99999)
        amount = Sprintf("%.2f亿", stats.amount / 100000);
    else
        amount = Sprintf("%.2f万", stats.amount / 10);

    std::vector<IntervalDialogText> texts{
        {19, IntervalCountText(stats.count)},
        {0, price(stats.open.price)},
        {13, date(stats.open.date)},
        {1, price(stats.high.price)},
        {14, date(stats.high.date)},
        {2, price(stats.low.price)},
        {15, date(stats.low.date)},
        {3, price(stats.close.price)},
        {16, date(stats.close.date)},
        {4, QString::number(stats.volume, 'f', 0)},
        {5, amount},
        {10, price(stats.count > 0 ? stats.closeSum / stats.count : 0)},
        {11, price(stats.volume != 0 ? stats.amount / stats.volume * 10000 : 0)},
        {20, date(stats.open.date)},
        {21, date(stats.close.date)},
    };
    if (IsValidFigure(stats.circulatingShares) && stats.circulatingShares != 0) {
        texts.push_back({6, TrimNumberText(Sprintf("%.3f", stats.circulatingShares))});
        texts.push_back({12, Sprintf("%.3f%%", stats.volume / stats.circulatingShares * 100)});
    }
    // The percentages divide by the open, so an open of 0 leaves out places 7 and 8. An open of
    // 10000 and a close of 10500 give "5.00%".
    if (stats.open.price != 0) {
        const double open = stats.open.price;
        texts.push_back({7, Sprintf("%.2f%%", (stats.close.price - open) * 100 / open)});
        texts.push_back({8, Sprintf("%.3f%%", (stats.high.price - stats.low.price) * 100 / open)});
    }
    texts.push_back({9, price(double(stats.close.price) - stats.open.price)});
    return texts;
}

} // namespace kav
