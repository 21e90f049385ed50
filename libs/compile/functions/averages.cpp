#include "libs/compile/functions/functions.h"

namespace kav {
namespace {

EvalSeries MovingAverage(const FunctionCall& call)
{
    const int length = call.Int(1);
    if (length < 1)
        return {};
    return ForEachWindow(call, Bars(call, 0), length, [length](long double sum, auto) { return double(sum / length); });
}

/// Starts at the first value; each later one moves it by `weight` of the distance.
EvalSeries Smooth(const FunctionCall& call, double weight)
{
    if (!(weight > 0 && weight <= 1))
        return {};
    const Bars values(call, 0);
    const double keep = 1 - weight;
    return ForEachBar(call, [&, average = kFormulaNoData](int bar) mutable {
        const double value = values[bar];
        if (IsValidValue(value))
            average = IsValidValue(average) ? weight * value + keep * average : value;
        return average;
    });
}

} // namespace

void RegisterAverages(HostTables& tables)
{
    tables.AddFunction({"MA", "MA(X,N): X最近N周期的简单平均", 2, MovingAverage});
    tables.AddFunction({"EMA", "EMA(X,N): X的N周期指数平均, Y=(2*X+(N-1)*前值)/(N+1)", 2,
                        [](const FunctionCall& call) { return Smooth(call, 2 / (call.Int(1) + 1.0)); }});
    tables.AddFunction({"SMA", "SMA(X,N,M): X的N周期加权平均, Y=(M*X+(N-M)*前值)/N", 3,
                        [](const FunctionCall& call) { return Smooth(call, call.Int(2) / double(call.Int(1))); }});
}

} // namespace kav
