#include "formula/language/evaluator.h"

#include "formula/language/host_tables.h"
#include "formula/language/operators.h"
#include "formula/language/smoothing.h"
#include "foundation/system/run_log.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kav {
namespace {

/// A call of `REF` on our own bars.
bool IsOwnEarlierValues(const ExprNode& node);
/// Of a call on our own bars of a function that is an operator at each bar, such as MAX, that operator.
std::optional<NodeKind> OwnBarwiseFunction(const ExprNode& node);

/// Whether the operand of an operator goes into the pass of that operator's.
bool GoesInPasses(const NodePtr& operand)
{
    return IsBarwiseOperator(operand->kind) || IsOwnEarlierValues(*operand) || OwnBarwiseFunction(*operand);
}

} // namespace

FormulaEvaluator::FormulaEvaluator(std::shared_ptr<const CompiledFormula> formula, const CQXDataSource& source,
                                   std::vector<EvalSeries> arguments)
    : m_formula(std::move(formula)), m_source(source), m_arguments(std::move(arguments))
{}

EvalSeries FormulaEvaluator::Value(int output)
{
    if (output < 0 || output >= std::ssize(m_formula->outputs))
        return {};
    if (std::exchange(m_revision, m_source.Revision()) != m_source.Revision()) {
        m_values.clear();
        m_averagesAhead.clear();
    }
    m_values.reserve(m_formula->outputs.size());
    while (std::ssize(m_values) <= output) {
        ComputeAveragesAhead(int(m_values.size()));
        m_values.push_back(Evaluate(*m_formula->outputs[m_values.size()].value, m_source));
    }
    return m_values[output];
}

bool FormulaEvaluator::CalcToLine(int output, FormulaLine& line, int first, int end)
{
    if (first < 0 || output < 0 || output >= std::ssize(m_formula->outputs))
        return false;
    if (output < std::ssize(m_values))
        m_values.resize(output);
    const EvalSeries value = Value(output);
    line.SetStyle(value.Style());
    if (!value.IsSeries()) {
        // A missing number leaves the bars as they are.
        if (value.Scalar() != kFormulaNoData)
            line.data.Fill(first, end, value.Scalar());
    } else if (line.IsEmpty() && first == 0 && end == 0)
        line.data = value.Series();
    else
        line.data.CopyRange(value.Series(), first, end);
    return true;
}

bool FormulaEvaluator::CalcToNewLine(int output, FormulaLine& line, int count)
{
    if (output < 0 || output >= std::ssize(m_formula->outputs)) {
        line.Resize(count);
        return false;
    }
    if (output < std::ssize(m_values))
        m_values.resize(output);
    const EvalSeries value = Value(output);
    if (value.IsSeries() && value.Series().Count() == count) {
        const std::map<int, Attachment>& attachments = value.Series().Attachments();
        if (attachments.empty() || (attachments.begin()->first >= 0 && attachments.rbegin()->first < count)) {
            line.SetStyle(value.Style());
            line.data = value.Series();
            return true;
        }
    }
    line.Resize(count);
    line.SetStyle(value.Style());
    if (!value.IsSeries()) {
        if (value.Scalar() != kFormulaNoData)
            line.data.Fill(0, count, value.Scalar());
    } else if (line.IsEmpty() && count == 0) {
        line.data = value.Series();
    } else {
        line.data.CopyRange(value.Series(), 0, count);
    }
    return true;
}

std::vector<double> FormulaEvaluator::Attributes(int output)
{
    Value(output);
    std::vector<double> values;
    for (const OutputParameter& parameter : m_formula->outputs.at(output).GetParameterMap())
        values.push_back(Evaluate(*parameter.value, m_source).Last());
    return values;
}

