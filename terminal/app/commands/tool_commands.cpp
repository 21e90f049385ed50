#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/startup/update_check.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "drawbase/settings/public_data.h"
#include "formula/library/compile_library.h"
#include "foundation/app_profile.h"
#include "platform/gui/desktop.h"
#include "views/commands.h"
#include "views/page/cut_page.h"

namespace kav {
namespace {

/// The profile keeps a link's address under the number of its command.
QString LinkAddress(CommandId id)
{
    return GetProfileString("system", QString::number(id));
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
    commands.Add(PageCommand::FormulaManager,
                 {.run = [&frame] { GetCompileDll().OpenCompile(&frame, CompileMode::FormulaManager); }});
    commands.Add(PageCommand::ChooseIndicator, {.run = open(ExpressKind::ChooseFormula), .enabled = onChartPage});
    commands.Add(BarCommand::SystemIndication,
                 {.run = open(ExpressKind::ChooseSystemIndication, "系统指示"), .enabled = onChartPage});
    commands.Add(BarCommand::FindFormula, {.run = open(ExpressKind::FindFormula)});
}

} // namespace

void AddToolCommands(CommandMap& commands, CMainFrame& frame)
{
    AddFormulaCommands(commands, frame);

    const CommandMap::Handler about{.run = [&frame] { CVerInfoDlg(&frame).DoModal(); }};
    commands.Add(AppCommand::About, about);
    commands.Add(BarCommand::About, about);
    commands.Add(BarCommand::TipOfTheDay, {.run = [&frame] { ShowTipOfTheDay(&frame); }});
    commands.Add(BarCommand::UpdateProgram, {.run = [&frame] { CheckProgramUpdate(&frame, true); }});
    commands.Add(AppCommand::CheckUpdateSilently, {.run = [&frame] { CheckProgramUpdate(&frame, false); }});
    commands.Add(AppCommand::CheckUpdate, {.run = [&frame] { frame.UpdateCheck().Start(); },
                                           .enabled = [&frame] { return !frame.UpdateCheck().IsWaiting(); }});
    commands.Add(BarCommand::ContextHelp,
                 {.run = [] { GetPublicData()->SetOption(Option::HelpMode, !HasOption(Option::HelpMode)); },
                  .checked = [] { return HasOption(Option::HelpMode); }});

    commands.AddRange(BarCommand::HomePage, AppCommand::LastUserLink,
                      {.run = [](CommandId id) { OpenUrl(LinkAddress(id)); },
                       .available = [](CommandId id) { return !LinkAddress(id).isEmpty(); }});
}

} // namespace kav
