#include "app/calc/compile_data.h"
#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/startup/update_check.h"
#include "app/windows/about_box.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "dialogs/small/prompt_dialogs.h"
#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "grid/dialogs/field_group_dialog.h"
#include "platform/files.h"
#include "platform/gui/desktop.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/module_version.h"
#include "uikit/dialogs/progress_dialog.h"
#include "uikit/library/compile_library.h"
#include "views/commands.h"
#include "views/page/cut_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace kav {
namespace {

/// The user's ranking menu items, which the report tables read back.
constexpr CommandId kRankingItems = 27220;

constexpr char kHelpFile[] = "help.chm";

/// The profile keeps a link's address under the number of its command.
QString LinkAddress(CommandId id)
{
    return GetProfileString("system", QString::number(id));
}

/// The feedback goes to the address of the setting [system] "28793"; empty for anything but a plain mail address.
QString FeedbackAddress()
{
    QString address = LinkAddress(BarCommand::SendFeedback).trimmed();
    address.remove(QRegularExpression("^mailto:", QRegularExpression::CaseInsensitiveOption));
    static const QRegularExpression kPlainAddress(R"(^[^@\s:?&/]+@[^@\s:?&/]+$)");
    return kPlainAddress.match(address).hasMatch() ? address : QString();
}

/// A mail to the feedback address, with the program's name and version as its subject.
void SendFeedback()
{
    QUrl url("mailto:" + FeedbackAddress());
    if (const std::optional<ModuleVersionBlock> version =
            ReadModuleVersionBlock(QCoreApplication::applicationFilePath()))
        url.setQuery("SUBJECT=" + QUrl::toPercentEncoding(version->name + ' ' + version->version));
    QDesktopServices::openUrl(url);
}

/// Asks the first connected server that takes the request for the help file, which the store keeps.
bool SendHelpFileRequest()
{
    const QByteArray request = LoadDownloadConfig(kHelpFile, NextRequestId());
    for (const KindInfo& info : kKindInfos) {
        if (GetCommDataManager().FindConnectedConnection(info.kind) &&
            SendPacket(request, send_flag::kAtOnce | send_flag::kOwnConnectionOnly, info.kind))
            return true;
    }
    ReleaseRequestId();
    return false;
}

/// The file comes into the settings folder, where it is opened; a server that sends nothing within the wait is
/// reported, so that the window does not stand at the start for ever.
void WaitForHelpFile(CMainFrame& frame, CProgressDlg& dialog)
{
    constexpr std::chrono::seconds kHelpWait{60};
    const QString path = GetSettingFile(kHelpFile);
    auto* watcher = new QFileSystemWatcher({QFileInfo(ResolvePath(path)).absolutePath()}, &dialog);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &dialog, [path, dialog = &dialog] {
        if (!FileExists(path))
            return;
        dialog->DestroyWindow();
        QDesktopServices::openUrl(QUrl::fromLocalFile(ResolvePath(path)));
    });
    QTimer::singleShot(kHelpWait, &dialog, [&frame, dialog = &dialog] {
        dialog->DestroyWindow();
        ShowMessageBox(&frame, "帮助文件下载失败：服务器没有发来帮助文件。\n请稍后再试。", "提示",
                       {.icon = MessageIcon::Warning});
    });
}

/// Shows the help file of the settings folder, or offers to fetch it from the server.
void ShowHelpTopics(CMainFrame& frame)
{
    if (const QString path = GetSettingFile(kHelpFile); FileExists(path)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ResolvePath(path)));
        return;
    }
    if (!AskYesNo(&frame, "帮助文件不存在，是否下载？", "提示", MessageIcon::Warning))
        return;
    if (!SendHelpFileRequest()) {
        ShowMessageBox(&frame, "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", "提示",
                       {.icon = MessageIcon::Warning});
        return;
    }
    static DialogSlot<CProgressDlg> progress;
    CProgressDlg* dialog = progress.Reset(new CProgressDlg(&frame));
    dialog->SetKind(CProgressDlg::BlockRefresh);
    dialog->SetText("正在下载帮助，正常情况下请别退出...");
    dialog->EnableStop(true);
    dialog->show();
    WaitForHelpFile(frame, *dialog);
}