EvalSeries FormulaEvaluator::Evaluate(const ExprNode& node, const CQXDataSource& source) const
{
    const auto child = [&](size_t i) {
        return i < node.children.size() ? Evaluate(*node.children[i], source) : EvalSeries();
    };
    // Variables and arguments lie on our own bars, while a call on another stock works on that stock's.
    const auto moved = [&](const EvalSeries& v) { return &source == &m_source ? v : source.Align(v, m_source); };

    switch (node.kind) {
    case NodeKind::Constant: return node.number;
    case NodeKind::Text: return EvalSeries::FromText(node.text);
    case NodeKind::Argument: return moved(m_arguments[node.index]);
    case NodeKind::Variable: {
        const EvalSeries& value = m_values[node.index];
        return value.IsSeries() || !value.Text().isEmpty() ? moved(value) : EvalSeries::Uniform(value.Scalar());
    }
    case NodeKind::List: {
        EvalSeries value = child(0);
        for (size_t i = 1; i < node.children.size() && !value.IsSeries(); ++i) {
            if (EvalSeries next = child(i); next.IsSeries() || !IsValidValue(value.Scalar()))
                value = std::move(next);
        }
        return value;
    }
    case NodeKind::Call:
    case NodeKind::Reference: {
        if (&source == &m_source) {
            if (const auto ahead = m_averagesAhead.find(&node); ahead != m_averagesAhead.end())
                return m_averagesAhead.extract(ahead).mapped();
        }
        if (OwnBarwiseFunction(node) && std::ranges::any_of(node.children, GoesInPasses))
            return EvaluateBarwise(node, source);
        if (node.text.isEmpty() && !node.period)
            return Invoke(node, source);
        const CQXDataSource related = source.LoadRelated(node.text, node.period);
        return source.Align(Invoke(node, related), related);
    }
    default:
        // The sum or difference of two averages that an average of it was computed with.
        if (!m_averagesAhead.empty() && &source == &m_source) {
            if (const auto ahead = m_averagesAhead.find(&node); ahead != m_averagesAhead.end())
                return m_averagesAhead.extract(ahead).mapped();
        }
        if (IsBarwiseOperator(node.kind) && std::ranges::any_of(node.children, GoesInPasses))
            return EvaluateBarwise(node, source);
        return ApplyOperator(node.kind, child(0), child(1));
    }
}

EvalSeries FormulaEvaluator::EvaluateBarwise(const ExprNode& node, const CQXDataSource& source) const
{
    std::vector<BarwiseStep> steps;
    std::vector<bool> wholeSteps; // made of series of all bars and of numbers alone
    std::vector<EvalSeries> values;
    const auto value = [&](EvalSeries v) {
        values.push_back(std::move(v));
        return BarwiseOperand{.step = false, .index = int(values.size()) - 1};
    };
    const auto series = [&](BarwiseOperand of) { return of.step || values[size_t(of.index)].IsSeries(); };
    const auto whole = [&](BarwiseOperand of) {
        if (of.step)
            return bool(wholeSteps[size_t(of.index)]);
        const EvalSeries& at = values[size_t(of.index)];
        return !at.IsSeries() || at.Series().Count() == source.BarCount();
    };
    // The operators inside go into steps, in the order in which they would be evaluated one inside another; what
    // they work on is evaluated as it comes, and operators on plain numbers alone are applied at once.
    const std::function<BarwiseOperand(const ExprNode&, bool)> add = [&](const ExprNode& at, bool top) {
        const bool ahead = !top && &source == &m_source && m_averagesAhead.contains(&at);
        if (!ahead && IsOwnEarlierValues(at)) {
            // A series of all bars at one distance is read from where it lies, not copied moved along.
            EvalSeries moved = Evaluate(*at.children[0], source);
            EvalSeries distance = Evaluate(*at.children[1], source);
            if (!moved.IsSeries() || moved.Series().Count() != source.BarCount() || distance.IsSeries())
                return value(Call(at, {std::move(moved), std::move(distance)}, source));
            const BarwiseOperand earlier = value(std::move(moved));
            return BarwiseOperand{.index = earlier.index, .back = TruncateToInt(distance.Scalar())};
        }
        const std::optional<NodeKind> function = ahead ? std::nullopt : OwnBarwiseFunction(at);
        if (!function && (!IsBarwiseOperator(at.kind) || ahead))
            return value(Evaluate(at, source));
        const auto operand = [&](size_t i) {
            return i < at.children.size() ? add(*at.children[i], false) : value(EvalSeries());
        };
        const BarwiseOperand left = operand(0);
        const BarwiseOperand right = operand(1);
        if (function && (!(series(left) || series(right)) || !whole(left) || !whole(right))) {
            // The function's own answer, unless each argument has a value for every bar, as the function reads it: a
            // series of all bars, or a number for all of them. What was made of its arguments' operators then goes
            // unused, as the call evaluates them itself.
            if (left.step || right.step)
                return value(Evaluate(at, source));
            std::vector<EvalSeries> arguments{values[size_t(left.index)]};
            if (at.children.size() > 1)
                arguments.push_back(values[size_t(right.index)]);
            return value(Call(at, std::move(arguments), source));
        }
        if (!function && !series(left) && !series(right))
            return value(ApplyOperator(at.kind, values[size_t(left.index)], values[size_t(right.index)]));
        wholeSteps.push_back(whole(left) && whole(right));
        steps.push_back({function.value_or(at.kind), left, right});
        return BarwiseOperand{.step = true, .index = int(steps.size()) - 1};
    };
    const BarwiseOperand result = add(node, true);
    return result.step ? ApplyOperators(steps, values) : values[size_t(result.index)];
}

