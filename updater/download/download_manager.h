#pragma once

#include "updater/export.h"

#include "updater/download/down_object.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class PartFile;

enum class DownloadStatus { Done = 0, Failed = 1, Cancelled = 2, AlreadyCurrent = 3 };

struct DownloadOptions {
    /// Of the probe and of each part.
    int attempts = 100;
    std::chrono::milliseconds retryPause = std::chrono::seconds(5);
    /// How long `DownloadFile` waits for the file; none waits until it is over.
    std::optional<std::chrono::milliseconds> fileWait = std::chrono::seconds(10);
};

/// The path that a download of the address into the folder takes, the folder made: the file name asked for, with the
/// address's extension where it has none, or else the name in the address; unusable characters become "_".
QString BuildTargetPath(const QUrl& url, const QString& folder, const QString& fileName);

/// Downloads a file in parts, each on a thread of its own, and goes on where an earlier download of it stopped.
/// Progress and the end are told to the process-wide listener as `DownloadEvent`s.
class CDownloadManager {
public:
    explicit CDownloadManager(Connector& connector, DownloadOptions options = {});
    /// Stops the download.
    ~CDownloadManager();

    CDownloadManager(const CDownloadManager&) = delete;
    CDownloadManager& operator=(const CDownloadManager&) = delete;

    /// 1 to 16; 4 unless set.
    bool SetThreadCount(int count);
    /// Starts the download into the folder and returns at once; the Finished event tells its end. Without a file
    /// name the file is named as in the address. With force set, an earlier file or part of it is thrown away.
    bool StartDownload(const QString& address, const QString& folder, const QString& fileName = {},
                       const QString& userName = {}, const QString& password = {}, int force = 0);
    /// A silent download to the path, waited for a while (10 seconds unless set). True when it was started: the
    /// caller looks for the file itself.
    bool DownloadFile(const QString& address, const QString& localPath);
    /// Stops every thread; the partly downloaded file stays for a later resume.
    void Stop();
    /// Set by `Stop` before it waits for the threads: whoever watches the progress can tell from it whether a stop
    /// has been asked for.
    std::stop_token GetStopToken() const { return m_stop.get_token(); }

    qint64 GetFileSize() const;
    /// kUnknownSize while the size is not known.
    qint64 GetDownloadedSize() const;
    qint64 GetElapsedMs() const;

    /// Sets the listener of every manager; a null one clears it.
    static void RegisterListener(DownloadListener listener, void* context);

private:
    enum class Prepared { Failed = 0, Started = 1, Current = 2 };

    bool SetUp(const QString& address, const QString& userName, const QString& password);
    bool StartManagerThread();
    void Run(std::stop_token stop);
    Prepared Prepare(std::stop_token stop);
    bool AssignTasks(std::stop_token stop);
    bool CreateWorkers();
    bool StartTask(int index, std::stop_token stop);
    DownloadStatus WaitWorkers(std::stop_token stop);
    void RunWorker(int index, std::stop_token stop);
    bool DownloadWithRetries(CDownObjectBase& source, int index, std::stop_token stop);
    /// A worker's next bytes; false when its part needs no more.
    bool OnTaskProgress(int index, QByteArrayView block);
    bool Rebalance(int idle);
    void Finish(DownloadStatus status);
    void Raise(DownloadEventKind kind, qint64 value, int index = -1);
    QString TemporaryPath() const;

    Connector& m_connector;
    DownloadOptions m_options;
    int m_threadCount = 4;
    bool m_silent = false;
    bool m_force = false;
    QString m_folder;
    QString m_fileName;
    QString m_targetPath;
    QUrl m_url;
    std::unique_ptr<CDownObjectBase> m_probe;
    std::atomic<qint64> m_fileSize = kUnknownSize;
    RemoteFileInfo m_info;
    std::vector<std::unique_ptr<CDownObjectBase>> m_objects;
    std::vector<std::jthread> m_workers;
    /// Of each worker; each writes its own.
    std::vector<char> m_succeeded;
    mutable std::mutex m_mutex;
    std::shared_ptr<PartFile> m_file;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
    std::atomic<qint64> m_startTick;
    std::stop_source m_stop;
    std::jthread m_thread;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
