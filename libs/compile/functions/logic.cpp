#include "libs/compile/functions/functions.h"

#include "formula/language/operators.h"

#include <cmath>
#include <optional>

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

/// `combine` of the two, or no-data where either is.
template <typename Combine>
[[gnu::always_inline]] inline double CombinedValue(double first, double last, Combine combine)
{
    const double value = combine(first, last);
    return IsValidValue(first) && IsValidValue(last) ? value : kFormulaNoData;
}

/// One pass over plain spans, which the compiler can do several bars at a time. A null `last` stands for the plain
/// number beside it.
template <typename Combine>
[[gnu::always_inline]] inline void CombineBody(std::span<const double> first, const double* last, double number,
                                               std::span<double> out, Combine combine)
{
    if (!last) {
        for (size_t bar = 0; bar < out.size(); ++bar)
            out[bar] = CombinedValue(first[bar], number, combine);
    } else {
        for (size_t bar = 0; bar < out.size(); ++bar)
            out[bar] = CombinedValue(first[bar], last[bar], combine);
    }
}

// The same pass compiled for the wider registers, where the processor has them: each bar's value is one comparison
// or one operation, the same at any width.
template <typename Combine>
[[gnu::target("avx2")]] void CombineWide(std::span<const double> first, const double* last, double number,
                                         std::span<double> out, Combine combine)
{
    CombineBody(first, last, number, out, combine);
}

template <typename Combine>
void CombinePlain(std::span<const double> first, const double* last, double number, std::span<double> out,
                  Combine combine)
{
    CombineBody(first, last, number, out, combine);
}

template <typename Combine>
EvalSeries Combined(const FunctionCall& call, Combine combine)
{
    if (std::ranges::none_of(call.arguments, &EvalSeries::IsPerBar))
        return CombinedValue(call.arguments.front().At(0), call.arguments.back().At(0), combine);
    FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
    const EvalSeries& a = call.arguments.front();
    const EvalSeries& b = call.arguments.back();
    const BarValues first(a, result.Count());
    const std::optional<BarValues> last =
        b.IsSeries() ? std::optional<BarValues>(std::in_place, b, result.Count()) : std::nullopt;
    const double* const lastValues = last ? last->Values().data() : nullptr;
    if (UseWideRegisters())
        CombineWide(first.Values(), lastValues, b.Scalar(), result.Values(), combine);
    else
        CombinePlain(first.Values(), lastValues, b.Scalar(), result.Values(), combine);
    return result;
}

struct Greater {
    double operator()(double a, double b) const { return std::ranges::max(a, b); }
};
struct Lesser {
    double operator()(double a, double b) const { return std::ranges::min(a, b); }
};
struct Magnitude {
    double operator()(double a, double) const { return std::abs(a); }
};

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
    tables.AddFunction({.name = "MAX",
                        .usage = "MAX(A,B): A和B中的较大值",
                        .paramCount = 2,
                        .callable = [](const FunctionCall& call) { return Combined(call, Greater()); },
                        .barwiseOperator = NodeKind::Max});
    tables.AddFunction({.name = "MIN",
                        .usage = "MIN(A,B): A和B中的较小值",
                        .paramCount = 2,
                        .callable = [](const FunctionCall& call) { return Combined(call, Lesser()); },
                        .barwiseOperator = NodeKind::Min});
    tables.AddFunction({.name = "ABS",
                        .usage = "ABS(X): X的绝对值",
                        .paramCount = 1,
                        .callable = [](const FunctionCall& call) { return Combined(call, Magnitude()); },
                        .barwiseOperator = NodeKind::Abs});
}

} // namespace kav
