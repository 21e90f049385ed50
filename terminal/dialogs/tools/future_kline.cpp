/*
 * Works out the dates and figures of a forecast bar without any window. Dates are whole numbers
 * whose form depends on the period code, and they are encoded, stepped on and formatted under the
 * same split of codes. Percentages and values convert into each other against a reference, and
 * amounts are split into a number and a unit whose factor turns the number back.
 */
#include "dialogs/tools/future_kline.h"

#include "drawbase/text/number_text.h"
#include "foundation/time/dates.h"
#include "grid/control/cell_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {
namespace {

constexpr int kMorningClose = 1130;
constexpr int kAfternoonOpen = 1300;
constexpr int kDayClose = 1500;
constexpr int kDayOpen = 930;

// Valid for codes 1 to 5 only, as the code less one indexes the table; callers check the range
// first.
int MinutesOfPeriod(int periodCode)
{
    static constexpr int kMinutes[] = {1, 5, 15, 30, 60};
    return kMinutes[periodCode - 1];
}

QDate NextWeekday(QDate date)
{
    while (date.dayOfWeek() > 5)
        date = date.addDays(1);
    return date;
}

// Goes through minutes since midnight so that the hour carries: 1055 and 15 give 655 + 15 = 670
// minutes, which is 1110.
int AddMinutes(int hhmm, int minutes)
{
    const int total = hhmm / 100 * 60 + hhmm % 100 + minutes;
    return total / 60 * 100 + total % 60;
}

} // namespace

std::uint32_t EncodePeriodDate(int periodCode, const QDateTime& time)
{
    const QDate date = time.date();
    if (periodCode >= 1 && periodCode <= 5)
        return MakeMinuteKey(ToYyyymmdd(date), time.time().hour() * 100 + time.time().minute());
    if (periodCode >= 6 && periodCode <= 9)
        return std::uint32_t(ToYyyymmdd(date));
    return std::uint32_t(periodCode);
}

std::uint32_t NextPeriodDate(int periodCode, std::uint32_t date)
{
    if (periodCode >= 1 && periodCode <= 5) {
        const QDate day = ToQDate(DayOfBarKey(date));
        const int hhmm = HhmmOfBarKey(date);
        const int step = MinutesOfPeriod(periodCode);
        // From the day's close on, the next bar is the first of the next weekday: after 1500 with
        // a step of 5 it is 0935.
        if (hhmm >= kDayClose)
            return MakeMinuteKey(ToYyyymmdd(NextWeekday(day.addDays(1))), AddMinutes(kDayOpen, step));
        int next = AddMinutes(hhmm, step);
        // A step that runs past the morning's close starts again from the afternoon's opening:
        // 1130 with a step of 5 gives 1305, not 1135.
        if (hhmm < kAfternoonOpen && next > kMorningClose)
            next = AddMinutes(kAfternoonOpen, step);
        // The last bar ends at the close even when the step is longer: 1430 and 60 minutes give
        // 1500.
        return MakeMinuteKey(ToYyyymmdd(day), std::min(next, kDayClose));
    }
    const QDate day = ToQDate(int(date));
    if (!day.isValid())
        return date;
    switch (periodCode) {
    case 7: return std::uint32_t(ToYyyymmdd(NextWeekday(day.addDays(7))));
    case 8: return std::uint32_t(ToYyyymmdd(day.addMonths(1))); // the day is kept within the month
    case 6:
    case 9: return std::uint32_t(ToYyyymmdd(NextWeekday(day.addDays(1))));
    default: return date;
    }
}

QString FormatPeriodDate(int periodCode, std::uint32_t date)
{
    const int day = DayOfBarKey(date);
    if (periodCode >= 1 && periodCode <= 5) {
        const int hhmm = HhmmOfBarKey(date);
        // Each part as a plain number: 10:05 shows as "10:5".
        return QString::asprintf("%d/%d/%d %d:%d", day / 10000, day / 100 % 100, day % 100, hhmm / 100, hhmm % 100);
    }
    return QString::asprintf("%d年%d月%d日", day / 10000, day / 100 % 100, day % 100);
}

QString FormatPercent(std::int64_t value, std::int64_t reference, int decimals)
{
    if (value == reference)
        return "0.00";
    const auto divisor = int(std::clamp<std::int64_t>(reference, 0, std::numeric_limits<int>::max()));
    // The reference is passed as the divisor, so the formatter does the division: 11000 against
    // 10000 hands over 100000 to divide by 10000, ten per cent.
    return FormatIntNumberText((value - reference) * 100, 0, divisor, decimals);
}

QString FormatAmountPercent(double value, double reference, int decimals)
{
    if (value == reference)
        return "0.00";
    // A reference of 0 would give an infinite per cent; it divides as 1, as for prices.
    return FormatSignedValue((value - reference) * 100 / (reference == 0 ? 1 : reference), 0, 1, decimals);
}

std::int64_t ValueAtPercent(double percent, double reference)
{
    return std::int64_t(std::floor((percent * 0.01 + 1) * reference + 0.5));
}

ForecastAmount FormatForecastAmount(std::int64_t amount, bool plain, int decimals)
{
    if (plain)
        return {QString::number(amount), {}};
    // The limits are in thousands of yuan: 250000 is shown as 2.5 "亿" and 1234 as 123 "万".
    const auto f = double(amount);
    if (f >= 1e8)
        return {QString::number(f / 1e8, 'f', decimals), "千亿"};
    if (f >= 1e5)
        return {QString::number(f / 1e5, 'f', decimals), "亿"};
    if (f < 10)
        return {QString::number(f, 'f', 0), "千"};
    return {QString::number(f / 10, 'f', 0), "万"};
}

double AmountUnitFactor(const QString& unit, bool plain)
{
    if (plain)
        return 1;
    if (unit == "千亿")
        return 1e8;
    if (unit == "亿")
        return 1e5;
    if (unit == "万")
        return 10;
    return 1;
}

} // namespace kav
