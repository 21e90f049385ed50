/*
 * Applies formula operators to plain numbers, to one value that holds for every bar, and to
 * series, with no-data for a bar that lacks an operand. `ApplyOperator` works out one operator and
 * hands bar-by-bar ones with a series to `Barwise`, which runs the pass chosen for the processor.
 * `ApplyOperators` runs a chain of them block by block, or falls back to `ApplyOperator` for each
 * step when the operands do not suit that. Bar-by-bar operators have one rule in `BarwiseBody` for
 * series and another in the switch of `ApplyOperator` for the rest, so a change of meaning has to
 * be made in both.
 */
#include "formula/language/operators.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace kav {
namespace {

/// One operator over a run of bars. A null `left` or `right` stands for its plain number beside it. A bar whose
/// operands are not both there gets no-data.
[[gnu::always_inline]] inline void BarwiseBody(NodeKind kind, const double* left, double leftNumber,
                                               const double* right, double rightNumber, double* out, size_t count)
{
    const auto pass = [&](auto rule) {
        // Both tests are made, without a branch between them, so that several bars are worked on at once.
        const auto apply = [&](double x, double y) {
            // The rule also runs on missing operands and its result is then dropped, so a rule
            // must accept any double and have no side effects.
            const double result = rule(x, y);
            return int(IsValidValue(x)) & int(IsValidValue(y)) ? result : kFormulaNoData;
        };
        // The shape is chosen once, outside the loops, so no bar pays for the null tests. At least
        // one side must be a series: with both null the last branch would read through a null
        // `right`.
        if (left && right) {
            for (size_t i = 0; i < count; ++i)
                out[i] = apply(left[i], right[i]);
        } else if (left) {
            for (size_t i = 0; i < count; ++i)
                out[i] = apply(left[i], rightNumber);
        } else {
            for (size_t i = 0; i < count; ++i)
                out[i] = apply(leftNumber, right[i]);
        }
    };
    using enum NodeKind;
    switch (kind) {
    case Add: return pass(std::plus<>());
    case Subtract: return pass(std::minus<>());
    case Multiply: return pass(std::multiplies<>());
    // Division by zero gives no-data, so no infinity gets into the steps that follow.
    case Divide: return pass([](double x, double y) { return y != 0 ? x / y : kFormulaNoData; });
    case Less: return pass([](double x, double y) { return double(x < y); });
    case Greater: return pass([](double x, double y) { return double(x > y); });
    case Equal: return pass([](double x, double y) { return double(x == y); });
    case GreaterEqual: return pass([](double x, double y) { return double(x >= y); });
    case LessEqual: return pass([](double x, double y) { return double(x <= y); });
    case NotEqual: return pass([](double x, double y) { return double(x != y); });
    case Or: return pass([](double x, double y) { return double(x != 0 || y != 0); });
    case And: return pass([](double x, double y) { return double(x != 0 && y != 0); });
    // The second operand is not used by the rule but is still tested for being there, so callers
    // pass 0.0 for it.
    case Abs: return pass([](double x, double) { return std::abs(x); });
    case Max: return pass([](double x, double y) { return std::ranges::max(x, y); });
    case Min: return pass([](double x, double y) { return std::ranges::min(x, y); });
    // The callers hand over memory that has not been filled, so even a kind without a rule has to
    // write every bar.
    default: std::fill(out, out + count, kFormulaNoData);
    }
}

// The same passes compiled for the wider registers. Each step is one operation, so every width gives the same result
// to the last bit.
[[gnu::target("avx2")]] void BarwiseAvx2(NodeKind kind, const double* left, double leftNumber, const double* right,
                                         double rightNumber, double* out, size_t count)
{
    // The body is forced inline, so it is compiled here with this function's target and not as a
    // shared plain copy.
    BarwiseBody(kind, left, leftNumber, right, rightNumber, out, count);
}

void BarwisePlain(NodeKind kind, const double* left, double leftNumber, const double* right, double rightNumber,
                  double* out, size_t count)
{
    BarwiseBody(kind, left, leftNumber, right, rightNumber, out, count);
}

void Barwise(NodeKind kind, const double* left, double leftNumber, const double* right, double rightNumber, double* out,
             size_t count)
{
    using Pass = void (*)(NodeKind, const double*, double, const double*, double, double*, size_t);
    // Chosen at the first call and kept; the language makes this initialisation happen once even
    // when several threads arrive together.
    static const Pass pass = UseWideRegisters() ? Pass(&BarwiseAvx2) : Pass(&BarwisePlain);
    pass(kind, left, leftNumber, right, rightNumber, out, count);
}

bool IsUnary(NodeKind kind)
{
    return kind == NodeKind::Abs;
}

/// A bar-by-bar operator of which at least one operand is a series. Series of different lengths give no-data past
/// the shorter.
EvalSeries ApplyToSeries(NodeKind kind, const EvalSeries& a, const EvalSeries& b)
{
    const auto left = a.IsSeries() ? a.Series().Values() : std::span<const double>();
    // The second operand of a unary operator is left out altogether, so its length cannot stretch
    // the result.
    const auto right = b.IsSeries() && !IsUnary(kind) ? b.Series().Values() : std::span<const double>();
    const size_t count = std::max(left.size(), right.size());
    // Series of 5 and 3 bars give `count` 5 and `both` 3: bars 0 to 2 are worked out and bars 3
    // and 4 are filled with no-data below. Beside a plain number, the whole series is worked out.
    const size_t both = left.empty() || right.empty() ? count : std::min(left.size(), right.size());
    FormulaSeries out = FormulaSeries::ForOverwrite(int(count));
    double* const first = out.Values().data();
    Barwise(kind, left.empty() ? nullptr : left.data(), a.Scalar(), right.empty() ? nullptr : right.data(),
            IsUnary(kind) ? 0.0 : b.Scalar(), first, both);
    std::fill(first + both, first + count, kFormulaNoData);
    return out;
}

template <typename Rule>
EvalSeries Binary(const EvalSeries& a, const EvalSeries& b, double ifMissing, Rule rule)
{
    // Both tests are made, without a branch between them, so that the compiler can work on several bars at once.
    const auto apply = [&](double x, double y) {
        const double result = rule(x, y);
        return int(IsValidValue(x)) & int(IsValidValue(y)) ? result : kFormulaNoData;
    };
    const double x = a.Scalar();
    const double y = b.Scalar();
    // Only two plain numbers use `ifMissing`. A comparison passes 0, so a missing number makes a
    // plain condition false, while the same comparison over bars gives no-data.
    if (!a.IsPerBar() && !b.IsPerBar())
        return IsValidValue(x) && IsValidValue(y) ? double(rule(x, y)) : ifMissing;
    // One value that holds for all bars stays per-bar without being spread into a series. Here a
    // missing operand gives no-data, not `ifMissing`.
    if (!a.IsSeries() && !b.IsSeries())
        return EvalSeries::Uniform(apply(x, y));

    const auto left = a.IsSeries() ? a.Series().Values() : std::span<const double>();
    const auto right = b.IsSeries() ? b.Series().Values() : std::span<const double>();
    FormulaSeries out = FormulaSeries::ForOverwrite(int(std::max(left.size(), right.size())));
    double* const first = out.Values().data();
    // With two series the transform stops at the end of the shorter one, and the fill goes on from
    // there. The result has the longer length and was not initialised, so without the fill its
    // last bars would be undefined.
    if (right.empty())
        std::ranges::transform(left, first, [&](double v) { return apply(v, y); });
    else if (left.empty())
        std::ranges::transform(right, first, [&](double v) { return apply(x, v); });
    else
        std::fill(std::ranges::transform(left, right, first, apply).out, first + out.Count(), kFormulaNoData);
    return out;
}

template <typename Rule>
EvalSeries Unary(const EvalSeries& a, Rule rule, double ifMissing = kFormulaNoData)
{
    // The plain 0 is always there and never per-bar, so whether the result is missing or per-bar
    // depends on `a` alone.
    return Binary(a, 0.0, ifMissing, [&](double x, double) { return rule(x); });
}

/// Bars at or below 0 get no value; a plain number always does.
template <typename Rule>
EvalSeries OnPositiveBars(const EvalSeries& a, Rule rule)
{
    // The arctangent of a plain -1 is about -0.785, but a bar holding -1 gets no-data, also when
    // the value is one for all bars.
    return Unary(a, [&](double x) { return x > 0 || !a.IsPerBar() ? rule(x) : kFormulaNoData; });
}

// The kinds listed here must have a case in `Test`, or a test against a missing number would give
// no-data throughout. `Not` has no second operand to be missing and stays out.
bool IsTest(NodeKind kind)
{
    using enum NodeKind;
    switch (kind) {
    case Less:
    case Greater:
    case Equal:
    case GreaterEqual:
    case LessEqual:
    case NotEqual:
    case Or:
    case And: return true;
    default: return false;
    }
}

double Test(NodeKind kind, double x, double y)
{
    using enum NodeKind;
    switch (kind) {
    case Less: return x < y;
    case Greater: return x > y;
    case Equal: return x == y;
    case GreaterEqual: return x >= y;
    case LessEqual: return x <= y;
    case NotEqual: return x != y;
    case Or: return x != 0 || y != 0;
    case And: return x != 0 && y != 0;
    default: return kFormulaNoData;
    }
}

/// A test of values over the bars against a plain number that is missing: the number enters as it is, so that each
/// bar with a value is still tested. Arithmetic on it stays missing, as every other missing operand does.
EvalSeries TestAgainstMissing(NodeKind kind, const EvalSeries& a, const EvalSeries& b)
{
    // Exactly one operand is per-bar here, as `ApplyOperator` checks before the call.
    const bool seriesLeft = a.IsPerBar();
    const EvalSeries& bars = seriesLeft ? a : b;
    const double number = (seriesLeft ? b : a).Scalar();
    const auto test = [&](double v) {
        // Only the bar's own value is tested for being there. The operands keep their written
        // sides, because Less and Greater change their meaning when swapped.
        return IsValidValue(v) ? (seriesLeft ? Test(kind, v, number) : Test(kind, number, v)) : kFormulaNoData;
    };
    if (!bars.IsSeries())
        return EvalSeries::Uniform(test(bars.Scalar()));
    FormulaSeries out = FormulaSeries::ForOverwrite(bars.Series().Count());
    std::ranges::transform(bars.Series().Values(), out.Values().begin(), test);
    return out;
}

} // namespace

