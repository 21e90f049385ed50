#pragma once

#include "chart/export.h"

#include "foundation/records/kline_record.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The two marks of a missing value in a series. They are also the empty minimum and maximum.
inline constexpr std::int32_t kNoValue = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kNoValueLow = std::numeric_limits<std::int32_t>::min();

/// False for the two marks, for infinities and for not-a-number.
constexpr bool IsSeriesValue(double value)
{
    return value != kNoValue && value != kNoValueLow && value >= std::numeric_limits<double>::lowest() &&
           value <= std::numeric_limits<double>::max();
}

/// The highest and the lowest value met so far, and where they were met.
struct ValueRange {
    double maximum = kNoValueLow;
    double minimum = kNoValue;
    int maximumIndex = -1;
    int minimumIndex = -1;

    bool IsEmpty() const { return maximumIndex < 0; }
    void Include(double value, int index);
};

enum class RecordField { Open = 1, High = 2, Low = 3, Close = 4, Volume = 5, Amount = 6 };

double GetRecordField(const KLineRecord& record, RecordField field);

// Each scan covers the indexes from `from` up to but without `to`, as far as the series has them,
// skips missing values, and widens the range it is given.

ValueRange ScanMaxMin(std::span<const std::int32_t> series, int from, int to, ValueRange range = {});
/// The same scan kept in integers: raises `maximum` and lowers `minimum`; false when no value was met.
bool ScanIntMaxMin(std::span<const std::int32_t> series, int from, int to, std::int32_t& maximum,
                   std::int32_t& minimum);
ValueRange ScanDoubleMaxMin(std::span<const double> series, int from, int to, ValueRange range = {});
/// Skips records without a date as well.
ValueRange ScanRecordsMaxMin(RecordField field, std::span<const KLineRecord> records, int from, int to,
                             ValueRange range = {});

/// From `first` up to and including `last`; none when no value is valid.
std::optional<double> SumRecordField(RecordField field, std::span<const KLineRecord> records, int first, int last);

/// How far a range reaches from a base value, such as the previous close; 0 for an empty range.
double MaxSpread(const ValueRange& range, double base);
double MaxDistanceFrom(std::span<const std::int32_t> series, int from, int to, double base);

} // namespace kav
KAV_CHART_END_EXPORTS
