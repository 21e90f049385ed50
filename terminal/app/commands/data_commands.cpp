#include "app/calc/background_jobs.h"
#include "app/commands/frame_commands.h"
#include "app/frames/main_frame.h"
#include "bars/commands.h"
#include "download/dialogs/download_folders.h"
#include "download/sheet/data_sheet.h"

namespace kav {
namespace {

/// Opens a download dialog that closes itself when its run ends, as the condition alarms ask for it.
constexpr CommandId kConditionDownload = 42440;

} // namespace

void AddDataCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.Add(BarCommand::DownloadData, {.run = [&frame] { StartDownloadThread(false, &frame); }});
    commands.Add(kConditionDownload, {.run = [&frame] { StartConditionDownloadThread(&frame); }});
    commands.Add(BarCommand::MaintainData, {.run = [&frame] { CDownloadData(&frame).DoModal(); }});
}

} // namespace kav
