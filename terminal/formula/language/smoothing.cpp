#include "formula/language/smoothing.h"

#include "formula/language/operators.h"
#include "formula/values/formula_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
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
/// `kFeed` says, made of the averages of the bar as soon as they are there. With `kArrays` of 1 or 2, the runs of their
/// own values average one array, or one or the other of two, as the averages of one value over several lengths do.
/// The quotient of two averages times the factor, as the operators work it out.
inline double QuotientOf(double numerator, double divisor, double factor)
{
    const double quotient =
        IsValidValue(numerator) && IsValidValue(divisor) && divisor != 0 ? numerator / divisor : kFormulaNoData;
    return IsValidValue(quotient) ? quotient * factor : kFormulaNoData;
}

/// A value less an average, times the factor, as the operators work it out.
inline double DifferenceOf(double value, double average, double factor)
{
    const double difference = IsValidValue(value) && IsValidValue(average) ? value - average : kFormulaNoData;
    return IsValidValue(difference) ? difference * factor : kFormulaNoData;
}

/// A value as the run averages it: no-data where the value is, else as `transform` makes it.
inline double Transformed(SmoothingTransform transform, double value)
{
    using enum SmoothingTransform::Kind;
    if (transform.kind == None || !IsValidValue(value))
        return value;
    switch (transform.kind) {
    case Abs: return std::abs(value);
    case Max: return std::ranges::max(value, transform.number);
    case Min: return std::ranges::min(value, transform.number);
    default: return value;
    }
}

