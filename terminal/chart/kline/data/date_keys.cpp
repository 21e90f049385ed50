/*
 * Converts between times and the integer keys that identify bars, and builds on that the search
 * for a bar, the texts of the time axis and the dates of bars to come. The form of a key is not
 * stored in it, so GetKeyForm's answer has to travel with the key through every call.
 * DateKeyToTime is the common check: a key it cannot turn into a time gets no text and no label.
 * The projecting functions at the end work on dates and times, not on keys.
 */
#include "chart/kline/data/date_keys.h"

#include "drawbase/text/number_text.h"
#include "foundation/time/dates.h"

#include <algorithm>

namespace kav {
namespace {

/// Times are hhmm.
struct MinuteSlots {
    Period period;
    int step;
    int first;
    // From this slot the next is kAfternoonOpen, not one step on.
    int lastOfMorning;
    int last;
};
constexpr MinuteSlots kMinuteSlots[] = {
    {Period::Minute1, 1, 931, 1129, 1459},    {Period::Minute5, 5, 935, 1125, 1500},
    {Period::Minute15, 15, 945, 1115, 1500},  {Period::Minute30, 30, 1000, 1100, 1500},
    {Period::Minute60, 60, 1030, 1030, 1500},
};
constexpr int kAfternoonOpen = 1300;
constexpr std::int64_t kSecondsPerDay = 86400;

QTime TimeOfHhmm(int hhmm)
{
    return {hhmm / 100, hhmm % 100};
}

int HhmmOf(QTime time)
{
    return time.hour() * 100 + time.minute();
}

std::int64_t KeySeconds(std::uint32_t key, KeyForm form)
{
    const QDateTime time = DateKeyToTime(key, form);
    // Two keys that are both no time have the distance 0 from each other.
    return time.isValid() ? time.date().toJulianDay() * kSecondsPerDay + QTime(0, 0).secsTo(time.time()) : 0;
}

/// What a label of the time axis names; a label stands where it changes.
int LabelValue(std::uint32_t key, Period period, KeyForm form)
{
    // 20240315 gives 202403 for day bars and 2024 for longer ones.
    if (form == KeyForm::Day)
        return int(period == Period::Day ? key / 100 : key / 10000);
    return int(form == KeyForm::Second ? key / 100 % 10000 : key % 10000);
}

} // namespace

KeyForm GetKeyForm(BarKind kind)
{
    return kind == BarKind::Day ? KeyForm::Day : kind == BarKind::Second ? KeyForm::Second : KeyForm::Minute;
}

std::uint32_t GetDateKey(const QDateTime& time, KeyForm form)
{
    if (!time.isValid())
        return 0;
    const int day = ToYyyymmdd(time.date());
    if (form == KeyForm::Day)
        return day;
    if (form == KeyForm::Minute)
        return MakeMinuteKey(day, HhmmOf(time.time()));
    // 15 March, 09:30:15 becomes 315093015: 315, then 0930, then 15. The year is lost, and the
    // largest key, 1231235959, still fits a signed int.
    return (day % 10000 * 10000 + HhmmOf(time.time())) * 100 + time.time().second();
}

QDateTime DateKeyToTime(std::uint32_t key, KeyForm form)
{
    QDate date = ToQDate(int(key));
    QTime time(0, 0);
    if (form == KeyForm::Minute) {
        date = ToQDate(int(key / 10000) + kMinuteKeyBaseYear * 10000);
        time = TimeOfHhmm(int(key % 10000));
    } else if (form == KeyForm::Second) {
        date = ToQDate(GetTodayYyyymmdd() / 10000 * 10000 + int(key / 1000000));
        time = TimeOfHhmm(int(key / 100 % 10000)).addSecs(int(key % 100));
    }
    // UTC has no clock changes, so no time of day is missing or shifted.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

std::int64_t DateKeyDistance(std::uint32_t a, std::uint32_t b, KeyForm form)
{
    // Keys cannot be subtracted directly: 20240131 and 20240201 are 70 apart as numbers but one
    // day apart in time.
    return std::abs(KeySeconds(a, form) - KeySeconds(b, form));
}

int FindNearestDateIndex(std::span<const KLineRecord> records, std::uint32_t key, KeyForm form)
{
    // The records must ascend by key. For 20240106 between bars of 20240105 and 20240108 the
    // distances are one and two days, so the earlier bar is taken; a key past the end gets the
    // last bar.
    const int after = int(std::ranges::lower_bound(records, key, {}, &KLineRecord::date) - records.begin());
    if (after == 0)
        return 0;
    const bool afterIsNearer = after < std::ssize(records) && DateKeyDistance(records[after].date, key, form) <=
                                                                  DateKeyDistance(records[after - 1].date, key, form);
    return afterIsNearer ? after : after - 1;
}

QString DateKeyText(std::uint32_t key, Period period, KeyForm form)
{
    const QDateTime time = DateKeyToTime(key, form);
    if (!time.isValid())
        return {};
    if (form == KeyForm::Second)
        return time.toString("MM/dd-hh:mm:ss");
    if (form == KeyForm::Minute && period == Period::Multi)
        return time.toString("yyyy/MM/dd-hh:mm");
    // Qt counts Monday as 1 to Sunday as 7; this turns it into Sunday as 1 to Saturday as 7.
    const QString weekday = GetWeekdayName(time.date().dayOfWeek() % 7 + 1);
    return time.toString(form == KeyForm::Day ? "yyyy/MM/dd," : "yyyy/MM/dd/hh:mm,") + weekday;
}

std::optional<TimeLabel> FindTimeLabel(std::span<const KLineRecord> records, int index, Period period, KeyForm form)
{
    if (index < 0 || index >= std::ssize(records))
        return std::nullopt;
    // The value before the first record is -1, which no record has, so a chart's first valid bar
    // gets a label. It stays fixed during the search: from the second of 20240130, 20240131,
    // 20240201 the answer is the third, "2024/02".
    const int before = index > 0 ? LabelValue(records[index - 1].date, period, form) : -1;
    for (; index < std::ssize(records); ++index) {
        const int value = LabelValue(records[index].date, period, form);
        if (value == before || !DateKeyToTime(records[index].date, form).isValid())
            continue;
        if (form != KeyForm::Day)
            return TimeLabel{index, QString::asprintf("%02d:%02d", value / 100, value % 100)};
        return TimeLabel{index, period == Period::Day ? QString::asprintf("%04d/%02d", value / 100, value % 100)
                                                      : QString::asprintf("%04d", value)};
    }
    return std::nullopt;
}

int GetWeekdayNumber(int year, int month, int day)
{
    if (month < 3)
        month += 12;
    // Sunday 10 March 2024 sums to 2024 + 506 + 2 + 5 + 6 + 10 - 20 = 2533, and 2533 % 7 is 6.
    return (year + year / 4 + (3 * month + 3) / 5 + year / 400 + 2 * month + day - year / 100) % 7;
}

int GetDaysInMonth(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

QDate AddMonths(QDate date, int months)
{
    const int m = months + date.month() - 1;
    // Division rounds toward zero, so negative months need the shift by 11: January less one month
    // gives m = -1, a year step of -1 and month 12.
    const int yearStep = m >= 0 ? m / 12 : (m - 11) / 12;
    const int year = date.year() + yearStep;
    const int month = m - yearStep * 12 + 1;
    // A day the month lacks becomes its last one: 31 January 2024 plus one month is 29 February.
    return QDate(year, month, std::min(date.day(), GetDaysInMonth(year, month)));
}

QDate AddTradingDays(QDate date, int days)
{
    // These are calendar days, and only a landing on a weekend moves on: Friday plus 1 and Friday
    // plus 3 both give Monday.
    date = date.addDays(days);
    while (date.dayOfWeek() >= Qt::Saturday)
        date = date.addDays(1);
    return date;
}

// Expects a time that is itself a slot, since the breaks are found by equality. For five minutes
// 1125 leads to 1300 and 1500 to 0935 of the next trading day. A period without a row gives the
// time back unchanged, so a loop over it would not advance.
QDateTime NextMinuteSlot(const QDateTime& time, Period period)
{
    const auto* row = std::ranges::find(kMinuteSlots, period, &MinuteSlots::period);
    if (row == std::end(kMinuteSlots))
        return time;
    QDateTime next = time;
    const int hhmm = HhmmOf(time.time());
    if (hhmm == row->last) {
        next.setDate(AddTradingDays(time.date(), 1));
        next.setTime(TimeOfHhmm(row->first));
    } else {
        next.setTime(hhmm == row->lastOfMorning ? TimeOfHhmm(kAfternoonOpen) : time.time().addSecs(row->step * 60));
    }
    return next;
}

} // namespace kav