bool FormulaEvaluator::CanEvaluateNow(const ExprNode& node) const
{
    switch (node.kind) {
    case NodeKind::Constant:
    case NodeKind::Text:
    case NodeKind::Argument: return true;
    case NodeKind::Variable: return node.index < std::ssize(m_values);
    case NodeKind::Call:
        // Calls on other stocks and periods, and other formulas, are left to their turn.
        if (!node.function || node.formula || !node.text.isEmpty() || node.period)
            return false;
        break;
    case NodeKind::List: break;
    case NodeKind::Reference:
    case NodeKind::Nameless: return false;
    default:
        if (node.kind < NodeKind::Add)
            return false;
    }
    return std::ranges::all_of(node.children, [this](const NodePtr& child) { return CanEvaluateNow(*child); });
}

void FormulaEvaluator::CollectAverages(const ExprNode& node, std::vector<const ExprNode*>& calls) const
{
    if (node.kind == NodeKind::Call && node.function && node.function->smoothingWeight && !node.formula &&
        node.text.isEmpty() && !node.period) {
        if (CanEvaluateNow(node))
            calls.push_back(&node);
        return;
    }
    if (node.kind == NodeKind::Reference || (node.kind == NodeKind::Call && (!node.text.isEmpty() || node.period)))
        return;
    for (const NodePtr& child : node.children)
        CollectAverages(*child, calls);
}

