#pragma once

#include <QTest>

#include <chrono>

namespace kav {

/// Runs the event loop until the condition holds. The time-out is generous because it only matters on failure.
template <typename Condition>
[[nodiscard]] bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    return QTest::qWaitFor([&] { return bool(condition()); }, int(timeout.count()));
}

/// Delivers what is queued now, deferred deletions included.
inline void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kav
