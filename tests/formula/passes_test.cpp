#include "formula/language/operators.h"
#include "formula/language/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace kav {
namespace {

constexpr double kNone = kFormulaNoData;

/// Values with gaps, zeros and a value that happens to equal no-data's number only by being it.
std::vector<double> Wavy(int count, int seed)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const int at = i + seed;
        values.push_back(at % 37 == 5 ? kNone : at % 23 == 3 ? 0.0 : 10 + 3 * std::sin(at / 7.0) + at % 5 * 0.125);
    }
    return values;
}

EvalSeries Series(const std::vector<double>& values)
{
    return EvalSeries(FormulaSeries(std::span<const double>(values)));
}

/// The rule of one operator at one bar, written out plainly.
double Apply(NodeKind kind, double x, double y)
{
    if (x == kNone || y == kNone)
        return kNone;
    switch (kind) {
    case NodeKind::Add: return x + y;
    case NodeKind::Subtract: return x - y;
    case NodeKind::Multiply: return x * y;
    case NodeKind::Divide: return y == 0 ? kNone : x / y;
    case NodeKind::Greater: return x > y;
    case NodeKind::And: return x != 0 && y != 0;
    case NodeKind::Abs: return std::abs(x);
    case NodeKind::Max: return std::max(x, y);
    case NodeKind::Min: return std::min(x, y);
    default: return kNone;
    }
}

/// Each run's average bar by bar, as the averages are defined: it starts at the first value there is and passes over
/// missing ones.
std::vector<double> Average(std::span<const double> values, double weight)
{
    std::vector<double> out;
    double average = kNone;
    for (const double value : values) {
        if (value != kNone)
            average = average == kNone ? value : weight * value + (1 - weight) * average;
        out.push_back(average);
    }
    return out;
}

} // namespace

