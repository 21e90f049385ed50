/*
 * Runs a calculation on a worker thread and carries its reports back to the window on the main
 * thread. Start moves the state from Idle through Starting to Running, and Finish brings it back
 * to Idle when the body ends. A stop is only a state change that the body sees between its steps
 * or on waking from Sleep. Progress gathers in a list shared by the copies of a target, which one
 * queued call or timer at a time empties.
 */
#include "formula/calc/calc_slot.h"

#include "foundation/system/run_log.h"
#include "platform/worker.h"

#include <QTimer>

#include <system_error>
#include <utility>

namespace kav {

bool CalcSlot::Start(Body body)
{
    int idle = int(CalcState::Idle);
    // The exchange lets one caller through: a second Start finds a state other than Idle and
    // leaves the running thread alone.
    if (!m_state.compare_exchange_strong(idle, int(CalcState::Starting)))
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last worker has set the state and is on its way out
    try {
        m_thread = std::jthread([this, body = std::move(body)](std::stop_token) {
            m_state = int(CalcState::Running);
            m_state.notify_all();
            // The families report their own failures; what escapes them still leaves the slot idle, and is logged.
            try {
                body(*this);
            } catch (...) {
                LogError(log_module::kFormula, ".\\FormulaCalc", "计算线程异常结束：" + DescribeCurrentException());
            }
            Finish();
        });
    } catch (const std::system_error&) {
        Finish();
        return false;
    }
    // Blocks until the worker has left Starting, so a RequestStop that follows finds Running and
    // takes effect. A body that has already ended leaves Idle, which counts as started too.
    m_state.wait(int(CalcState::Starting));
    return State() != CalcState::Failed;
}

void CalcSlot::Finish()
{
    // The state changes under the mutex, so a waiter cannot test it, miss the change and then
    // sleep through the notification.
    const std::scoped_lock lock(m_mutex);
    m_state = int(CalcState::Idle);
    m_state.notify_all();
    m_idle.notify_all();
}

void CalcSlot::RequestStop()
{
    int running = int(CalcState::Running);
    if (m_state.compare_exchange_strong(running, int(CalcState::StopRequested))) {
        const std::scoped_lock lock(m_mutex);
        m_thread.request_stop();
        m_idle.notify_all();
    }
}

// Idle means that the body is done; the thread itself may still be on its way out until Join or
// the next Start joins it.
bool CalcSlot::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return State() == CalcState::Idle; });
}

void CalcSlot::Join()
{
    RequestStop();
    if (m_thread.joinable())
        m_thread.join();
}

bool CalcSlot::Sleep(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    m_idle.wait_for(lock, duration, [this] { return !IsRunning(); });
    return IsRunning();
}

void CalcReportTarget::Post(std::function<void(CalcReport&)> call) const
{
    if (!m_set)
        return;
    // Progress that the window has not taken yet goes to it first, so that every report keeps its order.
    std::vector<CalcProgress> before;
    {
        const std::lock_guard lock(m_pending->mutex);
        before.swap(m_pending->items);
    }
    PostToMainThread(
        m_window, [window = m_window, runs = m_runs, run = m_run, before = std::move(before), call = std::move(call)] {
            // A report queued by run 2 is dropped once run 3 has raised the counter; without a
            // counter only the window's life matters.
            if (runs && *runs != run)
                return;
            if (auto* report = dynamic_cast<CalcReport*>(window.data())) {
                for (const CalcProgress& progress : before)
                    report->OnCalcProgress(progress);
                call(*report);
            }
        });
}

void CalcReportTarget::PostProgress(CalcProgress progress) const
{
    if (!m_set)
        return;
    {
        const std::lock_guard lock(m_pending->mutex);
        m_pending->items.push_back(std::move(progress));
        // True already means that a take is on its way and will find this item, so nothing more is
        // posted.
        if (std::exchange(m_pending->coming, true))
            return;
    }
    PostToMainThread(m_window, [pending = m_pending, window = m_window, runs = m_runs, run = m_run] {
        TakeProgress(pending, window, runs, run);
    });
}

void CalcReportTarget::TakeProgress(const std::shared_ptr<PendingProgress>& pending, const QPointer<QObject>& window,
                                    const RunCounter& runs, int run)
{
    // While a run reports, the window takes what has come every so often rather than being woken for each stock.
    constexpr int kTakeEveryMs = 20;
    std::vector<CalcProgress> items;
    {
        const std::lock_guard lock(pending->mutex);
        items.swap(pending->items);
        // Stays true while items keep coming; a take that finds none clears it, and the next
        // PostProgress wakes the window anew.
        pending->coming = !items.empty();
    }
    if (items.empty() || !window || (runs && *runs != run))
        return;
    QTimer::singleShot(kTakeEveryMs, window.data(), [=] { TakeProgress(pending, window, runs, run); });
    if (auto* report = dynamic_cast<CalcReport*>(window.data())) {
        for (const CalcProgress& item : items)
            report->OnCalcProgress(item);
    }
}

} // namespace kav