/// With `kQuotients`, the runs come in pairs, and what is written is the quotient of each pair's averages into the
/// quotient of its number, not the averages.
/// With `kTransforms`, the runs of values of their own average them as their `transform` makes them.
template <size_t kCount, Feed kFeed, size_t kArrays, bool kQuotients, bool kTransforms>
[[gnu::always_inline]] inline void RunTogetherBody(std::span<const SmoothingRun> runs,
                                                   std::span<const SmoothingQuotient> quotients)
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
    const size_t bars = kFeed == Feed::Values ? runs.front().values.size() : runs.front().out.size();
    constexpr size_t kPairs = kQuotients ? kCount / 2 : 0;
    std::array<double*, kPairs> quotientOut;
    std::array<double, kPairs> factor;
    for (size_t k = 0; k < kPairs; ++k) {
        quotientOut[k] = quotients[k].out.data();
        factor[k] = quotients[k].factor;
    }
    size_t bar = 0;
    // Until every average has started. The loops are written out rather than shared through a function, so that the
    // averages stay in registers.
    double* const made = kFeed == Feed::Sum || kFeed == Feed::Difference ? runs.back().madeValues.data() : nullptr;
    double* const difference = made ? runs.back().difference.data() : nullptr;
    const double differenceFactor = runs.back().differenceFactor;
    for (; bar < bars && !std::ranges::all_of(average, IsValidValue); ++bar) {
        for (size_t i = 0; i < kCount; ++i) {
            double value = i < kOwn ? values[i][bar] : fed();
            if constexpr (kTransforms) {
                if (i < kOwn)
                    value = Transformed(runs[i].transform, value);
            }
            if (i >= kOwn && made)
                made[bar] = value;
            if (IsValidValue(value))
                average[i] = IsValidValue(average[i]) ? weight[i] * value + keep[i] * average[i] : value;
            if constexpr (!kQuotients)
                out[i][bar] = average[i];
            if (i >= kOwn && difference)
                difference[bar] = DifferenceOf(value, average[i], differenceFactor);
        }
        for (size_t k = 0; k < kPairs; ++k)
            quotientOut[k][bar] = QuotientOf(average[2 * k], average[2 * k + 1], factor[k]);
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
    // What the lanes of the runs that average the magnitudes of their values, or the greater or lesser of each and a
    // number, do to them: keep their bits but the sign, take the greater of the number and them (the least number
    // in the other lanes, which leaves them as they are), and then the lesser (the greatest in the other lanes).
    std::array<Mask, kGroups> laneBits;
    std::array<Lanes, kGroups> laneAtLeast;
    std::array<Lanes, kGroups> laneAtMost;
    if constexpr (kTransforms) {
        for (size_t i = 0; i < kGroups * kLanes; ++i) {
            using enum SmoothingTransform::Kind;
            const SmoothingTransform transform = i < kOwn ? runs[i].transform : SmoothingTransform();
            laneBits[i / kLanes][i % kLanes] = transform.kind == Abs ? ~(qint64(1) << 63) : ~qint64(0);
            laneAtLeast[i / kLanes][i % kLanes] =
                transform.kind == Max ? transform.number : -std::numeric_limits<double>::infinity();
            laneAtMost[i / kLanes][i % kLanes] =
                transform.kind == Min ? transform.number : std::numeric_limits<double>::infinity();
        }
    }
    Lanes laneFactor{1, 1, 1, 1};
    for (size_t k = 0; k < kPairs; ++k)
        laneFactor[k] = factor[k];
    // The averages that feed the last have started, and stay so: its values are all there.
    constexpr size_t kLast = kCount - 1;
    double last = average[kLast];
    // Whether a value is missing from here on in an array that the runs take: when none is, as is nearly always
    // so, the bars go without the test.
    const auto missing = [&](const double* array) {
        int any = 0;
        for (size_t i = bar; i < bars; ++i)
            any |= int(array[i] == kFormulaNoData);
        return any != 0;
    };
    const auto anyMissing = [&] {
        if constexpr (kTransforms) {
            // A value made no-data's number by its run's transform is missing too. MAX and MIN with a number that is
            // not no-data give it only for no-data itself, and ABS for it and its negative, whose magnitudes are
            // no-data's number: so one look at each array tells, at the magnitudes where a run takes those of the
            // array.
            const auto missingMagnitude = [&](const double* array) {
                int any = 0;
                for (size_t at = bar; at < bars; ++at)
                    any |= int(std::abs(array[at]) == kFormulaNoData);
                return any != 0;
            };
            for (size_t i = 0; i < kOwn; ++i) {
                using enum SmoothingTransform::Kind;
                bool looked = false;
                for (size_t j = 0; j < i && !looked; ++j)
                    looked = values[j] == values[i];
                if (looked)
                    continue;
                bool magnitude = false;
                for (size_t j = i; j < kOwn; ++j)
                    magnitude |= values[j] == values[i] && runs[j].transform.kind == Abs;
                if (magnitude ? missingMagnitude(values[i]) : missing(values[i]))
                    return true;
            }
            return false;
        } else if constexpr (kArrays == 1)
            return missing(firstArray);
        else if constexpr (kArrays == 2)
            return missing(firstArray) || missing(second);
        else
            return std::ranges::any_of(values, missing);
    };
    // What the bars give besides the averages, fixed for the whole run so that no bar tests for it: of a fed run, its
    // values and their difference from its average, and the averages of the others unless nobody reads them.
    enum Lines { kAsked, kBoth, kBothWithoutOwn };
    // Moves the averages of the runs of their own values on by the bar's values.
    const auto advance = [&](size_t bar, auto checked) __attribute__((always_inline)) {
        constexpr bool kChecked = decltype(checked)::value;
        std::array<Lanes, kGroups> value;
        bool whole = true;
        if constexpr (kArrays == 1) {
            const double a = firstArray[bar];
            for (size_t g = 0; g < kGroups; ++g)
                value[g] = Lanes{a, a, a, a};
            whole = !kChecked || IsValidValue(a);
        } else if constexpr (kArrays == 2) {
            // Each of the two is read once, and goes to the lanes that average it.
            const double a = firstArray[bar];
            const double b = second[bar];
            const Lanes fromA{a, a, a, a};
            const Lanes fromB{b, b, b, b};
            for (size_t g = 0; g < kGroups; ++g)
                value[g] = takesSecond[g] ? fromB : fromA;
            whole = !kChecked || bool(int(IsValidValue(a)) & int(IsValidValue(b)));
        } else {
            for (size_t g = 0; g < kGroups; ++g) {
                const size_t i = g * kLanes;
                value[g] = Lanes{from[i][bar], from[i + 1][bar], from[i + 2][bar], from[i + 3][bar]};
            }
            if constexpr (kChecked) {
                auto there = value[0] != kFormulaNoData;
                for (size_t g = 1; g < kGroups; ++g)
                    there &= value[g] != kFormulaNoData;
                whole = __builtin_reduce_and(there) != 0;
            }
        }
        if constexpr (kTransforms) {
            // As `Transformed` works it out: `std::ranges::max(x, n)` is `n > x ? n : x`, which is x itself for
            // the least n, and `std::ranges::min(x, n)` is `n < x ? n : x`.
            constexpr Lanes kNone{kFormulaNoData, kFormulaNoData, kFormulaNoData, kFormulaNoData};
            for (size_t g = 0; g < kGroups; ++g) {
                const Lanes raw = value[g];
                const Lanes magnitude = Lanes(Mask(raw) & laneBits[g]);
                const Lanes greater = laneAtLeast[g] > magnitude ? laneAtLeast[g] : magnitude;
                const Lanes made = laneAtMost[g] < greater ? laneAtMost[g] : greater;
                value[g] = kChecked ? (raw == kNone ? kNone : made) : made;
            }
            if constexpr (kChecked) {
                auto there = value[0] != kFormulaNoData;
                for (size_t g = 1; g < kGroups; ++g)
                    there &= value[g] != kFormulaNoData;
                whole = __builtin_reduce_and(there) != 0;
            }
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
                lanes[g] = there ? weighted + kept : lanes[g];
            }
        }
    };
    // The fed average moved on by its value at the bar, made of the others' averages there: that value.
    const auto feed = [&](size_t bar) __attribute__((always_inline)) {
        const double a = lanes[0][0];
        const double v = kFeed == Feed::First ? a : kFeed == Feed::Sum ? a + lanes[0][1] : a - lanes[0][1];
        const double weighted = weight[kLast] * v;
        const double kept = keep[kLast] * last;
        out[kLast][bar] = last = weighted + kept;
        return v;
    };
    // What a bar gives besides the averages, once they have moved on.
    const auto lines = [&](size_t bar, auto asked) __attribute__((always_inline)) {
        constexpr Lines kLines = decltype(asked)::value;
        if constexpr (kQuotients && kPairs == 1) {
            // One pair divides in the narrow registers: a division of the wider ones takes the divider for
            // longer than the averages take to move on.
            const double numerator = lanes[0][0];
            const double divisor = lanes[0][1];
            const double quotient = numerator / divisor;
            // The tests are made on the bits, by the integer units, which the averages leave free: no-data's
            // number is neither 0 nor a NaN, so that a double equals it exactly when its bits are its bits.
            constexpr quint64 kNone = std::bit_cast<quint64>(kFormulaNoData);
            constexpr quint64 kMagnitude = ~(quint64(1) << 63);
            const quint64 n = std::bit_cast<quint64>(numerator);
            const quint64 d = std::bit_cast<quint64>(divisor);
            const quint64 q = std::bit_cast<quint64>(quotient);
            const bool there = (n != kNone) & (d != kNone) & ((d & kMagnitude) != 0) & (q != kNone);
            const quint64 scaled = std::bit_cast<quint64>(quotient * factor[0]);
            std::memcpy(quotientOut[0] + bar, there ? &scaled : &kNone, sizeof(double));
        } else if constexpr (kQuotients) {
            // The first of each pair by the second, in one division for all pairs, which takes the divider while
            // the averages wait for their last values.
            constexpr Lanes kNone{kFormulaNoData, kFormulaNoData, kFormulaNoData, kFormulaNoData};
            Lanes numerator;
            Lanes divisor;
            if constexpr (kGroups == 1) {
                numerator = __builtin_shufflevector(lanes[0], lanes[0], 0, 2, 0, 2);
                divisor = __builtin_shufflevector(lanes[0], lanes[0], 1, 3, 1, 3);
            } else {
                numerator = __builtin_shufflevector(lanes[0], lanes[1], 0, 2, 4, 6);
                divisor = __builtin_shufflevector(lanes[0], lanes[1], 1, 3, 5, 7);
            }
            // A quotient that is no-data's number is no-data, as the multiplication by the factor takes it.
            const Lanes quotient = numerator / divisor;
            const Mask there = (numerator != kFormulaNoData) & (divisor != kFormulaNoData) & (divisor != 0.0) &
                               (quotient != kFormulaNoData);
            const Lanes scaled = there ? quotient * laneFactor : kNone;
            for (size_t k = 0; k < kPairs; ++k)
                quotientOut[k][bar] = scaled[k];
        } else if constexpr (kLines != kBothWithoutOwn) {
            for (size_t i = 0; i < kOwn; ++i)
                out[i][bar] = lanes[i / kLanes][i % kLanes];
        }
        if constexpr (kFeed != Feed::Values) {
            const double v = feed(bar);
            if (kLines != kAsked || made)
                made[bar] = v;
            if (kLines != kAsked || difference)
                difference[bar] = DifferenceOf(v, last, differenceFactor);
        }
    };
    // Where a pair's quotient, or a fed run's values and their difference from its average, are asked, the bars go
    // four at a time: each moves the averages on, and what is made of them is then worked out for the four together,
    // in the lanes of one register, as `lines` does bar by bar. Four bars of which a value may be missing go bar by
    // bar with the test, so that the arrays need no look before. The test takes no-data's number and its negative:
    // of the values that are not missing, only the negative is made no-data's number by a run's transform (ABS).
    const auto runBlocks = [&](auto asked) __attribute__((always_inline)) {
        constexpr Lines kLines = decltype(asked)::value;
        constexpr Lanes kNone{kFormulaNoData, kFormulaNoData, kFormulaNoData, kFormulaNoData};
        constexpr Mask kMagnitude{~(qint64(1) << 63), ~(qint64(1) << 63), ~(qint64(1) << 63), ~(qint64(1) << 63)};
        const auto missingAt = [&](size_t from) __attribute__((always_inline)) {
            const auto missingIn = [&](const double* array) {
                Lanes four;
                std::memcpy(&four, array + from, sizeof(four));
                return __builtin_reduce_or(Lanes(Mask(four) & kMagnitude) == kNone) != 0;
            };
            if constexpr (kArrays == 1)
                return missingIn(firstArray);
            else if constexpr (kArrays == 2)
                return bool(int(missingIn(firstArray)) | int(missingIn(second)));
            else
                return std::ranges::any_of(values, missingIn);
        };
        for (; bar + kLanes <= bars; bar += kLanes) {
            if (missingAt(bar)) [[unlikely]] {
                for (size_t j = 0; j < kLanes; ++j) {
                    advance(bar + j, std::true_type());
                    lines(bar + j, asked);
                }
                continue;
            }
            Lanes left;  // the numerators, or the fed values
            Lanes right; // the divisors, or the fed average
#pragma clang loop unroll(full)
            for (size_t j = 0; j < kLanes; ++j) {
                advance(bar + j, std::false_type());
                if constexpr (kQuotients) {
                    left[j] = lanes[0][0];
                    right[j] = lanes[0][1];
                } else {
                    if constexpr (kLines != kBothWithoutOwn) {
                        for (size_t i = 0; i < kOwn; ++i)
                            out[i][bar + j] = lanes[i / kLanes][i % kLanes];
                    }
                    left[j] = feed(bar + j);
                    right[j] = last;
                }
            }
            if constexpr (kQuotients) {
                // A quotient that is no-data's number is no-data, as the multiplication by the factor takes it.
                const Lanes quotient = left / right;
                const Mask there = (left != kFormulaNoData) & (right != kFormulaNoData) & (right != 0.0) &
                                   (quotient != kFormulaNoData);
                const Lanes scaled = there ? quotient * factor[0] : kNone;
                std::memcpy(quotientOut[0] + bar, &scaled, sizeof(scaled));
            } else {
                std::memcpy(made + bar, &left, sizeof(left));
                const Lanes less = left - right;
                const Mask there = (left != kFormulaNoData) & (right != kFormulaNoData) & (less != kFormulaNoData);
                const Lanes scaled = there ? less * differenceFactor : kNone;
                std::memcpy(difference + bar, &scaled, sizeof(scaled));
            }
        }
        for (; bar < bars; ++bar) {
            advance(bar, std::true_type());
            lines(bar, asked);
        }
    };
    const auto run = [&](auto checked, auto asked) __attribute__((always_inline)) {
        for (; bar < bars; ++bar) {
            advance(bar, checked);
            lines(bar, asked);
        }
    };
    if constexpr (kQuotients && kPairs == 1) {
        runBlocks(std::integral_constant<Lines, kAsked>());
    } else if constexpr (kFeed == Feed::Sum || kFeed == Feed::Difference) {
        const bool anyOwnRead = std::ranges::any_of(runs.first(kOwn), &SmoothingRun::outRead);
        if (made && difference && anyOwnRead)
            runBlocks(std::integral_constant<Lines, kBoth>());
        else if (made && difference)
            runBlocks(std::integral_constant<Lines, kBothWithoutOwn>());
        else if (anyMissing())
            run(std::true_type(), std::integral_constant<Lines, kAsked>());
        else
            run(std::false_type(), std::integral_constant<Lines, kAsked>());
    } else if (anyMissing()) {
        run(std::true_type(), std::integral_constant<Lines, kAsked>());
    } else {
        run(std::false_type(), std::integral_constant<Lines, kAsked>());
    }
}

