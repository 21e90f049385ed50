#include "updater/download/download_manager.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/worker.h"
#include "updater/download/part_file.h"
#include "updater/download_log.h"

#include <QFileInfo>

#include <thread>

namespace kav {

namespace {

constexpr int kMostThreads = 16;
constexpr int kTimeToleranceSeconds = 2;

bool IsCurrent(const QFileInfo& target, const RemoteFileInfo& remote)
{
    return target.isFile() && target.size() == remote.size && remote.lastModified.isValid() &&
           std::abs(target.lastModified().secsTo(remote.lastModified)) <= kTimeToleranceSeconds;
}

} // namespace

CDownloadManager::CDownloadManager(Connector& connector, DownloadOptions options)
    : m_connector(connector), m_options(std::move(options))
{
    m_options.threadCount = std::clamp(m_options.threadCount, 1, kMostThreads);
}

DownloadStatus CDownloadManager::DownloadFile(const QString& address, const QString& targetPath, std::stop_token stop)
{
    const auto failure = [&] { return stop.stop_requested() ? DownloadStatus::Cancelled : DownloadStatus::Failed; };
    const QUrl url = SplitUrl(address);
    const std::unique_ptr<CDownObjectBase> probe = CreateDownObject(url, m_connector, stop);
    if (!probe) {
        WriteDownloadLog("Create download object failed");
        return DownloadStatus::Failed;
    }
    const std::optional<RemoteFileInfo> info = Probe(*probe, stop);
    if (!info || info->missing)
        return failure();
    WriteDownloadLog(QString("要下载的文件大小是： %1 字节\r\n").arg(info->size));
    if (!info->servesRanges)
        WriteDownloadLog(QString("Site [%1] not support resume download").arg(url.host()));

    const QFileInfo target(ResolvePath(targetPath));
    if (IsCurrent(target, *info))
        return DownloadStatus::AlreadyCurrent;
    const QString temporary = target.filePath() + ".~kesh~";
    PartFile file;
    if (!MakeFolder(target.path()) || !file.Open(temporary, *info, m_options.threadCount))
        return DownloadStatus::Failed;

    std::vector<std::jthread> workers;
    for (int index = 0; index < file.TaskCount(); ++index) {
        workers.emplace_back([&, index] {
            const std::unique_ptr<CDownObjectBase> source = CreateDownObject(url, m_connector, stop, index);
            while (RunTask(*source, file, index, info->size, stop) && file.Rebalance(index)) {
            }
            file.Abandon(index);
        });
    }
    workers.clear();
    if (!file.Complete(info->lastModified))
        return failure();
    if (const Status renamed = ReplaceFile(temporary, target.filePath()); !renamed) {
        WriteDownloadLog(QString("Rename [%1] failed. %2").arg(temporary, renamed.Reason()));
        return DownloadStatus::Failed;
    }
    return DownloadStatus::Done;
}

std::optional<RemoteFileInfo> CDownloadManager::Probe(CDownObjectBase& source, std::stop_token stop) const
{
    for (int attempt = 1;; ++attempt) {
        std::optional<RemoteFileInfo> info = source.QueryFileInfo();
        if (info || attempt >= m_options.attempts || !SleepFor(m_options.retryPause, stop))
            return info;
    }
}

bool CDownloadManager::RunTask(CDownObjectBase& source, PartFile& file, int index, qint64 size,
                               std::stop_token stop) const
{
    const DataSink sink = [&](QByteArrayView block) {
        const bool wantsMore = file.Append(index, block);
        if (m_options.progress)
            m_options.progress(file.DownloadedSize(), size);
        return wantsMore;
    };
    for (int attempt = 1; file.Task(index).Remaining() != 0; ++attempt) {
        if (file.HasFailed() || attempt > m_options.attempts || (attempt > 1 && !SleepFor(m_options.retryPause, stop)))
            return false;
        file.Restart(index);
        const DownloadTask task = file.Task(index);
        const qint64 length = task.length == kUnknownSize ? kUnknownSize : task.Remaining();
        if (source.Download(task.start + task.done, length, sink))
            file.EndOpenTask(index);
    }
    return true;
}

} // namespace kav
