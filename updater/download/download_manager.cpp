#include "updater/download/download_manager.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/worker.h"
#include "updater/download/part_file.h"
#include "updater/download_log.h"
#include "updater/text_helpers.h"

#include <QFileInfo>

#include <system_error>

namespace kav {

namespace {

constexpr int kMostThreads = 16;
constexpr int kTimeToleranceSeconds = 2;

qint64 NowTick()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsCurrent(const QFileInfo& target, const RemoteFileInfo& remote)
{
    return target.isFile() && target.size() == remote.size && remote.lastModified.isValid() &&
           std::abs(target.lastModified().secsTo(remote.lastModified)) <= kTimeToleranceSeconds;
}

/// The name and the extension of a file name; the dot belongs to neither.
std::pair<QString, QString> SplitExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? std::pair(fileName, QString()) : std::pair(fileName.left(dot), fileName.mid(dot + 1));
}

} // namespace

CDownloadManager::CDownloadManager(Connector& connector, DownloadOptions options)
    : m_connector(connector), m_options(std::move(options)), m_startTick(NowTick())
{}

CDownloadManager::~CDownloadManager()
{
    Stop();
}

bool CDownloadManager::SetThreadCount(int count)
{
    if (count < 1 || count > kMostThreads) {
        LogMessage(LogLevel::Warning,
                   QString::asprintf("Thread count %d is invalid. Rang [%d-%d]", count, 1, kMostThreads));
        return false;
    }
    m_threadCount = count;
    return true;
}

void CDownloadManager::RegisterListener(DownloadListener listener, void* context)
{
    SetDownloadListener(listener, context);
}

bool CDownloadManager::StartDownload(const QString& address, const QString& folder, const QString& fileName,
                                     const QString& userName, const QString& password, int force)
{
    if (m_stop.stop_requested() || m_thread.joinable() || folder.isEmpty())
        return false;
    m_folder = folder;
    m_fileName = fileName;
    m_force = force != 0;
    return SetUp(address, userName, password) && StartManagerThread();
}

bool CDownloadManager::DownloadFile(const QString& address, const QString& localPath)
{
    if (m_stop.stop_requested() || m_thread.joinable())
        return false;
    const PathParts parts = SplitPathParts(QString(localPath).replace('\\', '/'));
    m_folder = parts.folder;
    m_fileName = parts.name;
    if (!SetUp(address, {}, {}))
        return false;
    m_silent = true;
    if (!StartManagerThread())
        return false;
    std::unique_lock lock(m_mutex);
    if (m_options.fileWait)
        m_endedChanged.wait_for(lock, *m_options.fileWait, [&] { return m_ended; });
    else
        m_endedChanged.wait(lock, [&] { return m_ended; });
    return true;
}

bool CDownloadManager::SetUp(const QString& address, const QString& userName, const QString& password)
{
    QUrl url = SplitUrl(address);
    if (!url.isValid() || url.isEmpty()) {
        LogMessage(LogLevel::Error, QString("Download URL [%1] invalid").arg(address));
        return false;
    }
    if (!userName.isEmpty()) {
        url.setUserName(userName);
        url.setPassword(password);
    }
    m_url = url;
    m_probe = CreateDownObject(m_url, m_connector, m_stop.get_token());
    if (!m_probe) {
        LogMessage(LogLevel::Error, "Create download object failed");
        Finish(DownloadStatus::Failed);
        return false;
    }
    m_probe->SetOwner(this);
    return true;
}

bool CDownloadManager::StartManagerThread()
{
    try {
        m_thread = std::jthread([this](std::stop_token) { Run(m_stop.get_token()); });
    } catch (const std::system_error&) {
        LogMessage(LogLevel::Warning, "Create download thread failed");
        return false;
    }
    return true;
}

void CDownloadManager::Run(std::stop_token stop)
{
    const Prepared prepared = Prepare(stop);
    DownloadStatus status = DownloadStatus::Failed;
    if (prepared == Prepared::Current)
        status = DownloadStatus::AlreadyCurrent;
    else if (prepared == Prepared::Started)
        status = WaitWorkers(stop);
    Finish(status);
    const std::scoped_lock lock(m_mutex);
    m_ended = true;
    m_endedChanged.notify_all();
}

