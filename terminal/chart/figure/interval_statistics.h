#pragma once

#include "chart/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// A run of bars by its first and its last index.
struct BarRange {
    int first = 0;
    int last = -1;

    int Count() const { return last - first + 1; }

    friend bool operator==(const BarRange&, const BarRange&) = default;
};

/// A price in price units, and the date key of its bar.
struct DatedPrice {
    std::int32_t price = 0;
    std::uint32_t date = 0;
};

/// The figures of a run of bars, as the interval-statistics dialog shows them.
struct IntervalStats {
    /// The dates asked for, yyyymmdd; both -1 ask for the bars that the last drag has marked.
    std::int32_t beginDate = -1;
    std::int32_t endDate = -1;
    StockCode code = {};
    int count = 0;
    DatedPrice open = {};
    DatedPrice high = {};
    DatedPrice low = {};
    DatedPrice close = {};
    std::int32_t referencePrice = 0; ///< the close before the first bar; its open when there is none
    double amount = 0;               ///< thousands of yuan
    double volume = 0;
    double closeSum = 0;
    double circulatingShares = 0;
};

/// The index of the record of exactly that date (dates ascending); -1 when there is none, with `near` then the index
/// of the last record before the date (-1 when none); -2 without records.
int FindDateIndex(std::span<const KLineRecord> records, std::uint32_t date, int* near = nullptr);
/// The index of a date's record, else of the one before it; -1 when neither.
int FindDateOrBefore(std::span<const KLineRecord> records, std::uint32_t date);
/// The bars that stand for two dates: for a date without a bar the one before it, else the first.
BarRange FindDateRange(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to);
/// The bars from one date to another, each date standing for its bar or the one before it, counted from the first
/// record where there is neither; may be 0 or less when `to` comes before `from`. 0 without records.
int CountBarsBetweenDates(std::span<const KLineRecord> records, std::uint32_t from, std::uint32_t to);

/// None when the range holds no valid bar. The code and the shares are left to the caller.
std::optional<IntervalStats> ComputeIntervalStats(std::span<const KLineRecord> records, BarRange range);

/// The texts of the interval-statistics dialog's controls, by their place in its control array, in the order in which
/// they are written; the places 20 and 21 are its date pickers and take the first and the last date.
struct IntervalDialogText {
    int place = 0;
    QString text;
};
std::vector<IntervalDialogText> MakeIntervalDialogTexts(const IntervalStats& stats, int priceDivisor, int decimals);
/// The count text of the dialog, "共%d组数据".
QString IntervalCountText(int count);

} // namespace kav
KAV_CHART_END_EXPORTS
