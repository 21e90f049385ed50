#include "platform/worker.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

namespace kav {

void Worker::Post(Job job)
{
    const std::scoped_lock lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    m_changed.notify_all();
}

bool Worker::IsIdle() const
{
    const std::scoped_lock lock(m_mutex);
    return !m_busy && m_jobs.empty();
}

void Worker::Cancel()
{
    std::unique_lock lock(m_mutex);
    const std::deque<Job> dropped = std::exchange(m_jobs, {});
    std::stop_source running = std::exchange(m_jobStop, {});
    lock.unlock();
    running.request_stop();
    m_changed.notify_all();
}

void Worker::Stop()
{
    m_thread.request_stop();
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
    const std::scoped_lock lock(m_mutex);
    m_jobs.clear(); // what the last job posted on its way out
}

void Worker::WaitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy && m_jobs.empty(); });
}

bool Worker::WaitUntilIdleFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return !m_busy && m_jobs.empty(); });
}

void Worker::Run(std::stop_token threadStop)
{
    pthread_setname_np(pthread_self(), QByteArray(m_name).left(15).constData());
    std::unique_lock lock(m_mutex);
    while (m_changed.wait(lock, threadStop, [this] { return !m_jobs.empty(); }) && !threadStop.stop_requested()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        const std::stop_token jobStop = m_jobStop.get_token();
        m_busy = true;
        lock.unlock();
        try {
            job(jobStop);
        } catch (const std::exception& error) {
            qWarning("A job of the worker \"%s\" failed: %s", m_name, error.what());
        }
        job = nullptr;
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

bool SleepFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

bool IsMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void PostToMainThread(std::function<void()> call)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

void PostToMainThread(QPointer<QObject> receiver, std::function<void()> call)
{
    PostToMainThread([receiver = std::move(receiver), call = std::move(call)] {
        if (receiver)
            call();
    });
}

bool CallOnMainThread(const std::function<void()>& call, std::stop_token stop)
{
    if (IsMainThread()) {
        call();
        return true;
    }
    if (!QCoreApplication::instance())
        return false;

    enum class Stage { Waiting, Running, Done, Abandoned };
    struct Rendezvous {
        std::mutex mutex;
        std::condition_variable_any changed;
        Stage stage = Stage::Waiting;
    };
    const auto shared = std::make_shared<Rendezvous>();
    PostToMainThread([shared, &call] {
        std::unique_lock lock(shared->mutex);
        if (shared->stage == Stage::Abandoned)
            return;
        shared->stage = Stage::Running;
        lock.unlock();
        call();
        lock.lock();
        shared->stage = Stage::Done;
        shared->changed.notify_all();
    });

    std::unique_lock lock(shared->mutex);
    const auto done = [&] { return shared->stage == Stage::Done; };
    shared->changed.wait(lock, stop, done);
    if (shared->stage == Stage::Waiting) {
        shared->stage = Stage::Abandoned;
        return false;
    }
    shared->changed.wait(lock, done); // a running call uses the caller's stack
    return true;
}

} // namespace kav
