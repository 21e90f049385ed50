#pragma once

#include "formula/export.h"

#include "foundation/time/periods.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct CompiledFormula;
struct FormulaFunction;

enum class FormulaErrorCode : int {
    DivisionByZero = -1001,
    OutOfDomain = -1004,
    UndefinedName = -1010,
    BadNameOrArguments = -1012,
    UnexpectedText = -1013,
    MissingAddend = -1014,
    MissingSubtrahend = -1015,
    MissingFactor = -1016,
    MissingDivisor = -1017,
    MissingExponent = -1018,
    UnclosedParenthesis = -1021,
    UnclosedBar = -1023,
    MissingComparand = -1024,
    MissingListItem = -1025,
    MissingOrOperand = -1026,
    MissingAndOperand = -1027,
    MissingVariableValue = -1028,
    MissingOutputValue = -1029,
    MissingNotOperand = -1030,
    DuplicateName = -1031,
    Nameless = -1032,
    UnclosedComment = -1033,
    NotCompiled = -1034, ///< ends every failed compilation
    UnclosedQuote = -1036,
    BadReference = -1037,
    BadPeriod = -1038,
    TooComplex = -1039,
};

struct FormulaError {
    FormulaErrorCode code;
    int start = -1; ///< GBK byte offsets; -1 when not tied to the text
    int end = -1;
    QString message{};

    void FreeTexts() { message.clear(); }
};

enum class NodeKind : quint8 {
    Constant,
    Text,
    Variable,
    Argument,
    List,
    Call,
    Reference,
    Nameless,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Less,
    Greater,
    Equal,
    GreaterEqual,
    LessEqual,
    NotEqual,
    Or,
    And,
    Not,
    Abs,
    Sin,
    Cos,
    Exp,
    Sqrt,
    Log,
    Tan,
    Cot,
    Asin,
    Acos,
    Atan,
    // Not written as operators: what the functions MAX and MIN are at each bar, in a pass of operators.
    Max,
    Min,
};

struct ExprNode;
using NodePtr = std::shared_ptr<const ExprNode>;

struct ExprNode {
    NodeKind kind = NodeKind::Constant;
    std::vector<NodePtr> children{};
    double number = 0;
    int index = 0;  ///< of a variable, an argument or the referenced line
    QString text{}; ///< a text constant, or the code of another stock to evaluate on
    std::optional<Period> period{};
    std::shared_ptr<const FormulaFunction> function{};
    std::shared_ptr<const CompiledFormula> formula{};
    std::optional<FormulaErrorCode> fault{}; ///< why a constant expression has no value
    int depth = 1;
};

/// An attribute of an output line under the name by which the charts ask for it.
struct OutputParameter {
    QString name{};
    const ExprNode* value = nullptr;
};

/// A variable or output line.
struct FormulaOutput {
    QString name{};
    bool drawn = false;   ///< an output line, not a variable
    bool unnamed = false; ///< called "NONE", "NONE(1)" and so on
    NodePtr value{};
    std::vector<NodePtr> attributes{}; ///< what follows the value after commas

    /// The attributes as they are taken in, from the last to the first, each named "PARAM" and the count before it:
    /// "L:C, 5, 6;" has PARAM1 (5) and PARAM0 (6), in this order.
    std::vector<OutputParameter> GetParameterMap() const;
};

/// A formula with every name resolved. It never changes, so any number of threads can evaluate it at once.
struct CompiledFormula {
    std::vector<FormulaOutput> outputs{};
    int depth = 0;

    /// -1 when there is none. The name must be in normal form.
    int Find(const QString& name) const;
    int CountOutputLines() const;
};
using CalcLineSet = CompiledFormula;

} // namespace kav
KAV_FORMULA_END_EXPORTS
