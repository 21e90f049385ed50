/*
 * Gathers the formulas that a request or a set of monitor plans names and compiles each into a map
 * that the run searches by kind and name. Adding and finding normalise the name in the same way,
 * so both arrive at the same key. A formula that cannot be had leaves no entry, and the lookup
 * gives null.
 */
#include "formula/calc/calc_formulas.h"

#include "formula/language/scanner.h"

namespace kav {

// Flags can be combined, so the order decides: 0x8400 carries the screening and technical sort
// bits and is screening, where the latter only selects value mode.
CalcFamily CalcFamilyOf(quint16 flags)
{
    if (flags & kCalcScreening)
        return CalcFamily::Screening;
    if (flags & kCalcBlockReport)
        return CalcFamily::BlockReport;
    if (flags & kCalcStatistics)
        return CalcFamily::Statistics;
    if (flags & kCalcTechSort)
        return CalcFamily::TechSort;
    return CalcFamily::Default;
}

// Looks at what the request holds, not at its flags. Of the columns only `definitions` name
// formulas.
CalcFormulas CalcFormulas::ForRequest(const CalcRequest& request, HostTables& tables)
{
    CalcFormulas formulas;
    if (request.condition)
        formulas.Add(*request.condition, tables);
    if (request.groups) {
        for (const CalcItemSet& set : request.groups->sets) {
            for (const CalcColumnItem& item : set.items)
                formulas.Add(item, tables);
        }
    }
    if (request.columnItems) {
        for (const CalcColumnItem& item : request.columnItems->definitions)
            formulas.Add(item, tables);
    }
    return formulas;
}

CalcFormulas CalcFormulas::ForPlans(const std::vector<MonitorPlan>& plans, HostTables& tables)
{
    CalcFormulas formulas;
    // Each plan is compiled separately; merge keeps the entry already there when two plans name
    // the same formula.
    for (const MonitorPlan& plan : plans)
        formulas.m_formulas.merge(ForRequest(plan.definition, tables).m_formulas);
    return formulas;
}

void CalcFormulas::Add(const CalcColumnItem& condition, HostTables& tables)
{
    const FormulaKind kind = condition.Kind();
    // Basic data has no formula to compile.
    if (kind == FormulaKind::BasicData)
        return;
    const QString name = NormaliseKey(condition.name);
    const QString key = FormulaKey(kind, name);
    if (m_formulas.contains(key))
        return;
    const CExpression* expression = tables.FindFormula(kind, name);
    if (!expression)
        return;
    CompileResult result = expression->Compile();
    if (result.IsCompiled())
        m_formulas[key] = {name, kind, std::move(result.formula)};
}

// The pointer stays valid while more formulas are added, since a std::map does not move its
// entries.
const CalcFormula* CalcFormulas::Find(FormulaKind kind, const QString& name) const
{
    const auto found = m_formulas.find(FormulaKey(kind, NormaliseKey(name)));
    return found == m_formulas.end() ? nullptr : &found->second;
}

} // namespace kav