CDownloadManager::Prepared CDownloadManager::Prepare(std::stop_token stop)
{
    m_startTick = NowTick();
    Raise(DownloadEventKind::Started, 0);
    const std::optional<RemoteFileInfo> info =
        m_probe->QueryFileInfoWithRetries(m_options.attempts, m_options.retryPause);
    if (!info)
        return Prepared::Failed;
    m_info = *info;
    m_fileSize = m_info.size;
    if (m_info.size >= 0)
        Raise(DownloadEventKind::FileSize, m_info.size);
    WriteDownloadLog(QString("要下载的文件大小是： %1 字节\r\n").arg(m_info.size));

    m_targetPath = BuildTargetPath(m_url, m_folder, m_fileName);
    const QString temporary = TemporaryPath();
    if (m_force) {
        RemoveFile(m_targetPath);
        RemoveFile(temporary);
    } else if (IsCurrent(QFileInfo(m_targetPath), m_info)) {
        return Prepared::Current;
    }
    auto file = std::make_shared<PartFile>();
    if (!file->Open(temporary, m_info, m_threadCount))
        return Prepared::Failed;
    {
        const std::scoped_lock lock(m_mutex);
        m_file = std::move(file);
    }
    if (!AssignTasks(stop)) {
        LogMessage(LogLevel::Warning, "Assign task failed");
        return Prepared::Failed;
    }
    m_startTick = NowTick();
    return Prepared::Started;
}

QString BuildTargetPath(const QUrl& url, const QString& folder, const QString& fileName)
{
    const QString given = QString(folder).replace('\\', '/');
    const QString safeFolder = given.isEmpty() ? QString() : EnsureTrailingSeparator(given);
    if (!safeFolder.isEmpty())
        CreateFolderLevels(ResolvePath(safeFolder));
    const QString urlName = url.fileName();
    if (fileName.isEmpty() || fileName.compare(urlName, Qt::CaseInsensitive) == 0)
        return ResolvePath(safeFolder + MakeSafePathPart(urlName, true));
    auto [name, extension] = SplitExtension(fileName);
    if (!fileName.contains('.'))
        extension = SplitExtension(urlName).second;
    // Where the file system drops a trailing dot, a name without an extension gets none.
    return ResolvePath(safeFolder + MakeSafePathPart(extension.isEmpty() ? name : name + '.' + extension, true));
}

QString CDownloadManager::TemporaryPath() const
{
    return QString("%1.~kesh~").arg(m_targetPath);
}

bool CDownloadManager::AssignTasks(std::stop_token stop)
{
    if (!m_info.servesRanges)
        LogMessage(LogLevel::Warning, QString("Site [%1] not support resume download").arg(m_url.host()));
    if (!m_file->HasResumeInfo())
        m_file->LogTasks();
    if (!CreateWorkers())
        return false;
    for (int index = 0; index < m_file->TaskCount(); ++index) {
        if (!StartTask(index, stop)) {
            m_stop.request_stop();
            m_workers.clear();
            return false;
        }
    }
    return true;
}

bool CDownloadManager::CreateWorkers()
{
    m_objects.clear();
    const int count = m_file->TaskCount();
    for (int index = 0; index < count; ++index) {
        std::unique_ptr<CDownObjectBase> object = CreateDownObject(m_url, m_connector, m_stop.get_token(), index);
        if (!object) {
            LogMessage(LogLevel::Warning, "Create MTR download object or buffer failed");
            m_objects.clear();
            return false;
        }
        object->SetOwner(this);
        m_objects.push_back(std::move(object));
    }
    m_succeeded.assign(std::size_t(count), 0);
    return true;
}

bool CDownloadManager::StartTask(int index, std::stop_token stop)
{
    // A part of no bytes needs no thread; it is done (a file smaller than the thread count leaves such parts).
    if (m_file->Task(index).length == 0) {
        m_succeeded[std::size_t(index)] = 1;
        return true;
    }
    try {
        m_workers.emplace_back([this, index, stop] { RunWorker(index, stop); });
    } catch (const std::system_error&) {
        LogMessage(LogLevel::Warning, QString("(%1) Create download thread failed").arg(index));
        return false;
    }
    return true;
}

