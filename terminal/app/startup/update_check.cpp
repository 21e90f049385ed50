#include "app/startup/update_check.h"

#include "comm/connection/server_sites.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "download/update/update_prompt.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/gui/desktop.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/program_channel.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/module_version.h"

#include <QDir>
#include <QFileInfo>

namespace kav {
namespace {

constexpr char kVersionList[] = "clientversion.ini";
constexpr char kVersionSection[] = "version";
constexpr char kSkippedFile[] = "Communication.ini";
constexpr char kDefaultVersion[] = "4.00.00.00";

bool IsProgramFile(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.compare("exe", Qt::CaseInsensitive) == 0 || suffix.compare("dll", Qt::CaseInsensitive) == 0;
}

/// The program "kav.exe" is the file "kav", the module "Compile.dll" the file "libCompile.so". Empty when the
/// program folder lacks it.
QString FindProgramFile(const QString& file)
{
    const QString base = QFileInfo(file).completeBaseName();
    const QDir programs(ExecutableFolder());
    const QStringList candidates = {base, "lib" + base + ".so"};
    for (const QDir& folder : {programs, QDir(programs.filePath("../lib"))}) {
        for (const QString& entry : folder.entryList(QDir::Files)) {
            if (candidates.contains(entry, Qt::CaseInsensitive))
                return folder.filePath(entry);
        }
    }
    return {};
}

} // namespace

bool IsNewerVersion(const QString& server, const QString& local)
{
    const QStringList serverParts = SplitText(server.trimmed(), ".");
    const QStringList localParts = SplitText(local.trimmed(), ".");
    if (serverParts.size() != localParts.size())
        return true;
    // Part by part: joined digits would make 6.3.0.1 (6301) older than 6.2.1.10 (62110).
    for (qsizetype i = 0; i < serverParts.size(); ++i) {
        const qlonglong serverPart = serverParts[i].toLongLong();
        const qlonglong localPart = localParts[i].toLongLong();
        if (serverPart != localPart)
            return localPart < serverPart;
    }
    return false;
}

QString LocalFileVersion(const QString& file)
{
    if (IsProgramFile(file)) {
        const QString path = FindProgramFile(file);
        const std::optional<ModuleVersionBlock> block = path.isEmpty() ? std::nullopt : ReadModuleVersionBlock(path);
        return block ? block->version : QString();
    }
    if (!IsSafeName(file))
        return kDefaultVersion;
    const QString version = IniFile(GetSettingFile(file)).String("站点公共信息", "当前版本号");
    return version.isEmpty() ? QString(kDefaultVersion) : version;
}

UpdateCheck CompareWithVersionList()
{
    const IniFile list(GetSettingFile(kVersionList));
    UpdateCheck check{.listed = list.Sections().contains(kVersionSection, Qt::CaseInsensitive)};
    for (const IniDocument::Entry& entry : list.Entries(kVersionSection)) {
        if (entry.key.compare(kSkippedFile, Qt::CaseInsensitive) == 0)
            continue;
        const QString local = LocalFileVersion(entry.key);
        if (!local.isEmpty() && IsNewerVersion(entry.value, local))
            check.files += entry.key;
    }
    return check;
}

bool StartUpdater(QWidget* owner, UpdaterStart start)
{
    const QString updater = ExecutableFolder() + ProgramChannel::kUpdater;
    if (StartProgram(updater, {"StartUpdate"}, ProgramFolder()))
        return true;
    LogError(log_module::kProgram, "升级程序无法启动：" + updater);
    if (start == UpdaterStart::AtLogin)
        OfferProgramDownload(owner);
    else
        ShowMessageBox(owner, "没有找到升级程序，请从网站重新下载本软件。", "提示", {.icon = MessageIcon::Warning});
    return false;
}

void OfferProgramDownload(QWidget* owner)
{
    ShowMessageBox(owner, "没有找到升级程序，系统即将关闭，请从网站重新下载本软件。", "提示",
                   {.icon = MessageIcon::Warning});
    if (const QString page = GetProfileString("system", "DownloadPage").trimmed(); !page.isEmpty())
        OpenUrl(page);
}

void StartUpdatePrompt(QWidget* owner, const QStringList& files)
{
    const IniFile list(GetSettingFile(kVersionList));
    ProgramUpdateLists& lists = GetProgramUpdateLists();
    lists = {};
    for (const QString& file : files) {
        // The list shows a current version from its fourth character on.
        lists.currentVersions.push_back({file, "本机：" + LocalFileVersion(file)});
        lists.newVersions.push_back({file, list.String(kVersionSection, file)});
        lists.lowestVersions.push_back({file, list.String("最低版本", file)});
        // Programs come with their signature, which the installer checks.
        lists.updateNames += file;
        if (IsProgramFile(file))
            lists.updateNames += file + ".sig";
    }
    StartProgramUpdateThread(owner);
}

void CheckProgramUpdate(QWidget* owner, bool ask)
{
    const UpdateCheck check = CompareWithVersionList();
    if (!check.listed) {
        if (ask)
            ShowMessageBox(owner, "所连接的服务器目前不支持自动升级或网络传输失败！", "自动升级失败",
                           {.icon = MessageIcon::Information});
        return;
    }
    if (!check.files.isEmpty())
        StartUpdatePrompt(owner, check.files);
    else if (ask)
        ShowMessageBox(owner, "您的程序已经是最新版本，无需升级！", "自动升级提示", {.icon = MessageIcon::Information});
}

ServerUpdateCheck::ServerUpdateCheck(QWidget& owner) : QObject(&owner), m_owner(owner)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMilliseconds);
    connect(&m_wait, &QTimer::timeout, this, &ServerUpdateCheck::Fail);
}

void ServerUpdateCheck::Start()
{
    if (m_wait.isActive())
        return;
    // The list comes with the shared files, over the connection that asks for them last.
    for (const KindInfo& info : kKindInfos) {
        if (!IsKindServed(info.kind))
            continue;
        const QByteArray request = LoadDownloadConfig(kVersionList, NextRequestId(), true);
        if (!request.isEmpty() && SendPacket(request, send_flag::kAtOnce | send_flag::kOwnConnectionOnly, info.kind)) {
            m_wait.start();
            return;
        }
    }
    Fail();
}

bool ServerUpdateCheck::OnVersionListReceived()
{
    if (!m_wait.isActive())
        return false;
    m_wait.stop();
    CheckProgramUpdate(&m_owner, true);
    return true;
}

void ServerUpdateCheck::Fail()
{
    ShowMessageBox(&m_owner, "所连接的服务器目前不支持自动升级或网络传输失败！", "自动升级失败",
                   {.icon = MessageIcon::Information});
}

} // namespace kav
