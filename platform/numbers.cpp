/*
 * Reads and prints numbers independently of the process locale, by the charconv functions or, for
 * printf formats, by a "C" locale set for the length of one call.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kav {
namespace {

locale_t PlainLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

qint64 LeadingInt64(QStringView text)
{
    // Stops at the first character that is no digit; an overflow gives the nearest 64-bit limit.
    return std::strtoll(text.toLatin1().constData(), nullptr, 10);
}

int LeadingInt(QStringView text)
{
    return Saturate<int>(LeadingInt64(text));
}

double LeadingDouble(QStringView text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    // from_chars takes no leading '+', so it is skipped. On failure `value` stays 0; "inf" and
    // "nan" do parse, hence the test below.
    std::from_chars(bytes.begin() + (bytes.startsWith('+') ? 1 : 0), bytes.end(), value);
    return std::isfinite(value) ? value : 0;
}

QString FixedText(double value, int decimals)
{
    constexpr int kMostDecimals = 30;
    // Room for the longest result: a sign, 309 digits, the point and 30 decimals.
    std::array<char, std::numeric_limits<double>::max_exponent10 + kMostDecimals + 4> buffer;
    const auto written = std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed,
                                       std::clamp(decimals, 0, kMostDecimals));
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

QString detail::FormatGbk(const char* utf8Format, ...)
{
    const QByteArray format = Encode(utf8Format);
    char* text = nullptr;
    va_list arguments;
    va_start(arguments, utf8Format);
    // Switches the calling thread only, and must be undone before returning.
    const locale_t previous = uselocale(PlainLocale());
    const int length = vasprintf(&text, format.constData(), arguments);
    uselocale(previous);
    va_end(arguments);
    // After a failure `text` is undefined and must not be freed.
    if (length < 0)
        return {};
    QString result = FromGbk({text, length});
    std::free(text);
    return result;
}

} // namespace kav