namespace {

bool IsOwnEarlierValues(const ExprNode& node)
{
    return node.kind == NodeKind::Call && node.function && node.function->givesEarlierValues && !node.formula &&
           node.text.isEmpty() && !node.period && node.children.size() == 2;
}

std::optional<NodeKind> OwnBarwiseFunction(const ExprNode& node)
{
    if (node.kind != NodeKind::Call || !node.function || !node.function->barwiseOperator || node.formula ||
        !node.text.isEmpty() || node.period)
        return std::nullopt;
    const NodeKind kind = *node.function->barwiseOperator;
    return node.children.size() == (kind == NodeKind::Abs ? 1U : 2U) ? std::optional(kind) : std::nullopt;
}

/// What an average of the node takes of what (`of`): ABS(X), MAX(X,K) or MIN(X,K) with K a number, or `|X|`; `of`
/// stays null for another node.
SmoothingTransform TransformOf(const ExprNode& node, const ExprNode*& of)
{
    using enum SmoothingTransform::Kind;
    of = nullptr;
    if (node.kind == NodeKind::Abs && node.children.size() == 1) {
        of = node.children[0].get();
        return {.kind = Abs};
    }
    const std::optional<NodeKind> function = OwnBarwiseFunction(node);
    if (function == NodeKind::Abs) {
        of = node.children[0].get();
        return {.kind = Abs};
    }
    if ((function == NodeKind::Max || function == NodeKind::Min) && node.children[1]->kind == NodeKind::Constant &&
        IsValidValue(node.children[1]->number)) {
        of = node.children[0].get();
        return {.kind = function == NodeKind::Max ? Max : Min, .number = node.children[1]->number};
    }
    return {};
}

bool IsOwnAverage(const ExprNode& node)
{
    return node.kind == NodeKind::Call && node.function && node.function->smoothingWeight && !node.formula &&
           node.text.isEmpty() && !node.period;
}

/// Whether the two give the same value, being written alike.
bool SameExpression(const ExprNode& a, const ExprNode& b)
{
    if (&a == &b)
        return true;
    return a.kind == b.kind && a.index == b.index && a.text == b.text && a.period == b.period &&
           a.function == b.function && a.formula == b.formula && a.children.size() == b.children.size() &&
           (a.number == b.number || (std::isnan(a.number) && std::isnan(b.number))) &&
           std::ranges::equal(a.children, b.children,
                              [](const NodePtr& x, const NodePtr& y) { return SameExpression(*x, *y); });
}

} // namespace

const ExprNode* FormulaEvaluator::FindFedAverage(int first, std::span<const ExprNode* const> calls,
                                                 std::pair<const ExprNode*, const ExprNode*>& of) const
{
    const auto among = [&](const NodePtr& node) { return node && std::ranges::find(calls, node.get()) != calls.end(); };
    // The terms of a variable still to come that is an average of those at hand, or the sum or difference of two.
    const auto terms = [&](const ExprNode& node) -> std::optional<std::pair<const ExprNode*, const ExprNode*>> {
        if (node.kind != NodeKind::Variable || node.index < std::ssize(m_values) ||
            node.index >= std::ssize(m_formula->outputs))
            return std::nullopt;
        const ExprNode& value = *m_formula->outputs[node.index].value;
        if (IsOwnAverage(value) && std::ranges::find(calls, &value) != calls.end())
            return std::pair(&value, nullptr);
        if ((value.kind == NodeKind::Add || value.kind == NodeKind::Subtract) && value.children.size() == 2 &&
            value.children[0] != value.children[1] && among(value.children[0]) && among(value.children[1]))
            return std::pair(value.children[0].get(), value.children[1].get());
        return std::nullopt;
    };
    std::function<const ExprNode*(const ExprNode&)> find = [&](const ExprNode& node) -> const ExprNode* {
        if (IsOwnAverage(node)) {
            const bool rest =
                std::all_of(node.children.begin() + std::min<size_t>(1, node.children.size()), node.children.end(),
                            [this](const NodePtr& child) { return CanEvaluateNow(*child); });
            const auto found = node.children.empty() || !rest ? std::nullopt : terms(*node.children.front());
            if (found && !m_averagesAhead.contains(&node)) {
                of = *found;
                return &node;
            }
            return nullptr;
        }
        if (node.kind == NodeKind::Reference || (node.kind == NodeKind::Call && (!node.text.isEmpty() || node.period)))
            return nullptr;
        for (const NodePtr& child : node.children) {
            if (const ExprNode* fed = find(*child))
                return fed;
        }
        return nullptr;
    };
    for (int output = first; output < std::ssize(m_formula->outputs); ++output) {
        if (const ExprNode* fed = find(*m_formula->outputs[output].value))
            return fed;
    }
    return nullptr;
}

