#pragma once

#include "datastore/answers/local_answers.h"
#include "platform/worker.h"

#include <QObject>

namespace kav {

/// The store's background writer. Its thread runs only once it has been given work.
class CWriteDataManager {
public:
    void Post(Worker::Job job) { m_worker.Post(std::move(job)); }
    /// Drops the work that waits and ends the running one.
    void Stop() { m_worker.Stop(); }

private:
    Worker m_worker{"store-writer"};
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
    void StoreAnswer(QByteArrayView answer);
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
