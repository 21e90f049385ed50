/*
 * Enters three averages: MA sums sliding windows and divides by their length, while EMA and SMA
 * share one recursive smoother and differ only in its weight. Each weight function is used by the
 * evaluator and also handed over in the table entry, so both rest on the same number.
 */
#include "libs/compile/functions/functions.h"

#include "formula/language/smoothing.h"

namespace kav {
namespace {

EvalSeries MovingAverage(const FunctionCall& call)
{
    const int length = call.Int(1);
    if (length < 1)
        return {};
    return ForEachWindowSum(call, Bars(call, 0), length, [length](long double sum) { return double(sum / length); });
}

double EmaWeight(const FunctionCall& call)
{
    // N = 9 gives 2 / 10 = 0.2.
    return 2 / (call.Int(1) + 1.0);
}

double SmaWeight(const FunctionCall& call)
{
    // N = 5 and M = 1 give 0.2; N = 0 gives an infinity or NaN, which Smooth turns away.
    return call.Int(2) / double(call.Int(1));
}

/// Starts at the first value; each later one moves it by `weight` of the distance.
EvalSeries Smooth(const FunctionCall& call, double weight)
{
    // Written as a negation so that a NaN weight fails too.
    if (!(weight > 0 && weight <= 1))
        return {};
    FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
    const EvalSeries argument = call.Series(0);
    std::span<const double> values = argument.IsSeries() ? argument.Series().Values() : std::span<const double>();
    std::vector<double> padded;
    // Input and output must match in length: missing bars, or a whole argument that is no series,
    // become no-data.
    if (std::ssize(values) != result.Count()) {
        padded.assign(result.Count(), kFormulaNoData);
        std::copy_n(values.begin(), std::min(values.size(), padded.size()), padded.begin());
        values = padded;
    }
    const SmoothingRun run{.values = values, .weight = weight, .out = result.Values()};
    RunSmoothings({&run, 1});
    return result;
}

} // namespace

void RegisterAverages(HostTables& tables)
{
    tables.AddFunction({"MA", "MA(X,N): X最近N周期的简单平均", 2, MovingAverage});
    tables.AddFunction({"EMA", "EMA(X,N): X的N周期指数平均, Y=(2*X+(N-1)*前值)/(N+1)", 2,
                        [](const FunctionCall& call) { return Smooth(call, EmaWeight(call)); }, false, EmaWeight});
    tables.AddFunction({"SMA", "SMA(X,N,M): X的N周期加权平均, Y=(M*X+(N-M)*前值)/N", 3,
                        [](const FunctionCall& call) { return Smooth(call, SmaWeight(call)); }, false, SmaWeight});
}

} // namespace kav
