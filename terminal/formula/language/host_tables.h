#pragma once

#include "formula/export.h"

#include "formula/data/data_source.h"
#include "formula/language/compiled_formula.h"
#include "formula/language/expression.h"

#include <functional>
#include <optional>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// What a column function of a report may answer in `FunctionCall::resultCode`.
namespace call_result {
inline constexpr int kPlain = 1;           ///< the value is the result
inline constexpr int kCodeText = -30000;   ///< the value is a code, shown as text
inline constexpr int kBlockValue = -10000; ///< over a block: the value is the result, not a member's index
inline constexpr int kBlockValue2 = -20000;
} // namespace call_result

/// What a function sees of one call: its evaluated arguments and the data.
struct FunctionCall {
    std::span<const EvalSeries> arguments;
    const CQXDataSource& source;
    /// The member stocks when a report computes a column over a block; empty otherwise.
    std::span<const StockCode> block{};
    /// How a report column reads the value; see `call_result`.
    mutable int resultCode = call_result::kPlain;

    /// An argument as one value for each bar, whether it is a series or a number.
    EvalSeries Series(int index) const;
    /// An argument such as a length; of a series, its last value.
    int Int(int index) const;
};

/// `AddFunction({"CLOSE", "CLOSE: 收盘价", 0, [](const FunctionCall& call) { return call.source.GetSeries(...); }})`
struct FormulaFunction {
    QString name;
    QString usage;
    int paramCount = 0;
    /// Runs on any thread.
    std::function<EvalSeries(const FunctionCall&)> callable{};
    bool variadic = false; ///< takes `paramCount` or more arguments
    /// For a running average of its first argument, what `callable` computes with `RunSmoothings`: the weight of a
    /// call. The evaluator then computes several calls at once.
    double (*smoothingWeight)(const FunctionCall&) = nullptr;
    /// Gives its first argument as it was as many bars before as its second says, as `REF` does. The evaluator then
    /// reads a series of all bars at that distance in the pass of the operators around the call.
    bool givesEarlierValues = false;
    /// For a function that is at each bar what a bar-by-bar operator is of its arguments (the one of a unary
    /// operator), such as ABS, MAX and MIN, that operator: the evaluator then works the call out in the pass of the
    /// operators around it where every argument has a value for every bar.
    std::optional<NodeKind> barwiseOperator{};

    /// Calls the function into `result`, with the call's result code set to -1 first; the code that it leaves. 0,
    /// and no call, for an entry without a function.
    int Call(const FunctionCall& call, EvalSeries& result) const;
};

/// What formulas can name besides their own variables. The formula library fills them; main thread only.
struct HostTables {
    std::map<QString, CExpression> formulas; ///< by `FormulaKey` of the name in normal form
    std::map<QString, double> names;
    std::map<QString, std::shared_ptr<const FormulaFunction>> functions;

    /// Each replaces an entry of the same name.
    void AddFormula(CExpression formula);
    void AddName(const QString& name, double value);
    void AddFunction(FormulaFunction function);
    /// Whether a formula is kept under the key; `entry`, when given, receives it (null when there is none).
    bool FindEntryByKey(const QString& key, CExpression** entry = nullptr);
    /// The formula of that kind and name, by its key.
    CExpression* FindFormulaEntry(FormulaKind kind, const QString& name);
    CExpression* FindFormula(FormulaKind kind, const QString& name);
    /// The formula of that kind and name when it belongs to the group (compared without case); a formula of that
    /// name outside the group is not it.
    CExpression* FindFormulaInGroup(FormulaKind kind, const QString& group, const QString& name);
};

HostTables& GetHostTables();

} // namespace kav
KAV_FORMULA_END_EXPORTS
