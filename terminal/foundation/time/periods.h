#pragma once

#include "foundation/export.h"

#include <QString>

#include <cstdint>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The bar period of a chart, grid or formula.
enum class Period : int {
    Minute1 = 1,
    Minute5 = 2,
    Minute15 = 3,
    Minute30 = 4,
    Minute60 = 5,
    Day = 6,
    Week = 7,
    Month = 8,
    Multi = 9, ///< the user's own count of days, minutes or seconds
    Minute180 = 10,
};

/// The kind of base bars that a period is requested in and merged from.
enum class BarKind : std::uint16_t {
    Day = 0x10,
    Minute5 = 0x30,
    Minute1 = 0xC0,
    Second = 0xE0,
};

enum class MultiPeriodUnit : int {
    Days = 0,
    Minutes = 1,
    Seconds = 2,
};

struct PeriodInfo {
    QString name{};
    BarKind dataKind = BarKind::Day;
    int multiplier = 1;                           ///< base bars in one bar
    MultiPeriodUnit unit = MultiPeriodUnit::Days; ///< of Period::Multi
};

/// Nothing for an unknown period. Period::Multi is read from the application profile.
std::optional<PeriodInfo> GetPeriodName(Period period);
/// The count that the user last chose for that unit of Period::Multi.
int GetMultiPeriodCount(MultiPeriodUnit unit);
/// Stores what Period::Multi means from now on.
bool SetMultiPeriod(MultiPeriodUnit unit, int count);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