void FormulaEvaluator::ComputeAveragesAhead(int first)
{
    std::vector<const ExprNode*> calls;
    for (int output = first; output < std::ssize(m_formula->outputs); ++output) {
        // A line already worked out, such as a quotient of averages, needs none of its averages.
        if (!m_averagesAhead.contains(m_formula->outputs[output].value.get()))
            CollectAverages(*m_formula->outputs[output].value, calls);
    }
    std::erase_if(calls, [this](const ExprNode* call) { return m_averagesAhead.contains(call); });
    if (calls.empty())
        return; // nor an average of them
    // An average of an output still to come that is made of averages at hand goes through the bars with them.
    std::pair<const ExprNode*, const ExprNode*> of;
    const ExprNode* fed = FindFedAverage(first, calls, of);
    if (calls.size() < 2 && !fed)
        return;
    std::vector<Average> averages;
    averages.reserve(calls.size() + 1);
    const int bars = m_source.BarCount();
    // Averages of one value, such as those of the rises and of the moves over several lengths, evaluate it once.
    std::vector<std::pair<const ExprNode*, EvalSeries>> evaluated;
    const auto evaluate = [&](const ExprNode& argument) {
        if (argument.kind == NodeKind::Constant)
            return Evaluate(argument, m_source);
        const auto known =
            std::ranges::find_if(evaluated, [&](const auto& value) { return SameExpression(*value.first, argument); });
        if (known != evaluated.end())
            return known->second;
        return evaluated.emplace_back(&argument, Evaluate(argument, m_source)).second;
    };
    for (const ExprNode* call : calls) {
        std::vector<EvalSeries> arguments;
        arguments.reserve(call->children.size());
        SmoothingTransform transform;
        for (const NodePtr& argument : call->children) {
            // An average of ABS(X), MAX(X,K) or MIN(X,K), with K a number, takes X and works the function out in
            // its pass; averages of those of one X evaluate it once.
            if (arguments.empty() && !fed) {
                const ExprNode* of = nullptr;
                transform = TransformOf(*argument, of);
                if (of) {
                    EvalSeries values = evaluate(*of);
                    if (values.IsSeries() && values.Series().Count() == bars) {
                        arguments.push_back(std::move(values));
                        continue;
                    }
                    transform = {};
                }
            }
            arguments.push_back(evaluate(*argument));
        }
        const double weight = call->function->smoothingWeight({arguments, m_source});
        // The rest, such as a weight out of range, is the function's to answer in the call's turn.
        if (arguments.empty() || !arguments.front().IsSeries() || arguments.front().Series().Count() != bars ||
            !(weight > 0 && weight <= 1))
            continue;
        averages.push_back({call, std::move(arguments), FormulaSeries::ForOverwrite(bars), weight, transform});
    }
    if (!fed && TakeQuotientsAhead(first, averages))
        return;
    SmoothingInput input;
    const ExprNode* made = nullptr; // the sum or difference that the fed average takes
    FormulaSeries madeValues;
    const ExprNode* differenceLine = nullptr; // what it takes less the fed average, perhaps times a number
    double differenceFactor = 1;
    FormulaSeries differenceValues;
    if (fed && std::ssize(averages) < kMostSmoothingsTogether) {
        // Those it is made of go first, as the runs that go together want them.
        const auto place = [&](const ExprNode* term, size_t at) {
            const auto found = std::ranges::find(averages, term, &Average::call);
            if (found == averages.end())
                return false;
            std::iter_swap(found, averages.begin() + std::ptrdiff_t(at));
            return true;
        };
        std::vector<EvalSeries> arguments(1);
        for (size_t i = 1; i < fed->children.size(); ++i)
            arguments.push_back(Evaluate(*fed->children[i], m_source));
        const double weight = fed->function->smoothingWeight({arguments, m_source});
        if (weight > 0 && weight <= 1 && place(of.first, 0) && (!of.second || place(of.second, 1))) {
            const ExprNode& fedBy = *m_formula->outputs[fed->children.front()->index].value;
            input = {.first = 0, .second = of.second ? 1 : -1, .subtract = fedBy.kind == NodeKind::Subtract};
            averages.push_back({fed, std::move(arguments), FormulaSeries::ForOverwrite(bars), weight});
            if (of.second) {
                made = &fedBy;
                madeValues = FormulaSeries::ForOverwrite(bars);
                differenceLine = FindDifferenceLine(first, *fed, differenceFactor);
                if (differenceLine)
                    differenceValues = FormulaSeries::ForOverwrite(bars);
            }
        }
    }
    // The averages that the difference of two is made of, when that difference and the line of it less its average
    // are worked out here and nothing else in the formula takes them, need not be kept.
    const auto unread = [&](const Average& average) {
        return made && differenceLine && (average.call == of.first || average.call == of.second) &&
               UsesOfNode(*average.call) == 1;
    };
    std::vector<SmoothingRun> runs;
    runs.reserve(averages.size());
    for (Average& average : averages) {
        const bool isFed = average.call == fed && input.first >= 0;
        runs.push_back({.values = isFed ? std::span<const double>() : average.arguments.front().Series().Values(),
                        .transform = isFed ? SmoothingTransform() : average.transform,
                        .weight = average.weight,
                        .out = average.result.Values(),
                        .input = isFed ? input : SmoothingInput(),
                        .madeValues = isFed && made ? madeValues.Values() : std::span<double>(),
                        .difference = isFed && differenceLine ? differenceValues.Values() : std::span<double>(),
                        .differenceFactor = differenceFactor,
                        .outRead = !unread(average)});
    }
    RunSmoothings(runs);
    for (size_t i = 0; i < averages.size(); ++i) {
        if (runs[i].outRead)
            m_averagesAhead.emplace(averages[i].call, std::move(averages[i].result));
    }
    if (made)
        m_averagesAhead.emplace(made, std::move(madeValues));
    if (differenceLine)
        m_averagesAhead.emplace(differenceLine, std::move(differenceValues));
}

