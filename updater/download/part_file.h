#pragma once

#include "updater/export.h"

#include "updater/download/down_object.h"

#include <QFile>

#include <mutex>
#include <vector>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

struct DownloadTask {
    qint64 start = 0;
    qint64 length = 0; ///< or kUnknownSize
    qint64 done = 0;

    qint64 Remaining() const { return length - done; }
    bool operator==(const DownloadTask&) const = default;
};

/// A new file of that length, zero-filled, in place of any old one.
bool CreateSizedFile(const QString& path, qint64 length);

/// Contiguous parts; the first takes what does not divide evenly.
std::vector<DownloadTask> SplitIntoTasks(qint64 size, int count);

/// The temporary file that the workers of a download fill, and the table of their tasks. Where the download can be
/// resumed the table is kept behind the data: start, length and bytes done of each task, then their count, all as
/// 32-bit numbers. Safe on any thread.
class PartFile {
public:
    /// Goes on with the tasks that a file of that name holds, if they fit, or else starts afresh.
    bool Open(const QString& path, const RemoteFileInfo& info, int threadCount);

    int TaskCount() const;
    /// The tasks came from the table of an earlier download, and one of them has bytes to fetch.
    bool HasResumeInfo() const;
    /// Writes the tasks to the download log.
    void LogTasks() const;
    DownloadTask Task(int index) const;
    /// Writes as much as the task still lacks. False when it needs no more, or the write failed.
    bool WriteBlock(int index, QByteArrayView block);
    /// For a server that can only send the file from its start.
    void Restart(int index);
    /// Gives a worker that has finished the second half of the largest rest, or all of the rest of a worker that has
    /// stopped. The index of the worker that was helped; none when that is not worth it.
    std::optional<int> Rebalance(int idle);
    /// The worker has given up, so that another may take all of its rest.
    void Abandon(int index);
    /// The end of a file of unknown size was reached.
    void EndOpenTask(int index);

    qint64 DownloadedSize() const;
    bool HasFailed() const;
    /// Cuts the table off and closes the file. False while bytes are missing, or when the cut failed.
    bool Complete();

private:
    bool ReadResumeTrailer();
    void WriteResumeTrailer();

    mutable std::mutex m_mutex;
    QFile m_file;
    qint64 m_size = kUnknownSize;
    bool m_resumable = false;
    bool m_failed = false;
    bool m_resumed = false;
    std::vector<DownloadTask> m_tasks;
    std::vector<bool> m_abandoned;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