bool UseWideRegisters()
{
    static const bool wide = [] {
        // `__builtin_cpu_supports` needs this first when it is reached during static
        // initialisation, before the runtime has looked at the processor.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
}

// A kind added here also needs a rule in `BarwiseBody`, whose default fills the bars with no-data.
// Kinds left out, such as Power, Not and Sin, go through `Binary` even for series.
bool IsBarwiseOperator(NodeKind kind)
{
    using enum NodeKind;
    switch (kind) {
    case Add:
    case Subtract:
    case Multiply:
    case Divide:
    case Less:
    case Greater:
    case Equal:
    case GreaterEqual:
    case LessEqual:
    case NotEqual:
    case Or:
    case And:
    case Abs:
    case Max:
    case Min: return true;
    default: return false;
    }
}

EvalSeries ApplyOperator(NodeKind kind, const EvalSeries& a, const EvalSeries& b)
{
    // This has to come before the bar-by-bar pass, which would give no-data at every bar because
    // the plain number is missing.
    if (IsTest(kind) && a.IsPerBar() != b.IsPerBar() && !IsValidValue((a.IsPerBar() ? b : a).Scalar()))
        return TestAgainstMissing(kind, a, b);
    // The operators below that also have a bar-by-bar rule therefore see only plain numbers and
    // values that hold for all bars.
    if (IsBarwiseOperator(kind) && (a.IsSeries() || (b.IsSeries() && !IsUnary(kind))))
        return ApplyToSeries(kind, a, b);
    using enum NodeKind;
    constexpr double kNone = kFormulaNoData;
    switch (kind) {
    case Add: return Binary(a, b, kNone, [](double x, double y) { return AddValue({x}, y).value; });
    case Subtract: return Binary(a, b, kNone, [](double x, double y) { return SubtractValue({x}, y).value; });
    case Multiply: return Binary(a, b, kNone, [](double x, double y) { return MultiplyValue({x}, y).value; });
    case Divide:
        return Binary(a, b, kNone, [](double x, double y) { return y != 0 ? DivideValue({x}, y).value : kNone; });
    case Power: return Binary(a, b, kNone, [](double x, double y) { return std::pow(x, y); });
    case Less: return Binary(a, b, 0, std::less<>());
    case Greater: return Binary(a, b, 0, std::greater<>());
    case Equal: return Binary(a, b, 0, std::equal_to<>());
    case GreaterEqual: return Binary(a, b, 0, std::greater_equal<>());
    case LessEqual: return Binary(a, b, 0, std::less_equal<>());
    case NotEqual: return Binary(a, b, 0, std::not_equal_to<>());
    case Or: return Binary(a, b, 0, [](double x, double y) { return x != 0 || y != 0; });
    case And: return Binary(a, b, 0, [](double x, double y) { return x != 0 && y != 0; });
    // Not of a missing plain number is 0, the same as for a condition that holds; over bars a
    // missing value stays no-data.
    case Not: return Unary(a, [](double x) { return x == 0; }, 0);
    case Abs: return Unary(a, [](double x) { return std::abs(x); });
    case Max: return Binary(a, b, kNone, [](double x, double y) { return std::ranges::max(x, y); });
    case Min: return Binary(a, b, kNone, [](double x, double y) { return std::ranges::min(x, y); });
    case Sin: return Unary(a, [](double x) { return std::sin(x); });
    case Cos: return Unary(a, [](double x) { return std::cos(x); });
    case Exp: return Unary(a, [](double x) { return std::exp(x); });
    case Sqrt: return Unary(a, [](double x) { return x >= 0 ? std::sqrt(x) : kNone; });
    case Log: return Unary(a, [](double x) { return x > 0 ? std::log(x) : kNone; });
    case Tan: return OnPositiveBars(a, [](double x) { return std::tan(x); });
    case Cot: return OnPositiveBars(a, [](double x) { return 1 / std::tan(x); });
    case Asin: return OnPositiveBars(a, [](double x) { return std::asin(x); });
    case Acos: return OnPositiveBars(a, [](double x) { return std::acos(x); });
    case Atan: return OnPositiveBars(a, [](double x) { return std::atan(x); });
    // A kind that is no operator gives a default-constructed value.
    default: return {};
    }
}

} // namespace kav

