/*
 * Runs the block windows as modal dialogs that live on the stack for one call, and hands the
 * functions that open them to the lower layers. Results are therefore read, or passed on by the
 * dialog itself, before the call returns.
 */
#include "watch/watch_dialogs.h"

#include "foundation/records/stock_record.h"
#include "views/page/chart_tools.h"
#include "views/page/cut_page.h"
#include "views/pages/menu_page.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/range/block_range_dlg.h"

namespace kav {

BlockManagerEnd WatchDialogs::RunBlockManager(QWidget* parent, BlockManagerMode mode)
{
    CBlockManagerDlg dialog(int(mode), parent);
    const bool closed = dialog.DoModal() == DialogResult::Cancel;
    // Any end other than Cancel gives closed = false; the selected block is filled in either way.
    return {.closed = closed, .block = dialog.SelectedBlock()};
}

void WatchDialogs::RunBlockRange(QWidget* parent)
{
    CBlockRangeDlg dialog(parent);
    dialog.SetMode(CBlockRangeDlg::Mode::Range);
    dialog.DoModal();
}

WatchDialogs& GetWatchDialogs()
{
    static WatchDialogs dialogs;
    return dialogs;
}

void ShowStockPicker(CViewCutPage& page, CStockPickerDlg::Mode mode)
{
    CStockPickerDlg picker(&page);
    picker.SetMode(mode);
    const StockRecord* stock = page.GetCurrentStock();
    // A page without a current stock leaves the markets unfiltered.
    picker.SetMarketFilter(stock ? GetMarketGroup(stock->stockCode.marketType) : kAnyMarket);
    // The callback holds a guarded pointer, so a page that is gone is skipped.
    QPointer<CViewCutPage> target(&page);
    picker.SetOverlayTarget([target](const StockRecord& chosen) {
        if (target)
            OverlayStockOnPage(*target, chosen);
    });
    picker.DoModal();
}

void RegisterWatchWindows()
{
    SetOverlayStockPicker([](CViewCutPage& page) { ShowStockPicker(page, CStockPickerDlg::Mode::Overlay); });
    SetRangeStockSource(ActivePageRangeSource());
    // The picker writes into the caller's page description; true means that the choice ended with
    // OK.
    SetMenuPagePicker([](CViewCutPage& over, int mode, PageParam& page) {
        CStockPickerDlg picker(&over);
        picker.SetMode(CStockPickerDlg::Mode(mode));
        picker.SetOutputPage(&page);
        return picker.DoModal() == DialogResult::Ok;
    });
}

} // namespace kav
