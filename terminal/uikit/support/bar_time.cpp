#include "uikit/support/bar_time.h"

#include <QDateTime>

namespace kav {

std::uint32_t PackMonthDayTime(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString("MMddHHmmss").toUInt() : 0;
}

} // namespace kav
