#pragma once

#include "formula/export.h"

#include "formula/calc/calc_slot.h"
#include "formula/calc/condition_groups.h"

// The calculation threads: slot A runs one calculation at a time (screening, block report, technical sort,
// condition statistics, or the default selection), slot B the condition monitor. Each run works on its own copy of the
// request and the stocks and on formulas compiled when it starts, and reports to its window by queued calls
// (`CalcReport`).

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// What a calculation needs besides its request.
struct CalcJob {
    CalcRequest request{};
    /// The window to report to; it implements `CalcReport`.
    QObject* report = nullptr;
    /// The stocks of the request's range, for the families that go over stocks.
    std::vector<StockRecord> stocks{};
    /// Null for the local store.
    FormulaDataProvider* provider = nullptr;
};

struct MonitorJob {
    std::vector<MonitorPlan> plans{};
    QObject* report = nullptr;
    FormulaDataProvider* provider = nullptr;
};

/// One formula for one stock over a range of dates, into up to three value arrays.
struct ExchangeRequest {
    enum Status { Done = 0, CopyFailed = 1, NoData = 100, BadRequest = 101, NotEvaluated = 103 };

    StockCode stock{};
    QString formulaName{};
    FormulaKind formulaKind = FormulaKind::Tech;
    QString line{};   ///< empty: the formula's last output
    QString first{};  ///< a second output, or nothing
    QString second{}; ///< a third output, or nothing
    int endDate = 0;
    int startDate = 0;
    Period period = Period::Day;
    /// The field of the bars that the data source converts (a DayField), or all of them.
    int loadKind = kAllDayFields;
    /// Set by the calculation: the bar where the copied values begin.
    int firstRecord = -1;
    /// The ex-rights option of the local read (see `FormulaDataProvider::ReadBars`).
    int readOption = 0;
    std::array<std::vector<double>, 3> outputs{};
};

/// Copies `count` values into an output of the record: `which` 1 the second, 2 the third, any other the first. 1, or
/// 0 when there is no record or no values.
int CopySeriesValues(ExchangeRequest* record, const double* values, int count, int which);

class FormulaCalc {
public:
    /// The ids of basic-data conditions that are quote values; the others are finance figures.
    static constexpr int kQuoteFirst = 10000;
    static constexpr int kQuoteLast = 10151;

    FormulaCalc() = default;
    /// Stops both slots and joins their threads.
    ~FormulaCalc();
    Q_DISABLE_COPY_MOVE(FormulaCalc)

    /// Main thread. Asks a running calculation to stop and gives it 100 ms. -1 when it is still busy, or the default
    /// family has no range; -2 when the default family has no stocks; 1 once the family runs; 0 when no thread could
    /// be made.
    int StartFormulaCalc(CalcJob job);
    /// A running calculation is asked to stop and given 100 ms to do so; an idle slot is left alone at once.
    void StopCalcThread() { Stop(m_slotA); }
    /// 1 when the monitor already runs, 0 once it runs, -1 when no thread could be made.
    int StartMonitorThread(MonitorJob job);
    void StopMonitorThread() { Stop(m_slotB); }

    /// Stops both slots and waits for their threads.
    void StopAll();

    CalcState CalcThreadState() const { return m_slotA.State(); }
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

    /// The conditions of the last default run, described for its result views.
    const QString& Description() const { return m_description; }
    /// False once the plan's window answered a hit with false.
    bool IsPlanActive(int plan) const;
    /// Cycles that the monitor has completed.
    int MonitorCycles() const { return m_cycles ? m_cycles->load() : 0; }

private:
    static void Stop(CalcSlot& slot);
    /// Slot A's handshake: 1 once the worker runs, 0 when no thread could be made or the worker failed to start.
    int StartCalcThread(CalcSlot::Body routine);

    CalcSlot m_slotA;
    CalcSlot m_slotB;
    QString m_description;
    std::map<const QObject*, CalcReportTarget::RunCounter> m_runsByWindow;
    std::shared_ptr<std::vector<std::atomic<bool>>> m_planActive;
    std::shared_ptr<std::atomic<int>> m_cycles;
    /// Set from each calculation's request; the monitor reads it too.
    std::shared_ptr<std::atomic<bool>> m_datesSwitch = std::make_shared<std::atomic<bool>>(false);
};

/// The program's calculation threads; they are stopped and joined when the event loop ends.
FormulaCalc& GetFormulaCalc();

/// The data source of slot A's running calculation, for the column functions and conditions that it evaluates: on
/// that calculation's worker thread only, and null anywhere else.
CQXDataSource* GetCalcDataSource();
/// The dates of the bars loaded into it, or null.
SharedSeries GetCalcDateSeries();

/// Runs on the calling thread with a data source of its own. Main thread: it compiles the formula.
ExchangeRequest::Status ExchangeCalc(ExchangeRequest& request, FormulaDataProvider* provider = nullptr);

} // namespace kav
KAV_FORMULA_END_EXPORTS
