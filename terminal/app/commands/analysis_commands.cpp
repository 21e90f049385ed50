#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "foundation/commands/command_id.h"
#include "foundation/time/dates.h"
#include "reports/analysis/phase_sort_dialog.h"
#include "reports/blocks/block_report.h"
#include "reports/table_window.h"
#include "uikit/library/compile_library.h"
#include "views/page/cut_page.h"

#include <QDate>

namespace kav {
namespace {

constexpr int kDefaultSpanDays = 30;

} // namespace

/// The period ranking: its settings run the interval report.
void RunPeriodRanking(CMainFrame& frame, int beginDate, int endDate, bool takeReportRange)
{
    CalcRouter& calculations = frame.CompileData().Calculations();
    // From "区间分析报表" the ranking on the page in front hands over its range.
    const CQXChildFrame* active = frame.Pages().GetActiveChildFrame();
    const CTableBaseWnd* table = takeReportRange && active && active->GetCurrentCutPage()
                                     ? active->GetCurrentCutPage()->GetTableBaseWnd()
                                     : nullptr;
    if (const auto* report = table ? dynamic_cast<const CGridPhaseReport*>(table->GetActiveGrid()) : nullptr)
        CPhaseSortDlg::SharedRange() = report->Range();
    CPhaseSortDlg dialog(beginDate, endDate, &frame, [&calculations](const CGridPhaseReport::Settings& settings) {
        auto* report = dynamic_cast<CGridPhaseReport*>(calculations.ShowReportAnalysis(settings.kind));
        return report && report->ApplySettings(settings) > 0;
    });
    dialog.DoModal();
}

void AddAnalysisCommands(CommandMap& commands, CMainFrame& frame)
{
    const auto openWindow = [&frame](ExpressKind kind, const QString& caption = {}) {
        return [&frame, kind, caption] {
            // The system test starts on the stock in front.
            const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
            const StockRecord* stock = kind == ExpressKind::SystemTest && page ? page->GetCurrentStock() : nullptr;
            // The picking windows report to the program, and their result grid sits on them.
            QWidget* window =
                GetCompileDll().OpenExpress(kind, {.owner = &frame, .text = stock ? stock->GetCode() : caption});
            if (window)
                frame.CompileData().ResultGrid().SetFormulaManagerWindow(window);
        };
    };
    // The picking commands of the frame all open the condition picking, and the page in front keeps the keyboard; an
    // analysis report in front opens the window of each itself. The same from the service menu.
    const auto pick = [&frame, open = openWindow(ExpressKind::ConditionPicking)] {
        open();
        if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame())
            page->setFocus();
    };
    commands.AddRange(Command::ConditionPicking, Command::PluginPicking, {.run = [pick](CommandId) { pick(); }});
    commands.Add(Command::ServiceConditionPicking, {.run = pick});
    commands.Add(Command::SystemTest, {.run = openWindow(ExpressKind::SystemTest)});
    commands.Add(Command::IndicatorSortReport, {.run = [&frame] {
                     CQXGridTable* grid =
                         frame.CompileData().Calculations().ShowReportAnalysis(Command::IndicatorSortReport);
                     GetCompileDll().OpenExpress(
                         ExpressKind::ChooseRankingIndicator,
                         {.owner = grid ? static_cast<QWidget*>(grid) : &frame, .text = "请选择技术指标"});
                 }});
    commands.Add(Command::StrengthReport, {.run = [&frame] {
                     frame.CompileData().Calculations().RunReportAnalysis(Command::StrengthReport, {});
                 }});
    // The menu's hot-block report shows the result of the last hour when there is one, else runs anew; a
    // recalculation, as a report without blocks asks for one, always asks for fresh quotes.
    for (const CommandId run : {CommandId(Command::Open), CommandId(Command::HotBlockReport)}) {
        commands.Add(run, {.run = [&frame, run] {
                         if (auto* report = dynamic_cast<CGridBlockReport*>(
                                 frame.CompileData().Calculations().ShowReportAnalysis(run)))
                             report->Start(run);
                     }});
    }
    commands.Add(Command::IntervalReport, {.run = [&frame] {
                     const QDate today = QDate::currentDate();
                     RunPeriodRanking(frame, ToYyyymmdd(today.addDays(-kDefaultSpanDays)), ToYyyymmdd(today), true);
                 }});
    commands.Add(Command::PeriodRanking, {.run = [&frame] { RunPeriodRanking(frame, 0, 0); }});
}

} // namespace kav