void AddFormulaCommands(CommandMap& commands, CMainFrame& frame)
{
    const auto open = [&frame](ExpressKind kind, const QString& caption = {}) {
        return [&frame, kind, caption] { GetCompileDll().OpenExpress(kind, {.owner = &frame, .text = caption}); };
    };
    // The choice comes back as a formula for the page in front, which only a chart can show.
    const auto onChartPage = [&frame] {
        const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
        return page && page->GetCurrentCutPage()->IsChartPage();
    };
    // The calculations that the formula manager starts report to it, and their result grid sits on it.
    commands.Add(PageCommand::FormulaManager, {.run = [&frame] {
                     QWidget* manager = nullptr;
                     if (GetCompileDll().OpenCompile(&frame, CompileMode::FormulaManager, &manager))
                         frame.CompileData().ResultGrid().SetFormulaManagerWindow(manager);
                 }});
    commands.Add(PageCommand::ChooseIndicator,
                 {.run = open(ExpressKind::ChooseFormula, "请选择技术指标"), .enabled = onChartPage});
    commands.Add(BarCommand::SystemIndication,
                 {.run = open(ExpressKind::ChooseSystemIndication, "系统指示"), .enabled = onChartPage});
    commands.Add(BarCommand::FindFormula, {.run = open(ExpressKind::FindFormula)});
}

} // namespace

void AddToolCommands(CommandMap& commands, CMainFrame& frame)
{
    AddFormulaCommands(commands, frame);

    // The application's About shows the picture; the menu's 关于 the name and version.
    commands.Add(AppCommand::About, {.run = [&frame] { CVerInfoDlg(&frame).DoModal(); }});
    commands.Add(BarCommand::About, {.run = [&frame] { CHelpAbout(&frame).DoModal(); }});
    commands.Add(kRankingItems, {.run = [&frame] { CFieldGroupDlg(FieldGroupUse::RankItems, &frame).DoModal(); }});
    commands.Add(PageCommand::StarFieldOptions,
                 {.run = [&frame] { CFieldGroupDlg(FieldGroupUse::StarAxes, &frame).DoModal(); }});
    commands.Add(BarCommand::ChangeIcon, {.run = [&frame] { CDlgChangeIcon(&frame).DoModal(); }});
    commands.Add(BarCommand::TipOfTheDay, {.run = [&frame] { ShowTipOfTheDay(&frame); }});
    commands.Add(BarCommand::UpdateProgram, {.run = [&frame] { CheckProgramUpdate(&frame, true); }});
    commands.Add(AppCommand::CheckUpdateSilently, {.run = [&frame] { CheckProgramUpdate(&frame, false); }});
    commands.Add(AppCommand::CheckUpdate, {.run = [&frame] { frame.UpdateCheck().Start(); },
                                           .enabled = [&frame] { return !frame.UpdateCheck().IsWaiting(); }});
    commands.Add(BarCommand::ContextHelp,
                 {.run = [] { GetPublicData()->SetOption(Option::HelpMode, !HasOption(Option::HelpMode)); },
                  .checked = [] { return HasOption(Option::HelpMode); }});

    commands.Add(BarCommand::HelpTopics, {.run = [&frame] { ShowHelpTopics(frame); }});
    commands.Add(BarCommand::SendFeedback,
                 {.run = SendFeedback, .available = [] { return !FeedbackAddress().isEmpty(); }});
    commands.AddRange(BarCommand::HomePage, AppCommand::LastUserLink,
                      {.run = [](CommandId id) { OpenUrl(LinkAddress(id)); },
                       .available = [](CommandId id) { return !LinkAddress(id).isEmpty(); }});
}

} // namespace kav
