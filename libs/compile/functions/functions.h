#pragma once

#include "libs/compile/export.h"

#include "formula/data/data_source.h"
#include "formula/language/host_tables.h"

#include <algorithm>

KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

/// Enters every function and named constant.
void RegisterFunctions(HostTables& tables);

// The families.
void RegisterDataNames(HostTables& tables);
void RegisterAverages(HostTables& tables);
void RegisterStatistics(HostTables& tables);
void RegisterLookBacks(HostTables& tables);
void RegisterLogic(HostTables& tables);
void RegisterDrawing(HostTables& tables);
/// The figures that the analysis reports show in their columns.
void RegisterColumns(HostTables& tables);
/// The figures of the hot-block report, over the members of a block.
void RegisterBlockColumns(HostTables& tables);

constexpr bool IsTrue(double value)
{
    return IsValidValue(value) && value != 0;
}

/// An argument as one value for each bar.
class Bars {
public:
    Bars(const FunctionCall& call, int argument) : m_value(call.Series(argument))
    {
        if (m_value.IsSeries())
            m_values = m_value.Series().Values();
    }

    int Count() const { return int(m_values.size()); }
    /// Empty unless the value is a series.
    std::span<const double> Values() const { return m_values; }
    /// No-data outside the series.
    double operator[](int bar) const { return size_t(bar) < m_values.size() ? m_values[bar] : kFormulaNoData; }

private:
    EvalSeries m_value;
    std::span<const double> m_values;
};

/// The series of `valueAt(bar)`, which is called for the bars in their order.
FormulaSeries ForEachBar(const FunctionCall& call, auto valueAt)
{
    FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
    int bar = 0;
    for (double& value : result.Values())
        value = valueAt(bar++);
    return result;
}

/// Calls `valueOf(sum, sumOfSquares)` for each window of `length` bars without a gap; the other bars get no value.
/// A length of 0 means all bars so far. The terms are `value - origin`.
FormulaSeries ForEachWindow(const FunctionCall& call, const Bars& values, int length, auto valueOf, double origin = 0)
{
    long double sum = 0;
    long double squares = 0;
    int run = 0;
    return ForEachBar(call, [&](int bar) -> double {
        if (length < 0 || !IsValidValue(values[bar])) {
            if (length != 0)
                sum = squares = run = 0;
            return kFormulaNoData;
        }
        const long double entering = values[bar] - origin;
        const long double leaving = ++run > length && length > 0 ? values[bar - length] - origin : 0;
        sum += entering - leaving;
        squares += entering * entering - leaving * leaving;
        return run < length ? kFormulaNoData : valueOf(sum, squares);
    });
}

} // namespace kav
KAV_COMPILE_END_EXPORTS
