/*
 * Turns numbers into the texts that tables and charts show, and packed date numbers into times.
 * The number formatters first settle empty values, then pick a sign against the reference, and
 * pass the scaled magnitude to Compose, which does the padding and the percent sign. Rounding is
 * settled before Compose, as the floating-point and integer entries differ in it.
 */
#include "drawbase/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kav {
namespace {

constexpr int kMaxDigits = 30;

QChar SignChar(double value, double reference, unsigned flags)
{
    // A suppressed sign becomes a blank instead of vanishing, so the digits start at the same
    // place.
    if (value > reference && !(flags & NumberFlag::NoPlus))
        return u'+';
    if (value < reference && !(flags & NumberFlag::NoMinus))
        return u'-';
    return u' ';
}

QString Placeholder(unsigned flags)
{
    return flags & NumberFlag::BlankEmpty ? QStringLiteral(" ") : GetEmptyValueText();
}

QString WithPercent(QString text, unsigned flags)
{
    if (flags & NumberFlag::Percent)
        text += u'%';
    return text;
}

/// The sign, then `magnitude` with `decimals` places, zero-padded to `width`.
QString Compose(QChar sign, double magnitude, int decimals, int width, unsigned flags)
{
    char digits[320 + kMaxDigits]; // the largest double has 309 digits before the point
    const char* end =
        std::to_chars(digits, std::end(digits), magnitude, std::chars_format::fixed, std::min(decimals, kMaxDigits))
            .ptr;
    const qsizetype length = end - digits;
    // Example: 42 with width 6 gets four zeros and, behind "+", gives "+000042". Widths above 30
    // count as 30.
    const qsizetype padding = std::max<qsizetype>(0, std::min(width, kMaxDigits) - length);

    QString text;
    text.reserve(padding + length + 2);
    text += sign;
    text.resize(1 + padding, u'0');
    text += QLatin1String(digits, length);
    return WithPercent(std::move(text), flags);
}

} // namespace

QString FormatNumberText(double value, double reference, int divisor, int decimals, unsigned flags)
{
    if (value == 0.0 || divisor < 0 || !std::isfinite(value))
        return Placeholder(flags);

    // Taken from the undivided value, in the same unit as the reference: 10.5 against 11 gives
    // "-10.5".
    const QChar sign = SignChar(value, reference, flags);
    const double quotient = std::abs(value) / std::max(divisor, 1);
    if (decimals > 0)
        return Compose(sign, quotient, decimals, 0, flags);
    if (decimals == 0 && quotient == 0.0)
        return WithPercent(Placeholder(flags), flags);
    // Truncated beforehand, because to_chars would round: 12399 by 100 gives 123. Negative
    // decimals become the width, so 7 with -3 prints "007" behind its sign.
    return Compose(sign, std::trunc(quotient), 0, -decimals, flags);
}

QString FormatIntNumberText(std::int64_t value, std::int64_t reference, int divisor, int decimals, unsigned flags)
{
    const auto real = static_cast<double>(value);
    if (decimals != 0 || value == 0 || divisor < 0)
        return FormatNumberText(real, static_cast<double>(reference), divisor, decimals, flags);

    const double quotient = std::abs(real) / std::max(divisor, 1);
    // Less than one whole unit counts as empty, for example 50 with a divisor of 100. Unlike a
    // value of 0, it still takes the percent sign when asked for.
    if (quotient < 1.0)
        return WithPercent(Placeholder(flags), flags);
    // Halves go away from zero: 12350 by 100 gives 124, where FormatNumberText gives 123.
    return Compose(SignChar(real, static_cast<double>(reference), flags), std::round(quotient), 0, 0, flags);
}

QString FormatUIntNumberText(std::uint32_t value, double reference, int divisor, int decimals, unsigned flags)
{
    return FormatNumberText(value, reference, divisor, decimals, flags);
}

QString GetEmptyValueText()
{
    return QStringLiteral(" －");
}

QString GetWeekdayName(int day)
{
    // A UTF-16 literal, so that one index step is one character.
    constexpr std::u16string_view kNames = u"日一二三四五六";
    return day >= 1 && day <= std::ssize(kNames) ? QString(QChar(kNames[day - 1])) : QString();
}

QChar GetRowMarkChar(int index)
{
    switch (index % 3) {
    case 0: return u'~';
    case 1: return u'`';
    default: return u'^';
    }
}

QDateTime DateNumberToTime(std::int64_t number)
{
    constexpr std::int64_t kYearUnit = 100'000'000;
    constexpr int kBaseYear = 1990;
    constexpr int kFirstFullYear = 1900;
    const auto twoDigits = [number](std::int64_t unit) { return static_cast<int>(number / unit % 100); };

    int year = 0;
    int month = twoDigits(1'000'000);
    int day = twoDigits(10'000);
    QTime time(twoDigits(100), twoDigits(1));
    // More than eight digits: 3403051407 splits into 34, 03, 05, 14, 07 and gives 5 March 2024,
    // 14:07.
    if (number >= kYearUnit) {
        year = kBaseYear + twoDigits(kYearUnit);
    } else if (number / 10'000 >= kFirstFullYear) {
        // MMDD is at most 1231, so a front part from 1900 up must be a year: 20240305 is a date at
        // midnight, 3051407 is 5 March, 14:07 of this year.
        year = static_cast<int>(number / 10'000);
        month = twoDigits(100);
        day = twoDigits(1);
        time = QTime(0, 0);
    } else {
        year = QDate::currentDate().year();
    }

    if (month < 1 || month > 12 || day < 1 || day > 31 || !time.isValid())
        return {};
    // Counting on from the first lets a late day run over: 20230230 becomes 2 March 2023.
    return QDateTime(QDate(year, month, 1).addDays(day - 1), time);
}

} // namespace kav
