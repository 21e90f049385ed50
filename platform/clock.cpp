/*
 * Keeps one replaceable time source for the process: each ScopedClock swaps its function in and
 * puts back the one it displaced, so nested clocks must end in reverse order.
 */
#include "platform/clock.h"

#include <mutex>

namespace kav {
namespace {

std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

} // namespace

QDateTime Now()
{
    // The lock is held while the replacement runs, so that function must not call Now() itself.
    const std::scoped_lock lock(g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

ScopedClock::ScopedClock(std::function<QDateTime()> now)
{
    const std::scoped_lock lock(g_clockMutex);
    m_previous = std::exchange(g_clock, std::move(now));
}

ScopedClock::ScopedClock(const QDateTime& fixedTime) : ScopedClock([fixedTime] { return fixedTime; }) {}

ScopedClock::~ScopedClock()
{
    const std::scoped_lock lock(g_clockMutex);
    g_clock = std::move(m_previous);
}

} // namespace kav
