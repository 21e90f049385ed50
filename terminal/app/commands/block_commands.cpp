#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "bars/commands.h"
#include "foundation/blocks/block_files.h"
#include "views/commands.h"
#include "views/page/cut_page.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/custom/custom_set.h"
#include "watch/picker/sel_block_set.h"
#include "watch/range/block_range_dlg.h"
#include "watch/watch_dialogs.h"

#include <QApplication>
#include <QKeyEvent>

namespace kav {
namespace {

/// After the custom stocks were edited, a page that shows them reads them again, as F6 would.
void ReloadCustomStockPage(CQXChildFrame& frame)
{
    CViewCutPage* page = frame.GetCurrentCutPage();
    if (!page || page->GetPageParam().GetKeyText() != kSelfBlockName)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(page, &press);
}

} // namespace

void AddBlockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(PageCommand::ChooseStock,
                 {.run = [&frame] { ShowStockPicker(*frame.GetCurrentCutPage(), CStockPickerDlg::Mode::Open); },
                  .enabled = [&frame] { return frame.GetCurrentCutPage() != nullptr; }});
    commands.Add(BarCommand::SyncCustomStocks, {.run = [&frame] {
                     CCustomSet dialog(&frame);
                     dialog.DoModal();
                     ReloadCustomStockPage(frame);
                 }});
    commands.Add(BarCommand::CustomStockSettings, {.run = [&frame] {
                     CSelBlockSet dialog(&frame);
                     dialog.DoModal();
                     ReloadCustomStockPage(frame);
                 }});
    commands.Add(BarCommand::AddToBlock, {.run = [] {
                     CBlockManagerDlg dialog(CBlockManagerDlg::AddToBlock, nullptr);
                     dialog.DoModal();
                 }});
    commands.Add(BarCommand::EditCustomStocks, {.run = [] {
                     CBlockManagerDlg dialog(CBlockManagerDlg::UserBlocks, nullptr);
                     dialog.DoModal();
                 }});
    commands.Add(BarCommand::CommonBlocks, {.run = [&frame] {
                     CBlockRangeDlg dialog(&frame);
                     dialog.SetMode(CBlockRangeDlg::Mode::CommonBlocks);
                     dialog.DoModal();
                 }});
}

} // namespace kav
