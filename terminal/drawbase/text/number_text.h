#pragma once

#include "drawbase/export.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// Flags of the number formatters; combine them with `|`.
namespace NumberFlag {
enum : unsigned {
    None = 0,
    NoPlus = 0x1,     ///< a blank in place of "+"
    NoMinus = 0x2,    ///< a blank in place of "-"
    Percent = 0x4,    ///< append "%"
    BlankEmpty = 0x8, ///< a single blank in place of the empty-value text
    NoSign = NoPlus | NoMinus,
};
} // namespace NumberFlag

/// Formats |value| / divisor behind one sign character. The sign compares the value with `reference`
/// ("+" above, "-" below, a blank when equal) so that DrawSignedText can colour the text by it; it
/// is not the sign of the value. A value of 0 or a negative divisor gives the empty-value text, a
/// divisor of 0 counts as 1. Negative `decimals` print an integer zero-padded to that width; with 0
/// decimals the quotient is truncated.
QString FormatNumberText(double value, double reference, int divisor, int decimals, unsigned flags = 0);

/// As FormatNumberText, except with 0 decimals: a value smaller than the divisor counts as empty, and
/// any other is rounded.
QString FormatIntNumberText(std::int64_t value, std::int64_t reference, int divisor, int decimals, unsigned flags = 0);

/// FormatNumberText for volumes and other unsigned counts.
QString FormatUIntNumberText(std::uint32_t value, double reference, int divisor, int decimals, unsigned flags = 0);

/// The placeholder " －" shown for a missing value.
QString GetEmptyValueText();

/// "日" for 1, "一" to "六" for 2 to 7, else empty.
QString GetWeekdayName(int day);

/// The marker that tells the broker-queue tables which of three colours a row takes.
QChar GetRowMarkChar(int index);

/// The local time of a packed number: years since 1990 followed by MMDDhhmm (more than eight digits),
/// YYYYMMDD, or MMDDhhmm of this year. A day past the month's end runs into the next month; any
/// other field out of range gives an invalid time.
QDateTime DateNumberToTime(std::int64_t number);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
