#include "platform/file_times.h"

#include <algorithm>

namespace kav {

bool HasSettled(qint64 modifiedNs, qint64 changedNs, qint64 nowNs)
{
    constexpr qint64 kNsPerMs = 1'000'000;
    constexpr qint64 kFineNs = 250 * kNsPerMs;
    constexpr qint64 kCoarseNs = 2'000 * kNsPerMs;
    // The time of change is the system's own: a program can set a file's time of modification, and then its time of
    // change becomes the clock's.
    const bool fine = changedNs % kNsPerMs != 0;
    return std::max(modifiedNs, changedNs) + (fine ? kFineNs : kCoarseNs) <= nowNs;
}

} // namespace kav