template <size_t kCount, Feed kFeed, size_t kArrays, bool kQuotients = false, bool kTransforms = false>
[[gnu::target("avx2")]] void RunTogetherAvx2(std::span<const SmoothingRun> runs,
                                             std::span<const SmoothingQuotient> quotients)
{
    RunTogetherBody<kCount, kFeed, kArrays, kQuotients, kTransforms>(runs, quotients);
}

template <size_t kCount, Feed kFeed, size_t kArrays, bool kQuotients = false, bool kTransforms = false>
void RunTogetherPlain(std::span<const SmoothingRun> runs, std::span<const SmoothingQuotient> quotients)
{
    RunTogetherBody<kCount, kFeed, kArrays, kQuotients, kTransforms>(runs, quotients);
}

using Together = void (*)(std::span<const SmoothingRun>, std::span<const SmoothingQuotient>);

template <Feed kFeed, size_t kArrays, bool kTransforms = false, size_t... kCounts>
constexpr std::array<Together, sizeof...(kCounts)> TogetherTable(bool wide, std::index_sequence<kCounts...>)
{
    return wide ? std::array<Together,
                             sizeof...(kCounts)>{RunTogetherAvx2<kCounts + 1, kFeed, kArrays, false, kTransforms>...}
                : std::array<Together, sizeof...(kCounts)>{
                      RunTogetherPlain<kCounts + 1, kFeed, kArrays, false, kTransforms>...};
}

