#pragma once

#include "platform/export.h"

#include <QtGlobal>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Whether a file or folder with these times of modification and change, looked at by `nowNs` (the system's clock,
/// in nanoseconds since the epoch), has stood unchanged long enough that any change made after that look moves its
/// times. File times move in ticks, and a change within the tick of the last one would leave them as they were. A
/// file system that keeps its times to the nanosecond takes them from the system's clock, whose tick is a few
/// milliseconds, and gives the time of change digits below the millisecond: a quarter of a second is then far more
/// than a tick. A file system whose times come in coarser steps (two seconds, or hundredths of a second) leaves those
/// digits zero, and is given two seconds.
bool HasSettled(qint64 modifiedNs, qint64 changedNs, qint64 nowNs);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
