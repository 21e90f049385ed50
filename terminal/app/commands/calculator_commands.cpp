#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "bars/commands.h"
#include "dialogs/tools/futures_calc_dialog.h"
#include "dialogs/tools/invest_calc_dialog.h"
#include "dialogs/tools/unite_analysis.h"

namespace kav {

void AddCalculatorCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(BarCommand::StockCalculator, {.run = [&frame] { ShowInvestCalculator(&frame); }});
    commands.Add(BarCommand::FuturesCalculator, {.run = [&frame] { CDlgFuturesCalc(&frame).DoModal(); }});
    commands.Add(BarCommand::UniteAnalysis, {.run = [&frame] { ShowUniteAnalysis(frame.window()); }});
}

} // namespace kav
