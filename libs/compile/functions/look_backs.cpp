/*
 * Formula functions that look back from each bar: a value some bars ago, the highest or lowest of
 * a window, and the bars since a condition held. The last two carry state from one bar to the next
 * in a lambda, so they need `ForEachBar` to visit the bars in ascending order.
 */
#include "libs/compile/functions/functions.h"

#include "platform/numbers.h"

#include <deque>

namespace kav {
namespace {

EvalSeries Earlier(const FunctionCall& call)
{
    const Bars values(call, 0);
    const EvalSeries& distance = call.arguments[1];
    if (!distance.IsSeries()) {
        // One distance for all bars, as nearly always: the values moved along by it.
        const int back = TruncateToInt(distance.Scalar());
        FormulaSeries result = FormulaSeries::ForOverwrite(call.source.BarCount());
        const std::span<double> out = result.Values();
        const std::span<const double> in = values.Values();
        // The bars from `back` on take the values from the first on, as far as there are values; the rest none.
        const size_t first = back < 0 ? out.size() : std::min(size_t(back), out.size());
        // With 5 bars and a distance of 2, `first` is 2 and `moved` is 3, so the result is none,
        // none, v0, v1, v2. A negative distance makes `first` the whole length and nothing is
        // copied.
        const size_t moved = std::min(in.size(), out.size() - first);
        std::fill(out.begin(), out.begin() + first, kFormulaNoData);
        std::copy_n(in.begin(), moved, out.begin() + first);
        std::fill(out.begin() + first + moved, out.end(), kFormulaNoData);
        return result;
    }
    return ForEachBar(call, [&](int bar) {
        const int back = TruncateToInt(distance.At(bar));
        return back >= 0 ? values[bar - back] : kFormulaNoData;
    });
}

template <typename Beats>
EvalSeries Extreme(const FunctionCall& call)
{
    const Bars values(call, 0);
    // Zero or less means no window: nothing expires and the extreme runs from the first bar.
    const int length = std::max(call.Int(1), 0);
    std::deque<int> candidates; // bars that can still become the extreme, the present one first
    return ForEachBar(call, [&](int bar) {
        if (IsValidValue(values[bar])) {
            // A candidate that the new value equals or beats can never win again, since it also
            // leaves the window sooner. What stays is ordered from best to worst, so the front is
            // the answer. HHV over 3 bars of 5, 3, 4 drops the 3 and keeps bars 0 and 2.
            while (!candidates.empty() && !Beats()(values[candidates.back()], values[bar]))
                candidates.pop_back();
            candidates.push_back(bar);
        }
        // One removal is enough, because only one bar leaves the window at each step; the test
        // therefore runs on bars without a valid value too.
        if (length > 0 && !candidates.empty() && candidates.front() <= bar - length)
            candidates.pop_front();
        return candidates.empty() ? kFormulaNoData : values[candidates.front()];
    });
}

EvalSeries BarsSince(const FunctionCall& call)
{
    const Bars condition(call, 0);
    return ForEachBar(call, [&, last = -1](int bar) mutable {
        if (IsTrue(condition[bar]))
            last = bar;
        // A bar where the condition holds gives 0, and -1 marks that it has not held yet.
        return last < 0 ? kFormulaNoData : double(bar - last);
    });
}

} // namespace

void RegisterLookBacks(HostTables& tables)
{
    tables.AddFunction({.name = "REF",
                        .usage = "REF(X,N): N周期前的X",
                        .paramCount = 2,
                        .callable = Earlier,
                        .givesEarlierValues = true});
    tables.AddFunction({"HHV", "HHV(X,N): X最近N周期的最高值, N为0时取全部", 2, Extreme<std::greater<>>});
    tables.AddFunction({"LLV", "LLV(X,N): X最近N周期的最低值, N为0时取全部", 2, Extreme<std::less<>>});
    tables.AddFunction({"BARSLAST", "BARSLAST(X): 条件X上一次成立到现在的周期数", 1, BarsSince});
}

} // namespace kav
