#pragma once

#include "formula/export.h"

#include "formula/calc/calc_request.h"

#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The state of a calculation slot. The numbers are those that callers have always seen.
enum class CalcState : int {
    Idle = 0,
    Starting = 1,
    Running = -2,
    StopRequested = 2,
    Failed = -1,
};

/// One worker thread at a time, started from idle and stopped through its stop token. The owner joins it.
class CalcSlot {
public:
    using Body = std::function<void(CalcSlot&)>;

    CalcSlot() = default;
    ~CalcSlot() { Join(); }
    Q_DISABLE_COPY_MOVE(CalcSlot)

    CalcState State() const { return CalcState(m_state.load()); }
    /// What a worker asks before every step.
    bool IsRunning() const { return State() == CalcState::Running; }

    /// From idle only. True once the body runs; false when the slot is busy or the thread cannot be made, and the
    /// slot is idle again then.
    bool Start(Body body);
    /// A running calculation is asked to stop; it finishes its step, reports and goes idle.
    void RequestStop();
    /// True when the slot is idle within the time.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    /// Asks a running worker to stop and waits for its thread.
    void Join();

    /// Sleeps on the worker; false when a stop cut it short.
    bool Sleep(std::chrono::milliseconds duration);

private:
    void Finish();

    std::atomic<int> m_state{int(CalcState::Idle)};
    std::jthread m_thread;
    std::mutex m_mutex;
    std::condition_variable_any m_idle;
};

/// The window that a calculation reports to. Made on the main thread and not changed afterwards; a worker asks whether
/// the window still lives (the guard's count is atomic), and its reports are queued calls that are dropped once the
/// window is gone.
class CalcReportTarget {
public:
    /// Counts the runs started for one window, on the main thread.
    using RunCounter = std::shared_ptr<std::atomic<int>>;

    CalcReportTarget() = default;
    explicit CalcReportTarget(QObject* window) : m_set(window != nullptr), m_window(window) {}
    /// Reports of this run that are still queued when a later run for the same window starts are dropped, so that
    /// they never mix with that run's.
    CalcReportTarget(QObject* window, RunCounter runs)
        : m_set(window != nullptr), m_window(window), m_runs(std::move(runs)), m_run(m_runs ? ++*m_runs : 0)
    {}

    bool IsSet() const { return m_set; }
    bool IsAlive() const { return m_set && !m_window.isNull(); }

    /// Runs the call on the main thread with the window's `CalcReport`, if it still has one by then.
    void Post(std::function<void(CalcReport&)> call) const;
    /// Hands the progress of a stock to the window's `OnCalcProgress` on the main thread, in order with the other
    /// reports. The window is woken for the first; while more come, it takes those that have come every few
    /// hundredths of a second, so that a run whose stocks come faster than that does not wake it for each.
    void PostProgress(CalcProgress progress) const;

private:
    struct PendingProgress {
        std::mutex mutex;
        std::vector<CalcProgress> items;
        bool coming = false; ///< a call that takes them is posted, or a timer set for one
    };
    static void TakeProgress(const std::shared_ptr<PendingProgress>& pending, const QPointer<QObject>& window,
                             const RunCounter& runs, int run);

    bool m_set = false;
    QPointer<QObject> m_window;
    RunCounter m_runs;
    int m_run = 0;
    std::shared_ptr<PendingProgress> m_pending = std::make_shared<PendingProgress>();
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
