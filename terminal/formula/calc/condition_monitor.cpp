#include "formula/calc/calc_run.h"

#include "datastore/store_paths.h"
#include "foundation/system/run_log.h"
#include "platform/clock.h"
#include "platform/numbers.h"

#include <array>

namespace kav {
namespace {

using namespace std::chrono;

struct PlanGroups {
    size_t first = 0;
    size_t end = 0;
};

int HitTime()
{
    const QDateTime now = Now();
    // A time that cannot be read counts as month 0, day 0, hour -1 and minute -1.
    const auto [month, day, hour, minute] =
        now.isValid() ? std::array{now.date().month(), now.date().day(), now.time().hour(), now.time().minute()}
                      : std::array{0, 0, -1, -1};
    return month * 1'000'000 + day * 10'000 + hour * 100 + minute;
}

/// A monitor group keeps one hit: that of the first condition that has any, or with all conditions the last one's.
void CombineMonitorGroup(ConditionGroup& group)
{
    std::vector<ConditionState>& conditions = group.conditions;
    if (conditions.size() == 1) {
        group.hits = std::move(conditions.front().hits);
    } else if (!group.all) {
        const auto found = std::ranges::find_if(conditions, [](const ConditionState& s) { return !s.hits.empty(); });
        if (found != conditions.end())
            group.hits.push_back(found->hits.front());
    } else if (std::ranges::none_of(conditions, [](const ConditionState& s) { return s.hits.empty(); })) {
        group.hits.push_back(conditions.back().hits.front());
    }
    for (ConditionState& state : conditions)
        state.ClearHits();
}

struct Monitor {
    Monitor(CalcSlot& slot, FormulaDataProvider* base) : slot(slot), provider(base) {}

    CalcSlot& slot;
    std::vector<MonitorPlan> plans;
    std::vector<QString> names; ///< of each plan's single condition
    CalcFormulas formulas;
    CalcReportTarget report;
    CalcDataProvider provider;
    CQXDataSource source{&provider};
    StockBars bars{provider, source};
    std::shared_ptr<std::vector<std::atomic<bool>>> active;
    std::shared_ptr<std::atomic<int>> cycles;
    /// Slot A's: every bar is tested only while the last calculation asked for its dates.
    std::shared_ptr<const std::atomic<bool>> datesSwitch;
    std::vector<ConditionGroup> groups;
    std::vector<PlanGroups> ranges;

    /// The groups of every plan in list order, each plan's range noted. 0, and no groups, when a plan has neither a
    /// condition nor a group holder.
    int BuildMonitorGroups()
    {
        ReleaseMonitorGroups();
        for (const MonitorPlan& plan : plans) {
            const CalcRequest& definition = plan.definition;
            if (!definition.condition && !definition.groups) {
                ReleaseMonitorGroups();
                return 0;
            }
            // A single condition is a group of its own in which one condition suffices, its lags those of the plan.
            CalcRequest single = definition;
            single.flags = definition.condition ? kCalcSingle : 0;
            PlanGroups range{groups.size(), 0};
            std::ranges::move(
                BuildConditionGroups(single, definition.condition ? GroupRule::Screening : GroupRule::GroupsOnly),
                std::back_inserter(groups));
            range.end = groups.size();
            ranges.push_back(range);
        }
        return 1;
    }

    void ReleaseMonitorGroups()
    {
        ReleaseCalcConditions(groups);
        ranges.clear();
    }

    int Evaluate(ConditionState& state, const MonitorPlan& plan, const StockRecord& stock)
    {
        if (state.IsBasicData()) {
            bars.SetStock(stock);
            return state.TestBasicData(source.GetFinanceValue(LeadingInt(state.Condition()->line)));
        }
        const std::span<const KLineRecord> all = bars.Read(stock, state.GetPeriod());
        const int end = LowerBoundByDate(plan.definition.endDate, all);
        if (end < 1)
            return 0;
        const auto cut = BarsBefore(all, end, plan.definition.startDate);
        bars.Load(stock, state.GetPeriod(), cut);
        const ConditionContext context{.formulas = formulas, .source = source, .datesMode = datesSwitch->load()};
        return state.Test(context, int(cut.size()));
    }

    int ConditionMonitorThread()
    {
        try {
            Watch();
        } catch (...) {
            // The monitor ends, and its window hears why before it hears of the end.
            report.Post([reason = LogCalcException("ConditionMonitor other Exception: %s")](CalcReport& window) {
                window.OnCalcFailed(0, reason);
            });
        }
        report.Post([](CalcReport& window) { window.OnMonitorEnded(); });
        ReleaseMonitorGroups();
        return 0;
    }

