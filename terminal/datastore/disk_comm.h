#pragma once

#include "datastore/export.h"

#include "comm/sender.h"
#include "datastore/answers/local_answers.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// The holder of the store's background writer: a queue of buffers waiting to be written and the writer's state,
/// each under a lock of its own. No writer is attached yet, so the state stays at not running and the queue empty;
/// a writer sets the state to running when it starts, takes buffers from the front of the queue, watches for a stop
/// request and sets the state back to not running when it ends. One for the program: `GetWriteDataManager`.
class CWriteDataManager {
public:
    enum State : qint32 { kNotRunning = 0, kRunning = 1, kStopRequested = -1 };

    /// How long the locks and the waits of a stop take, and how often a stop tries.
    struct StopLimits {
        std::chrono::milliseconds lockWait{1000};
        std::chrono::milliseconds pause{500};
        int attempts = 102;
    };

    CWriteDataManager();
    explicit CWriteDataManager(StopLimits limits);
    /// Stops the writer, then drops what waits in the queue.
    ~CWriteDataManager();
    Q_DISABLE_COPY_MOVE(CWriteDataManager)

    /// Asks a running writer to stop and waits for it to end; a writer that does not answer in time is logged and left.
    /// 0 when the state lock cannot be had at all, else 1.
    int Stop();
    /// Deletes the waiting buffers, oldest first; gives up when the queue lock cannot be had.
    void DrainQueue();

    // For the writer.
    /// False when the lock cannot be had.
    bool SetState(State state);
    std::optional<State> GetState();
    bool Enqueue(std::unique_ptr<QByteArray> buffer);
    /// The oldest waiting buffer; null when there is none or the lock cannot be had.
    std::unique_ptr<QByteArray> TakeOldest();

private:
    StopLimits m_limits;
    std::timed_mutex m_queueLock;
    std::timed_mutex m_stateLock;
    State m_state = kNotRunning;
    std::deque<std::unique_ptr<QByteArray>> m_queue;
};

/// The program's one writer manager, made when first asked for and destroyed at exit.
CWriteDataManager& GetWriteDataManager();

/// The local data store as the sending layer sees it: an offline server that also keeps what real servers answer.
/// Main thread only.
class CQXDiskComm : public QObject {
    Q_OBJECT

public:
    ~CQXDiskComm() override;

    /// Makes the data folders and opens the intraday files.
    void Connect();
    bool IsConnect() const { return m_connected; }
    void Disconnect();

    /// Every answer has been delivered through `Answered` when this returns. A request that the files cannot answer is
    /// no failure.
    bool SendData(QByteArrayView request, LocalReadMode mode = LocalReadMode::Everything);
    /// By the record's kind: keeps a received answer whose mode repeats its length, or answers a request. Keeping and
    /// doing nothing give false with "一般性错误", as does a request that nothing answered.
    bool SendData(const DiskRequest& request);
    /// Why the last `SendData` failed.
    const QString& GetLastError() const { return m_lastError; }

signals:
    void Answered(const QByteArray& answer);
    /// A received system block list has been converted into block files.
    void SystemBlocksChanged();
    /// "clientversion.ini" has arrived.
    void ClientVersionReceived();

private:
    /// Follows up a stored whole file: converts the system blocks once both halves have come (blocking until that is
    /// done), and announces a new version list. 0 for any other file.
    int AfterInfoFileStored(const QString& path);

    bool m_connected = false;
    bool m_hasBlockDefinitions = false;
    bool m_hasBlockData = false;
    QString m_lastError;
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
