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
    std::stop_source limited;
    const std::stop_callback onStop(stop, [&] { limited.request_stop(); });
    const std::jthread watchdog([&](std::stop_token finished) {
        // Behind a proxy the user may be asked for a log-in, and must have time to type it.
        if (connector.IsDirect() && SleepFor(kSmallFileTime, std::move(finished)))
            limited.request_stop();
    });
    CDownloadManager(connector, {.attempts = 2}).DownloadFile(address, path, limited.get_token());
    return FileExists(path);
}

/// Gives the id of the terminal's process, if it runs.
std::optional<qint64> CloseTerminal()
{
    ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::PrepareExit);
    return ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::Exit);
}

bool WaitForExit(std::optional<qint64> process, std::stop_token stop)
{
    const QDeadlineTimer deadline(kTerminalExitTime);
    while (process && IsProcessRunning(*process)) {
        if (deadline.hasExpired() || !SleepFor(100ms, stop))
            return false;
    }
    return true;
}

} // namespace

UpdateSequence::UpdateSequence(UpdateObserver& observer, InstallFolders folders)
    : m_observer(observer), m_folders(std::move(folders))
{
    if (m_folders.program.isEmpty())
        m_folders.program = ProgramFolder();
    if (m_folders.programs.isEmpty())
        m_folders.programs = ExecutableFolder();
}

UpdateResult UpdateSequence::Run(std::stop_token stop)
{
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
    connector.SetLogin(m_proxyLogin);
    const UpdateResult result = CheckAndUpdate(connector, stop);
    m_proxyLogin = connector.RememberedLogin();
    return result;
}

UpdateResult UpdateSequence::CheckAndUpdate(Connector& connector, std::stop_token stop)
{
    if (!FetchSmallFile(connector, m_siteUrl + "/VersionList.ini", WorkPath("VersionList.ini"), stop))
        return UpdateResult::NotChecked;
    const std::shared_ptr<const IniDocument> list = IniFile(WorkPath("VersionList.ini")).Snapshot();
    const QStringList versions =
        BuildNewVersionList(*list, IniFile(ProgramPath(kLoginIni)).String("system", "formver"));
    IniFile(ProgramPath("Setting/update.ini")).SetInt("更新设置", "是否更新", versions.size());
    if (versions.isEmpty()) {
        RemoveTree(WorkPath());
        return UpdateResult::UpToDate;
    }

    // What cannot succeed is told before the terminal is closed.
    const QString listedName = list->String("VersionList", "zip");
    const QString archiveName = listedName.isEmpty() ? "bin.zip" : listedName;
    if (archiveName == "autoupdate.zip" || !IsSafeName(archiveName) || m_publicKey.isEmpty()) {
        RemoveTree(WorkPath());
        return GiveUp(kUpdateFailed, m_publicKey.isEmpty() ? "未设置用于校验升级包的公钥。" : "", stop);
    }
    if (!QFileInfo(m_folders.programs).isWritable())
        return GiveUp(kUpdateFailed, "程序所在的文件夹 " + m_folders.programs + " 不可写。", stop);
    FetchSmallFile(connector, m_siteUrl + "notice.ini", WorkPath("notice.ini"), stop);
    if (!m_observer.Announce(FormatNotice(IniFile(WorkPath("notice.ini")).String("Notice", "notice")), stop))
        return UpdateResult::NotChecked;
    return Update(connector, versions.front(), archiveName, stop);
}

UpdateResult UpdateSequence::Update(Connector& connector, const QString& version, const QString& archiveName,
                                    std::stop_token stop)
{
    // Everything that can fail without the terminal is done while it still runs: download, check and unpack. It is
    // closed only to put the new files in place, and started again afterwards whatever became of that.
    const QString address = m_siteUrl + version + "//" + archiveName;
    const QString archive = WorkPath(version + '/' + archiveName);
    if (!FetchSmallFile(connector, address + ".sig", archive + ".sig", stop))
        return GiveUp(kUpdateFailed, "未能取得升级包的签名。", stop);
    const DownloadStatus status =
        CDownloadManager(connector, {.threadCount = kArchiveThreads,
                                     .progress = std::bind_front(&UpdateObserver::ShowProgress, &m_observer)})
            .DownloadFile(address, archive, stop);
    if (status != DownloadStatus::Done && status != DownloadStatus::AlreadyCurrent) {
        WriteDownloadLog(status == DownloadStatus::Cancelled ? "取消下载" : "下载失败");
        return UpdateResult::DownloadFailed;
    }
    if (!VerifySignature(archive, archive + ".sig", m_publicKey)) {
        RemoveTree(WorkPath());
        return GiveUp(kInstallFailed, "升级包的签名无效。", stop);
    }

    const QString unpackFolder = WorkPath(version + "/Unzip");
    RemoveTree(unpackFolder);
    Status installed = ExtractAll(archive, unpackFolder);
    // The signature covers the archive alone, so an old one could be served under a new number.
    if (installed && IniFile(ResolvePath(unpackFolder + '/' + kLoginIni)).String("system", "formver") != version)
        installed = Failure{"the archive is not that of version " + version};
    if (!installed) {
        WriteDownloadLog(installed.Reason());
        return GiveUp(kInstallFailed, {}, stop);
    }

    const std::optional<qint64> terminal = CloseTerminal();
    const QString program = QDir(m_folders.programs).filePath("kav");
    // A terminal that does not end, or one that the user started again meanwhile, stays, and nothing is installed.
    if (!(WaitForExit(terminal, stop) && WaitForExit(CloseTerminal(), stop)))
        return GiveUp(kInstallFailed, "行情终端仍在运行。", stop);
    installed = InstallFiles(unpackFolder, m_folders);
    // The old programs stay when the new ones cannot be put in place, and a terminal that ran runs again.
    const bool started = (installed || terminal) && StartProgram(program, {}, ProgramFolder());
    if (!installed) {
        WriteDownloadLog(installed.Reason() + "\r\n");
        return GiveUp(kInstallFailed, {}, stop);
    }
    RemoveTree(WorkPath());
    if (!started)
        return GiveUp(kInstallFailed, "行情终端未能启动。", stop);
    return UpdateResult::Installed;
}

UpdateResult UpdateSequence::GiveUp(const QString& what, const QString& why, std::stop_token stop)
{
    const QString text = what + "，请到" KAV_MAKER_SITE_HOST "下载最新版重新安装！";
    m_observer.GiveUp(why.isEmpty() ? text : why + '\n' + text, "http://" KAV_MAKER_SITE_HOST "/download",
                      std::move(stop));
    return UpdateResult::GivenUp;
}

} // namespace kav