    void Watch()
    {
        const bool built = BuildMonitorGroups() != 0;
        while (built && !plans.empty() && slot.IsRunning()) {
            const auto started = steady_clock::now();
            const StoreRootsSnapshot roots; // each cycle sees the settings as they are now
            bool watched = false;
            for (size_t p = 0; p < plans.size() && slot.IsRunning(); ++p) {
                if (!(*active)[p])
                    continue;
                const MonitorPlan& plan = plans[p];
                // A plan whose range is not inside the group list ends the monitor.
                if (p >= ranges.size() || ranges[p].end < ranges[p].first || ranges[p].end > groups.size())
                    return;
                const auto [first, end] = ranges[p];
                for (const StockRecord& stock : plan.stocks) {
                    if (!slot.IsRunning())
                        break;
                    watched = true;
                    bars.Forget(); // each cycle sees the newest bars
                    for (size_t g = first; g < end; ++g) {
                        for (ConditionState& state : groups[g].conditions) {
                            if (slot.IsRunning())
                                state.result = Evaluate(state, plan, stock);
                        }
                        CombineMonitorGroup(groups[g]);
                    }
                    const int matches =
                        MatchGroupsByLag(std::span(groups).subspan(first, end - first), [](const ConditionHit&) {});
                    if (report.IsSet() && matches != 0) {
                        const ConditionAlarmHit hit{
                            .time = HitTime(), .stock = stock.stockCode, .name = names[p], .planIndex = int(p)};
                        // The window answers each hit before the monitor goes on, as if it had waited for the
                        // answer: a hit of a plan that an earlier answer switched off is not shown any more.
                        report.Post([hit, active = active](CalcReport& window) {
                            if (!(*active)[hit.planIndex])
                                return;
                            if (!window.OnConditionAlarm(hit))
                                (*active)[hit.planIndex] = false;
                        });
                    }
                    slot.Sleep(MonitorStockPause(plan.stocks.size()));
                }
            }
            ++*cycles;
            if (!slot.IsRunning())
                break;
            slot.Sleep(MonitorCycleRest(plans.front().interval,
                                        duration_cast<milliseconds>(steady_clock::now() - started), watched));
        }
    }
};

} // namespace

milliseconds MonitorStockPause(size_t stocks)
{
    constexpr milliseconds kMinStockPause(50);
    constexpr milliseconds kMaxStockPause(500);
    return std::clamp(milliseconds(std::min<size_t>(stocks, kMaxStockPause.count())), kMinStockPause, kMaxStockPause);
}

milliseconds MonitorCycleRest(int intervalSeconds, milliseconds elapsed, bool watched)
{
    // A cycle that watched no stock still waits this long, so that an interval of 0 does not spin.
    constexpr milliseconds kMinCycle(200);
    // The cycle is timed in whole seconds, and the rest of the interval is slept in whole seconds.
    const seconds passed = duration_cast<seconds>(elapsed);
    const milliseconds rest = passed.count() < intervalSeconds ? seconds(intervalSeconds) - passed : milliseconds(0);
    return std::max(rest, watched ? milliseconds(0) : kMinCycle);
}

int FormulaCalc::StartMonitorThread(MonitorJob job)
{
    if (m_slotB.State() != CalcState::Idle)
        return 1;
    auto monitor = std::make_shared<Monitor>(m_slotB, job.provider);
    monitor->plans = std::move(job.plans);
    monitor->report = CalcReportTarget(job.report);
    monitor->formulas = CalcFormulas::ForPlans(monitor->plans);
    for (const MonitorPlan& plan : monitor->plans) {
        const auto& condition = plan.definition.condition;
        monitor->names.push_back(condition ? condition->GetDescription(QString("")) : QString());
    }
    m_planActive = std::make_shared<std::vector<std::atomic<bool>>>(monitor->plans.size());
    for (size_t p = 0; p < monitor->plans.size(); ++p)
        (*m_planActive)[p] = monitor->plans[p].active;
    m_cycles = std::make_shared<std::atomic<int>>(0);
    monitor->active = m_planActive;
    monitor->cycles = m_cycles;
    monitor->datesSwitch = m_datesSwitch;
    return m_slotB.Start([monitor](CalcSlot&) { monitor->ConditionMonitorThread(); }) ? 0 : -1;
}

} // namespace kav