void CDownloadManager::RunWorker(int index, std::stop_token stop)
{
    CDownObjectBase& source = *m_objects[std::size_t(index)];
    bool succeeded = DownloadWithRetries(source, index, stop);
    while (succeeded && Rebalance(index))
        succeeded = DownloadWithRetries(source, index, stop);
    m_succeeded[std::size_t(index)] = succeeded;
    m_file->Abandon(index);
}

bool CDownloadManager::DownloadWithRetries(CDownObjectBase& source, int index, std::stop_token stop)
{
    PartFile& file = *m_file;
    const DataSink sink = [&](QByteArrayView block) { return OnTaskProgress(index, block); };
    for (int attempt = 1; file.Task(index).Remaining() != 0; ++attempt) {
        if (file.HasFailed() || attempt > m_options.attempts || (attempt > 1 && !SleepFor(m_options.retryPause, stop)))
            return false;
        file.Restart(index);
        const DownloadTask task = file.Task(index);
        if (attempt == 1) {
            Raise(DownloadEventKind::PartLength, task.length, index);
            Raise(DownloadEventKind::PartProgress, task.done, index);
        }
        const qint64 length = task.length == kUnknownSize ? kUnknownSize : task.Remaining();
        if (source.Download(task.start + task.done, length, sink))
            file.EndOpenTask(index);
    }
    return !file.HasFailed();
}

bool CDownloadManager::OnTaskProgress(int index, QByteArrayView block)
{
    const bool wantsMore = m_file->WriteBlock(index, block);
    Raise(DownloadEventKind::PartProgress, m_file->Task(index).done, index);
    return wantsMore;
}

bool CDownloadManager::Rebalance(int idle)
{
    const std::optional<int> busy = m_file->Rebalance(idle);
    if (!busy)
        return false;
    Raise(DownloadEventKind::PartLength, m_file->Task(*busy).length, *busy);
    return true;
}

DownloadStatus CDownloadManager::WaitWorkers(std::stop_token stop)
{
    m_workers.clear();
    if (stop.stop_requested())
        return DownloadStatus::Cancelled;
    if (m_file->HasFailed() || (m_info.size > 0 && GetDownloadedSize() < m_info.size))
        return DownloadStatus::Failed;
    // A part that failed stays a failure, even where another worker took over its rest.
    return std::ranges::all_of(m_succeeded, [](char succeeded) { return succeeded != 0; }) ? DownloadStatus::Done
                                                                                           : DownloadStatus::Failed;
}

void CDownloadManager::Finish(DownloadStatus status)
{
    if (status == DownloadStatus::Done) {
        const QString temporary = TemporaryPath();
        if (!m_file->Complete()) {
            LogMessage(LogLevel::Warning, QString("Set [%1] length failed").arg(temporary));
            status = DownloadStatus::Failed;
        } else if (FileExists(temporary)) {
            QFile target(m_targetPath);
            if (const Status renamed = ReplaceFile(temporary, m_targetPath); !renamed) {
                LogMessage(LogLevel::Warning, QString("Rename [%1] failed. %2").arg(temporary, renamed.Reason()));
                status = DownloadStatus::Failed;
            } else if (m_info.lastModified.isValid() &&
                       !(target.open(QIODevice::ReadWrite) &&
                         target.setFileTime(m_info.lastModified, QFileDevice::FileModificationTime))) {
                LogMessage(LogLevel::Warning,
                           QString("Set file [%1] status failed. %2").arg(temporary, target.errorString()));
                status = DownloadStatus::Failed;
            }
        }
    }
    if (!m_silent)
        Raise(DownloadEventKind::Finished, qint64(status));
}

void CDownloadManager::Stop()
{
    m_stop.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    m_workers.clear();
    m_objects.clear();
    m_probe.reset();
    const std::scoped_lock lock(m_mutex);
    m_file.reset();
}

qint64 CDownloadManager::GetFileSize() const
{
    return m_fileSize;
}

qint64 CDownloadManager::GetDownloadedSize() const
{
    if (m_fileSize <= 0)
        return kUnknownSize;
    const std::scoped_lock lock(m_mutex);
    return m_file ? m_file->DownloadedSize() : kUnknownSize;
}

qint64 CDownloadManager::GetElapsedMs() const
{
    return NowTick() - m_startTick;
}

void CDownloadManager::Raise(DownloadEventKind kind, qint64 value, int index)
{
    RaiseDownloadEvent({index, kind, value, this});
}

} // namespace kav