/// The runs of quotients, by the number of pairs.
template <size_t kArrays, bool kTransforms = false, size_t... kPairs>
constexpr std::array<Together, sizeof...(kPairs)> QuotientTable(bool wide, std::index_sequence<kPairs...>)
{
    return wide ? std::array<Together, sizeof...(kPairs)>{RunTogetherAvx2<2 * (kPairs + 1), Feed::Values, kArrays, true,
                                                                          kTransforms>...}
                : std::array<Together, sizeof...(kPairs)>{
                      RunTogetherPlain<2 * (kPairs + 1), Feed::Values, kArrays, true, kTransforms>...};
}

bool AnyTransform(std::span<const SmoothingRun> runs)
{
    return std::ranges::any_of(
        runs, [](const SmoothingRun& run) { return run.transform.kind != SmoothingTransform::Kind::None; });
}

/// The runs with the values that their transforms make, kept in `made`: for the ways that take values as they are.
std::vector<SmoothingRun> MadeValues(std::span<const SmoothingRun> runs, std::vector<std::vector<double>>& made)
{
    std::vector<SmoothingRun> plain(runs.begin(), runs.end());
    made.reserve(runs.size());
    for (SmoothingRun& run : plain) {
        if (run.transform.kind == SmoothingTransform::Kind::None)
            continue;
        std::vector<double>& values = made.emplace_back(run.values.size());
        std::ranges::transform(run.values, values.begin(),
                               [&](double value) { return Transformed(run.transform, value); });
        run.values = values;
        run.transform = {};
    }
    return plain;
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

/// How many arrays the runs of their own values, the first `own`, take between them: 1 or 2, or 0 for more.
size_t ArraysTaken(std::span<const SmoothingRun> runs, size_t own)
{
    const double* arrays[2] = {runs[0].values.data(), nullptr};
    for (size_t i = 1; i < own; ++i) {
        const double* array = runs[i].values.data();
        if (array == arrays[0] || array == arrays[1])
            continue;
        if (arrays[1])
            return 0;
        arrays[1] = array;
    }
    return arrays[1] ? 2 : 1;
}

} // namespace

