/*
 * Runs conditions over a list of stocks on the calculation thread, in two forms. The default
 * selection combines the hits of each group, matches the groups by lag and posts the matching
 * stocks with their result tables. The screening either gathers the passing stocks per condition
 * and writes them to a file section, or, in value mode, posts one computed value per stock. Both
 * build their groups first, check for a stop between stocks and between conditions, and release
 * the conditions before they report the end.
 */
#include "formula/calc/calc_run.h"

#include "platform/numbers.h"

namespace kav {
namespace {

/// The bars up to and with the end day of a request that names one. Minute bars, and a lag in place of a date,
/// keep them all.
std::span<const KLineRecord> BarsUpTo(std::span<const KLineRecord> bars, int endDate, Period period)
{
    constexpr int kFirstDate = 19000101;
    const bool daily = period == Period::Day || period == Period::Week || period == Period::Month;
    // The bound is the first bar dated after the end day, so that day's own bar is kept. For
    // 20240131 the search uses 20240132, which is no calendar day but still sorts between January
    // and February. A negative end means no cut.
    const int end = daily && endDate >= kFirstDate ? LowerBoundByDate(endDate + 1, bars) : -1;
    return end < 0 ? bars : bars.first(size_t(end));
}

} // namespace

void ConditionSelectThread(CalcRun& run)
{
    const CalcRequest& request = run.request;
    // The flag itself is the read's option, which adjusts no price.
    run.bars.SetReadOption(request.flags & kCalcLocalReadOption);
    std::vector<ConditionGroup> groups;
    try {
        std::vector<CalcResultTable> tables;
        if (request.columnItems) {
            std::vector<FormulaCalcItem> items;
            for (const FormulaCalcItem& item : request.columnItems->items)
                items.emplace_back().Assign(item);
            if (run.RegisterColumns(tables.emplace_back(), items))
                tables.back().ResetValues();
        }
        groups = BuildConditionGroups(request, GroupRule::Default);
        run.columnCounter = CalcRun::kReportColumnId;
        // Hits are stored per stock when several groups have to be matched, or when the request
        // asks for it.
        const bool keepAll = groups.size() > 1 || (request.flags & kCalcKeepHits);
        int passed = 0;
        for (int i = 0; i < std::ssize(run.stocks) && !groups.empty() && run.Running(); ++i) {
            const StockRecord& stock = run.stocks[i];
            for (CalcResultTable& table : tables)
                table.ResetValues();
            for (ConditionGroup& group : groups) {
                for (ConditionState& state : group.conditions) {
                    // This leaves only the current group's conditions; the combining, matching and
                    // progress below still run for this stock, and the outer loop then ends.
                    if (!run.Running())
                        break;
                    state.result = state.IsBasicData() ? run.TestBasicData(state, stock, true)
                                                       : run.TestStock(state, stock,
                                                                       BarsUpTo(run.bars.Read(stock, state.GetPeriod()),
                                                                                request.endDate, state.GetPeriod()),
                                                                       state.GetPeriod());
                }
                CombineGroupHits(group, request);
            }
            // A stop ends the stock's conditions; what they found is still reported.
            std::vector<ConditionHit> kept;
            const int matches = MatchGroupsByLag(groups, [&](const ConditionHit& hit) { kept.push_back(hit); });
            if (keepAll && matches != 0)
                SetStockHits(stock.GetCode(), std::move(kept));

            CalcProgress progress{.stock = stock, .total = int(run.stocks.size()), .index = i};
            if (run.report.IsSet() && matches != 0) {
                // Counted only when there is a window to report to; the running total goes out
                // with the progress of stocks that did not match as well.
                ++passed;
                progress.result = CalcStockResult{.tables = tables, .stock = stock};
            }
            progress.passed = passed;
            run.report.PostProgress(std::move(progress));
        }
    } catch (...) {
        // The groups are declared outside the try block, so they can still be released after a
        // failure.
        run.Fail("ConditionSelect other Exception: %s");
    }
    ReleaseCalcConditions(groups);
    run.Finished();
}

void IntelligentSelectThread(CalcRun& run)
{
    const CalcRequest& request = run.request;
    // In value mode the technical conditions yield a value to sort by and are not tested for hits.
    const bool valueMode = request.flags & kCalcTechSort;
    std::vector<ConditionGroup> groups = BuildConditionGroups(request, GroupRule::Screening);
    const ConditionContext context = run.Context();
    bool examined = false;
    try {
        for (int i = 0; i < std::ssize(run.stocks) && run.Running(); ++i) {
            const StockRecord& stock = run.stocks[i];
            // One value serves the whole stock, across its groups and conditions.
            double value = kFormulaNoData;
            for (ConditionGroup& group : groups) {
                for (ConditionState& state : group.conditions) {
                    if (!run.Running())
                        break;
                    if (state.IsBasicData()) {
                        state.result = run.TestBasicData(state, stock, false);
                        continue;
                    }
                    // Cleared per technical condition, so the last one evaluated decides the
                    // stock's value, and an earlier value does not stand in when that one has
                    // none.
                    if (valueMode)
                        value = kFormulaNoData;
                    const std::span<const KLineRecord> all = run.bars.Read(stock, Period::Day);
                    // This is the index of the first bar on or after the end date, and it serves
                    // as an exclusive end: unlike in the default selection, the end day's own bar
                    // is left out.
                    const int end = LowerBoundByDate(request.endDate, all);
                    const auto bars = BarsBefore(all, end, request.startDate);
                    state.result = 0;
                    // No bar lies before the end date, so the result stays 0 and, in value mode,
                    // the value stays no-data.
                    if (end < 1)
                        continue;
                    if (!valueMode) {
                        state.result = run.TestStock(state, stock, bars, Period::Day);
                        continue;
                    }
                    // The evaluation reads the loaded bars, so they must be loaded first. It takes
                    // their count and returns the bar to read, or a negative number when there is
                    // none.
                    run.bars.Load(stock, Period::Day, bars);
                    const int last = state.EvaluateCondition(context, int(bars.size()));
                    if (const EvalSeries* line = state.Line(1); last >= 0 && line && IsValidValue(line->At(last)))
                        value = line->At(last);
                }
                // Hits last for one stock only: they are turned into an entry in the passed list
                // and cleared, or the next stock would seem to pass as well.
                for (ConditionState& state : group.conditions) {
                    if (!state.hits.empty())
                        state.passed.push_back(stock);
                    state.ClearHits();
                }
            }
            CalcProgress progress{.total = int(run.stocks.size()), .index = i};
            if (valueMode)
                progress.result = CalcStockResult{.value = value, .stock = stock};
            run.report.PostProgress(std::move(progress));
        }
        examined = true;
    } catch (...) {
        run.Fail("Screening other Exception: %s");
    }
    // A stopped run leaves what it found in the stocks that it examined; one that failed leaves the file alone.
    if (examined && !groups.empty()) {
        // Only the first group's conditions are written, one section per condition, including
        // those that no stock passed.
        for (const ConditionState& state : groups.front().conditions) {
            QStringList codes;
            for (const StockRecord& stock : state.passed)
                codes << stock.GetCode();
            WriteIntelligentSelectSection(state.Condition() ? state.Condition()->name : QString(), codes);
        }
    }
    ReleaseCalcConditions(groups);
    run.Finished();
}

} // namespace kav
