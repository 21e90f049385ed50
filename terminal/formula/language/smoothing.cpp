#include "formula/language/smoothing.h"

#include "formula/values/formula_number.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

/// `kCount` runs over the same number of bars, with their averages kept in registers.
template <size_t kCount>
void RunTogether(std::span<const SmoothingRun> runs)
{
    std::array<const double*, kCount> values;
    std::array<double*, kCount> out;
    std::array<double, kCount> weight;
    std::array<double, kCount> keep;
    std::array<double, kCount> average;
    for (size_t i = 0; i < kCount; ++i) {
        values[i] = runs[i].values.data();
        out[i] = runs[i].out.data();
        weight[i] = runs[i].weight;
        keep[i] = 1 - runs[i].weight;
        average[i] = kFormulaNoData;
    }
    const size_t bars = runs.front().values.size();
    size_t bar = 0;
    // Until every average has started. The loops are written out rather than shared through a function, so that the
    // averages stay in registers.
    for (; bar < bars && !std::ranges::all_of(average, IsValidValue); ++bar) {
        for (size_t i = 0; i < kCount; ++i) {
            const double value = values[i][bar];
            if (IsValidValue(value))
                average[i] = IsValidValue(average[i]) ? weight[i] * value + keep[i] * average[i] : value;
            out[i][bar] = average[i];
        }
    }
    // Then a bar whose values are all there, as nearly all are, moves the averages without a condition on the way
    // from one bar's average to the next.
    for (; bar < bars; ++bar) {
        bool whole = true;
        for (size_t i = 0; i < kCount; ++i)
            whole &= IsValidValue(values[i][bar]);
        if (whole) [[likely]] {
            for (size_t i = 0; i < kCount; ++i)
                out[i][bar] = average[i] = weight[i] * values[i][bar] + keep[i] * average[i];
            continue;
        }
        for (size_t i = 0; i < kCount; ++i) {
            if (const double value = values[i][bar]; IsValidValue(value))
                average[i] = weight[i] * value + keep[i] * average[i];
            out[i][bar] = average[i];
        }
    }
}

constexpr size_t kMostTogether = 8;

} // namespace

void RunSmoothings(std::span<const SmoothingRun> runs)
{
    using Together = void (*)(std::span<const SmoothingRun>);
    static constexpr std::array<Together, kMostTogether> kTogether{
        RunTogether<1>, RunTogether<2>, RunTogether<3>, RunTogether<4>,
        RunTogether<5>, RunTogether<6>, RunTogether<7>, RunTogether<8>,
    };
    // Runs of one length go together.
    for (size_t first = 0; first < runs.size();) {
        size_t end = first + 1;
        while (end < runs.size() && end - first < kMostTogether && runs[end].values.size() == runs[first].values.size())
            ++end;
        kTogether[end - first - 1](runs.subspan(first, end - first));
        first = end;
    }
}

} // namespace kav