namespace {

/// How many times `node` stands in the tree under `in`, `in` itself included.
int UsesUnder(const ExprNode& in, const ExprNode& node)
{
    int uses = &in == &node ? 1 : 0;
    for (const NodePtr& child : in.children)
        uses += UsesUnder(*child, node);
    return uses;
}

} // namespace

int FormulaEvaluator::UsesOfNode(const ExprNode& node) const
{
    const auto count = [&node](const ExprNode& in) { return UsesUnder(in, node); };
    int uses = 0;
    for (const FormulaOutput& output : m_formula->outputs) {
        uses += output.value ? count(*output.value) : 0;
        for (const NodePtr& attribute : output.attributes)
            uses += count(*attribute);
    }
    return uses;
}

const ExprNode* FormulaEvaluator::FindDifferenceLine(int first, const ExprNode& fed, double& factor) const
{
    const auto isVariable = [](const NodePtr& node) { return node->kind == NodeKind::Variable; };
    for (int output = first; output < std::ssize(m_formula->outputs); ++output) {
        // `X - Y`, `K * (X - Y)` or `(X - Y) * K`, with X what the average averages and Y the average.
        const ExprNode& value = *m_formula->outputs[output].value;
        const ExprNode* difference = &value;
        double number = 1;
        if (value.kind == NodeKind::Multiply && value.children.size() == 2) {
            const bool numberFirst = value.children[0]->kind == NodeKind::Constant;
            const ExprNode& other = *value.children[numberFirst ? 1 : 0];
            const ExprNode& constant = *value.children[numberFirst ? 0 : 1];
            if (constant.kind != NodeKind::Constant || !IsValidValue(constant.number))
                continue;
            difference = &other;
            number = constant.number;
        }
        if (difference->kind != NodeKind::Subtract || difference->children.size() != 2 ||
            !std::ranges::all_of(difference->children, isVariable))
            continue;
        const ExprNode& averaged = *difference->children[0];
        const ExprNode& average = *difference->children[1];
        if (averaged.index == fed.children.front()->index && average.index < std::ssize(m_formula->outputs) &&
            m_formula->outputs[average.index].value.get() == &fed) {
            factor = number;
            return &value;
        }
    }
    return nullptr;
}

