#pragma once

#include "updater/export.h"

#include "updater/download/down_object.h"

#include <chrono>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class PartFile;

enum class DownloadStatus { Done = 0, Failed = 1, Cancelled = 2, AlreadyCurrent = 3 };

struct DownloadOptions {
    int threadCount = 1; ///< 1 to 16
    int attempts = 100;
    std::chrono::milliseconds retryPause = std::chrono::seconds(5);
    /// Bytes so far, and the size or kUnknownSize. Called on the download threads, for every block.
    std::function<void(qint64 done, qint64 size)> progress = {};
};

/// Downloads a file in parts, each on a thread of its own, and goes on where an earlier download of it stopped.
class CDownloadManager {
public:
    CDownloadManager(Connector& connector, DownloadOptions options);

    /// Blocks until it is over. The target appears whole or not at all.
    DownloadStatus DownloadFile(const QString& address, const QString& targetPath, std::stop_token stop);

private:
    std::optional<RemoteFileInfo> Probe(CDownObjectBase& source, std::stop_token stop) const;
    bool RunTask(CDownObjectBase& source, PartFile& file, int index, qint64 size, std::stop_token stop) const;

    Connector& m_connector;
    DownloadOptions m_options;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