void RunSmoothings(std::span<const SmoothingRun> runs)
{
    using Table = std::array<std::array<std::array<Together, kMostTogether>, 4>, 3>;
    static const Table kTogether = [] {
        const bool wide = UseWideRegisters();
        constexpr auto kCounts = std::make_index_sequence<kMostTogether>();
        const auto feeds = [&]<size_t kArrays>(std::integral_constant<size_t, kArrays>) {
            return std::array<std::array<Together, kMostTogether>, 4>{
                TogetherTable<Feed::Values, kArrays>(wide, kCounts), TogetherTable<Feed::First, kArrays>(wide, kCounts),
                TogetherTable<Feed::Sum, kArrays>(wide, kCounts),
                TogetherTable<Feed::Difference, kArrays>(wide, kCounts)};
        };
        return Table{feeds(std::integral_constant<size_t, 0>()), feeds(std::integral_constant<size_t, 1>()),
                     feeds(std::integral_constant<size_t, 2>())};
    }();
    using Transforming = std::array<std::array<Together, kMostTogether>, 3>;
    static const Transforming kTransforming = [] {
        const bool wide = UseWideRegisters();
        constexpr auto kCounts = std::make_index_sequence<kMostTogether>();
        return Transforming{TogetherTable<Feed::Values, 0, true>(wide, kCounts),
                            TogetherTable<Feed::Values, 1, true>(wide, kCounts),
                            TogetherTable<Feed::Values, 2, true>(wide, kCounts)};
    }();
    const auto runTogether = [](std::span<const SmoothingRun> together, Feed feed) {
        const size_t arrays = ArraysTaken(together, feed == Feed::Values ? together.size() : together.size() - 1);
        if (feed == Feed::Values && AnyTransform(together))
            kTransforming[arrays][together.size() - 1](together, {});
        else
            kTogether[arrays][size_t(feed)][together.size() - 1](together, {});
    };
    if (std::ranges::any_of(runs, [](const SmoothingRun& run) { return run.input.first >= 0; })) {
        if (AnyTransform(runs)) {
            // Runs fed by others go their own ways, which take values as they are.
            std::vector<std::vector<double>> made;
            RunSmoothings(MadeValues(runs, made));
            return;
        }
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
            if (const SmoothingRun& asked = runs[i]; asked.input.first >= 0 && !asked.difference.empty()) {
                for (size_t bar = 0; bar < asked.difference.size(); ++bar)
                    asked.difference[bar] = DifferenceOf(fed[bar], asked.out[bar], asked.differenceFactor);
            }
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

void RunSmoothingQuotients(std::span<const SmoothingRun> runs, std::span<const SmoothingQuotient> quotients)
{
    constexpr size_t kMostPairs = kMostTogether / 2;
    using Table = std::array<std::array<Together, kMostPairs>, 3>;
    static const Table kQuotients = [] {
        const bool wide = UseWideRegisters();
        constexpr auto kPairs = std::make_index_sequence<kMostPairs>();
        return Table{QuotientTable<0>(wide, kPairs), QuotientTable<1>(wide, kPairs), QuotientTable<2>(wide, kPairs)};
    }();
    static const Table kTransforming = [] {
        const bool wide = UseWideRegisters();
        constexpr auto kPairs = std::make_index_sequence<kMostPairs>();
        return Table{QuotientTable<0, true>(wide, kPairs), QuotientTable<1, true>(wide, kPairs),
                     QuotientTable<2, true>(wide, kPairs)};
    }();
    if (runs.empty() || runs.size() != 2 * quotients.size())
        return;
    const size_t bars = runs[0].values.size();
    const bool together =
        runs.size() <= kMostTogether &&
        std::ranges::all_of(
            runs, [&](const SmoothingRun& run) { return run.input.first < 0 && run.values.size() == bars; }) &&
        std::ranges::all_of(quotients, [&](const SmoothingQuotient& quotient) { return quotient.out.size() == bars; });
    if (together) {
        (AnyTransform(runs) ? kTransforming
                            : kQuotients)[ArraysTaken(runs, runs.size())][quotients.size() - 1](runs, quotients);
        return;
    }
    if (AnyTransform(runs)) {
        std::vector<std::vector<double>> made;
        RunSmoothingQuotients(MadeValues(runs, made), quotients);
        return;
    }
    // Otherwise each pair's averages in full, and then their quotient.
    for (size_t k = 0; k < quotients.size(); ++k) {
        std::array<std::vector<double>, 2> averages;
        std::array<SmoothingRun, 2> pair;
        for (size_t i = 0; i < 2; ++i) {
            averages[i].resize(runs[2 * k + i].values.size());
            pair[i] = {.values = runs[2 * k + i].values, .weight = runs[2 * k + i].weight, .out = averages[i]};
        }
        RunSmoothings(pair);
        const std::span<double> out = quotients[k].out;
        for (size_t bar = 0; bar < out.size(); ++bar) {
            out[bar] = bar < averages[0].size() && bar < averages[1].size()
                           ? QuotientOf(averages[0][bar], averages[1][bar], quotients[k].factor)
                           : kFormulaNoData;
        }
    }
}

} // namespace kav
