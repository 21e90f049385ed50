/*
 * Reports figures instead of matches: for each stock it evaluates the tested line of every
 * condition in the groups and posts the last values, followed by the circulating shares. A full
 * pass ends with one extra record, and a failure is posted after whatever was sent before it.
 */
#include "formula/calc/calc_run.h"

namespace kav {

void ConditionStatsThread(CalcRun& run)
{
    const CalcRequest& request = run.request;
    if (!request.groups)
        return;
    try {
        std::vector<ConditionGroup> groups = BuildConditionGroups(request, GroupRule::GroupsOnly);
        const ConditionContext context = run.Context();
        ConditionStats stats{.count = int(run.stocks.size())};
        // Declared outside the loop so that the code after it can tell a full pass from a stopped
        // one.
        int i = 0;
        for (; i < std::ssize(run.stocks) && run.Running(); ++i) {
            const StockRecord& stock = run.stocks[i];
            stats.index = i;
            stats.values.clear();
            stats.stock = stock;
            run.bars.SetStock(stock);
            for (ConditionGroup& group : groups) {
                for (ConditionState& state : group.conditions) {
                    if (!run.Running())
                        break;
                    const std::span<const KLineRecord> bars = run.bars.Read(stock, state.GetPeriod());
                    // Zero stands in for missing bars, fewer than two bars or an invalid value, so
                    // each value keeps its condition's position.
                    double value = 0.0;
                    if (!bars.empty()) {
                        run.bars.Load(stock, state.GetPeriod(), bars);
                        const int last = state.EvaluateCondition(context, int(bars.size()));
                        if (const EvalSeries* line = state.Line(1); last >= 1 && line && IsValidValue(line->At(last)))
                            value = line->At(last);
                    }
                    stats.values.push_back(value);
                }
            }
            stats.values.push_back(run.source.GetCirculatingShares());
            run.report.Post([stats](CalcReport& window) { window.OnConditionStats(stats); });
        }
        if (i == std::ssize(run.stocks) && run.Running()) {
            // The end record is the last stock's with the index past the end.
            stats.index = int(run.stocks.size()) + 2;
            run.report.Post([stats](CalcReport& window) { window.OnConditionStats(stats); });
        }
    } catch (...) {
        run.Fail("ConditionStats other Exception: %s");
    }
    run.ReportFailure();
}

} // namespace kav