namespace kav {

FormulaSeries EarlierValues(const FormulaSeries& series, int back)
{
    const std::span<const double> in = series.Values();
    FormulaSeries result = FormulaSeries::ForOverwrite(int(in.size()));
    const std::span<double> out = result.Values();
    // Limited to the length before the subtraction below, which would otherwise wrap around. {10,
    // 11, 12, 13} with `back` 1 gives no-data, 10, 11, 12; with `back` 9 or below 0, all four bars
    // are no-data and nothing is copied.
    const size_t first = back < 0 ? out.size() : std::min(size_t(back), out.size());
    std::fill(out.begin(), out.begin() + first, kFormulaNoData);
    std::copy_n(in.begin(), out.size() - first, out.begin() + first);
    return result;
}

// A step may take the result only of a step before it, since both ways of working go through them
// in order. The last step gives the result.
EvalSeries ApplyOperators(std::span<const BarwiseStep> steps, std::span<const EvalSeries> values)
{
    if (steps.empty())
        return {};
    // Which steps take a series, and whether all series have one length.
    std::vector<bool> perBar(steps.size());
    // Stays -1 until the first series is met, which is how a chain without any series is told
    // apart below.
    int count = -1;
    bool oneLength = true;
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto takes = [&](BarwiseOperand operand) {
            if (operand.step)
                return bool(perBar[size_t(operand.index)]);
            const EvalSeries& value = values[size_t(operand.index)];
            if (!value.IsSeries())
                return false;
            // Each series is compared with the one met before it, and a single mismatch keeps
            // `oneLength` false for good.
            oneLength &= count < 0 || value.Series().Count() == count;
            count = value.Series().Count();
            return true;
        };
        // `takes` also records lengths, so both operands must go through it. The left is asked
        // first on its own and the right stands before the `||`, where a series on the left cannot
        // skip it.
        const bool left = takes(steps[i].left);
        perBar[i] = (!IsUnary(steps[i].kind) && takes(steps[i].right)) || left;
    }
    // A test against a missing plain number is not a bar-by-bar pass (`TestAgainstMissing`).
    const auto missingNumber = [&](BarwiseOperand of) {
        // A missing value that holds for all bars does not count: for it the bar-by-bar pass gives
        // no-data, as `ApplyOperator` would.
        return !of.step && !values[size_t(of.index)].IsPerBar() && !IsValidValue(values[size_t(of.index)].Scalar());
    };
    const bool testsMissing = std::ranges::any_of(steps, [&](const BarwiseStep& step) {
        return IsTest(step.kind) && (missingNumber(step.left) || missingNumber(step.right));
    });
    // Each step must have something per bar: one made of plain numbers alone would reach `Barwise`
    // with two null operands, and its missing values follow the rules for plain numbers.
    if (count < 0 || !oneLength || testsMissing || !std::ranges::all_of(perBar, std::identity())) {
        // Step by step, as the operators one inside another would go.
        std::vector<EvalSeries> results;
        const auto operand = [&](BarwiseOperand of) -> EvalSeries {
            if (of.step)
                return results[size_t(of.index)];
            const EvalSeries& value = values[size_t(of.index)];
            // The distance matters only for a series; a number is the same at every bar.
            return of.back != 0 && value.IsSeries() ? EvalSeries(EarlierValues(value.Series(), of.back)) : value;
        };
        for (const BarwiseStep& step : steps)
            results.push_back(ApplyOperator(step.kind, operand(step.left), operand(step.right)));
        return results.back();
    }
    // A block of bars at a time, what each step gives the next staying in the processor's nearest cache.
    constexpr size_t kBlock = 256;
    FormulaSeries out = FormulaSeries::ForOverwrite(count);
    // Each is written before it is read.
    const auto blocks = std::make_unique_for_overwrite<double[]>((steps.size() - 1) * kBlock);
    // Values read from bars before: where a block reaches back before the first bar, a block of their own.
    const bool readsEarlier =
        std::ranges::any_of(steps, [](const BarwiseStep& step) { return step.left.back != 0 || step.right.back != 0; });
    // Two blocks for each step, one for either side, as both operands of a step may reach back and
    // are read at the same time.
    const auto earlier = std::make_unique_for_overwrite<double[]>(readsEarlier ? 2 * steps.size() * kBlock : 0);
    // A single step hands nothing on: once past the bars that read back before the first bar, it takes the rest in
    // one go.
    size_t reach = 0;
    // The greatest distance of any operand, held to the length of the series. From that bar on no
    // operand needs a block of its own.
    for (const BarwiseStep& step : steps) {
        for (const BarwiseOperand of : {step.left, step.right})
            reach = std::max(reach, of.back < 0 ? size_t(count) : std::min(size_t(of.back), size_t(count)));
    }
    for (size_t first = 0, bars = 0; first < size_t(count); first += bars) {
        bars = std::min(kBlock, size_t(count) - first);
        // With 1000 bars and a distance of 300, a single step takes 256 bars, then 44, then the
        // remaining 700 at once. Before `reach` the run must stay within `kBlock`, the size of the
        // blocks for earlier values.
        if (steps.size() == 1)
            bars = first >= reach ? size_t(count) - first : std::min(bars, reach - first);
        const auto series = [&](BarwiseOperand of, size_t side) -> const double* {
            if (of.step)
                return blocks.get() + size_t(of.index) * kBlock;
            const EvalSeries& value = values[size_t(of.index)];
            if (!value.IsSeries())
                return nullptr;
            const double* const all = value.Series().Values().data();
            if (of.back == 0)
                return all + first;
            // A distance below 0 takes none, as one past all bars does.
            const size_t back = of.back < 0 ? size_t(count) : std::min(size_t(of.back), size_t(count));
            // The whole block lies past the distance, so the series is read in place: at bar 512
            // with a distance of 5, reading starts at bar 507.
            if (first >= back)
                return all + first - back;
            double* const block = earlier.get() + side * kBlock;
            // With a distance of 3, the first block gets no-data at bars 0 to 2, and bar 3 takes
            // the value of bar 0.
            for (size_t bar = 0; bar < bars; ++bar)
                block[bar] = first + bar < back ? kFormulaNoData : all[first + bar - back];
            return block;
        };
        // For an operand that comes from a step this number is never read, as its pointer is not
        // null.
        const auto number = [&](BarwiseOperand of) { return of.step ? 0.0 : values[size_t(of.index)].Scalar(); };
        for (size_t i = 0; i < steps.size(); ++i) {
            const BarwiseStep& step = steps[i];
            const bool unary = IsUnary(step.kind);
            // The last step writes straight into the result, so there is one block fewer than
            // there are steps. The others overwrite their blocks on each round, which is why all
            // steps must finish one run of bars before the next begins.
            double* const into = i + 1 == steps.size() ? out.Values().data() + first : blocks.get() + i * kBlock;
            Barwise(step.kind, series(step.left, 2 * i), number(step.left),
                    unary ? nullptr : series(step.right, 2 * i + 1), unary ? 0.0 : number(step.right), into, bars);
        }
    }
    return out;
}

} // namespace kav
