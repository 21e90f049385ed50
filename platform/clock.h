#pragma once

#include "platform/export.h"

#include <QDateTime>

#include <functional>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The local date and time. Whatever depends on the time of day asks here, so that tests can choose it.
QDateTime Now();

/// Replaces the clock, on every thread, while it lives.
class ScopedClock {
public:
    explicit ScopedClock(std::function<QDateTime()> now);
    explicit ScopedClock(const QDateTime& fixedTime);
    ~ScopedClock();
    Q_DISABLE_COPY_MOVE(ScopedClock)

private:
    std::function<QDateTime()> m_previous;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
