#pragma once

#include "formula/export.h"

#include "formula/data/data_source.h"
#include "formula/language/compiled_formula.h"
#include "formula/language/smoothing.h"
#include "formula/values/formula_line.h"

#include <map>
#include <optional>
#include <utility>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// One owner's evaluation of a formula over its data source, which must outlive it. Values are kept until the source
/// is loaded again.
class FormulaEvaluator {
public:
    FormulaEvaluator(std::shared_ptr<const CompiledFormula> formula, const CQXDataSource& source,
                     std::vector<EvalSeries> arguments = {});

    /// The value of an output, calculating those before it where needed.
    EvalSeries Value(int output);
    /// Calculates the output anew into the bars from `first` up to `end`. With no range, an empty line takes the whole
    /// series.
    bool CalcToLine(int output, FormulaLine& line, int first = 0, int end = 0);
    /// The line as `Resize(count)` and then `CalcToLine` over all its bars would leave it, whatever it held before; a
    /// series of just that many bars is copied in once, without a fill first.
    bool CalcToNewLine(int output, FormulaLine& line, int count);
    /// The line's attributes in their written order.
    std::vector<double> Attributes(int output);
    /// A function that throws gives no-data for its call, and the formula goes on. The first such failure since the
    /// last take ("<function>：<reason>"), for the calculations, which must not read it as a condition that failed.
    std::optional<QString> TakeFunctionFailure() { return std::exchange(m_functionFailure, std::nullopt); }

private:
    EvalSeries Evaluate(const ExprNode& node, const CQXDataSource& source) const;
    EvalSeries Invoke(const ExprNode& node, const CQXDataSource& source) const;
    /// The call with its arguments evaluated.
    EvalSeries Call(const ExprNode& node, std::vector<EvalSeries> arguments, const CQXDataSource& source) const;
    /// An operator with bar-by-bar operators among its operands, all of them in one pass over the bars.
    EvalSeries EvaluateBarwise(const ExprNode& node, const CQXDataSource& source) const;
    /// Computes together the running averages of the outputs from `first` on that can be had now, and one average of
    /// theirs, for their calls to take: each waits for its previous value at every bar, and together they wait at once.
    void ComputeAveragesAhead(int first);
    void CollectAverages(const ExprNode& node, std::vector<const ExprNode*>& calls) const;
    /// A call of the outputs from `first` on that averages an output still to come, which is one of the `calls` or
    /// the sum or difference of two, and the calls it is made of.
    const ExprNode* FindFedAverage(int first, std::span<const ExprNode* const> calls,
                                   std::pair<const ExprNode*, const ExprNode*>& of) const;
    struct Average {
        const ExprNode* call;
        std::vector<EvalSeries> arguments; ///< the first, what the average takes before `transform`
        FormulaSeries result;
        double weight = 1;
        SmoothingTransform transform{};
    };
    /// Outputs from `first` on that divide one of the averages by another, and perhaps multiply the quotient by a
    /// number, are worked out in the pass of the averages when every average is one side of one of them: the
    /// averages then need not be kept. Whether that was so.
    bool TakeQuotientsAhead(int first, std::vector<Average>& averages);
    /// An output from `first` on that is what the fed average averages less that average, perhaps times a number
    /// (`factor`), such as the MACD bars: worked out in the pass of the average.
    const ExprNode* FindDifferenceLine(int first, const ExprNode& fed, double& factor) const;
    /// How many times the node stands in the outputs and their attributes.
    int UsesOfNode(const ExprNode& node) const;
    /// Whether the node can be evaluated before the output that follows those already known.
    bool CanEvaluateNow(const ExprNode& node) const;

    std::shared_ptr<const CompiledFormula> m_formula;
    const CQXDataSource& m_source;
    std::vector<EvalSeries> m_arguments;
    std::vector<EvalSeries> m_values;
    mutable std::map<const ExprNode*, EvalSeries> m_averagesAhead;
    quint64 m_revision = 0;
    mutable std::optional<QString> m_functionFailure;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
