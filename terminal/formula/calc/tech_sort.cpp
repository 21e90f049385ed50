/*
 * Computes a report's columns for each stock and posts one row per stock to the window. The
 * columns come from two sources: function items, which share the main table, and column
 * definitions, evaluated as conditions with result tables of their own. Columns are registered and
 * conditions prepared once, before the stock loop; within it the tables are reset, the bars loaded
 * up to the end day and the values computed. The loop stops when the run is stopped or its window
 * is gone.
 */
#include "formula/calc/calc_run.h"

#include "foundation/system/run_log.h"

namespace kav {
namespace {

constexpr const char* kSource = ".\\FormulaCalc";
constexpr int kDailyPeriod = int(Period::Day);

// The default argument is evaluated at the call, so the entry carries the caller's position and
// not this function's.
void Log(const QString& text, std::source_location where = std::source_location::current())
{
    LogError(log_module::kFormula, kSource, text, where);
}

} // namespace

void TechSortThread(CalcRun& run)
{
    const CalcRequest& request = run.request;
    // With the flag the bars come brought to today's prices.
    run.bars.SetReadOption((request.flags & kCalcLocalReadOption) ? 1 : 0);
    run.columnCounter = CalcRun::kReportColumnId;
    // The group of the column definitions, the main table and the run's copies of the items, released after the body.
    std::optional<ConditionGroup> group;
    CalcResultTable main;
    std::vector<FormulaCalcItem> items;
    // A return in here ends only the calculation; the release and the final report below still
    // run.
    const auto body = [&] {
        bool simple = true;
        if (request.columnItems) {
            if (request.columnItems->items.empty()) {
                Log("传入参数错误");
                return;
            }
            try {
                for (const FormulaCalcItem& item : request.columnItems->items)
                    items.emplace_back().Assign(item);
                group = ConditionGroup{.minLag = request.startDate, .maxLag = request.endDate};
                run.RegisterColumns(main, items);
                for (const CalcColumnItem& definition : request.columnItems->definitions) {
                    ConditionState& state = group->conditions.emplace_back(definition);
                    state.AddResultTable();
                    state.SetPeriod(kDailyPeriod);
                }
                // Without definitions the group still holds one condition that has just a period;
                // the flag keeps it from being prepared or evaluated.
                simple = group->conditions.empty();
                if (simple)
                    group->conditions.emplace_back().SetPeriod(kDailyPeriod);
            } catch (const std::bad_alloc&) {
                run.Fail("分配内存错误");
                return;
            }
        }
        const ConditionContext context = run.Context();
        if (!simple) {
            for (ConditionState& state : group->conditions)
                state.Prepare(context);
        }

        for (int i = 0; i < std::ssize(run.stocks) && run.Running(); ++i) {
            const StockRecord& stock = run.stocks[i];
            main.ResetValues();
            if (group) {
                for (ConditionState& state : group->conditions) {
                    if (CalcResultTable* table = state.Table())
                        table->ResetValues();
                }
                const std::span<const KLineRecord> bars = run.bars.Read(stock, Period::Day);
                const int start = request.startDate > 0 ? FindRecordByDate(request.startDate, bars, 1) : 0;
                // With the flag, an end date later than the last bar falls back to the last bar.
                const int end = request.flags & kCalcEndOnOrAfter
                                    ? std::min(LowerBoundByDate(request.endDate, bars), int(bars.size()) - 1)
                                    : FindRecordByDate(request.endDate, bars, 0);
                // A stock without usable bars skips the computation but still gets its row, with
                // the values just reset.
                if (!bars.empty() && start >= 0 && end >= 0) {
                    const int counted = start <= 1 ? 0 : start;
                    run.bars.Load(stock, Period::Day, bars.first(end + 1));
                    for (FormulaCalcItem& item : items) {
                        // The first argument becomes the number of bars from the start to the end,
                        // both included: start 4 and end 9 give 6. Starts 0 and 1 both count from
                        // bar 0, giving 10. It is set anew for every stock, as the indexes differ.
                        if (request.startDate > 0 && !item.arguments.empty())
                            item.arguments.front() = double(end - counted + 1);
                        if (run.report.IsAlive())
                            item.Compute(main, end);
                    }
                    if (!simple) {
                        // The items take the index of the last bar, the conditions the number of
                        // bars: for end 9 that is 10.
                        for (ConditionState& state : group->conditions)
                            state.EvaluateCondition(context, end + 1);
                    }
                }
            }
            // The main table is copied because the next stock reuses it; it comes first, followed
            // by the definitions' tables in their order.
            CalcStockResult result{.tables = {main}, .stock = stock};
            if (group) {
                for (ConditionState& state : group->conditions) {
                    if (const CalcResultTable* table = state.Table())
                        result.tables.push_back(*table);
                }
            }
            if (!run.report.IsAlive()) {
                Log("报表计算问题，窗口已不存在!");
                break;
            }
            CalcProgress progress{.total = int(run.stocks.size()), .index = i, .result = std::move(result)};
            run.report.PostProgress(std::move(progress));
        }
    };
    try {
        body();
    } catch (...) {
        run.Fail("TechSort other Exception: %s");
    }
    // The release has its own try block, so an exception here is logged and does not leave the
    // thread routine. The end is reported last, and only to a window that still exists.
    try {
        group.reset();
        main = {};
        items.clear();
        if (run.report.IsAlive())
            run.Finished();
    } catch (...) {
        Log("排序计算内存异常");
    }
}

} // namespace kav
