#include "app/calc/background_jobs.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "chart/objects/qx_draw_obj.h"
#include "comm/dispatch/frame_services.h"
#include "download/dialogs/download_folders.h"
#include "download/export/day_export.h"
#include "download/exrights/ex_rights_dialogs.h"
#include "download/manager/srv_manager.h"
#include "download/replay/replay_dialog.h"
#include "download/sheet/data_sheet.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/cut_page.h"

namespace kav {
namespace {

/// The replay starts from the first tab: the page's for a stock, the chart's own for a Hong Kong stock or an index of
/// Shanghai or Shenzhen.
void SelectFirstReplayTab(CViewCutPage& page)
{
    const StockRecord* stock = page.GetCurrentStock();
    const MarketType market = stock ? stock->stockCode.marketType : 0;
    CWekCoolTab* tabs = nullptr;
    if (!IsHongKong(market) && !IsIndexType(market)) {
        tabs = page.GetTabStrip();
    } else if (const auto* chart = dynamic_cast<const CQXDrawObj*>(page.GetCurrentPanel())) {
        tabs = chart->GetPopupList();
    }
    if (tabs && tabs->GetItemCount() > 0)
        tabs->SetCurSel(0);
}

const StockRecord* CurrentStock(const CMainFrame& frame)
{
    const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
    return page ? page->GetCurrentStock() : nullptr;
}

CViewCutPage* CurrentPage(const CMainFrame& frame)
{
    const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
    return page ? page->GetCurrentCutPage() : nullptr;
}

} // namespace

void AddDataCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.Add(Command::DownloadData, {.run = [&frame] { StartDownloadThread(false, &frame); }});
    // The screening of the strategy library first brings the data up to date; the condition picking follows.
    commands.Add(Command::StrategyScreening, {.run = [&frame] { StartConditionDownloadThread(&frame); }});
    // Without a parent, as at the start of that mode; an open panel comes to the front.
    commands.Add(Command::OpenServerManager, {.run = [] {
                     if (IsManagerMode())
                         CSrvManager::Show(nullptr);
                 }});
    commands.Add(Command::MaintainData, {.run = [&frame] {
                     CDownloadData sheet("数据管理", &frame, 0);
                     sheet.AddDataPages();
                     sheet.DoModal();
                 }});
    commands.Add(Command::ExportData, {.run =
                                           [&frame] {
                                               CZubDownKeshData dialog(&frame);
                                               dialog.SetStock(CurrentStock(frame));
                                               dialog.DoModal();
                                           },
                                       .enabled = [&frame] { return CurrentStock(frame) != nullptr; }});
    // The main window passes an ex-rights change on to every page.
    commands.Add(Command::FinanceData, {.run = [&frame] {
                     CExRightListDlg dialog(&frame, CExRightListDlg::Mode::WithStockList, &frame);
                     if (const StockRecord* stock = CurrentStock(frame))
                         dialog.SetStock(stock);
                     dialog.DoModal();
                 }});
    commands.Add(Command::AdvancedAdjust,
                 {.run = [&frame] { CExRightListDlg::ShowAdvanced(&frame, &frame, CurrentStock(frame)); },
                  .enabled = [&frame] { return CurrentStock(frame) != nullptr; }});
    // The replay is for a page with a chart: its intraday sub-chart goes back to the plain trend first.
    commands.Add(Command::HistoryReplay, {.run =
                                              [&frame] {
                                                  CViewCutPage* page = CurrentPage(frame);
                                                  if (!page)
                                                      return;
                                                  page->ExecuteCommand(Command::PlainTrend);
                                                  SelectFirstReplayTab(*page);
                                                  CReplayDlg(page, page).DoModal();
                                              },
                                          .enabled =
                                              [&frame] {
                                                  const CViewCutPage* page = CurrentPage(frame);
                                                  const auto kind = page ? int(page->GetPanelKind()) : 0;
                                                  return kind >= int(PanelKind::Trend) &&
                                                         kind <= int(PanelKind::IndexLead);
                                              }});
}

} // namespace kav
