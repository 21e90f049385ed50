// The menu 预警系统: the switches, settings and lists of the market radar and the condition alarm.
#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "foundation/commands/command_id.h"
#include "watch/alarms/alarm_windows.h"
#include "watch/alarms/server_condition_dlg.h"
#include "watch/alarms/short_wizard_dlg.h"

namespace kav {
namespace {

ZubDlgSrvCondition* g_serverScreening = nullptr;

} // namespace

void AddAlarmCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.Add(Command::AlarmSwitch,
                 {.run = [] { GetAlarmWindows().ToggleMarketRadar(); }, .checked = [] { return AskFormulaWindowA(); }});
    commands.Add(Command::AlarmSettings,
                 {.run = [&frame] { frame.CompileData().Alarms().RunMarketRadarSettings(nullptr); }});
    commands.Add(Command::AlarmList, {.run = [&frame] { frame.CompileData().Alarms().ShowMarketRadar(true); }});
    // The condition alarm's items go through the page's "Compile Data", as the library's windows do.
    const auto compileData = [&frame](int code, qintptr value) {
        if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame())
            page->OnCompileData(code, value);
    };
    commands.Add(Command::ConditionAlarmSwitch,
                 {.run = [compileData] { compileData(50, GetAlarmWindows().IsConditionAlarmOn() ? 0 : 1); },
                  .checked = [] { return AskFormulaWindowB(); }});
    commands.Add(Command::ConditionAlarmSettings, {.run = [compileData] { compileData(52, 0); }});
    commands.Add(Command::ConditionAlarmList, {.run = [compileData] { compileData(51, 1); }});
    commands.Add(Command::ShortTermMonitor, {.run = [&frame] { ShowShortWizard(&frame); }});
    // The pool is a block that the server fills through a screening of its name; its page opens meanwhile, and
    // offline it shows what the block holds.
    commands.Add(Command::SystemStockPool, {.run = [&frame] {
                     SendScreeningRequest(kSystemStockPool, Command::SystemStockPool);
                     if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame())
                         page->OnCompileDragData(DragKind::BlockName, DragDataInfo::ForText(kSystemStockPool));
                 }});
    // One screening window for the program; a second command while it is open does nothing.
    commands.Add(Command::ServerScreening, {.run = [&frame] {
                     if (g_serverScreening)
                         return;
                     g_serverScreening = new ZubDlgSrvCondition(&frame, &g_serverScreening);
                     g_serverScreening->ShowWindow();
                 }});
}

} // namespace kav
