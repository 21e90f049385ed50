#include "app/calc/background_jobs.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "bars/commands.h"
#include "download/dialogs/download_folders.h"
#include "download/export/day_export.h"
#include "download/sheet/data_sheet.h"

namespace kav {
namespace {

/// Opens a download dialog that closes itself when its run ends, as the condition alarms ask for it.
constexpr CommandId kConditionDownload = 42440;

const StockRecord* CurrentStock(const CMainFrame& frame)
{
    const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
    return page ? page->GetCurrentStock() : nullptr;
}

} // namespace

void AddDataCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.Add(BarCommand::DownloadData, {.run = [&frame] { StartDownloadThread(false, &frame); }});
    commands.Add(kConditionDownload, {.run = [&frame] { StartConditionDownloadThread(&frame); }});
    commands.Add(BarCommand::MaintainData, {.run = [&frame] { CDownloadData(&frame).DoModal(); }});
    commands.Add(BarCommand::ExportData, {.run =
                                              [&frame] {
                                                  CZubDownKeshData dialog(&frame);
                                                  dialog.SetStock(CurrentStock(frame));
                                                  dialog.DoModal();
                                              },
                                          .enabled = [&frame] { return CurrentStock(frame) != nullptr; }});
}

} // namespace kav
