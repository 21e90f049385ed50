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

/// `kCount` runs over the same number of bars, with their averages kept in registers; the last of them takes what
/// `kFeed` says, made of the averages of the bar as soon as they are there.
template <size_t kCount, Feed kFeed>
void RunTogether(std::span<const SmoothingRun> runs)
{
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
    // Then a bar whose values are all there, as nearly all are, moves the averages without a condition on the way
    // from one bar's average to the next. The averages that feed the last have started, and stay so: its values are
    // all there.
    for (; bar < bars; ++bar) {
        bool whole = true;
        for (size_t i = 0; i < kOwn; ++i)
            whole &= IsValidValue(values[i][bar]);
        if (whole) [[likely]] {
            for (size_t i = 0; i < kOwn; ++i)
                out[i][bar] = average[i] = weight[i] * values[i][bar] + keep[i] * average[i];
        } else {
            for (size_t i = 0; i < kOwn; ++i) {
                if (const double value = values[i][bar]; IsValidValue(value))
                    average[i] = weight[i] * value + keep[i] * average[i];
                out[i][bar] = average[i];
            }
        }
        if constexpr (kFeed != Feed::Values) {
            constexpr size_t kLast = kCount - 1;
            const double value = kFeed == Feed::First ? average[0]
                                 : kFeed == Feed::Sum ? average[0] + average[1]
                                                      : average[0] - average[1];
            out[kLast][bar] = average[kLast] = weight[kLast] * value + keep[kLast] * average[kLast];
            if (made)
                made[bar] = value;
        }
    }
}

using Together = void (*)(std::span<const SmoothingRun>);

template <Feed kFeed, size_t... kCounts>
constexpr std::array<Together, sizeof...(kCounts)> TogetherTable(std::index_sequence<kCounts...>)
{
    return {RunTogether<kCounts + 1, kFeed>...};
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
    static constexpr std::array<std::array<Together, kMostTogether>, 4> kTogether{
        TogetherTable<Feed::Values>(std::make_index_sequence<kMostTogether>()),
        TogetherTable<Feed::First>(std::make_index_sequence<kMostTogether>()),
        TogetherTable<Feed::Sum>(std::make_index_sequence<kMostTogether>()),
        TogetherTable<Feed::Difference>(std::make_index_sequence<kMostTogether>()),
    };
    if (std::ranges::any_of(runs, [](const SmoothingRun& run) { return run.input.first >= 0; })) {
        if (const std::optional<Feed> feed = FeedOf(runs); feed && *feed != Feed::Values) {
            kTogether[size_t(*feed)][runs.size() - 1](runs);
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
            kTogether[0][0]({&run, 1});
        }
        return;
    }
    // Runs of one length go together.
    for (size_t first = 0; first < runs.size();) {
        size_t end = first + 1;
        while (end < runs.size() && end - first < kMostTogether && runs[end].values.size() == runs[first].values.size())
            ++end;
        kTogether[0][end - first - 1](runs.subspan(first, end - first));
        first = end;
    }
}

} // namespace kav
