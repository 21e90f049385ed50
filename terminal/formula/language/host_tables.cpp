/*
 * Holds what formulas can name, and runs a function entry for one call. Adding and finding both
 * normalise the name first, so spellings that normalise alike meet in one entry. Formula keys also
 * hold the kind, so formulas of two kinds can share a name.
 */
#include "formula/language/host_tables.h"

#include "formula/language/scanner.h"
#include "platform/numbers.h"

namespace kav {

EvalSeries FunctionCall::Series(int index) const
{
    const EvalSeries& value = arguments[index];
    return value.IsSeries() ? value : FormulaSeries(source.BarCount(), value.Scalar());
}

int FunctionCall::Int(int index) const
{
    return TruncateToInt(arguments[index].Last());
}

int FormulaFunction::Call(const FunctionCall& call, EvalSeries& result) const
{
    if (!callable)
        return 0;
    call.resultCode = -1;
    result = callable(call);
    return call.resultCode;
}

void HostTables::AddFormula(CExpression formula)
{
    // Built before the formula is moved from, since the key needs its name.
    const QString key = FormulaKey(formula.kind, NormaliseKey(formula.name));
    formulas[key] = std::move(formula);
}

void HostTables::AddName(const QString& name, double value)
{
    names[NormaliseKey(name)] = value;
}

void HostTables::AddFunction(FormulaFunction function)
{
    const QString key = NormaliseKey(function.name);
    // Replacing an entry swaps the pointer, so a holder of the earlier one keeps that function
    // alive.
    functions[key] = std::make_shared<const FormulaFunction>(std::move(function));
}

bool HostTables::FindEntryByKey(const QString& key, CExpression** entry)
{
    const auto found = formulas.find(key);
    if (entry)
        *entry = found == formulas.end() ? nullptr : &found->second;
    return found != formulas.end();
}

CExpression* HostTables::FindFormulaEntry(FormulaKind kind, const QString& name)
{
    CExpression* entry = nullptr;
    // The pointer leads into the map's own node and stays valid when other formulas are added.
    FindEntryByKey(FormulaKey(kind, NormaliseKey(name)), &entry);
    return entry;
}

CExpression* HostTables::FindFormula(FormulaKind kind, const QString& name)
{
    return FindFormulaEntry(kind, name);
}

CExpression* HostTables::FindFormulaInGroup(FormulaKind kind, const QString& group, const QString& name)
{
    CExpression* formula = FindFormulaEntry(kind, name);
    // An empty group finds nothing, not even a formula that has no group itself.
    return formula && !group.isEmpty() && formula->group.compare(group, Qt::CaseInsensitive) == 0 ? formula : nullptr;
}

HostTables& GetHostTables()
{
    static HostTables tables;
    return tables;
}

} // namespace kav
