#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "comm/web/download_library.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/grid_ctrl.h"
#include "grid/table/grid_table.h"
#include "infoview/html/html_dialogs.h"
#include "infoview/tree/info_tree_bar.h"
#include "platform/gui/desktop.h"
#include "reports/analysis/analysis_grid.h"
#include "reports/table_window.h"
#include "uikit/library/compile_library.h"
#include "views/page/cut_page.h"
#include "views/pages/multi_view.h"
#include "views/pages/report_views.h"
#include "views/view_id.h"
#include "watch/blocks/block_lists.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace kav {
namespace {

constexpr int kSettingsSheetPage = 10021;

/// The page's own address in the profile, else the one that the program's settings keep (empty as shipped).
QString PasswordPageAddress()
{
    const QString own = GetProfileString("用户页面", "密码修改").trimmed();
    return own.isEmpty() ? GetProfileString("网站地址", "密码修改").trimmed() : own;
}

/// Opens the page of `viewId` (made when there is none) in front; null when it cannot be made.
CViewCutPage* OpenPage(CQXChildFrame& frame, int viewId)
{
    CQXDocManager& pages = frame.MainFrame().Pages();
    CQXChildFrame* page = pages.FindViewById(viewId, true);
    if (!page)
        return nullptr;
    pages.SwitchTo(*page);
    return page->GetCurrentCutPage();
}

/// The grid of the page's report, if it shows one.
CQXGridCtrl* ReportGrid(const CQXChildFrame& frame)
{
    const CTableBaseWnd* table = frame.GetCurrentCutPage()->GetTableBaseWnd();
    return table ? table->GetActiveGrid() : nullptr;
}

/// The report grid of the page's report, if it shows one, as the grid with its scroll modes.
CQXGridTable* ReportTable(const CQXChildFrame& frame)
{
    return dynamic_cast<CQXGridTable*>(ReportGrid(frame));
}

/// A double click with the mouse-key state of the command (bit 0 the left button, bit 1 the right one, bit 2 Shift),
/// to the page's chart, or on a report page to its grid.
void SendDoubleClick(CQXChildFrame& frame, int keyState)
{
    CViewCutPage* page = frame.GetCurrentCutPage();
    if (!page)
        return;
    CQXGridCtrl* grid = ReportGrid(frame);
    QWidget* target = page->HasReportHost() && grid ? static_cast<QWidget*>(grid) : page;
    Qt::MouseButtons buttons;
    if (keyState & 1)
        buttons |= Qt::LeftButton;
    if (keyState & 2)
        buttons |= Qt::RightButton;
    const Qt::KeyboardModifiers modifiers = keyState & 4 ? Qt::ShiftModifier : Qt::NoModifier;
    const QPointF origin(0, 0);
    QMouseEvent click(QEvent::MouseButtonDblClick, origin, target->mapToGlobal(origin), Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(target, &click);
}

} // namespace

void AddFrameRangeCommands(CommandMap& commands, CQXChildFrame& frame)
{
    // The formula library's own operations; their windows are the library's.
    commands.Add(Command::FormulaOperation,
                 {.run = [&frame] { GetCompileDll().OpenExpress(ExpressKind::FrameOperation, {.owner = &frame}); }});
    commands.Add(Command::StockFormulaOperation,
                 {.run =
                      [&frame] {
                          if (QWidget* window =
                                  GetCompileDll().OpenExpress(ExpressKind::StockOperation, {.owner = &frame}))
                              frame.MainFrame().CompileData().ResultGrid().SetFormulaManagerWindow(window);
                      },
                  .enabled = [&frame] { return frame.GetCurrentStock() != nullptr; }});
    // The alarms count as looked after; the window that the library gives back judges the condition alarms.
    commands.Add(Command::AlarmConditions, {.run = [&frame] {
                     AlarmRouter& alarms = frame.MainFrame().CompileData().Alarms();
                     alarms.SetAlarmIndicator(false);
                     alarms.SetAlarmWindow(
                         GetCompileDll().OpenExpress(ExpressKind::AlarmConditions, {.owner = &frame}));
                 }});
    constexpr std::pair<CommandId, int> kDoubleClicks[] = {{Command::ShiftDoubleClick, 4},
                                                           {Command::ShiftLeftDoubleClick, 5},
                                                           {Command::TradeBuy, 2},
                                                           {Command::TradeSell, 3}};
    for (const auto& [id, keyState] : kDoubleClicks)
        commands.Add(id, {.run = [&frame, keyState] { SendDoubleClick(frame, keyState); }});
    // The report grid's scroll modes: off, or turning at 1 s (0, 1) or at the interval of the settings (2, 3).
    constexpr std::pair<CommandId, int> kScrollModes[] = {{Command::ReportScrollOff, -1},
                                                          {Command::ReportScrollMode0, 0},
                                                          {Command::ReportScrollMode1, 1},
                                                          {Command::ReportScrollMode2, 2},
                                                          {Command::ReportScrollMode3, 3}};
    for (const auto& [id, mode] : kScrollModes) {
        CommandMap::Handler handler{.run =
                                        [&frame, mode] {
                                            if (CQXGridTable* grid = ReportTable(frame))
                                                grid->SetAutoPageTurn(mode);
                                        },
                                    .enabled = [&frame] { return ReportTable(frame) != nullptr; }};
        if (mode < 0) {
            handler.enabled = [&frame] {
                const CQXGridTable* grid = ReportTable(frame);
                return grid && grid->GetAutoPageTurnMode() != -1;
            };
        } else {
            handler.checked = [&frame, mode] {
                const CQXGridTable* grid = ReportTable(frame);
                return grid && grid->GetAutoPageTurnMode() == mode;
            };
            handler.update = [](CommandState& state) { state.radio = true; };
        }
        commands.Add(id, std::move(handler));
    }
    // A request of the frame's own to the download library, which answers the frame.
    commands.Add(Command::FrameDownload, {.run = [&frame] {
                     CDownloadDll& library = GetDownloadDll();
                     if (!library.LoadDll())
                         return;
                     DownloadRequest request;
                     request.noticeWindow = &frame;
                     request.operation = DownloadLibraryOperation::FrameCommand;
                     library.OperatorA(&request);
                 }});

    commands.Add(Command::InfoTreeBar, {.run = [&frame] { ToggleInfoTreeBar(&frame.MainFrame()); },
                                        .checked =
                                            [&frame] {
                                                const CDlgToolBarInfoTree* bar =
                                                    GetInfoTreeBar(&frame.MainFrame(), false);
                                                return bar && bar->isVisible();
                                            }});
    commands.Add(Command::SettingsSheet, {.run = [&frame] { (void)ShowSystemSettings(&frame, kSettingsSheetPage); }});
    // The search page takes the parameter of the page that asked for it and reloads.
    commands.Add(Command::DataSearch, {.run = [&frame] {
                     const PageParam param = frame.GetCurrentCutPage()->GetPageParam();
                     if (CViewCutPage* search = OpenPage(frame, ViewId::Search)) {
                         search->ShowPage(param);
                         search->RequestData();
                     }
                 }});
    commands.Add(Command::ChangePassword, {.run = [] { OpenUrl(PasswordPageAddress()); },
                                           .available = [] { return !PasswordPageAddress().isEmpty(); }});
    // The popup of the tool bar's button; in a menu the item stands for the Hong Kong sub-types.
    commands.Add(Command::HongKongRanking, {.run =
                                                [&frame] {
                                                    MenuItems items;
                                                    BuildIndicatorMenu(frame, items, Command::HongKongRanking);
                                                    ShowMenu(items, &frame, QCursor::pos());
                                                },
                                            .update = BuildHkMarketMenu});
    commands.Add(Command::MainMenuPage, {.run = [&frame] { OpenPage(frame, ViewId::MainMenu); }});
    // The settings of an analysis report and the leading stocks of the hot blocks: the report-analysis page comes to
    // the front, and its report takes the command.
    for (const CommandId id : {Command::AddAnalysisIndicator, Command::TimeAndRange, Command::ChooseCategory,
                               Command::OpenLeadingRiser, Command::OpenLeadingFaller}) {
        commands.Add(id, {.run = [&frame, id] {
                         CViewCutPage* page = OpenPage(frame, ViewId::ReportAnalysis);
                         CTableBaseWnd* host = page ? page->GetTableBaseWnd() : nullptr;
                         if (auto* report =
                                 dynamic_cast<CGridReportAnalysisBase*>(host ? host->GetActiveGrid() : nullptr))
                             report->OnAnalysisCommand(id);
                     }});
    }
    // The multi-chart page pages through the custom stocks, from the first; without any there is nothing to show.
    commands.Add(Command::CustomStockCharts,
                 {.run =
                      [&frame] {
                          const std::vector<const StockRecord*> records = ReadBlockRecords(kSelfBlockName);
                          PageFrame* page = records.empty() ? nullptr : frame.GetViewById(ViewId::MultiChart, true);
                          auto* multi = page ? qobject_cast<CViewMulti*>(page->GetCurrentCutPage()) : nullptr;
                          if (!multi)
                              return;
                          std::vector<StockCode> stocks;
                          for (const StockRecord* record : records)
                              stocks.push_back(record->stockCode);
                          page->ActivateFrame();
                          if (multi->CreateLayout(Command::MultiStockChart, *records.front(), std::move(stocks)))
                              multi->RequestData();
                      },
                  .enabled = [] { return !ReadBlockRecords(kSelfBlockName).empty(); }});
    commands.Add(Command::HtmlToolDialog, {.run = [&frame] {
                     auto* dialog = new CKAVHtmlDlg(&frame);
                     dialog->setAttribute(Qt::WA_DeleteOnClose);
                     dialog->show();
                 }});

    // Keys that the frame hands to the page.
    commands.Add(Command::ReportTabKey,
                 {.run =
                      [&frame] {
                          CViewCutPage* page = frame.GetCurrentCutPage();
                          if (qobject_cast<CViewReport*>(page))
                              page->RouteKeyToFocusPage({.key = VirtualKey::Tab});
                      },
                  .available = [&frame] { return qobject_cast<CViewReport*>(frame.GetCurrentCutPage()) != nullptr; }});
    commands.Add(Command::HistorySyncReplay,
                 {.run = [&frame] { frame.GetCurrentCutPage()->RouteKeyToFocusPage({.key = VirtualKey::Enter}); }});
    commands.Add(Command::AutoColumnWidth, {.run =
                                                [&frame] {
                                                    if (CQXGridCtrl* grid = ReportGrid(frame))
                                                        grid->FitColumnsToTexts();
                                                },
                                            .available = [&frame] { return ReportGrid(frame) != nullptr; }});
}

} // namespace kav
