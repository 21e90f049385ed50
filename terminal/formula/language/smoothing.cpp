#include "formula/language/smoothing.h"

#include "formula/values/formula_number.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kav {
namespace {

/// What the last of the runs that go together averages.
enum class Feed {
    Values,     ///< values of its own, as the others
    First,      ///< the average of the first run
    Sum,        ///< the sum of the averages of the first two
    Difference, ///< the first run's average less the second's
};

/// Four averages side by side in one register of the wider kinds, or in two of the narrow.
using Lanes = double __attribute__((vector_size(32)));
constexpr size_t kLanes = 4;

/// `kCount` runs over the same number of bars, with their averages kept in registers; the last of them takes what
/// `kFeed` says, made of the averages of the bar as soon as they are there. With `kTwoArrays`, the runs of their own
/// values average one or the other of two arrays, as the averages of one value over several lengths do.
template <size_t kCount, Feed kFeed, bool kTwoArrays>
[[gnu::always_inline]] inline void RunTogetherBody(std::span<const SmoothingRun> runs)
{
    // Each step is a multiplication or an addition of its own, as the averages are defined, whatever the registers.
#pragma clang fp contract(off)
    constexpr size_t kOwn = kFeed == Feed::Values ? kCount : kCount - 1; // runs of values of their own
    std::array<const double*, kOwn> values;
    std::array<double*, kCount> out;
    std::array<double, kCount> weight;
    std::array<double, kCount> keep;
    std::array<double, kCount> average;
    for (size_t i = 0; i < kCount; ++i) {
        if (i < kOwn)
            values[i] = runs[i].values.data();
        out[i] = runs[i].out.data();
        weight[i] = runs[i].weight;
        keep[i] = 1 - runs[i].weight;
        average[i] = kFormulaNoData;
    }
    // The value of the last run at a bar, from the averages of the others at that bar; no-data before they start.
    const auto fed = [&] {
        if constexpr (kFeed == Feed::First)
            return average[0];
        else if constexpr (kFeed == Feed::Sum)
            return IsValidValue(average[0]) && IsValidValue(average[1]) ? average[0] + average[1] : kFormulaNoData;
        else
            return IsValidValue(average[0]) && IsValidValue(average[1]) ? average[0] - average[1] : kFormulaNoData;
    };
    const size_t bars = runs.front().out.size();
    size_t bar = 0;
    // Until every average has started. The loops are written out rather than shared through a function, so that the
    // averages stay in registers.
    double* const made = kFeed == Feed::Sum || kFeed == Feed::Difference ? runs.back().madeValues.data() : nullptr;
    for (; bar < bars && !std::ranges::all_of(average, IsValidValue); ++bar) {
        for (size_t i = 0; i < kCount; ++i) {
            const double value = i < kOwn ? values[i][bar] : fed();
            if (i >= kOwn && made)
                made[bar] = value;
            if (IsValidValue(value))
                average[i] = IsValidValue(average[i]) ? weight[i] * value + keep[i] * average[i] : value;
            out[i][bar] = average[i];
        }
    }
    // Then the averages of the runs of their own values move side by side, four to a register: a bar whose values
    // are all there, as nearly all are, moves them all at once without a condition on the way from one bar's
    // averages to the next. Lanes past the runs repeat the first run's values, with no weight.
    constexpr size_t kGroups = (kOwn + kLanes - 1) / kLanes;
    std::array<const double*, kGroups * kLanes> from;
    std::array<Lanes, kGroups> laneWeight;
    std::array<Lanes, kGroups> laneKeep;
    std::array<Lanes, kGroups> lanes;
    using Mask = qint64 __attribute__((vector_size(32)));
    std::array<Mask, kGroups> takesSecond{}; // of the two arrays
    const double* const firstArray = values[0];
    const double* second = firstArray;
    for (size_t i = 0; i < kGroups * kLanes; ++i) {
        from[i] = values[i < kOwn ? i : 0];
        if (from[i] != firstArray) {
            second = from[i];
            takesSecond[i / kLanes][i % kLanes] = -1;
        }
        laneWeight[i / kLanes][i % kLanes] = i < kOwn ? weight[i] : 0;
        laneKeep[i / kLanes][i % kLanes] = i < kOwn ? keep[i] : 0;
        lanes[i / kLanes][i % kLanes] = i < kOwn ? average[i] : 0;
    }
    // The averages that feed the last have started, and stay so: its values are all there.
    constexpr size_t kLast = kCount - 1;
    double last = average[kLast];
    for (; bar < bars; ++bar) {
        std::array<Lanes, kGroups> value;
        bool whole = true;
        if constexpr (kTwoArrays) {
            // Each of the two is read once, and goes to the lanes that average it.
            const double a = firstArray[bar];
            const double b = second[bar];
            const Mask fromA = Mask(Lanes{a, a, a, a});
            const Mask fromB = Mask(Lanes{b, b, b, b});
            for (size_t g = 0; g < kGroups; ++g)
                value[g] = Lanes((fromA & ~takesSecond[g]) | (fromB & takesSecond[g]));
            whole = bool(int(IsValidValue(a)) & int(IsValidValue(b)));
        } else {
            for (size_t g = 0; g < kGroups; ++g) {
                const size_t i = g * kLanes;
                value[g] = Lanes{from[i][bar], from[i + 1][bar], from[i + 2][bar], from[i + 3][bar]};
            }
            auto there = value[0] != kFormulaNoData;
            for (size_t g = 1; g < kGroups; ++g)
                there &= value[g] != kFormulaNoData;
            whole = __builtin_reduce_and(there) != 0;
        }
        if (whole) [[likely]] {
            for (size_t g = 0; g < kGroups; ++g) {
                const Lanes weighted = laneWeight[g] * value[g];
                const Lanes kept = laneKeep[g] * lanes[g];
                lanes[g] = weighted + kept;
            }
        } else {
            // An average whose value is missing at this bar stays as it was. The lanes are replaced whole, so that
            // they stay in registers on the way that nearly every bar takes.
            for (size_t g = 0; g < kGroups; ++g) {
                const Lanes weighted = laneWeight[g] * value[g];
                const Lanes kept = laneKeep[g] * lanes[g];
                const Mask there = value[g] != kFormulaNoData;
                lanes[g] = Lanes((Mask(weighted + kept) & there) | (Mask(lanes[g]) & ~there));
            }
        }
        for (size_t i = 0; i < kOwn; ++i)
            out[i][bar] = lanes[i / kLanes][i % kLanes];
        if constexpr (kFeed != Feed::Values) {
            const double a = lanes[0][0];
            const double v = kFeed == Feed::First ? a : kFeed == Feed::Sum ? a + lanes[0][1] : a - lanes[0][1];
            const double weighted = weight[kLast] * v;
            const double kept = keep[kLast] * last;
            out[kLast][bar] = last = weighted + kept;
            if (made)
                made[bar] = v;
        }
    }
}

template <size_t kCount, Feed kFeed, bool kTwoArrays>
[[gnu::target("avx2")]] void RunTogetherAvx2(std::span<const SmoothingRun> runs)
{
    RunTogetherBody<kCount, kFeed, kTwoArrays>(runs);
}

template <size_t kCount, Feed kFeed, bool kTwoArrays>
void RunTogetherPlain(std::span<const SmoothingRun> runs)
{
    RunTogetherBody<kCount, kFeed, kTwoArrays>(runs);
}

using Together = void (*)(std::span<const SmoothingRun>);

template <Feed kFeed, bool kTwoArrays, size_t... kCounts>
constexpr std::array<Together, sizeof...(kCounts)> TogetherTable(bool wide, std::index_sequence<kCounts...>)
{
    return wide ? std::array<Together, sizeof...(kCounts)>{RunTogetherAvx2<kCounts + 1, kFeed, kTwoArrays>...}
                : std::array<Together, sizeof...(kCounts)>{RunTogetherPlain<kCounts + 1, kFeed, kTwoArrays>...};
}

constexpr size_t kMostTogether = kMostSmoothingsTogether;

/// The way the runs go together, or nothing when they cannot.
std::optional<Feed> FeedOf(std::span<const SmoothingRun> runs)
{
    const auto fed = [](const SmoothingRun& run) { return run.input.first >= 0; };
    if (runs.empty() || runs.size() > kMostTogether || std::ranges::any_of(runs.first(runs.size() - 1), fed) ||
        std::ranges::any_of(runs, [&](const SmoothingRun& run) { return run.out.size() != runs[0].out.size(); }))
        return std::nullopt;
    const SmoothingInput input = runs.back().input;
    if (input.first < 0)
        return Feed::Values;
    if (input.first != 0 || (input.second >= 0 && (input.second != 1 || runs.size() < 3)) || runs.size() < 2)
        return std::nullopt;
    return input.second < 0 ? Feed::First : input.subtract ? Feed::Difference : Feed::Sum;
}

/// The values of the run `at` that are made of earlier runs' averages; no-data where they are not earlier.
std::vector<double> FedValues(std::span<const SmoothingRun> runs, size_t at)
{
    const SmoothingInput input = runs[at].input;
    const size_t bars = runs[at].out.size();
    std::vector<double> values(bars, kFormulaNoData);
    const auto earlier = [&](int run) { return run >= 0 && size_t(run) < at && runs[size_t(run)].out.size() == bars; };
    if (!earlier(input.first) || (input.second >= 0 && !earlier(input.second)))
        return values;
    const std::span<const double> first = runs[input.first].out;
    for (size_t bar = 0; bar < bars; ++bar) {
        if (input.second < 0) {
            values[bar] = first[bar];
        } else if (const double a = first[bar], b = runs[input.second].out[bar]; IsValidValue(a) && IsValidValue(b)) {
            values[bar] = input.subtract ? a - b : a + b;
        }
    }
    return values;
}

} // namespace

