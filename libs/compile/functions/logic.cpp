#include "libs/compile/functions/functions.h"

#include <cmath>

namespace kav {
namespace {

/// Plain numbers give a plain number, so that the result can be a length or an attribute.
EvalSeries BarByBar(const FunctionCall& call, auto valueAt)
{
    if (std::ranges::none_of(call.arguments, &EvalSeries::IsPerBar))
        return EvalSeries(valueAt(0));
    return ForEachBar(call, valueAt);
}

/// The argument's value at each bar, as `EvalSeries::At` gives it: a span where it is a series as long as the bars,
/// otherwise a copy.
class BarValues {
public:
    BarValues(const EvalSeries& value, int bars)
    {
        const auto series = value.IsSeries() ? value.Series().Values() : std::span<const double>();
        if (std::ssize(series) >= bars) {
            m_values = series.first(bars);
            return;
        }
        m_copy.resize(bars);
        for (int bar = 0; bar < bars; ++bar)
            m_copy[bar] = value.At(bar);
        m_values = m_copy;
    }
    std::span<const double> Values() const { return m_values; }

private:
    std::vector<double> m_copy;
    std::span<const double> m_values;
};

EvalSeries Combine(const FunctionCall& call, auto combine)
{
    const auto valueOf = [&](double first, double last) {
        const double value = combine(first, last);
        return IsValidValue(first) && IsValidValue(last) ? value : kFormulaNoData;
    };
    if (std::ranges::none_of(call.arguments, &EvalSeries::IsPerBar))
        return valueOf(call.arguments.front().At(0), call.arguments.back().At(0));
    // One pass over plain spans, which the compiler can do several bars at a time.
    FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
    const EvalSeries& a = call.arguments.front();
    const EvalSeries& b = call.arguments.back();
    const auto out = result.Values().begin();
    if (!b.IsSeries()) {
        const BarValues first(a, result.Count());
        std::ranges::transform(first.Values(), out, [&](double value) { return valueOf(value, b.Scalar()); });
    } else {
        const BarValues first(a, result.Count());
        const BarValues last(b, result.Count());
        std::ranges::transform(first.Values(), last.Values(), out, valueOf);
    }
    return result;
}

EvalSeries Choose(const FunctionCall& call)
{
    return BarByBar(call, [&](int bar) {
        const double condition = call.arguments[0].At(bar);
        return IsValidValue(condition) ? call.arguments[condition != 0 ? 1 : 2].At(bar) : kFormulaNoData;
    });
}

EvalSeries CrossesAbove(const FunctionCall& call)
{
    const Bars a(call, 0);
    const Bars b(call, 1);
    const auto crosses = [](double a0, double b0, double a1, double b1) {
        // Every test is made, without a branch between them: a picking crosses thousands of stocks' lines.
        return double(int(IsValidValue(a0)) & int(IsValidValue(b0)) & int(IsValidValue(a1)) & int(IsValidValue(b1)) &
                      int(a0 > b0) & int(a1 <= b1));
    };
    const int bars = call.source.BarCount();
    if (a.Count() != bars || b.Count() != bars || bars == 0)
        return ForEachBar(call, [&](int bar) { return crosses(a[bar], b[bar], a[bar - 1], b[bar - 1]); });
    // Two whole lines, as nearly always: the bars are read without a bound to test.
    FormulaSeries result = FormulaSeries::ForOverwrite(bars);
    const std::span<const double> x = a.Values();
    const std::span<const double> y = b.Values();
    const std::span<double> out = result.Values();
    out[0] = 0;
    for (size_t bar = 1; bar < out.size(); ++bar)
        out[bar] = crosses(x[bar], y[bar], x[bar - 1], y[bar - 1]);
    return result;
}

} // namespace

void RegisterLogic(HostTables& tables)
{
    tables.AddFunction({"IF", "IF(X,A,B): 条件X成立时取A, 否则取B", 3, Choose});
    tables.AddFunction({"CROSS", "CROSS(A,B): A从下方向上穿过B时为1, 否则为0", 2, CrossesAbove});
    tables.AddFunction({"MAX", "MAX(A,B): A和B中的较大值", 2,
                        [](const FunctionCall& call) { return Combine(call, std::ranges::max); }});
    tables.AddFunction({"MIN", "MIN(A,B): A和B中的较小值", 2,
                        [](const FunctionCall& call) { return Combine(call, std::ranges::min); }});
    tables.AddFunction({"ABS", "ABS(X): X的绝对值", 1, [](const FunctionCall& call) {
                            return Combine(call, [](double value, double) { return std::abs(value); });
                        }});
}

} // namespace kav
