/*
 * Carries out an update on the calling thread: it fetches the version list and notice, asks the
 * user, tells the terminal to end, downloads a signed archive, verifies and unpacks it, and puts
 * its files in place. Run prepares the site address, key and connector; each later stage is called
 * by the one before and passes the final result back. Fetched files lie in one work folder, where
 * small files already present are reused, so deleting that folder makes the next run start afresh.
 * The archive is not unpacked before its signature has been verified.
 */
#include "updater/update_sequence.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/program_channel.h"
#include "platform/worker.h"
#include "updater/download/download_manager.h"
#include "updater/download_log.h"
#include "updater/install/installation.h"
#include "updater/install/zip_extractor.h"
#include "updater/version_list.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kav {

using namespace std::chrono_literals;

namespace {

constexpr int kArchiveThreads = 3;
constexpr auto kSmallFileTime = 10s;
constexpr auto kTerminalExitTime = 60s;
constexpr char kUpdateFailed[] = "自动更新失败";
constexpr char kInstallFailed[] = "更新文件失败";

QString WorkPath(const QString& relativePath = {})
{
    return ProgramPath("Setting/tempath/" + relativePath);
}

/// A copy from an earlier, unfinished update is used as it is.
bool FetchSmallFile(Connector& connector, const QString& address, const QString& path, std::stop_token stop)
{
    if (FileExists(path))
        return true;
    // Behind a proxy the user may be asked for a log-in, and must have time to type it.
    CDownloadManager manager(
        connector, {.attempts = 2, .fileWait = connector.IsDirect() ? std::optional(kSmallFileTime) : std::nullopt});
    // Passes a stop on to the running download. Being declared after the manager, the callback is
    // removed before the manager is destroyed.
    const std::stop_callback onStop(stop, [&] { manager.Stop(); });
    manager.SetThreadCount(1);
    manager.DownloadFile(address, path);
    // Success is judged by the file being there, not by what DownloadFile returns.
    return FileExists(path);
}

/// Takes the events of the archive's download to the observer, and its end to the waiting sequence.
struct ArchiveListener {
    // Registered as a plain function, so it finds its listener through the context pointer.
    static void OnDownloadEvent(const DownloadEvent& event, void* context)
    {
        auto& listener = *static_cast<ArchiveListener*>(context);
        if (event.kind == DownloadEventKind::PartProgress) {
            const qint64 size = event.manager->GetFileSize();
            const qint64 done = event.manager->GetDownloadedSize();
            // Drops figures that make no sensible fraction, such as a size of 0 or more bytes done
            // than the size.
            if (size > 0 && done > 0 && done <= size)
                listener.observer.ShowProgress(done, size);
        } else if (event.kind == DownloadEventKind::Finished) {
            // Setting the status under the mutex keeps the waiting sequence from missing it
            // between testing the condition and going to sleep.
            const std::scoped_lock lock(listener.mutex);
            listener.status = DownloadStatus(event.value);
            listener.finished.notify_all();
        }
    }

    UpdateObserver& observer;
    std::mutex mutex = {};
    std::condition_variable_any finished = {};
    std::optional<DownloadStatus> status = {};
};

/// Gives the id of the terminal's process, if it runs.
std::optional<qint64> CloseTerminal()
{
    // The result of this first command is not used; the process id is taken from the answer to
    // Exit.
    ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::PrepareExit);
    return ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::Exit);
}

bool WaitForExit(std::optional<qint64> process, std::stop_token stop)
{
    // Without a process there is nothing to wait for and the result is true at once. Otherwise the
    // process is looked at every 100 ms, and a stop or 60 seconds without its end gives false.
    const QDeadlineTimer deadline(kTerminalExitTime);
    while (process && IsProcessRunning(*process)) {
        if (deadline.hasExpired() || !SleepFor(100ms, stop))
            return false;
    }
    return true;
}

} // namespace

void DeleteFolderTree(const QString& folder)
{
    RemoveTree(folder);
}

UpdateSequence::UpdateSequence(UpdateObserver& observer, InstallFolders folders)
    : m_observer(observer), m_folders(std::move(folders))
{
    // Folders left empty by the caller are filled in here, because the later steps use both
    // without checking them.
    if (m_folders.program.isEmpty())
        m_folders.program = ProgramFolder();
    if (m_folders.programs.isEmpty())
        m_folders.programs = ExecutableFolder();
}

