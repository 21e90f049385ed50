#pragma once

#include "uikit/export.h"

#include <cstdint>
#include <initializer_list>

KAV_UIKIT_BEGIN_EXPORTS
class QDateTime;

namespace kav {

/// The decimal digits YYMMDDhhmm with the years counted from 1990; 0 without a year. From 2012 on
/// the top bit is set, so always compare these unsigned.
constexpr std::uint32_t PackBarTime(int year, int month, int day, int hour, int minute)
{
    if (year <= 0)
        return 0;
    const int yearCode = year < 2000 ? year % 10 : year % 100 + 10;
    std::uint32_t packed = 0;
    for (const int pair : {yearCode, month, day, hour, minute})
        packed = packed * 100 + static_cast<std::uint32_t>(pair);
    return packed;
}

/// The decimal digits MMDDhhmmss of the local time; 0 for an invalid time.
std::uint32_t PackMonthDayTime(const QDateTime& time);
/// The same for a time in seconds since 1970; 0 without one.
std::uint32_t PackMonthDayTime(const std::int64_t* time);

/// True for a bar without a time or with a price that is not positive.
constexpr bool IsBarRecordInvalid(std::uint32_t time, int open, int high, int low, int close)
{
    return time == 0 || open <= 0 || high <= 0 || low <= 0 || close <= 0;
}

} // namespace kav
KAV_UIKIT_END_EXPORTS
