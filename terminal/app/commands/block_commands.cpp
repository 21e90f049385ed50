#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "views/commands.h"
#include "views/page/cut_page.h"
#include "watch/watch_dialogs.h"

namespace kav {

void AddBlockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(PageCommand::ChooseStock,
                 {.run = [&frame] { ShowStockPicker(*frame.GetCurrentCutPage(), CStockPickerDlg::Mode::Open); },
                  .enabled = [&frame] { return frame.GetCurrentCutPage() != nullptr; }});
}

} // namespace kav