TEST(Passes, OperatorsInOnePassGiveWhatTheyGiveOneByOne)
{
    constexpr int kBars = 1000; // several blocks and a part of one
    const std::vector<double> a = Wavy(kBars, 0);
    const std::vector<double> b = Wavy(kBars, 11);
    const std::vector<double> shorter = Wavy(kBars - 300, 4);
    const std::vector<EvalSeries> values{Series(a), Series(b), 100.0, EvalSeries(), Series(shorter), 0.0};
    using O = BarwiseOperand;
    struct Case {
        const char* what;
        std::vector<BarwiseStep> steps;
        std::function<double(int)> expected;
    };
    const auto at = [](const std::vector<double>& v, int bar) { return bar < std::ssize(v) ? v[bar] : kNone; };
    const Case cases[] = {
        {"a / b * 100",
         {{NodeKind::Divide, O{false, 0}, O{false, 1}}, {NodeKind::Multiply, O{true, 0}, O{false, 2}}},
         [&](int i) { return Apply(NodeKind::Multiply, Apply(NodeKind::Divide, a[i], b[i]), 100); }},
        {"100 - |a - b| > a and b",
         {{NodeKind::Subtract, O{false, 0}, O{false, 1}},
          {NodeKind::Abs, O{true, 0}, O{false, 3}},
          {NodeKind::Subtract, O{false, 2}, O{true, 1}},
          {NodeKind::Greater, O{true, 2}, O{false, 0}},
          {NodeKind::And, O{true, 3}, O{false, 1}}},
         [&](int i) {
             const double distance = Apply(NodeKind::Abs, Apply(NodeKind::Subtract, a[i], b[i]), 0);
             const double above = Apply(NodeKind::Greater, Apply(NodeKind::Subtract, 100, distance), a[i]);
             return Apply(NodeKind::And, above, b[i]);
         }},
        {"(a + no-data) * b", // a missing plain number leaves every bar without a value
         {{NodeKind::Add, O{false, 0}, O{false, 3}}, {NodeKind::Multiply, O{true, 0}, O{false, 1}}},
         [&](int) { return kNone; }},
        {"(a - shorter) / b", // series of different lengths: none past the shorter
         {{NodeKind::Subtract, O{false, 0}, O{false, 4}}, {NodeKind::Divide, O{true, 0}, O{false, 1}}},
         [&](int i) { return Apply(NodeKind::Divide, Apply(NodeKind::Subtract, a[i], at(shorter, i)), b[i]); }},
        {"max(a - a 1 bar before, 0)",
         {{NodeKind::Subtract, O{false, 0}, O{false, 0, 1}}, {NodeKind::Max, O{true, 0}, O{false, 5}}},
         [&](int i) { return Apply(NodeKind::Max, Apply(NodeKind::Subtract, a[i], i < 1 ? kNone : a[i - 1]), 0); }},
        {"min(a 300 bars before, b 700 bars before)", // reaching back over more than a block
         {{NodeKind::Min, O{false, 0, 300}, O{false, 1, 700}}},
         [&](int i) { return Apply(NodeKind::Min, i < 300 ? kNone : a[i - 300], i < 700 ? kNone : b[i - 700]); }},
        {"|b 5000 bars before| + a 0 bars before", // further back than there are bars, or a distance below 0
         {{NodeKind::Abs, O{false, 1, 5000}, O{false, 3}}, {NodeKind::Add, O{true, 0}, O{false, 0, -2}}},
         [&](int) { return kNone; }},
        {"a - a 1 bar before", // a single step, over the first bar and then the rest
         {{NodeKind::Subtract, O{false, 0}, O{false, 0, 1}}},
         [&](int i) { return Apply(NodeKind::Subtract, a[i], i < 1 ? kNone : a[i - 1]); }},
        {"a * b",
         {{NodeKind::Multiply, O{false, 0}, O{false, 1}}},
         [&](int i) { return Apply(NodeKind::Multiply, a[i], b[i]); }},
        {"a 2 bars before - shorter", // one by one, as the lengths differ
         {{NodeKind::Subtract, O{false, 0, 2}, O{false, 4}}},
         [&](int i) { return Apply(NodeKind::Subtract, i < 2 ? kNone : a[i - 2], at(shorter, i)); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const EvalSeries result = ApplyOperators(test.steps, values);
        ASSERT_TRUE(result.IsSeries());
        ASSERT_EQ(result.Series().Count(), kBars);
        for (int bar = 0; bar < kBars; ++bar)
            ASSERT_EQ(result.Series()[bar], test.expected(bar)) << "bar " << bar;
    }
    // Plain numbers alone stay plain numbers, as one operator on them gives.
    const std::vector<EvalSeries> numbers{6.0, 3.0};
    const std::vector<BarwiseStep> steps{{NodeKind::Divide, O{false, 0}, O{false, 1}},
                                         {NodeKind::Multiply, O{true, 0}, O{false, 1}}};
    const EvalSeries number = ApplyOperators(steps, numbers);
    EXPECT_FALSE(number.IsPerBar());
    EXPECT_EQ(number.Scalar(), 6.0);
}

TEST(Passes, AveragesTogetherAreEachAverageAlone)
{
    constexpr int kBars = 400;
    // One, two or three arrays between the runs, values missing before the start and in between, and an average that
    // never starts.
    // Arrays with no value missing, or none after the averages start, as nearly all, go another way.
    std::vector<double> whole(kBars);
    for (int bar = 0; bar < kBars; ++bar)
        whole[bar] = 20 + std::sin(bar / 5.0);
    std::vector<double> later = whole;
    std::fill(later.begin(), later.begin() + 20, kNone);
    const std::vector<std::vector<double>> arrays{
        Wavy(kBars, 0), Wavy(kBars, 9), Wavy(kBars, 20), std::vector<double>(kBars, kNone), whole, later};
    const std::vector<std::vector<int>> layouts{{0},
                                                {0, 0, 0},
                                                {0, 1, 0, 1, 0, 1},
                                                {1, 0, 0, 1, 1, 0, 1, 0},
                                                {0, 1, 2, 0, 1},
                                                {3, 0},
                                                {2, 2, 2, 2, 2, 2, 2},
                                                {4},
                                                {4, 4, 4, 4, 4},
                                                {4, 5, 4, 5},
                                                {4, 5, 0, 4, 5}};
    for (const std::vector<int>& layout : layouts) {
        std::vector<std::vector<double>> outs(layout.size(), std::vector<double>(kBars));
        std::vector<SmoothingRun> runs;
        for (size_t i = 0; i < layout.size(); ++i)
            runs.push_back({.values = arrays[layout[i]], .weight = 1.0 / double(3 + 5 * i), .out = outs[i]});
        RunSmoothings(runs);
        for (size_t i = 0; i < layout.size(); ++i)
            EXPECT_EQ(outs[i], Average(arrays[layout[i]], runs[i].weight)) << layout.size() << " runs, run " << i;
    }
    // An average of the difference of two, worked out with them, and that difference less its average, twice; over
    // two arrays and over one, with values missing and without, together and, with more runs than go together, one
    // after another; and with the averages of the two read or not.
    for (const auto [first, second] : {std::pair(0, 1), std::pair(0, 0), std::pair(4, 5), std::pair(4, 4)}) {
        for (const auto [others, outRead] :
             {std::pair(0, true), std::pair(0, false), std::pair(kMostSmoothingsTogether, true),
              std::pair(kMostSmoothingsTogether, false)}) {
            SCOPED_TRACE(testing::Message() << "arrays " << first << " and " << second << ", " << others
                                            << " more runs, averages read " << outRead);
            std::vector<std::vector<double>> outs(3 + others, std::vector<double>(kBars));
            std::vector<double> made(kBars);
            std::vector<double> bars(kBars);
            std::vector<SmoothingRun> fed{
                {.values = arrays[first], .weight = 2 / 13.0, .out = outs[0], .outRead = outRead},
                {.values = arrays[second], .weight = 2 / 27.0, .out = outs[1], .outRead = outRead}};
            for (int i = 0; i < others; ++i)
                fed.push_back({.values = arrays[2], .weight = 0.5, .out = outs[3 + i]});
            fed.push_back({.weight = 0.2,
                           .out = outs[2],
                           .input = {.first = 0, .second = 1, .subtract = true},
                           .madeValues = made,
                           .difference = bars,
                           .differenceFactor = 2});
            RunSmoothings(fed);
            const std::vector<double> fast = Average(arrays[first], 2 / 13.0);
            const std::vector<double> slow = Average(arrays[second], 2 / 27.0);
            std::vector<double> difference;
            for (int bar = 0; bar < kBars; ++bar)
                difference.push_back(Apply(NodeKind::Subtract, fast[bar], slow[bar]));
            const std::vector<double> signal = Average(difference, 0.2);
            std::vector<double> twice;
            for (int bar = 0; bar < kBars; ++bar)
                twice.push_back(Apply(NodeKind::Multiply, Apply(NodeKind::Subtract, difference[bar], signal[bar]), 2));
            if (outRead) {
                EXPECT_EQ(outs[0], fast);
                EXPECT_EQ(outs[1], slow);
            }
            for (int i = 0; i < others; ++i)
                EXPECT_EQ(outs[3 + i], Average(arrays[2], 0.5)) << "run " << 3 + i;
            EXPECT_EQ(made, difference);
            EXPECT_EQ(outs[2], signal);
            EXPECT_EQ(bars, twice);
        }
    }
}

TEST(Passes, QuotientsOfAveragesAreTheAveragesDivided)
{
    constexpr int kBars = 400;
    // The divisor's values are 0 for a while, so that its average is 0 there; the numerator's are missing at times.
    std::vector<double> divisors = Wavy(kBars, 3);
    std::fill(divisors.begin(), divisors.begin() + 30, 0.0);
    const std::vector<std::vector<double>> arrays{Wavy(kBars, 0), divisors, Wavy(kBars, 17)};
    // Pairs over one, two and three arrays, as many as go through the bars together, and more than that.
    const std::vector<std::vector<int>> layouts{
        {0, 1}, {0, 0}, {0, 1, 0, 1, 0, 1}, {2, 1, 0, 1, 1, 0, 0, 2}, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}};
    for (const std::vector<int>& layout : layouts) {
        std::vector<SmoothingRun> runs;
        for (size_t i = 0; i < layout.size(); ++i)
            runs.push_back({.values = arrays[layout[i]], .weight = 1.0 / double(2 + 3 * i)});
        std::vector<std::vector<double>> outs(layout.size() / 2, std::vector<double>(kBars));
        std::vector<SmoothingQuotient> quotients;
        for (size_t k = 0; k < outs.size(); ++k)
            quotients.push_back({.factor = k % 2 ? 100.0 : 1.0, .out = outs[k]});
        RunSmoothingQuotients(runs, quotients);
        for (size_t k = 0; k < outs.size(); ++k) {
            const std::vector<double> numerator = Average(runs[2 * k].values, runs[2 * k].weight);
            const std::vector<double> divisor = Average(runs[2 * k + 1].values, runs[2 * k + 1].weight);
            std::vector<double> expected;
            for (int bar = 0; bar < kBars; ++bar) {
                const double quotient = Apply(NodeKind::Divide, numerator[bar], divisor[bar]);
                expected.push_back(Apply(NodeKind::Multiply, quotient, quotients[k].factor));
            }
            EXPECT_EQ(outs[k], expected) << layout.size() << " runs, quotient " << k;
        }
    }
}

} // namespace kav

