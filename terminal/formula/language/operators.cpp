#include "formula/language/operators.h"

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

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
    if (!a.IsPerBar() && !b.IsPerBar())
        return IsValidValue(x) && IsValidValue(y) ? double(rule(x, y)) : ifMissing;
    if (!a.IsSeries() && !b.IsSeries())
        return EvalSeries::Uniform(apply(x, y));

    const auto left = a.IsSeries() ? a.Series().Values() : std::span<const double>();
    const auto right = b.IsSeries() ? b.Series().Values() : std::span<const double>();
    FormulaSeries out = FormulaSeries::ForOverwrite(int(std::max(left.size(), right.size())));
    double* const first = out.Values().data();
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
    return Binary(a, 0.0, ifMissing, [&](double x, double) { return rule(x); });
}

/// Bars at or below 0 get no value; a plain number always does.
template <typename Rule>
EvalSeries OnPositiveBars(const EvalSeries& a, Rule rule)
{
    return Unary(a, [&](double x) { return x > 0 || !a.IsPerBar() ? rule(x) : kFormulaNoData; });
}

} // namespace

EvalSeries ApplyOperator(NodeKind kind, const EvalSeries& a, const EvalSeries& b)
{
    using enum NodeKind;
    constexpr double kNone = kFormulaNoData;
    switch (kind) {
    case Add: return Binary(a, b, kNone, std::plus<>());
    case Subtract: return Binary(a, b, kNone, std::minus<>());
    case Multiply: return Binary(a, b, kNone, std::multiplies<>());
    case Divide: return Binary(a, b, kNone, [](double x, double y) { return y != 0 ? x / y : kNone; });
    case Power: return Binary(a, b, kNone, [](double x, double y) { return std::pow(x, y); });
    case Less: return Binary(a, b, 0, std::less<>());
    case Greater: return Binary(a, b, 0, std::greater<>());
    case Equal: return Binary(a, b, 0, std::equal_to<>());
    case GreaterEqual: return Binary(a, b, 0, std::greater_equal<>());
    case LessEqual: return Binary(a, b, 0, std::less_equal<>());
    case NotEqual: return Binary(a, b, 0, std::not_equal_to<>());
    case Or: return Binary(a, b, 0, [](double x, double y) { return x != 0 || y != 0; });
    case And: return Binary(a, b, 0, [](double x, double y) { return x != 0 && y != 0; });
    case Not: return Unary(a, [](double x) { return x == 0; }, 0);
    case Abs: return Unary(a, [](double x) { return std::abs(x); });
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
    default: return {};
    }
}

} // namespace kav
