/*
 * Finds the highest and lowest values of chart series, with the index of each, and sums fields of
 * K-line records. The scans clip their bounds to the data and pass over values that IsSeriesValue
 * rejects. A ValueRange handed in comes back widened, so several series can be chained into one
 * range; each index then belongs to the series that supplied the bound. The end is exclusive in
 * the scans, but inclusive in SumRecordField.
 */
#include "chart/objects/series_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {
namespace {

// The end is 64-bit so that an inclusive last index plus one cannot overflow. With 5 items, from
// -2 to 9 visits 0 to 4; an end at or below the start visits nothing.
template <typename Item, typename Visit>
void ForRange(std::span<const Item> items, int from, std::int64_t to, Visit visit)
{
    const std::int64_t end = std::min<std::int64_t>(to, std::ssize(items));
    for (int index = std::max(from, 0); index < end; ++index)
        visit(items[index], index);
}

} // namespace

// Only a value strictly beyond a bound replaces it, so the first of equals keeps its index: 5, 7,
// 7 gives maximumIndex 1.
void ValueRange::Include(double value, int index)
{
    if (!IsSeriesValue(value))
        return;
    // A first value beyond the marks of the empty range must still set both bounds.
    if (value > maximum || maximum == kNoValueLow) {
        maximum = value;
        maximumIndex = index;
    }
    if (value < minimum || minimum == kNoValue) {
        minimum = value;
        minimumIndex = index;
    }
}

double GetRecordField(const KLineRecord& record, RecordField field)
{
    switch (field) {
    case RecordField::Open: return record.open;
    case RecordField::High: return record.high;
    case RecordField::Low: return record.low;
    case RecordField::Close: return record.close;
    case RecordField::Volume: return record.volume;
    case RecordField::Amount: return record.amount;
    }
    return kNoValue;
}

ValueRange ScanMaxMin(std::span<const std::int32_t> series, int from, int to, ValueRange range)
{
    ForRange(series, from, to, [&](std::int32_t value, int index) { range.Include(value, index); });
    return range;
}

// Only widens what the caller passes in: with 10 and 3, a series of 4 and 12 leaves 12 and 3. When
// no value counts, both stay untouched.
bool ScanIntMaxMin(std::span<const std::int32_t> series, int from, int to, std::int32_t& maximum, std::int32_t& minimum)
{
    const ValueRange found = ScanMaxMin(series, from, to);
    if (found.IsEmpty())
        return false;
    maximum = std::max(maximum, static_cast<std::int32_t>(found.maximum));
    minimum = std::min(minimum, static_cast<std::int32_t>(found.minimum));
    return true;
}

ValueRange ScanDoubleMaxMin(std::span<const double> series, int from, int to, ValueRange range)
{
    // The extremes first, in a loop without branches, then where each was first met: the bar that `Include`, bar by
    // bar, would have kept, as a later value must be beyond the one kept to replace it.
    const int begin = std::max(from, 0);
    const int end = int(std::min<std::int64_t>(to, std::ssize(series)));
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    bool any = false;
    for (int index = begin; index < end; ++index) {
        const double value = series[std::size_t(index)];
        const bool valid = IsSeriesValue(value);
        highest = valid && value > highest ? value : highest;
        lowest = valid && value < lowest ? value : lowest;
        any |= valid;
    }
    // The search below has no end test, so it may run only once a valid value is known to exist.
    if (!any)
        return range;
    const auto firstOf = [&](double extreme) {
        int index = begin;
        while (!(series[std::size_t(index)] == extreme && IsSeriesValue(series[std::size_t(index)])))
            ++index;
        return index;
    };
    if (highest > range.maximum || range.maximum == kNoValueLow) {
        range.maximumIndex = firstOf(highest);
        range.maximum = series[std::size_t(range.maximumIndex)];
    }
    if (lowest < range.minimum || range.minimum == kNoValue) {
        range.minimumIndex = firstOf(lowest);
        range.minimum = series[std::size_t(range.minimumIndex)];
    }
    return range;
}

ValueRange ScanRecordsMaxMin(RecordField field, std::span<const KLineRecord> records, int from, int to,
                             ValueRange range)
{
    ForRange(records, from, to, [&](const KLineRecord& record, int index) {
        // A record with date 0 is passed over whatever its fields hold, so a zero in it cannot
        // become the minimum.
        if (record.date != 0)
            range.Include(GetRecordField(record, field), index);
    });
    return range;
}

std::optional<double> SumRecordField(RecordField field, std::span<const KLineRecord> records, int first, int last)
{
    // Stays empty until a value counts, which keeps "no data" apart from a sum of 0.
    std::optional<double> sum;
    ForRange(records, first, std::int64_t{last} + 1, [&](const KLineRecord& record, int) {
        if (const double value = GetRecordField(record, field); IsSeriesValue(value))
            sum = sum.value_or(0) + value;
    });
    return sum;
}

double MaxSpread(const ValueRange& range, double base)
{
    // A range of 3 to 12 around a base of 10 gives 7, the larger of 2 and 7.
    return range.IsEmpty() ? 0 : std::max(std::abs(range.maximum - base), std::abs(range.minimum - base));
}

double MaxDistanceFrom(std::span<const std::int32_t> series, int from, int to, double base)
{
    return MaxSpread(ScanMaxMin(series, from, to), base);
}

} // namespace kav