namespace kav {
namespace {

/// What a run takes of a value: its magnitude, or the greater or lesser of it and a number; no-data stays.
double Made(SmoothingTransform transform, double value)
{
    if (value == kNone)
        return kNone;
    switch (transform.kind) {
    case SmoothingTransform::Kind::Abs: return std::abs(value);
    case SmoothingTransform::Kind::Max: return std::max(value, transform.number);
    case SmoothingTransform::Kind::Min: return std::min(value, transform.number);
    default: return value;
    }
}

std::vector<double> MadeOf(std::span<const double> values, SmoothingTransform transform)
{
    std::vector<double> made;
    for (const double value : values)
        made.push_back(Made(transform, value));
    return made;
}

/// An average as `Average` works it out, except that once started it goes on from its value even where that value
/// is no-data's number, as an average that only happens to reach that number does.
std::vector<double> Started(std::span<const double> values, double weight)
{
    std::vector<double> out;
    double average = kNone;
    bool started = false;
    for (const double value : values) {
        if (value != kNone) {
            average = started ? weight * value + (1 - weight) * average : value;
            started = true;
        }
        out.push_back(average);
    }
    return out;
}

} // namespace

TEST(Passes, AveragesOfMagnitudesAndBoundsAreAveragesOfTheValuesMade)
{
    constexpr int kBars = 400;
    using K = SmoothingTransform::Kind;
    // Steps up and down, with values missing at times or only before the start, and one whose magnitude is
    // no-data's number, which the average then passes over as it does a missing value.
    std::vector<double> steps(kBars);
    for (int bar = 0; bar < kBars; ++bar)
        steps[bar] = bar == 0 ? kNone : 3 * std::sin(bar / 4.0) + bar % 3 * 0.25;
    std::vector<double> gaps = Wavy(kBars, 5);
    for (double& value : gaps)
        value = value == kNone ? kNone : value - 11;
    std::vector<double> marker = steps;
    marker[200] = -kNone;
    const std::vector<std::vector<double>> arrays{steps, gaps, marker};
    struct Run {
        int array;
        SmoothingTransform transform;
    };
    const SmoothingTransform rise{K::Max, 0};
    const SmoothingTransform magnitude{K::Abs};
    const SmoothingTransform capped{K::Min, 1.5};
    const std::vector<std::vector<Run>> layouts{
        {{0, rise}, {0, magnitude}},
        {{0, rise}, {0, magnitude}, {0, rise}, {0, magnitude}, {0, rise}, {0, magnitude}},
        {{1, rise}, {1, magnitude}, {0, capped}, {0, {}}},
        {{2, magnitude}, {2, rise}},
        {{2, rise}, {2, magnitude}},
        {{2, rise}, {2, capped}},
        {{0, rise}, {1, magnitude}, {2, capped}, {0, {}}, {1, rise}},
    };
    for (const std::vector<Run>& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.size() << " runs over array " << layout.front().array);
        std::vector<std::vector<double>> outs(layout.size(), std::vector<double>(kBars));
        std::vector<SmoothingRun> runs;
        for (size_t i = 0; i < layout.size(); ++i)
            runs.push_back({.values = arrays[layout[i].array],
                            .transform = layout[i].transform,
                            .weight = 1.0 / double(2 + 5 * i),
                            .out = outs[i]});
        RunSmoothings(runs);
        for (size_t i = 0; i < layout.size(); ++i)
            EXPECT_EQ(outs[i], Average(MadeOf(runs[i].values, runs[i].transform), runs[i].weight)) << "run " << i;
        if (layout.size() % 2 != 0)
            continue;
        // In pairs, divided.
        std::vector<std::vector<double>> quotientOuts(layout.size() / 2, std::vector<double>(kBars));
        std::vector<SmoothingQuotient> quotients;
        for (std::vector<double>& out : quotientOuts)
            quotients.push_back({.factor = 100, .out = out});
        RunSmoothingQuotients(runs, quotients);
        for (size_t k = 0; k < quotients.size(); ++k) {
            const std::vector<double>& numerator = outs[2 * k];
            const std::vector<double>& divisor = outs[2 * k + 1];
            std::vector<double> expected;
            for (int bar = 0; bar < kBars; ++bar)
                expected.push_back(
                    Apply(NodeKind::Multiply, Apply(NodeKind::Divide, numerator[bar], divisor[bar]), 100));
            EXPECT_EQ(quotientOuts[k], expected) << "quotient " << k;
        }
    }
}