void RunSmoothings(std::span<const SmoothingRun> runs)
{
    // The wider registers where the processor has them, chosen once, at the first call (a loader-resolved choice
    // runs before the library is set up, which sanitizer and coverage builds do not bear).
    using Table = std::array<std::array<std::array<Together, kMostTogether>, 4>, 2>;
    static const Table kTogether = [] {
        __builtin_cpu_init();
        const bool wide = __builtin_cpu_supports("avx2");
        constexpr auto kCounts = std::make_index_sequence<kMostTogether>();
        return Table{{
            {TogetherTable<Feed::Values, false>(wide, kCounts), TogetherTable<Feed::First, false>(wide, kCounts),
             TogetherTable<Feed::Sum, false>(wide, kCounts), TogetherTable<Feed::Difference, false>(wide, kCounts)},
            {TogetherTable<Feed::Values, true>(wide, kCounts), TogetherTable<Feed::First, true>(wide, kCounts),
             TogetherTable<Feed::Sum, true>(wide, kCounts), TogetherTable<Feed::Difference, true>(wide, kCounts)},
        }};
    }();
    const auto runTogether = [](std::span<const SmoothingRun> together, Feed feed) {
        // Whether the runs of their own values take at most two arrays between them.
        const size_t own = feed == Feed::Values ? together.size() : together.size() - 1;
        const double* arrays[2] = {together[0].values.data(), nullptr};
        bool two = true;
        for (size_t i = 1; i < own && two; ++i) {
            const double* array = together[i].values.data();
            if (array != arrays[0] && array != arrays[1])
                std::tie(two, arrays[1]) = std::pair(!arrays[1], array);
        }
        kTogether[size_t(two)][size_t(feed)][together.size() - 1](together);
    };
    if (std::ranges::any_of(runs, [](const SmoothingRun& run) { return run.input.first >= 0; })) {
        if (const std::optional<Feed> feed = FeedOf(runs); feed && *feed != Feed::Values) {
            runTogether(runs, *feed);
            return;
        }
        // Otherwise each in its turn, those that are fed after those they are fed by.
        for (size_t i = 0; i < runs.size(); ++i) {
            SmoothingRun run = runs[i];
            std::vector<double> fed;
            if (run.input.first >= 0) {
                fed = FedValues(runs, i);
                if (!run.madeValues.empty())
                    std::ranges::copy(fed, run.madeValues.begin());
                run = {.values = fed, .weight = run.weight, .out = run.out};
            }
            runTogether({&run, 1}, Feed::Values);
        }
        return;
    }
    // Runs of one length go together.
    for (size_t first = 0; first < runs.size();) {
        size_t end = first + 1;
        while (end < runs.size() && end - first < kMostTogether && runs[end].values.size() == runs[first].values.size())
            ++end;
        runTogether(runs.subspan(first, end - first), Feed::Values);
        first = end;
    }
}

} // namespace kav
