#include "foundation/time/dates.h"

#include "platform/clock.h"
#include "platform/numbers.h"

namespace kav {

namespace {

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2038;
constexpr int kLastUnshownDate = 19710101;

} // namespace

int GetTodayYyyymmdd()
{
    return ToYyyymmdd(Now().date());
}

int GetNowHhmmss()
{
    const QTime time = Now().time();
    return time.hour() * 10000 + time.minute() * 100 + time.second();
}

QDate ToQDate(int yyyymmdd)
{
    return {yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100};
}

int ToYyyymmdd(QDate date)
{
    return date.isValid() ? Saturate<int>(date.year() * 10000LL + date.month() * 100 + date.day()) : 0;
}

int TimeToYyyymmdd(TimeValue time)
{
    return ToYyyymmdd(QDateTime::fromSecsSinceEpoch(time).date());
}

TimeValue YyyymmddToTime(std::uint32_t value)
{
    const int number = static_cast<int>(value % kMinuteKeyYear);
    if (number == 0)
        return 0;
    const int upper = number / 10000;
    if (upper < kFirstYear)
        return MakeDateTime(Now().date().year(), upper / 100, upper % 100, number / 100 % 100, number % 100)
            .toSecsSinceEpoch();
    if (upper >= kLastYear)
        return MakeDateTime(kLastYear - 1, 1, 1).toSecsSinceEpoch();
    return MakeDateTime(upper, number / 100 % 100, number % 100).toSecsSinceEpoch();
}

TimeValue YyyymmddToDate(int yyyymmdd)
{
    return IsValidPastDate(yyyymmdd) ? ToQDate(yyyymmdd).startOfDay().toSecsSinceEpoch() : 0;
}

QDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < kFirstYear || year > kLastYear)
        year = Now().date().year();
    if (month < 1 || month > 12)
        month = 1;
    if (day < 1 || day > 31)
        day = 1;
    // Carried over in UTC, where no day is shorter than another.
    const QDateTime fields =
        QDate(year, month, 1).addDays(day - 1).startOfDay(Qt::UTC).addSecs(hour * 3600LL + minute * 60LL + second);
    return {fields.date(), fields.time()};
}

bool IsLeapYear(int year)
{
    return QDate::isLeapYear(year > 9999 ? year / 10000 : year);
}

int DaysInMonth(int year, int monthIndex)
{
    if (monthIndex == 1)
        return IsLeapYear(year) ? 29 : 28;
    if (monthIndex == 3 || monthIndex == 5 || monthIndex == 8 || monthIndex == 10)
        return 30;
    return monthIndex <= 11 ? 31 : 30;
}

bool IsValidPastDate(int yyyymmdd)
{
    const QDate date = ToQDate(yyyymmdd);
    return date.isValid() && date.year() > kFirstYear && date.year() <= kLastYear && date <= Now().date();
}

int GetPreviousWeekday(int yyyymmdd)
{
    const int year = yyyymmdd / 10000;
    const int month = yyyymmdd / 100 % 100;
    const int day = yyyymmdd % 100;
    if (year < 1900 || month > 12 || day < 1 || day > 31)
        return -1;
    // A month 0 or a day past the month's end is carried over, as the calendar of the time functions does.
    QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    do
        date = date.addDays(-1);
    while (date.dayOfWeek() > Qt::Friday);
    return ToYyyymmdd(date);
}

QString FormatDateTimeText(int yyyymmdd, int hhmmss)
{
    QString text;
    if (yyyymmdd > kLastUnshownDate)
        text = QString::asprintf("%04d年%02d月%02d日", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    if (hhmmss >= 0)
        text += QString::asprintf("%02d:%02d:%02d", hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    return text;
}

} // namespace kav
