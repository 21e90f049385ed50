#pragma once

#include "watch/export.h"

#include "drawbase/channels/block_channel.h"
#include "watch/picker/stock_picker_dlg.h"

KAV_WATCH_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;

/// The block windows as the "Compile Data" channel opens them: the block manager and the range chooser.
class WatchDialogs final : public BlockDialogs {
public:
    BlockManagerEnd RunBlockManager(QWidget* parent, BlockManagerMode mode) override;
    void RunBlockRange(QWidget* parent) override;
};

/// The one the program registers with its `BlockChannel`.
WatchDialogs& GetWatchDialogs();

/// Puts the block windows where the lower folders ask for them: the picker of "叠加股票", and the active page's stock
/// list as the source of a calculation range's stocks.
void RegisterWatchWindows();

/// "选择股票" over the page, to open (29878) or overlay (29879) a stock; only markets of the group of the page's stock.
void ShowStockPicker(CViewCutPage& page, CStockPickerDlg::Mode mode);

} // namespace kav
KAV_WATCH_END_EXPORTS
