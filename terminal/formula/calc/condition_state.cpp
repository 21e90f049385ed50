/*
 * Turns a condition into hits for one stock at a time. Test calls EvaluateCondition, which
 * prepares the formula on first use, reads the tested line and the parameter lines, and fills the
 * table's columns; Scan then applies the kind's rule to the bars and records where it held. The
 * caller loads the stock's bars into the context's source first and clears the hits between
 * stocks, as Test only appends. A basic-data item skips the formula and goes through
 * TestBasicData. The two date searches expect records in ascending date order.
 */
#include "formula/calc/condition_state.h"

#include "formula/language/scanner.h"
#include "platform/numbers.h"

#include <algorithm>
#include <stdexcept>

namespace kav {
namespace {

constexpr int kFirstColumnId = 11324;

int RecordDate(const KLineRecord& record)
{
    return int(record.date);
}

} // namespace

// A code counts as known when its period has a name; any other code keeps the period set before.
void ConditionState::SetPeriod(int periodCode)
{
    if (GetPeriodName(Period(periodCode)))
        m_period = Period(periodCode);
}

int ConditionState::PrepareConditionFormula(const ConditionContext& context, const QString& line, bool columns)
{
    const std::vector<FormulaOutput>& outputs = m_formula->compiled->outputs;
    if (columns) {
        if (m_formula->compiled->CountOutputLines() == 0)
            return -1;
        // Sized even without a table, so that an index into the outputs is also an index into the
        // column ids.
        m_columnIds.assign(outputs.size(), -1);
        if (m_table) {
            // Kept before the loop moves the counter on: with the counter at 500 and two drawn
            // outputs, 500 and 501 are handed out and the registration carries 502 and 500.
            const int first = context.columnCounter ? *context.columnCounter : kFirstColumnId;
            for (size_t i = 0; i < outputs.size(); ++i) {
                if (!outputs[i].drawn || !context.columnCounter)
                    continue;
                const QString name = outputs[i].name.compare(u"NONE", Qt::CaseInsensitive) == 0
                                         ? m_formula->name
                                         : m_formula->name + u'.' + outputs[i].name;
                m_columnIds[i] = m_table->AddColumn((*context.columnCounter)++, name);
            }
            if (context.registerColumns && context.columnCounter)
                context.registerColumns({*context.columnCounter, first, m_table->columns});
        }
        // An empty name means the last output, so a formula with three outputs gives index 2.
        if (line.trimmed().isEmpty())
            return int(outputs.size()) - 1;
    }
    return m_formula->compiled->Find(NormaliseKey(line));
}

bool ConditionState::Prepare(const ConditionContext& context)
{
    // The flag is set before the lookup, so a missing formula is looked for once and not again for
    // each stock.
    if (!m_prepared && m_condition) {
        m_prepared = true;
        m_formula = context.formulas.Find(m_condition->Kind(), m_condition->name);
        if (m_formula) {
            // The evaluator is built on the source of the first context; later calls have to pass
            // a context with that same source.
            m_evaluator = std::make_unique<FormulaEvaluator>(m_formula->compiled, context.source);
            // Only the tested line asks for columns. That one call covers all drawn outputs, and
            // asking again for the parameters would add them twice more.
            m_lineIndex = {PrepareConditionFormula(context, m_condition->line, true),
                           PrepareConditionFormula(context, m_condition->condition.first, false),
                           PrepareConditionFormula(context, m_condition->condition.second, false)};
        }
    }
    return m_lineIndex[0] >= 0;
}

int ConditionState::EvaluateCondition(const ConditionContext& context, int count)
{
    // Drops the lines of the stock before, so that a failed preparation leaves none of its values
    // behind.
    m_lines = {};
    if (!Prepare(context))
        return -1;
    for (int i = 0; i < 3; ++i) {
        if (m_lineIndex[i] >= 0)
            m_lines[i] = m_evaluator->Value(m_lineIndex[i]);
    }
    if (m_table && count >= 1) {
        for (size_t i = 0; i < m_columnIds.size(); ++i) {
            if (m_columnIds[i] < 0)
                continue;
            // An invalid value at the last bar is not written to the table.
            if (const double last = m_evaluator->Value(int(i)).At(count - 1); IsValidValue(last))
                m_table->SetNumber(m_columnIds[i], last);
        }
    }
    // A function of the formula that failed leaves no-data, which the tests would read as a condition that does not
    // hold: the run ends as failed instead.
    if (const std::optional<QString> failure = m_evaluator->TakeFunctionFailure())
        throw std::runtime_error(failure->toStdString());
    // With 250 bars this is 249, with one bar 0, and with none -1, the same answer as for a
    // missing formula.
    return count - 1 >= 0 ? count - 1 : -1;
}

// The pointer leads into the state's own lines, whose contents the next EvaluateCondition
// replaces.
const EvalSeries* ConditionState::Line(int which) const
{
    return which >= 1 && which <= 3 && m_lineIndex[which - 1] >= 0 ? &m_lines[which - 1] : nullptr;
}

void ConditionState::AddHit(const ConditionContext& context, int bar)
{
    AddHit(TruncateToInt((*context.source.GetSeries(DayField::Date))[bar]), bar);
}

// If the rule holds at bars 1, 3 and 4 of five, dates mode returns 3 with three hits; otherwise
// only bar 4 is tested, and the result is 1 with one hit.
int ConditionState::Scan(const ConditionContext& context, int count, int first, const std::function<bool(int)>& holds,
                         bool passUndated)
{
    const SharedSeries dates = context.source.GetSeries(DayField::Date);
    // A date series shorter than the bars counts as none, which keeps AddHit from reading past its
    // end.
    const bool dated = dates && dates->Count() >= count;
    if (context.datesMode) {
        int held = 0;
        for (int bar = first; bar < count; ++bar) {
            if (!holds(bar))
                continue;
            // Counted with or without dates, so the result can exceed the number of hits recorded.
            ++held;
            if (dated)
                AddHit(context, bar);
        }
        return held;
    }
    // A crossing starts at bar 1, so a single bar gives no result here.
    const int last = count - 1;
    if (last < first || !holds(last))
        return 0;
    if (!dated)
        return passUndated ? 1 : 0;
    AddHit(context, last);
    return 1;
}

// Rounding to text comes before the comparison: 10.0004 becomes 10.000 and equals a parameter of
// 10.
int ConditionState::TestBasicData(double value)
{
    if (!m_condition || !IsValidFigure(value))
        return 0;
    // The value is compared as the text that the condition lists show.
    const double v = LeadingDouble(FixedText(value, 3));
    const double t1 = LeadingDouble(m_condition->condition.first);
    const double t2 = LeadingDouble(m_condition->condition.second);
    bool holds = false;
    switch (m_condition->condition.kind) {
    case ConditionKind::Greater: holds = v > t1; break;
    case ConditionKind::Less: holds = v < t1; break;
    case ConditionKind::Equal: holds = !ValueDiffers(v, t1); break;
    // The bounds may come in either order and are themselves excluded: 7 lies between 10 and 5,
    // but 5 does not.
    case ConditionKind::Between: holds = (t1 < v && t2 > v) || (t1 > v && t2 < v); break;
    default: break;
    }
    if (!holds)
        return 0;
    // The undated hit makes the list non-empty, which is how the monitor's grouping sees that a
    // condition held.
    AddHit(-1, -1);
    return 1;
}

int ConditionState::Test(const ConditionContext& context, int count)
{
    if (!m_condition || IsBasicData())
        return 0;
    CalcColumnItem& condition = *m_condition;
    const ConditionKind kind = condition.condition.kind;
    // The default names have to be in place before EvaluateCondition, because the formula's lines
    // are looked up once, on its first call.
    if (kind == ConditionKind::Signals) {
        if (condition.line.isEmpty())
            condition.line = "ENTERLONG";
        if (condition.condition.first.isEmpty())
            condition.condition.first = "EXITLONG";
    }
    // The comparisons ask for more than one bar; the other tests only for an evaluation.
    const bool comparison =
        kind == ConditionKind::Greater || kind == ConditionKind::Less || kind == ConditionKind::Equal;
    // Past this point the tested line exists, so the rules below use line1 without a null check.
    if (const int last = EvaluateCondition(context, count); last < 0 || (comparison && last == 0))
        return 0;
    const EvalSeries* line1 = Line(1);
    const EvalSeries* line2 = Line(2);
    const EvalSeries* line3 = Line(3);
    // Used where the parameter names no output: with the parameter 20 every bar is compared with
    // 20, otherwise with the named line's value at the same bar.
    const double t1 = LeadingDouble(condition.condition.first);
    const double t2 = LeadingDouble(condition.condition.second);
    const auto at = [](const EvalSeries* line, int bar, double fallback) { return line ? line->At(bar) : fallback; };
    const auto compare = [&](auto rule) {
        return Scan(context, count, 0, [&](int bar) {
            const double a = line1->At(bar);
            const double b = at(line2, bar, t1);
            return IsValidValue(a) && IsValidValue(b) && rule(a, b);
        });
    };
    // The rule must hold strictly on both bars. For an upward cross of 10, a move from 9 to 11
    // passes (9 < 10, 10 < 11), while 10 to 11 fails because 10 < 10 is false.
    const auto cross = [&](auto rule) {
        return Scan(context, count, 1, [&](int bar) {
            const double a0 = line1->At(bar - 1), a1 = line1->At(bar);
            const double b0 = at(line2, bar - 1, t1), b1 = at(line2, bar, t1);
            return IsValidValue(a0) && IsValidValue(a1) && IsValidValue(b0) && IsValidValue(b1) && rule(a0, b0) &&
                   rule(b1, a1);
        });
    };
    // A missing line reads as no data and so as not true, which lets Signals run with just one of
    // its two lines.
    const auto isTrue = [](const EvalSeries* line, int bar) {
        const double v = line ? line->At(bar) : kFormulaNoData;
        return IsValidValue(v) && v != 0;
    };

    // What a test throws ends the run as failed: a test that cannot be made is no "no match".
    switch (kind) {
    case ConditionKind::Greater: return compare(std::greater<>());
    case ConditionKind::Less: return compare(std::less<>());
    case ConditionKind::Equal: return compare([](double a, double b) { return !ValueDiffers(a, b); });
    case ConditionKind::Between:
        return Scan(context, count, 0, [&](int bar) {
            const double v = line1->At(bar);
            const double low = at(line2, bar, t1);
            const double high = at(line3, bar, t2);
            return IsValidValue(v) && IsValidValue(low) && IsValidValue(high) &&
                   ((v > low && v < high) || (v < low && v > high));
        });
    case ConditionKind::CrossUp: return cross(std::less<>());
    case ConditionKind::CrossDown: return cross(std::greater<>());
    // This kind alone passes on its last bar when the source has no dates; it then returns 1
    // without a hit.
    case ConditionKind::LineTrue: return Scan(context, count, 0, [&](int bar) { return isTrue(line1, bar); }, true);
    case ConditionKind::LineTrueDated: return Scan(context, count, 0, [&](int bar) { return isTrue(line1, bar); });
    case ConditionKind::Signals: {
        const SharedSeries dates = context.source.GetSeries(DayField::Date);
        const bool dated = dates && dates->Count() >= count;
        int held = 0;
        // A bar where both lines are true counts twice and gets two hits with the same date.
        for (int bar = context.datesMode ? 0 : count - 1; bar < count; ++bar) {
            for (const EvalSeries* line : {line1, line2}) {
                if (!isTrue(line, bar) || (!context.datesMode && !dated))
                    continue;
                ++held;
                if (dated)
                    AddHit(context, bar);
            }
        }
        return held;
    }
    default: return 0;
    }
}

// With records dated 10, 20 and 30, a search for 25 gives index 1 in mode 0 and index 2 in the
// other mode.
int FindRecordByDate(int date, std::span<const KLineRecord> records, int mode)
{
    if (records.empty())
        return -1;
    const auto found = std::ranges::lower_bound(records, date, {}, RecordDate);
    const int index = int(found - records.begin());
    if (found != records.end() && RecordDate(*found) == date)
        return index;
    if (index == std::ssize(records))
        return -1;
    if (index == 0)
        return mode == 0 && records.size() < 2 ? -1 : 0;
    return mode == 0 ? index - 1 : index;
}

// The result doubles as the number of records before the date: for 10, 20 and 30, a search for 20
// gives 1 and a search for 35 gives 3.
int LowerBoundByDate(int date, std::span<const KLineRecord> records)
{
    if (records.empty())
        return -1;
    return int(std::ranges::lower_bound(records, date, {}, RecordDate) - records.begin());
}

} // namespace kav
