#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "grid/table/grid_table.h"
#include "reports/report_tabs.h"
#include "reports/table_window.h"
#include "uikit/trees/folder_dialog.h"
#include "views/page/cut_page.h"
#include "watch/blocks/block_cal_dlg.h"
#include "watch/blocks/block_include_dlg.h"
#include "watch/blocks/block_lists.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/custom/block_import.h"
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

/// After a dialog that edits blocks, the rows of a block on screen follow its file, under the block's new name when
/// the block manager renamed it; the custom stocks follow their keeper by themselves.
void ReloadShownBlock(CQXChildFrame& frame, const CBlockManagerDlg* manager = nullptr)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    CTableBaseWnd* table = page ? page->GetTableBaseWnd() : nullptr;
    if (!table || !NamesBlock(table->GetPageParam()) || IsSelfBlock(table->GetPageParam().keyText))
        return;
    const QString shown = table->GetPageParam().keyText;
    const QString now = manager ? manager->RenamedBlock(shown) : shown;
    table->Reload(now != shown ? now : QString());
}

/// The one window of the blocks of a stock, for as long as the program runs.
QPointer<CBlockIncludeDlg>& BlockIncludeDialog()
{
    static QPointer<CBlockIncludeDlg> dialog;
    return dialog;
}

/// The one window of the blocks that hold a stock: made on first use, afterwards handed the new stock, and shown.
void ShowBlockIncludeDialog(const StockRecord* stock, QWidget* parent)
{
    QPointer<CBlockIncludeDlg>& dialog = BlockIncludeDialog();
    if (!dialog) {
        dialog = new CBlockIncludeDlg(stock, parent, [] {
            CWekMainHost* host = GetMainHost();
            const CQXView* view = host ? host->GetCurrentView() : nullptr;
            return view ? view->GetCurrentStockRecord() : nullptr;
        });
    } else {
        dialog->SetStock(stock);
    }
    dialog->Refresh();
    dialog->ShowWindow();
}

/// The block that an import goes into: the name of the selected tab of a report's table (its title for a table
/// without tabs), else the custom stocks.
QString ImportTarget(const CQXChildFrame& frame)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    const CTableBaseWnd* table = page ? page->GetTableBaseWnd() : nullptr;
    QString tab;
    if (table && table->GetActiveGrid()) {
        ReportTabItem item;
        tab = (table->GetTabItem(&item) ? item.name : table->GetTitle()).trimmed();
    }
    return tab.isEmpty() ? QString(kSelfBlockName) : tab;
}

void ImportBlock(CQXChildFrame& frame)
{
    const QString target = ImportTarget(frame);
    const QString file = ChooseFileToOpen(&frame, "从文件导入", {}, "文本文件(*.txt)");
    if (file.isEmpty() || !ImportBlockFromText(&frame, target, file))
        return;
    ReloadCustomStockPage(frame);
    if (!IsSelfBlock(target))
        ReloadShownBlock(frame);
}

std::vector<const StockRecord*> ShownRows(const CQXChildFrame& frame)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    CTableBaseWnd* table = page ? page->GetTableBaseWnd() : nullptr;
    // The rows that the user sees.
    std::vector<const StockRecord*> rows;
    if (table)
        table->SetGridRowData(rows, 2);
    return rows;
}

} // namespace

void AddBlockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(Command::ChooseStock,
                 {.run = [&frame] { ShowStockPicker(*frame.GetCurrentCutPage(), CStockPickerDlg::Mode::Open); },
                  .enabled = [&frame] { return frame.GetCurrentCutPage() != nullptr; }});
    commands.Add(Command::SyncCustomStocks, {.run = [&frame] {
                     CCustomSet dialog(&frame);
                     dialog.DoModal();
                     ReloadCustomStockPage(frame);
                 }});
    commands.Add(Command::CustomStockSettings, {.run = [&frame] {
                     CSelBlockSet dialog(&frame);
                     dialog.DoModal();
                     ReloadCustomStockPage(frame);
                 }});
    // The dialogs belong to the main window, which takes the keys back when they close.
    commands.Add(Command::AddToBlock, {.run = [&frame] {
                     CBlockManagerDlg dialog(CBlockManagerDlg::AddToBlock, frame.window());
                     dialog.DoModal();
                     ReloadShownBlock(frame, &dialog);
                 }});
    commands.Add(Command::EditCustomStocks, {.run = [&frame] {
                     CBlockManagerDlg dialog(CBlockManagerDlg::UserBlocks, frame.window());
                     dialog.DoModal();
                     ReloadShownBlock(frame, &dialog);
                 }});
    commands.Add(Command::BlockCalculation, {.run = [&frame] {
                     CBlockCalDlg dialog(frame.window());
                     dialog.DoModal();
                     ReloadShownBlock(frame);
                 }});
    commands.Add(Command::BlocksOfStock,
                 {.run = [&frame] { ShowBlockIncludeDialog(frame.GetCurrentStock(), frame.window()); },
                  .enabled = [&frame] { return frame.GetCurrentStock() != nullptr; }});
    commands.Add(Command::BatchAddToBlock, {.run = [&frame] {
                     CBlockBatch dialog(frame.window(), ShownRows(frame));
                     dialog.DoModal();
                     ReloadShownBlock(frame);
                 }});
    commands.Add(Command::ImportBlock, {.run = [&frame] { ImportBlock(frame); }});
    commands.Add(Command::CommonBlocks, {.run = [&frame] {
                     CBlockRangeDlg dialog(&frame);
                     dialog.SetMode(CBlockRangeDlg::Mode::CommonBlocks);
                     dialog.DoModal();
                 }});
}

} // namespace kav
