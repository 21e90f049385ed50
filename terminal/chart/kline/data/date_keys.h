#pragma once

#include "chart/export.h"

#include "chart/kline/kline_host.h"
#include "foundation/records/kline_record.h"

#include <QDateTime>

#include <span>

// A bar is identified by an unsigned key: yyyymmdd, a minute key (foundation/dates.h), or MMDDhhmmss for bars of
// seconds. Minute keys overflow in 2033; servers and files rely on their form.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

enum class KeyForm { Day, Minute, Second };

KeyForm GetKeyForm(BarKind kind);
std::uint32_t GetDateKey(const QDateTime& time, KeyForm form);
/// Invalid for a key that is no time. Keys of seconds are taken to be of the current year.
QDateTime DateKeyToTime(std::uint32_t key, KeyForm form);
/// In seconds; a key that is no time lies far in the past.
std::int64_t DateKeyDistance(std::uint32_t a, std::uint32_t b, KeyForm form);
/// Of two records equally near, the later; 0 when there are none.
int FindNearestDateIndex(std::span<const KLineRecord> records, std::uint32_t key, KeyForm form);

/// The label of the crosshair on the time axis; empty for 0.
QString DateKeyText(std::uint32_t key, Period period, KeyForm form);
/// The first record from `index` on that begins a new month (day bars), year (longer bars) or time of day.
std::optional<TimeLabel> FindTimeLabel(std::span<const KLineRecord> records, int index, Period period, KeyForm form);

// For projecting the dates of future bars.

/// 0 to 6 by the program's own count, which is 6 on the Sundays of March to December; months run 1 to 12.
int GetWeekdayNumber(int year, int month, int day);
int GetDaysInMonth(int year, int month);
/// The day of month stays as it is.
QDate AddMonths(QDate date, int months);
/// A result on a weekend goes on to the Monday.
QDate AddTradingDays(QDate date, int days);
/// The next bar of a period from one to sixty minutes, in domestic trading hours.
QDateTime NextMinuteSlot(const QDateTime& time, Period period);

} // namespace kav
KAV_CHART_END_EXPORTS
