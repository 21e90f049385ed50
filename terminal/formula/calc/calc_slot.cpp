#include "formula/calc/calc_slot.h"

#include "platform/worker.h"

#include <system_error>

namespace kav {

bool CalcSlot::Start(Body body)
{
    int idle = int(CalcState::Idle);
    if (!m_state.compare_exchange_strong(idle, int(CalcState::Starting)))
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last worker has set the state and is on its way out
    try {
        m_thread = std::jthread([this, body = std::move(body)](std::stop_token) {
            m_state = int(CalcState::Running);
            m_state.notify_all();
            try {
                body(*this);
            } catch (...) {
            }
            Finish();
        });
    } catch (const std::system_error&) {
        Finish();
        return false;
    }
    m_state.wait(int(CalcState::Starting));
    return State() != CalcState::Failed;
}

void CalcSlot::Finish()
{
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
    PostToMainThread(m_window, [window = m_window, runs = m_runs, run = m_run, call = std::move(call)] {
        if (runs && *runs != run)
            return;
        if (auto* report = dynamic_cast<CalcReport*>(window.data()))
            call(*report);
    });
}

} // namespace kav