UpdateResult UpdateSequence::Run(std::stop_token stop)
{
    // The object can run more than once, and a process id from an earlier run must not decide
    // whether this one waits for a terminal or starts it again.
    m_terminal.reset();
    ClearUnfinishedInstallation(m_folders);
    const IniFile login(ProgramPath(kLoginIni));
    m_siteUrl = login.String("URL", "URL");
    m_publicKey = login.String("URL", "PublicKey");
    if (m_siteUrl.isEmpty()) {
        m_observer.ShowError(login.Exists() ? "服务器版本配置文件不存在!" : "服务器地址文件不存在!", stop);
        return UpdateResult::NotChecked;
    }
    Connector connector(ReadSiteRecord(ProgramPath("Setting/Communication.ini")),
                        {std::bind_front(&UpdateObserver::ShowError, &m_observer),
                         std::bind_front(&UpdateObserver::AskProxyLogin, &m_observer)});
    // The connector lives for one run only. The proxy log-in is handed to it here and taken back
    // after the update, whatever the result, so the next run can use it again.
    connector.SetLogin(m_proxyLogin);
    const UpdateResult result = CheckAndUpdate(connector, stop);
    m_proxyLogin = connector.RememberedLogin();
    return result;
}

bool UpdateSequence::FetchVersionList(Connector& connector, std::stop_token stop)
{
    return FetchSmallFile(connector, m_siteUrl + "/VersionList.ini", WorkPath("VersionList.ini"), std::move(stop));
}

QString UpdateSequence::ReadNotice(Connector& connector, std::stop_token stop)
{
    FetchSmallFile(connector, m_siteUrl + "notice.ini", WorkPath("notice.ini"), std::move(stop));
    return FormatNotice(IniFile(WorkPath("notice.ini")).String("Notice", "notice"));
}

UpdateResult UpdateSequence::CheckAndUpdate(Connector& connector, std::stop_token stop)
{
    if (!FetchVersionList(connector, stop))
        return UpdateResult::NotChecked;
    const std::shared_ptr<const IniDocument> list = IniFile(WorkPath("VersionList.ini")).Snapshot();
    const QStringList versions =
        BuildNewVersionList(*list, IniFile(ProgramPath(kLoginIni)).String("system", "formver"));
    const QString notice = ReadNotice(connector, stop);
    // Stores the number of newer versions, so 0 says that there is none.
    IniFile(ProgramPath("Setting/update.ini")).SetInt("更新设置", "是否更新", versions.size());
    if (versions.isEmpty()) {
        // The list has to go with the folder, or the next run would reuse it and not see a version
        // released since.
        DeleteFolderTree(WorkPath());
        return UpdateResult::UpToDate;
    }
    // What keeps any archive from being checked or put in place is known before the announcement, which closes the
    // terminal: the user keeps it then.
    if (m_publicKey.isEmpty()) {
        DeleteFolderTree(WorkPath());
        return GiveUp(kUpdateFailed, "未设置用于校验升级包的公钥。", stop);
    }
    if (!QFileInfo(m_folders.programs).isWritable())
        return GiveUp(kUpdateFailed, "程序所在的文件夹 " + m_folders.programs + " 不可写。", stop);
    if (!m_observer.Announce(notice, stop))
        return UpdateResult::NotChecked;
    // The terminal is told to end once the update has been announced; whatever follows goes on without it.
    m_terminal = CloseTerminal();
    // A run takes only the first of the newer versions. With 1.1 installed and 1.2 and 1.3 listed,
    // it goes for 1.2 and leaves 1.3 to a later run.
    return StartArchiveDownload(connector, versions.front(), list->String("VersionList", "zip"), stop);
}

