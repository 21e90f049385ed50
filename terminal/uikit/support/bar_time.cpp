/*
 * Formats a local time as month-to-second digits and reads them back as a number; the largest,
 * 1231235959, fits 32 bits.
 */
#include "uikit/support/bar_time.h"

#include <QDateTime>

namespace kav {

std::uint32_t PackMonthDayTime(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString("MMddHHmmss").toUInt() : 0;
}

std::uint32_t PackMonthDayTime(const std::int64_t* time)
{
    return time ? PackMonthDayTime(QDateTime::fromSecsSinceEpoch(*time)) : 0;
}

} // namespace kav
