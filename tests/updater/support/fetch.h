#pragma once

#include "updater/download/download_manager.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

namespace kav {

struct FetchOptions {
    int threadCount = 3;
    DownloadOptions download = {};
    /// Bytes so far and the size, on every part's progress.
    std::function<void(qint64 done, qint64 size)> progress = {};
    std::stop_token stop = {};
    int force = 0;
};

/// Downloads the address to the path through a manager, as the update window does, and waits for the end.
inline DownloadStatus Fetch(Connector& connector, const QString& address, const QString& path,
                            FetchOptions options = {})
{
    struct Listener {
        static void OnEvent(const DownloadEvent& event, void* context)
        {
            auto& listener = *static_cast<Listener*>(context);
            if (event.kind == DownloadEventKind::PartProgress && listener.progress) {
                {
                    // Each worker tells its own progress: one at a time, as the update window takes them.
                    const std::scoped_lock lock(listener.progressMutex);
                    listener.progress(event.manager->GetDownloadedSize(), event.manager->GetFileSize());
                }
                // A stop that the progress asked for holds the worker here until the manager has it too, so that
                // no further byte can arrive and finish the file before the stop reaches the download.
                if (listener.stop.stop_requested()) {
                    std::mutex held;
                    std::unique_lock lock(held);
                    std::condition_variable_any().wait(lock, event.manager->GetStopToken(), [] { return false; });
                }
            }
            if (event.kind == DownloadEventKind::Finished) {
                const std::scoped_lock lock(listener.mutex);
                listener.status = DownloadStatus(event.value);
                listener.finished.notify_all();
            }
        }
        std::function<void(qint64, qint64)> progress;
        std::stop_token stop;
        std::mutex progressMutex = {};
        std::mutex mutex = {};
        std::condition_variable_any finished = {};
        std::optional<DownloadStatus> status = {};
    } listener{options.progress, options.stop};

    CDownloadManager manager(connector, options.download);
    CDownloadManager::RegisterListener(&Listener::OnEvent, &listener);
    manager.SetThreadCount(options.threadCount);
    const qsizetype cut = path.lastIndexOf('/') + 1;
    if (manager.StartDownload(address, path.left(cut), path.mid(cut), {}, {}, options.force)) {
        std::unique_lock lock(listener.mutex);
        listener.finished.wait(lock, options.stop, [&] { return listener.status.has_value(); });
    }
    manager.Stop();
    CDownloadManager::RegisterListener(nullptr, nullptr);
    return listener.status.value_or(DownloadStatus::Failed);
}

} // namespace kav