UpdateResult UpdateSequence::StartArchiveDownload(Connector& connector, const QString& version,
                                                  const QString& listedName, std::stop_token stop)
{
    const QString archiveName = listedName.isEmpty() ? "bin.zip" : listedName;
    // The name comes from the downloaded list and becomes part of a local path, so it is checked
    // before any path is built from it.
    if (archiveName == "autoupdate.zip" || !IsSafeName(archiveName)) {
        DeleteFolderTree(WorkPath());
        return GiveUp(kUpdateFailed, {}, stop);
    }

    const QString address = m_siteUrl + version + "//" + archiveName;
    const QString archive = WorkPath(version + '/' + archiveName);
    // The signature is fetched first: without it the archive could not be verified, and its
    // download would be wasted.
    if (!FetchSmallFile(connector, address + ".sig", archive + ".sig", stop))
        return GiveUp(kUpdateFailed, "未能取得升级包的签名。", stop);
    ArchiveListener listener{m_observer};
    m_observer.ShowProgress(0, 0);
    CDownloadManager manager(connector);
    // The registration is static and points to a local object. It is made before the download
    // starts, so that no event is missed, and taken back before the listener goes out of scope.
    CDownloadManager::RegisterListener(&ArchiveListener::OnDownloadEvent, &listener);
    manager.SetThreadCount(kArchiveThreads);
    DownloadStatus status = DownloadStatus::Failed;
    if (manager.StartDownload(address, archive.left(archive.lastIndexOf('/') + 1), archiveName, {}, {}, 0)) {
        std::unique_lock lock(listener.mutex);
        // Wakes on the Finished event or on a stop. If no status has come by the time it is read
        // below, the download counts as cancelled.
        listener.finished.wait(lock, stop, [&] { return listener.status.has_value(); });
        // The mutex is released before Stop, since a Finished event arriving meanwhile needs it to
        // store its status.
        lock.unlock();
        manager.Stop();
        status = listener.status.value_or(DownloadStatus::Cancelled);
    }
    CDownloadManager::RegisterListener(nullptr, nullptr);
    // By status: done, failed, cancelled, already present and current.
    static constexpr std::array<const char*, 4> kStatusTexts{"下载成功", "下载失败", "取消下载", ""};
    WriteDownloadLog(kStatusTexts.at(std::size_t(status)) + QString(", 耗时 : %1 ms\r\n").arg(manager.GetElapsedMs()));
    // An archive that was already current is as good as a fresh one here; both still go through
    // the signature check.
    if (status != DownloadStatus::Done && status != DownloadStatus::AlreadyCurrent)
        return UpdateResult::DownloadFailed;
    return InstallUpdate(version, archive, stop);
}

UpdateResult UpdateSequence::InstallUpdate(const QString& version, const QString& archive, std::stop_token stop)
{
    // Deleting the folder also removes the signature file, which the next run would otherwise
    // reuse.
    if (!VerifySignature(archive, archive + ".sig", m_publicKey)) {
        DeleteFolderTree(WorkPath());
        return GiveUp(kInstallFailed, "升级包的签名无效。", stop);
    }

    const QString unpackFolder = WorkPath(version + "/Unzip");
    // Files left from an earlier unpacking must not mix with those of this archive.
    DeleteFolderTree(unpackFolder);
    CZipExtractor extractor;
    Status installed = extractor.OpenArchive(archive, unpackFolder) ? extractor.ExtractAll()
                                                                    : Status(Failure{"cannot open " + archive});
    // The signature covers the archive alone, so an old one could be served under a new number.
    if (installed && IniFile(ResolvePath(unpackFolder + '/' + kLoginIni)).String("system", "formver") != version)
        installed = Failure{"the archive is not that of version " + version};
    if (!installed) {
        WriteDownloadLog(installed.Reason());
        return GiveUp(kInstallFailed, {}, stop);
    }

    const QString program = QDir(m_folders.programs).filePath("kav");
    // A terminal that does not end, or one that the user started again meanwhile, stays, and nothing is installed.
    if (!(WaitForExit(m_terminal, stop) && WaitForExit(CloseTerminal(), stop)))
        return GiveUp(kInstallFailed, "行情终端仍在运行。", stop);
    installed = InstallFiles(unpackFolder, m_folders);
    // The old programs stay when the new ones cannot be put in place, and a terminal that ran runs again.
    const bool started = (installed || m_terminal) && StartProgram(program, {}, ProgramFolder());
    if (!installed) {
        WriteDownloadLog(installed.Reason() + "\r\n");
        return GiveUp(kInstallFailed, {}, stop);
    }
    DeleteFolderTree(WorkPath());
    // The new files are in place by now, but a failed start is still reported as GivenUp and not
    // as Installed.
    if (!started)
        return GiveUp(kInstallFailed, "行情终端未能启动。", stop);
    return UpdateResult::Installed;
}

UpdateResult UpdateSequence::GiveUp(const QString& what, const QString& why, std::stop_token stop)
{
    const QString text = what + "，请到" KAV_MAKER_SITE_HOST "下载最新版重新安装！";
    // A specific reason goes on a line of its own above the general advice; without one the advice
    // stands alone.
    m_observer.GiveUp(why.isEmpty() ? text : why + '\n' + text, "http://" KAV_MAKER_SITE_HOST "/download",
                      std::move(stop));
    return UpdateResult::GivenUp;
}

} // namespace kav
