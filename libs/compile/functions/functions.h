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

namespace windows {

/// The windows of `ForEachWindow` and `ForEachWindowSum`. Each run of values between two no-data is summed straight,
/// with the sums that each bar has always had to the last bit: the terms that enter and leave go in as their
/// difference, in long double, and a window that has not yet filled adds the entering term alone.
template <bool kSquares>
FormulaSeries OfRuns(const FunctionCall& call, const Bars& values, int length, auto valueOf, double origin)
{
    FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
    const std::span<double> out = result.Values();
    const std::span<const double> in = values.Values();
    // The bars past the argument's values have none.
    const int valued = length < 0 ? 0 : std::min(int(out.size()), int(in.size()));
    long double sum = 0;
    long double squares = 0;
    const auto term = [&](int bar) -> long double {
        if constexpr (kSquares)
            return in[bar] - origin;
        else
            return in[bar];
    };
    const auto enter = [&](int bar) {
        const long double entering = term(bar);
        sum += entering;
        if constexpr (kSquares)
            squares += entering * entering;
    };
    const auto valueAt = [&] {
        if constexpr (kSquares)
            return valueOf(sum, squares);
        else
            return valueOf(sum);
    };
    int bar = 0;
    while (bar < valued) {
        int end = bar;
        while (end < valued && IsValidValue(in[end]))
            ++end;
        if (length == 0) {
            // All bars so far: the sums go on over the gaps.
            for (; bar < end; ++bar) {
                enter(bar);
                out[bar] = valueAt();
            }
        } else {
            sum = squares = 0;
            for (const int filling = bar + std::min(end - bar, length - 1); bar < filling; ++bar) {
                enter(bar);
                out[bar] = kFormulaNoData;
            }
            if (bar < end) {
                enter(bar);
                out[bar++] = valueAt();
            }
            for (; bar < end; ++bar) {
                const long double entering = term(bar);
                const long double leaving = term(bar - length);
                sum += entering - leaving;
                if constexpr (kSquares)
                    squares += entering * entering - leaving * leaving;
                out[bar] = valueAt();
            }
        }
        if (bar < valued)
            out[bar++] = kFormulaNoData;
    }
    std::fill(out.begin() + bar, out.end(), kFormulaNoData);
    return result;
}

} // namespace windows

/// Calls `valueOf(sum, sumOfSquares)` for each window of `length` bars without a gap; the other bars get no value.
/// A length of 0 means all bars so far. The terms are `value - origin`.
FormulaSeries ForEachWindow(const FunctionCall& call, const Bars& values, int length, auto valueOf, double origin = 0)
{
    return windows::OfRuns<true>(call, values, length, valueOf, origin);
}

/// The same with `valueOf(sum)`, for a caller that reads no squares; the terms are the values.
FormulaSeries ForEachWindowSum(const FunctionCall& call, const Bars& values, int length, auto valueOf)
{
    return windows::OfRuns<false>(call, values, length, valueOf, 0);
}

} // namespace kav
KAV_COMPILE_END_EXPORTS
