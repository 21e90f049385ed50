#include "chart/indicator/common_indicators.h"

#include "formula/language/host_tables.h"

#include <algorithm>

namespace kav {
namespace {

constexpr const char* kLeadingIndicators[] = {"VOL", "MACD", "KDJ", "RSI"};

QStringList CollectCommon(quint32 excludedFlags)
{
    QStringList names;
    for (const auto& [key, formula] : GetHostTables().formulas) {
        if (formula.kind == FormulaKind::Tech && formula.TestFlag(CExpression::Common) &&
            !formula.TestFlag(excludedFlags))
            names.append(formula.name);
    }
    std::ranges::stable_sort(names, {}, [](const QString& name) {
        return std::find(std::begin(kLeadingIndicators), std::end(kLeadingIndicators), name);
    });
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

QString GetAdjacentBottomIndexName(const QString& name, bool forward)
{
    const QStringList names = GetBottomIndicators();
    if (names.isEmpty())
        return {};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return names[(i + (forward ? 1 : names.size() - 1)) % names.size()];
    }
    return forward ? names.last() : names.first();
}

} // namespace kav
