#include "chart/objects/series_scan.h"

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

template <typename Item, typename Visit>
void ForRange(std::span<const Item> items, int from, std::int64_t to, Visit visit)
{
    const std::int64_t end = std::min<std::int64_t>(to, std::ssize(items));
    for (int index = std::max(from, 0); index < end; ++index)
        visit(items[index], index);
}

} // namespace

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
    ForRange(series, from, to, [&](double value, int index) { range.Include(value, index); });
    return range;
}

ValueRange ScanRecordsMaxMin(RecordField field, std::span<const KLineRecord> records, int from, int to,
                             ValueRange range)
{
    ForRange(records, from, to, [&](const KLineRecord& record, int index) {
        if (record.date != 0)
            range.Include(GetRecordField(record, field), index);
    });
    return range;
}

std::optional<double> SumRecordField(RecordField field, std::span<const KLineRecord> records, int first, int last)
{
    std::optional<double> sum;
    ForRange(records, first, std::int64_t{last} + 1, [&](const KLineRecord& record, int) {
        if (const double value = GetRecordField(record, field); IsSeriesValue(value))
            sum = sum.value_or(0) + value;
    });
    return sum;
}

double MaxSpread(const ValueRange& range, double base)
{
    return range.IsEmpty() ? 0 : std::max(std::abs(range.maximum - base), std::abs(range.minimum - base));
}

double MaxDistanceFrom(std::span<const std::int32_t> series, int from, int to, double base)
{
    return MaxSpread(ScanMaxMin(series, from, to), base);
}

} // namespace kav
