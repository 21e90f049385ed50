#include "watch/watch_dialogs.h"

#include "watch/range/block_range_dlg.h"

namespace kav {

void WatchDialogs::RunBlockManager(QWidget* /*parent*/, BlockManagerMode /*mode*/) {}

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

} // namespace kav
