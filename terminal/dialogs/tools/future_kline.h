#pragma once

#include "dialogs/export.h"

#include "foundation/records/kline_record.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// The dates and the figures of a forecast bar, without a window.

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// A bar's date in the form of the period code: minute keys for 1-5, yyyymmdd for 6-9; other codes give the code.
std::uint32_t EncodePeriodDate(int periodCode, const QDateTime& time);
/// The date of the bar after this one: a day (a Saturday goes on to Monday), a week or a month (a day past the
/// month's end becomes its last), or the next minute bar of the trading day.
std::uint32_t NextPeriodDate(int periodCode, std::uint32_t date);
/// "2024年1月8日", or "2024/1/8 10:5" for minute periods (each part a plain number).
QString FormatPeriodDate(int periodCode, std::uint32_t date);

/// "+10.00", "-3.50" or "0.00": the change of a price or volume in per cent of the reference. A reference of 0
/// divides as 1, as the number formatters count a zero divisor.
QString FormatPercent(std::int64_t value, std::int64_t reference, int decimals);
/// The same for an amount, and for the per cent that a typed value gives.
QString FormatAmountPercent(double value, double reference, int decimals);
/// The value that lies `percent` above the reference, rounded to a whole number.
std::int64_t ValueAtPercent(double percent, double reference);

/// An amount in thousands of yuan for the eye, with its unit ("千亿", "亿", "万" or "千"; none for futures).
struct ForecastAmount {
    QString text;
    QString unit;
};
ForecastAmount FormatForecastAmount(std::int64_t amount, bool plain, int decimals);
/// Thousands of yuan for a number shown in that unit.
double AmountUnitFactor(const QString& unit, bool plain);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
