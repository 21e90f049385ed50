#include "app/calc/compile_data.h"
#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/commands/help_download.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/startup/update_check.h"
#include "app/windows/about_box.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "dialogs/small/prompt_dialogs.h"
#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "grid/dialogs/field_group_dialog.h"
#include "platform/gui/desktop.h"
#include "uikit/dialogs/module_version.h"
#include "uikit/library/compile_library.h"
#include "views/commands.h"
#include "views/page/cut_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace kav {
namespace {

/// The user's ranking menu items, which the report tables read back.
constexpr CommandId kRankingItems = 27220;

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
