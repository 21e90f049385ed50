#pragma once

#include "foundation/export.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// Dates travel as integers: a day as yyyymmdd, a time of day as hhmmss, a minute bar as a minute
// key ((year - 1990) * 10^8 + MMDDhhmm). A time value counts seconds since 1970; 0 is "no time".
// All conversions use local time.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

using TimeValue = std::int64_t;

int GetTodayYyyymmdd();
int GetNowHhmmss();

/// An invalid QDate for a number that is no date, and 0 for an invalid QDate.
QDate ToQDate(int yyyymmdd);
int ToYyyymmdd(QDate date);

int TimeToYyyymmdd(TimeValue time);
/// Takes yyyymmdd, or MMDDhhmm in the current year (a minute key loses its year). An impossible
/// month or day becomes 1, a year after 2037 gives the first day of 2037, and 0 gives 0.
TimeValue YyyymmddToTime(std::uint32_t value);
/// Midnight of the date, or 0 when IsValidPastDate rejects it.
TimeValue YyyymmddToDate(int yyyymmdd);
/// An impossible day or month becomes 1, a year outside 1970-2038 the current one. Days, hours and
/// minutes that are too many carry over.
QDateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

/// Also takes a whole yyyymmdd.
bool IsLeapYear(int year);
/// `monthIndex` counts from 0; 30 for an index above 11.
int DaysInMonth(int year, int monthIndex);
/// A real date from 1971 up to today.
bool IsValidPastDate(int yyyymmdd);
/// The nearest earlier Monday to Friday; -1 for a year before 1900, a month above 12 or a day outside 1-31. A day
/// past its month's end and a month 0 carry over (20240231 is 2 March).
int GetPreviousWeekday(int yyyymmdd);

/// "2024年01月05日09:30:00"; without the date up to 19710101, without the time when negative.
QString FormatDateTimeText(int yyyymmdd, int hhmmss);

inline constexpr std::uint32_t kMinuteKeyYear = 100'000'000;
inline constexpr int kMinuteKeyBaseYear = 1990;

constexpr bool IsMinuteKey(std::uint32_t key)
{
    return key >= kMinuteKeyYear;
}

constexpr std::uint32_t MakeMinuteKey(int yyyymmdd, int hhmm)
{
    return static_cast<std::uint32_t>(yyyymmdd - kMinuteKeyBaseYear * 10000) * 10000 + static_cast<std::uint32_t>(hhmm);
}

/// The yyyymmdd of a bar's date, whether that is a day or a minute key.
constexpr int DayOfBarKey(std::uint32_t key)
{
    return IsMinuteKey(key) ? static_cast<int>(key / 10000) + kMinuteKeyBaseYear * 10000 : static_cast<int>(key);
}

/// The hhmm of a minute key; 0 for a day.
constexpr int HhmmOfBarKey(std::uint32_t key)
{
    return IsMinuteKey(key) ? static_cast<int>(key % 10000) : 0;
}

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
