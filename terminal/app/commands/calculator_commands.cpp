/*
 * Registers the calculator and analysis tools of a page frame as entries in the command map. Each
 * entry holds a callback that opens its tool when the command runs, and those that need a stock or
 * a chart add an `enabled` test. The callbacks capture the frame by reference, so it must outlive
 * their use, and they ask for the current page anew at each call.
 */
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "dialogs/tools/area_statistics_dialog.h"
#include "dialogs/tools/broker_list_dialog.h"
#include "dialogs/tools/catch_screen_dialog.h"
#include "dialogs/tools/future_dialog.h"
#include "dialogs/tools/futures_calc_dialog.h"
#include "dialogs/tools/invest_calc_dialog.h"
#include "dialogs/tools/mass_data_dialog.h"
#include "dialogs/tools/option_board_dialog.h"
#include "dialogs/tools/profit_calc_dialog.h"
#include "dialogs/tools/tlfx_dialog.h"
#include "dialogs/tools/unite_analysis.h"
#include "foundation/commands/command_id.h"
#include "views/page/cut_page.h"

#include <QTimer>

namespace kav {
namespace {

// In milliseconds, counted from the moment the command runs.
constexpr int kMenuGoneMs = 250;

} // namespace

void AddCalculatorCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(Command::StockCalculator, {.run = [&frame] { ShowInvestCalculator(&frame); }});
    // The temporary dialog lives until the end of the full expression, so it lasts through
    // `DoModal` and is destroyed right after.
    commands.Add(Command::FuturesCalculator, {.run = [&frame] { CDlgFuturesCalc(&frame).DoModal(); }});
    commands.Add(Command::ProfitCalculator, {.run = [&frame] { CPLCalculatorDlg(&frame).DoModal(); }});
    commands.Add(Command::OptionBoard, {.run = [&frame] { ShowOptionBoard(&frame); }});
    commands.Add(Command::BrokerTracking, {.run = [&frame] { ShowBrokerList(&frame); }});
    // The snapshot waits for the menu that chose the command to leave the screen.
    commands.Add(Command::ScreenCapture, {.run = [&frame] {
                     // With the frame as the timer's context object, Qt drops the call if the
                     // frame is destroyed during the wait, so the captured reference is not used
                     // afterwards.
                     QTimer::singleShot(kMenuGoneMs, &frame, [&frame] { CCatchScreenDlg(&frame).DoModal(); });
                 }});
    commands.Add(Command::UniteAnalysis, {.run = [&frame] { ShowUniteAnalysis(frame.window()); }});
    // Shared by the mass data and interval statistics entries; the page is tested first because
    // the stock is asked of it.
    const auto hasStock = [&frame] {
        return frame.GetCurrentCutPage() && frame.GetCurrentCutPage()->GetCurrentStock() != nullptr;
    };
    commands.Add(Command::MassDataList, {.run =
                                             [&frame] {
                                                 CViewCutPage* view = frame.GetCurrentCutPage();
                                                 // The stock is asked for again when the command
                                                 // runs, and with none the command does nothing. The
                                                 // page itself is not tested here: that rests on
                                                 // `hasStock`.
                                                 if (const StockRecord* stock = view->GetCurrentStock())
                                                     ShowMassData(view, *stock);
                                             },
                                         .enabled = hasStock});
    // The forecast adds its bar to the page's K-line chart.
    commands.Add(Command::FutureForecast,
                 {.run = [&frame] { CFutureDlg(*frame.GetCurrentCutPage(), &frame).DoModal(); },
                  .enabled =
                      [&frame] {
                          // This also covers the dereference in `run`, which needs a page.
                          return frame.GetCurrentCutPage() && frame.GetCurrentCutPage()->GetTechAnalysis() != nullptr;
                      }});
    commands.Add(Command::ArbitrageAnalysis, {.run = [&frame] { CTLFXdlg(&frame, &frame).DoModal(); }});
    commands.Add(Command::IntervalStatistics,
                 {.run = [&frame] { ShowIntervalStatistics(*frame.GetCurrentCutPage(), false); }, .enabled = hasStock});
}

} // namespace kav
