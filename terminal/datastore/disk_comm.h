#pragma once

#include "datastore/export.h"

#include "comm/sender.h"
#include "datastore/answers/local_answers.h"
#include "platform/worker.h"

#include <QObject>

#include <chrono>
#include <memory>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// The store's background writer. Its thread runs only once it has been given work.
class CWriteDataManager {
public:
    /// How long a stop waits for the running job: that many rounds of that length.
    struct StopLimits {
        std::chrono::milliseconds round{500};
        int rounds = 102;
    };

    CWriteDataManager();
    explicit CWriteDataManager(StopLimits limits);
    ~CWriteDataManager() { Stop(); }
    Q_DISABLE_COPY_MOVE(CWriteDataManager)

    void Post(Worker::Job job) { m_worker->Post(std::move(job)); }
    /// Drops the work that waits and ends the running one. A job that ignores the stop beyond the limits is logged and
    /// left to end by itself, so that it cannot hold up the exit; later work goes to a new thread. False then.
    bool Stop();

private:
    StopLimits m_limits;
    std::unique_ptr<Worker> m_worker = std::make_unique<Worker>("store-writer");
};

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
    void AfterInfoFileStored(const QString& path);

    bool m_connected = false;
    bool m_hasBlockDefinitions = false;
    bool m_hasBlockData = false;
    QString m_lastError;
    CWriteDataManager m_writer;
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
