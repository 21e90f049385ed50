/*
 * Formula functions that total, count or measure spread over the last N bars. Sums and deviations
 * are worked out from window totals handed to a lambda by the shared window helpers, while the
 * count keeps its own running total and the mean deviation goes through each window again.
 */
#include "libs/compile/functions/functions.h"

#include <cmath>

namespace kav {
namespace {

EvalSeries Sum(const FunctionCall& call)
{
    return ForEachWindowSum(call, Bars(call, 0), call.Int(1), [](long double sum) { return double(sum); });
}

EvalSeries Count(const FunctionCall& call)
{
    const Bars condition(call, 0);
    const int length = std::max(call.Int(1), 0);
    return ForEachBar(call, [&, count = 0](int bar) mutable {
        // The entering bar is added and the one just left behind is taken off: with a length of 3,
        // bar 5 adds itself and removes bar 2, leaving bars 3 to 5. A length of 0 removes nothing.
        // The total is right only if bars come in order.
        return count += int(IsTrue(condition[bar])) - int(length > 0 && IsTrue(condition[bar - length]));
    });
}

/// `lostDegrees` is 1 for a sample and 0 for a whole population.
EvalSeries Deviation(const FunctionCall& call, int lostDegrees)
{
    const int length = call.Int(1);
    // The divisor below is `length - lostDegrees`, so a sample needs at least two bars and a
    // population one.
    if (length <= lostDegrees)
        return {};
    // Measuring from a value of the series keeps the two large sums from cancelling each other's digits.
    const Bars values(call, 0);
    const double last = values[values.Count() - 1];
    const auto deviation = [=](long double sum, long double squares) {
        // For 2, 4, 6 the sum is 12 and the squares 56: 56 - 144 / 3 = 8, so a sample gives sqrt(8
        // / 2) = 2. Rounding can leave a tiny negative number for equal values, which the 0.0
        // keeps from the square root.
        return std::sqrt(std::max(0.0, double((squares - sum * sum / length) / (length - lostDegrees))));
    };
    return ForEachWindow(call, values, length, deviation, IsValidValue(last) ? last : 0);
}

EvalSeries MeanDeviation(const FunctionCall& call)
{
    const int length = call.Int(1);
    if (length < 1)
        return {};
    const Bars values(call, 0);
    const FormulaSeries means =
        ForEachWindowSum(call, values, length, [=](long double sum) { return double(sum / length); });
    // The mean moves with every bar, so the distances can't be carried along and each window is
    // read again, at a cost of bars times length. For 1, 2, 6 the mean is 3 and the result (2 + 1
    // + 3) / 3 = 2.
    return ForEachBar(call, [&](int bar) {
        if (!IsValidValue(means[bar]))
            return kFormulaNoData;
        double distance = 0;
        for (int i = bar - length + 1; i <= bar; ++i)
            distance += std::abs(values[i] - means[bar]);
        return distance / length;
    });
}

} // namespace

void RegisterStatistics(HostTables& tables)
{
    tables.AddFunction({"SUM", "SUM(X,N): X最近N周期的总和, N为0时从第一个有效值起累加", 2, Sum});
    tables.AddFunction({"COUNT", "COUNT(X,N): 最近N周期中条件X成立的次数, N为0时统计全部", 2, Count});
    tables.AddFunction(
        {"STD", "STD(X,N): X最近N周期的样本标准差", 2, [](const FunctionCall& call) { return Deviation(call, 1); }});
    tables.AddFunction(
        {"STDP", "STDP(X,N): X最近N周期的总体标准差", 2, [](const FunctionCall& call) { return Deviation(call, 0); }});
    tables.AddFunction({"AVEDEV", "AVEDEV(X,N): X最近N周期的平均绝对偏差", 2, MeanDeviation});
}

} // namespace kav
