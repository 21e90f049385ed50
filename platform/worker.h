#pragma once

#include "platform/export.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// An owned thread that runs jobs in the order they were posted. It starts with the first job, and again with the
/// first job after a stop. Only its owner stops it.
class Worker {
public:
    using Job = std::function<void(std::stop_token)>;

    /// The name shows in a debugger; the system keeps 15 characters.
    explicit Worker(const char* name) : m_name(name) {}
    ~Worker() { Stop(); }
    Q_DISABLE_COPY_MOVE(Worker)

    void Post(Job job);
    /// No job is running or waiting.
    bool IsIdle() const;

    /// Drops the waiting jobs and asks the running one to end, without waiting for it.
    void Cancel();
    /// `Cancel`, then joins the thread.
    void Stop();
    /// Blocks until every job has run. Not for jobs that wait for the calling thread.
    void WaitUntilIdle();
    /// The same for at most that long; false when a job is still running or waiting then.
    bool WaitUntilIdleFor(std::chrono::milliseconds timeout);

private:
    void Run(std::stop_token threadStop);

    const char* m_name;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<Job> m_jobs;
    std::stop_source m_jobStop;
    bool m_busy = false;
    std::jthread m_thread;
};

/// Sleeps on a worker. False if a stop cut it short.
bool SleepFor(std::chrono::milliseconds duration, std::stop_token stop);

bool IsMainThread();

/// Queues a call for the main thread; from any thread.
void PostToMainThread(std::function<void()> call);
/// The same, but dropped if the receiver is gone by then. Make the pointer on the main thread and copy it into the job.
void PostToMainThread(QPointer<QObject> receiver, std::function<void()> call);

/// Runs the call on the main thread and waits for it. A stop ends the wait unless the call has begun, so an owner can
/// always join its worker; the call is then never made, and the result is false.
bool CallOnMainThread(const std::function<void()>& call, std::stop_token stop);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
