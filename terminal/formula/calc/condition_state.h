#pragma once

#include "formula/export.h"

#include "formula/calc/calc_formulas.h"
#include "formula/language/evaluator.h"

#include <functional>

// One condition of a run: its formula prepared once, evaluated for each stock, and tested.

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// Where a condition held: the bar's date and index, or (-1, -1) for a condition without dates.
struct ConditionHit {
    int date = -1;
    int bar = -1;

    bool IsDated() const { return date != -1 || bar != -1; }
    friend bool operator==(const ConditionHit&, const ConditionHit&) = default;
};

/// What the conditions of a run share.
struct ConditionContext {
    const CalcFormulas& formulas;
    const CQXDataSource& source; ///< loaded with the current stock's bars
    bool datesMode = false;      ///< test every bar, not only the last
    int* columnCounter = nullptr;
    /// Hears of the columns that a prepared formula adds to its state's table.
    std::function<void(const ColumnRegistration&)> registerColumns{};
};

class ConditionState {
public:
    /// A state that only reads data, as a report without column definitions has.
    ConditionState() = default;
    /// The state keeps its own copy of the condition.
    explicit ConditionState(CalcColumnItem condition) : m_condition(std::move(condition)) {}

    const std::optional<CalcColumnItem>& Condition() const { return m_condition; }
    bool IsBasicData() const { return m_condition && m_condition->Kind() == FormulaKind::BasicData; }

    /// An unknown period leaves the day.
    void SetPeriod(int periodCode);
    Period GetPeriod() const { return m_period; }

    /// Gives the state a table of its own, whose columns are the formula's output lines.
    void AddResultTable() { m_table.emplace(); }
    CalcResultTable* Table() { return m_table ? &*m_table : nullptr; }

    /// Finds the formula and its lines once a run; the drawn outputs become columns of the state's table, of which the
    /// context hears. False when the formula is missing, does not compile or lacks the tested line.
    bool Prepare(const ConditionContext& context);
    /// Prepares on first use. The index of the last bar, or -1 when the formula is missing, does not compile or has
    /// no such output.
    int EvaluateCondition(const ConditionContext& context, int count);
    /// The tested line (1) and the lines that the parameters name (2, 3); none for a parameter that is a number.
    const EvalSeries* Line(int which) const;

    /// Runs the test of the condition's kind over the `count` bars of the source; a basic-data item passes its value
    /// instead. The number of bars (or signals) where it held, recording each hit.
    int Test(const ConditionContext& context, int count);
    int TestBasicData(double value);

    void AddHit(int date, int bar) { hits.push_back({date, bar}); }
    void ClearHits() { hits.clear(); }

    int result = 0;
    std::vector<ConditionHit> hits{};
    std::vector<StockRecord> passed{};

private:
    /// The output that `line` names, or with `columns` the last one for an empty name. With `columns` the drawn
    /// outputs become columns of the table.
    int PrepareConditionFormula(const ConditionContext& context, const QString& line, bool columns);
    void AddHit(const ConditionContext& context, int bar);
    /// Over the bars from `first`: each where the rule holds in dates mode, else the last bar only.
    int Scan(const ConditionContext& context, int count, int first, const std::function<bool(int)>& holds,
             bool passUndated = false);

    std::optional<CalcColumnItem> m_condition{};
    Period m_period = Period::Day;
    std::optional<CalcResultTable> m_table{};
    bool m_prepared = false;
    const CalcFormula* m_formula = nullptr;
    std::unique_ptr<FormulaEvaluator> m_evaluator{};
    std::array<int, 3> m_lineIndex{-1, -1, -1};
    std::array<EvalSeries, 3> m_lines{};
    std::vector<int> m_columnIds{}; ///< for each output, -1 when it is no column
};

/// True unless the two are equal: how the conditions tell an equal value.
constexpr bool ValueDiffers(double value, double x)
{
    return value != x;
}

/// Searches daily records by date (yyyymmdd), oldest first. -1 when there are none; the index of the record of that
/// date; else by mode: 0 the one before (0 before the first when there are two or more; -1 after the last), 1 the one
/// after (0 before the first; -1 after the last).
int FindRecordByDate(int date, std::span<const KLineRecord> records, int mode);
/// The first record dated on or after the date; the count when all are earlier; -1 when there are none.
int LowerBoundByDate(int date, std::span<const KLineRecord> records);

} // namespace kav
KAV_FORMULA_END_EXPORTS