TEST(Passes, AveragesGoingFourBarsAtATimeGiveWhatTheyGiveBarByBar)
{
    // Every length up to a few blocks of four bars, none included; values missing at each place of a block, from the
    // start and in between; a negative no-data, missing to an average of magnitudes; values that make a quotient or
    // a difference exactly no-data's number, or divide by 0; and weights at their bound.
    using K = SmoothingTransform::Kind;
    const auto wavy = [](int bar) { return 10 + 3 * std::sin(bar / 5.0) + bar % 4 * 0.125; };
    // Each array is written by the bar; the comment tells what each brings.
    const std::function<double(int)> kinds[] = {
        // 0: gaps at every place of a block
        [&](int bar) { return bar % 9 == 7 ? kNone : wavy(bar); },
        // 1: a start inside a block
        [&](int bar) { return bar < 6 ? kNone : wavy(bar); },
        // 2: steps, one of them of no-data's magnitude
        [&](int bar) { return bar % 11 == 6 ? -kNone : wavy(bar) - 11; },
        // 3: less 4, a difference whose difference from its average is no-data's number at two bars
        [&](int bar) { return bar == 41 || bar == 58 ? 2 * kNone + 12 : 12; },
        // 4
        [&](int) { return 10.0; },
        // 5: divided by 6, no-data's number at times, and a division by 0
        [&](int bar) { return bar % 7 == 2 ? 2 * kNone : 1 + bar % 3; },
        [&](int bar) { return bar % 7 == 2    ? 2.0
                              : bar % 13 == 0 ? 0.0
                                              : 1.0; },
        // 7: an average of half weight that is no-data's number at one bar
        [&](int bar) { return bar == 33 ? 2 * kNone : 0; },
        // 8: less 4, a difference whose average of a quarter's weight is no-data's number at one bar
        [&](int bar) { return bar == 45 ? 4 * kNone + 10 : 10; },
    };
    const auto minus = [](double x, double y) { return Apply(NodeKind::Subtract, x, y); };
    for (int bars = 0; bars <= 70; ++bars) {
        SCOPED_TRACE(testing::Message() << bars << " bars");
        std::vector<std::vector<double>> arrays;
        for (const auto& kind : kinds) {
            arrays.emplace_back();
            for (int bar = 0; bar < bars; ++bar)
                arrays.back().push_back(kind(bar));
        }
        // The two averages of a difference, its average and the difference less that, with the two read or not.
        struct Fed {
            int first;
            int second;
            double fast;
            double slow;
            double signal;
            int other = -1; ///< the array of an average of its own that goes with them
        };
        for (const Fed fed : {Fed{0, 0, 2 / 13.0, 2 / 27.0, 0.2}, Fed{1, 0, 2 / 13.0, 2 / 27.0, 0.2},
                              Fed{3, 4, 1, 1, 0.5}, Fed{8, 4, 1, 1, 0.25}, Fed{0, 1, 2 / 13.0, 2 / 27.0, 0.2, 2}}) {
            for (const bool outRead : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "difference of " << fed.first << " and " << fed.second << " with " << fed.other);
                std::vector<std::vector<double>> outs(4, std::vector<double>(bars));
                std::vector<double> made(bars);
                std::vector<double> lines(bars);
                std::vector<SmoothingRun> runs{
                    {.values = arrays[fed.first], .weight = fed.fast, .out = outs[0], .outRead = outRead},
                    {.values = arrays[fed.second], .weight = fed.slow, .out = outs[1], .outRead = outRead}};
                if (fed.other >= 0)
                    runs.push_back({.values = arrays[fed.other], .weight = 0.5, .out = outs[3]});
                runs.push_back({.weight = fed.signal,
                                .out = outs[2],
                                .input = {.first = 0, .second = 1, .subtract = true},
                                .madeValues = made,
                                .difference = lines,
                                .differenceFactor = 2});
                RunSmoothings(runs);
                const std::vector<double> fast = Started(arrays[fed.first], fed.fast);
                const std::vector<double> slow = Started(arrays[fed.second], fed.slow);
                std::vector<double> difference;
                for (int bar = 0; bar < bars; ++bar)
                    difference.push_back(minus(fast[bar], slow[bar]));
                const std::vector<double> signal = Started(difference, fed.signal);
                std::vector<double> twice;
                for (int bar = 0; bar < bars; ++bar)
                    twice.push_back(Apply(NodeKind::Multiply, minus(difference[bar], signal[bar]), 2));
                if (outRead) {
                    EXPECT_EQ(outs[0], fast);
                    EXPECT_EQ(outs[1], slow);
                }
                if (fed.other >= 0)
                    EXPECT_EQ(outs[3], Started(arrays[fed.other], 0.5));
                EXPECT_EQ(made, difference);
                EXPECT_EQ(outs[2], signal);
                EXPECT_EQ(lines, twice);
            }
        }
        // One pair's quotient, of the values as they are or as their transforms make them.
        struct Pair {
            int numerator;
            SmoothingTransform numeratorMade;
            int divisor;
            SmoothingTransform divisorMade;
            double weight;
        };
        for (const Pair pair : {Pair{0, {}, 1, {}, 1 / 14.0}, Pair{2, {K::Max, 0}, 2, {K::Abs}, 1 / 14.0},
                                Pair{2, {K::Min, 0.5}, 0, {K::Abs}, 1 / 6.0}, Pair{5, {}, 6, {}, 1},
                                Pair{4, {}, 7, {}, 0.5}, Pair{7, {}, 4, {}, 0.5}}) {
            SCOPED_TRACE(testing::Message() << "quotient of " << pair.numerator << " and " << pair.divisor);
            const std::vector<SmoothingRun> runs{
                {.values = arrays[pair.numerator], .transform = pair.numeratorMade, .weight = pair.weight},
                {.values = arrays[pair.divisor], .transform = pair.divisorMade, .weight = pair.weight}};
            std::vector<double> out(bars);
            const std::vector<SmoothingQuotient> quotients{{.factor = 100, .out = out}};
            RunSmoothingQuotients(runs, quotients);
            const std::vector<double> numerator =
                Started(MadeOf(arrays[pair.numerator], pair.numeratorMade), pair.weight);
            const std::vector<double> divisor = Started(MadeOf(arrays[pair.divisor], pair.divisorMade), pair.weight);
            std::vector<double> expected;
            for (int bar = 0; bar < bars; ++bar)
                expected.push_back(
                    Apply(NodeKind::Multiply, Apply(NodeKind::Divide, numerator[bar], divisor[bar]), 100));
            EXPECT_EQ(out, expected);
        }
    }
}

} // namespace kav
