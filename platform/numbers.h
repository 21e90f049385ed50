#pragma once

#include "platform/export.h"

#include "platform/gbk.h"

#include <QString>

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The nearest value that `To` can hold.
template <std::integral To, std::integral From>
constexpr To Saturate(From value)
{
    using Limits = std::numeric_limits<To>;
    if (std::cmp_less(value, Limits::min()))
        return Limits::min();
    return std::cmp_greater(value, Limits::max()) ? Limits::max() : static_cast<To>(value);
}

/// Truncates towards zero like a cast, but is defined for every value: too large saturates, NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To Saturate(From value)
{
    using Limits = std::numeric_limits<To>;
    if (value != value)
        return 0;
    if (value <= static_cast<From>(Limits::min()))
        return Limits::min();
    return value >= static_cast<From>(Limits::max()) ? Limits::max() : static_cast<To>(value);
}

constexpr int TruncateToInt(double value)
{
    return Saturate<int>(value);
}

/// Halves round away from zero.
inline int RoundToInt(double value)
{
    return Saturate<int>(std::round(value));
}

/// The number at the start of the text, after any blanks; 0 when there is none. "12px" gives 12.
qint64 LeadingInt64(QStringView text);
int LeadingInt(QStringView text);
double LeadingDouble(QStringView text);

/// As "%.*f".
QString FixedText(double value, int decimals);

namespace detail {
QString FormatGbk(const char* utf8Format, ...);

inline QByteArray Encode(const QString& text)
{
    return ToGbk(text);
}
inline QByteArray Encode(const char* text)
{
    return ToGbk(QString::fromUtf8(text));
}
template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>>
T Encode(T number)
{
    return number;
}

inline const char* Pass(const QByteArray& bytes)
{
    return bytes.constData();
}
template <typename T>
T Pass(T number)
{
    return number;
}
} // namespace detail

/// printf, whatever the locale. "%s" takes a QString or a literal, and its width counts GBK bytes, so that columns of
/// Chinese text line up. The format must be one of our own texts, never outside input.
template <typename... Arguments>
QString Sprintf(const char* format, const Arguments&... arguments)
{
    return detail::FormatGbk(format, detail::Pass(detail::Encode(arguments))...);
}

} // namespace kav
KAV_PLATFORM_END_EXPORTS