bool FormulaEvaluator::TakeQuotientsAhead(int first, std::vector<Average>& averages)
{
    if (averages.size() < 2 || averages.size() % 2 != 0 || std::ssize(averages) > kMostSmoothingsTogether)
        return false;
    struct Quotient {
        const ExprNode* line;
        const ExprNode* numerator;
        const ExprNode* divisor;
        double factor = 1;
    };
    std::vector<Quotient> quotients;
    const auto average = [&](const ExprNode* call) { return std::ranges::find(averages, call, &Average::call); };
    for (int output = first; output < std::ssize(m_formula->outputs); ++output) {
        // An output that is `A / B` or `A / B * K`, or `K * (A / B)`, with K a number.
        const ExprNode& value = *m_formula->outputs[output].value;
        const ExprNode* division = &value;
        double factor = 1;
        if (value.kind == NodeKind::Multiply && value.children.size() == 2) {
            const ExprNode& a = *value.children[0];
            const ExprNode& b = *value.children[1];
            const bool numberLast = b.kind == NodeKind::Constant && a.kind == NodeKind::Divide;
            if (!numberLast && !(a.kind == NodeKind::Constant && b.kind == NodeKind::Divide))
                continue;
            division = numberLast ? &a : &b;
            factor = numberLast ? b.number : a.number;
        }
        if (division->kind != NodeKind::Divide || division->children.size() != 2 || !IsValidValue(factor))
            continue;
        const ExprNode* numerator = division->children[0].get();
        const ExprNode* divisor = division->children[1].get();
        if (numerator != divisor && average(numerator) != averages.end() && average(divisor) != averages.end())
            quotients.push_back({&value, numerator, divisor, factor});
    }
    // Only when every average is one side of one quotient, so that none of them has to be kept.
    std::vector<const ExprNode*> sides;
    for (const Quotient& quotient : quotients)
        sides.insert(sides.end(), {quotient.numerator, quotient.divisor});
    std::ranges::sort(sides);
    if (sides.size() != averages.size() || std::ranges::adjacent_find(sides) != sides.end())
        return false;
    std::vector<SmoothingRun> runs;
    std::vector<SmoothingQuotient> lines;
    std::vector<FormulaSeries> results;
    const int bars = m_source.BarCount();
    for (const Quotient& quotient : quotients) {
        for (const ExprNode* side : {quotient.numerator, quotient.divisor}) {
            const Average& of = *average(side);
            runs.push_back(
                {.values = of.arguments.front().Series().Values(), .transform = of.transform, .weight = of.weight});
        }
        results.push_back(FormulaSeries::ForOverwrite(bars));
        lines.push_back({.factor = quotient.factor, .out = results.back().Values()});
    }
    RunSmoothingQuotients(runs, lines);
    for (size_t i = 0; i < quotients.size(); ++i)
        m_averagesAhead.emplace(quotients[i].line, std::move(results[i]));
    return true;
}

EvalSeries FormulaEvaluator::Invoke(const ExprNode& node, const CQXDataSource& source) const
{
    std::vector<EvalSeries> arguments;
    for (const NodePtr& argument : node.children)
        arguments.push_back(Evaluate(*argument, source));
    return Call(node, std::move(arguments), source);
}

EvalSeries FormulaEvaluator::Call(const ExprNode& node, std::vector<EvalSeries> arguments,
                                  const CQXDataSource& source) const
{
    if (node.formula) {
        if (node.formula->CountOutputLines() == 0)
            return {};
        FormulaEvaluator called(node.formula, source, std::move(arguments));
        EvalSeries value = called.Value(node.index);
        if (!m_functionFailure)
            m_functionFailure = called.TakeFunctionFailure();
        return value;
    }
    // A function that fails gives no-data for this call, and the formula goes on; the failure is kept for whoever
    // must tell it from no data.
    try {
        // A function that leaves its status at 0 or above has no value to give.
        EvalSeries result;
        return node.function->Call({arguments, source}, result) < 0 ? result : EvalSeries();
    } catch (...) {
        if (!m_functionFailure)
            m_functionFailure = node.function->name + "：" + DescribeCurrentException();
        return {};
    }
}

} // namespace kav
