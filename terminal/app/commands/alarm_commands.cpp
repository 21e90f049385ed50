// The menu 预警系统: the market radar's switch, settings and list.
#include "app/calc/compile_data.h"
#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/main_frame.h"
#include "bars/commands.h"
#include "watch/alarms/alarm_windows.h"

namespace kav {

void AddAlarmCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.Add(BarCommand::AlarmSwitch, {.run = [] { GetAlarmWindows().ToggleMarketRadar(); },
                                           .checked = [] { return GetAlarmWindows().IsMarketRadarOn(); }});
    commands.Add(BarCommand::AlarmSettings,
                 {.run = [&frame] { frame.CompileData().Alarms().RunMarketRadarSettings(nullptr); }});
    commands.Add(BarCommand::AlarmList, {.run = [&frame] { frame.CompileData().Alarms().ShowMarketRadar(true); }});
}

} // namespace kav
