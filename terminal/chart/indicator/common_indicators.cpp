/*
 * Lists the names of the formulas flagged as common, in index-list order, with a flag mask to
 * leave some out.
 */
#include "chart/indicator/common_indicators.h"

#include "formula/language/host_tables.h"

namespace kav {
namespace {

QStringList CollectCommon(quint32 excludedFlags)
{
    QStringList names;
    for (const QString& name : GetIndexListMap().Names()) {
        const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
        // The formula's own spelling of the name goes into the list, not the index list's.
        if (formula && formula->TestFlag(CExpression::Common) && !formula->TestFlag(excludedFlags))
            names.append(formula->name);
    }
    return names;
}

} // namespace

QStringList GetCommonIndicators()
{
    return CollectCommon(0);
}

QStringList GetBottomIndicators()
{
    return CollectCommon(CExpression::MainChart);
}

} // namespace kav
