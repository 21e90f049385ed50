#pragma once

#include "formula/export.h"

#include "formula/calc/calc_request.h"

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// A formula of a run, compiled before the run starts.
struct CalcFormula {
    QString name{};
    FormulaKind kind = FormulaKind::None;
    std::shared_ptr<const CompiledFormula> compiled{};
};

/// The formulas that a run names, compiled on the main thread from the formula table of that moment. The run never
/// sees the table, so it can change while the run goes on; and several runs can share the compiled formulas, since
/// each evaluates them with state of its own.
class CalcFormulas {
public:
    /// Every formula that the conditions and column definitions name. Main thread.
    static CalcFormulas ForRequest(const CalcRequest& request, HostTables& tables = GetHostTables());
    static CalcFormulas ForPlans(const std::vector<MonitorPlan>& plans, HostTables& tables = GetHostTables());

    /// Compiles the formula of the condition when it has one and it is not there yet. Main thread.
    void Add(const CalcColumnItem& condition, HostTables& tables = GetHostTables());
    /// Null when the formula is missing or does not compile.
    const CalcFormula* Find(FormulaKind kind, const QString& name) const;

private:
    std::map<QString, CalcFormula> m_formulas; ///< by `FormulaKey`
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
