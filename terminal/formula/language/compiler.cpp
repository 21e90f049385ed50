#include "formula/language/host_tables.h"
#include "formula/language/operators.h"
#include "formula/language/scanner.h"
#include "platform/numbers.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace kav {
namespace {

using enum FormulaErrorCode;
using Kind = NodeKind;

// Formulas can come from a server, so nothing in them may exhaust the stack or run for ever.
constexpr int kMaxNesting = 200;
constexpr int kMaxTreeDepth = 1000;
constexpr int kMaxNodes = 100'000;
constexpr int kStockCodeLength = 6;

const std::map<QString, Kind> kMathFunctions = {{"SIN", Kind::Sin},   {"COS", Kind::Cos},   {"EXP", Kind::Exp},
                                                {"SQRT", Kind::Sqrt}, {"LOGX", Kind::Log},  {"TG", Kind::Tan},
                                                {"CTG", Kind::Cot},   {"ASIN", Kind::Asin}, {"ACOS", Kind::Acos},
                                                {"ATG", Kind::Atan},  {"ATAN", Kind::Atan}};
const std::map<QString, Period> kPeriods = {
    {"MIN1", Period::Minute1},   {"MIN5", Period::Minute5}, {"MIN15", Period::Minute15}, {"MIN30", Period::Minute30},
    {"MIN60", Period::Minute60}, {"DAY", Period::Day},      {"WEEK", Period::Week},      {"MONTH", Period::Month}};
const std::map<QString, FormulaKind> kKindWords = {{"TECH", FormulaKind::Tech},
                                                   {"SYSTEM", FormulaKind::System},
                                                   {"EXPLORER", FormulaKind::Explorer},
                                                   {"KCOLOR", FormulaKind::KColor},
                                                   {"FUN", FormulaKind::None}};

struct BinaryOperator {
    int level;
    QStringView spelling;
    Kind kind;
    FormulaErrorCode missingOperand = MissingComparand;
};
/// Loosest first; within a level, the longer spelling first.
constexpr BinaryOperator kOperators[] = {{0, u"||", Kind::Or, MissingOrOperand},
                                         {0, u"OR", Kind::Or, MissingOrOperand},
                                         {0, u"或", Kind::Or, MissingOrOperand},
                                         {1, u"&&", Kind::And, MissingAndOperand},
                                         {1, u"AND", Kind::And, MissingAndOperand},
                                         {1, u"并且", Kind::And, MissingAndOperand},
                                         {2, u"<=", Kind::LessEqual},
                                         {2, u"<>", Kind::NotEqual},
                                         {2, u"<", Kind::Less},
                                         {2, u">=", Kind::GreaterEqual},
                                         {2, u">>", Kind::Greater},
                                         {2, u">", Kind::Greater},
                                         {2, u"==", Kind::Equal},
                                         {2, u"=>", Kind::Equal},
                                         {2, u"=", Kind::Equal},
                                         {2, u"!=", Kind::NotEqual},
                                         {2, u"!>", Kind::Nameless},
                                         {2, u"!", Kind::Nameless},
                                         {3, u"+", Kind::Add, MissingAddend},
                                         {3, u"-", Kind::Subtract, MissingSubtrahend},
                                         {4, u"*", Kind::Multiply, MissingFactor},
                                         {4, u"/", Kind::Divide, MissingDivisor},
                                         {5, u"^", Kind::Power, MissingExponent}};
constexpr int kComparisonLevel = 2;
constexpr int kAdditiveLevel = 3;
constexpr int kUnaryLevel = 6;

/// What a missing right operand is reported with: the operator's code as one character.
QString OperatorText(Kind kind)
{
    switch (kind) {
    case Kind::Or: return "||";
    case Kind::And: return "&&";
    case Kind::Less: return "<";
    case Kind::Greater: return ">";
    case Kind::Equal: return "=";
    case Kind::GreaterEqual: return QString(QChar(161));
    case Kind::LessEqual: return QString(QChar(162));
    case Kind::NotEqual: return QString(QChar(163));
    case Kind::Nameless: return QString(QChar(255));
    default: return {};
    }
}
constexpr char16_t kListCode = 167;

/// What a name was found as, in the order of the search.
enum class Binding { None = 0, Formula = 1, Name = 2, Function = 3, Variable = 4, Parameter = 6 };

/// A function's arguments, from the list that follows its name; one argument when it is no list.
std::vector<NodePtr> CollectArguments(const NodePtr& node)
{
    return !node ? std::vector<NodePtr>() : node->kind == Kind::List ? node->children : std::vector{node};
}

bool CheckArgumentCount(const FormulaFunction* function, const std::vector<NodePtr>& arguments)
{
    if (!function)
        return false;
    const int count = int(arguments.size());
    return function->variadic ? count >= function->paramCount : count == function->paramCount;
}

bool IsOperatorWord(const QString& name)
{
    return std::ranges::any_of(kOperators, [&](const BinaryOperator& op) { return op.spelling == name; });
}

/// What stands between double quotes. The kind is None for a function or name.
struct ReferenceName {
    FormulaKind kind = FormulaKind::Tech;
    QString name{}, line{}, stock{};
    std::optional<QString> period{};
};

ReferenceName SplitReference(const QString& quoted)
{
    // A stock code or "FUN." makes the reference a call on other data; a period word after "#" one in another period.
    enum class State { Plain, Function, Period };
    ReferenceName ref;
    std::optional<FormulaKind> kind;
    State state = State::Plain;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= quoted.size(); ++i) {
        const char16_t end = i < quoted.size() ? FoldWidth(quoted[i]) : u'"';
        if (!QStringView(u".$#\"").contains(end))
            continue;
        const QString piece = NormaliseKey(quoted.sliced(start, i - start));
        start = i + 1;
        if (end == u'.' && kKindWords.contains(piece)) {
            kind = kKindWords.at(piece);
            if (kind == FormulaKind::None)
                state = State::Function;
        } else if (end == u'$') {
            ref.stock = piece;
            state = State::Function;
        } else if (end == u'"' && state == State::Period) {
            ref.period = piece;
        } else if (ref.name.isEmpty()) {
            ref.name = piece;
        } else if (end == u'"' && !ref.line.isEmpty()) {
            ref.stock = piece; // the last piece after a formula and a line
        } else {
            ref.line = piece;
        }
        if (end == u'#')
            state = State::Period;
    }
    // Only a call on other data evaluates on the stock that the reference names.
    if (state == State::Function)
        ref.stock.truncate(kStockCodeLength);
    else
        ref.stock.clear();
    if (kind == FormulaKind::None)
        ref.kind = FormulaKind::None;
    else if (state == State::Function)
        ref.kind = kind ? FormulaKind::Tech : FormulaKind::None;
    else if (state == State::Period)
        ref.kind = FormulaKind::Tech;
    else
        ref.kind = kind.value_or(FormulaKind::Tech);
    if (state == State::Period && !ref.period)
        ref.period.emplace();
    return ref;
}

/// Shared by a formula and all that it refers to.
struct Budget {
    int nesting = 0;
    int nodes = 0;
    std::vector<const CExpression*> open{};
};

/// A recursive-descent parser. A level gives null where nothing of its kind starts; the first error unwinds them all.
class Compiler {
public:
    /// The first `argumentCount` parameters take their values from a reference.
    Compiler(const CExpression& source, Budget& budget, int argumentCount = 0)
        : m_source(source), m_in(source.text), m_budget(budget), m_argumentCount(argumentCount)
    {}

    CompileResult Run()
    {
        if (m_source.text.isEmpty())
            return {};
        CompileResult result;
        result.ClearErrors();
        m_budget.open.push_back(&m_source);
        try {
            ParseStatements();
        } catch (FormulaError& error) {
            // A referenced formula that failed reports its own errors first.
            for (FormulaError& earlier : m_referenceErrors)
                result.AddError(std::move(earlier));
            result.AddError(std::move(error));
        }
        m_budget.open.pop_back();
        if (result.ErrorCount() == 0 && !m_formula.outputs.empty())
            result.formula = std::make_shared<const CompiledFormula>(std::move(m_formula));
        else
            result.AddError(Error(NotCompiled, m_in.Rest().toString()));
        return result;
    }

private:
    /// From `start` to the cursor, or else from the cursor to the end.
    FormulaError Error(FormulaErrorCode code, const QString& message = {}, qsizetype start = -1) const
    {
        const auto offset = [&](qsizetype at) { return int(GbkLength(QStringView(m_source.text).first(at))); };
        if (start < 0)
            return {code, offset(m_in.Position()), offset(m_source.text.size()), message};
        return {code, offset(start), offset(m_in.Position()), message};
    }

    char16_t Next()
    {
        if (!m_in.SkipBlanks())
            throw Error(UnclosedComment);
        return m_in.Peek();
    }

    bool Accept(char16_t token) { return Next() == token && m_in.Accept(token); }

    NodePtr Require(NodePtr node, FormulaErrorCode code, const QString& text)
    {
        if (!node)
            throw Error(code, text);
        return node;
    }

    NodePtr Make(ExprNode node)
    {
        node.depth = 1 + (node.formula ? node.formula->depth : 0);
        for (const NodePtr& child : node.children) {
            node.depth = std::max(node.depth, child->depth + 1);
            // A statement evaluates all its operands, so a fault anywhere in them is the statement's; the items of a
            // list after the first are attributes, which are not evaluated here.
            if (!node.fault && node.kind != Kind::List)
                node.fault = child->fault;
        }
        if (node.depth > kMaxTreeDepth || ++m_budget.nodes > kMaxNodes)
            throw Error(TooComplex, "公式过于复杂!");
        m_formula.depth = std::max(m_formula.depth, node.depth);
        return std::make_shared<const ExprNode>(std::move(node));
    }

    /// Works an operation on constants out at once.
    NodePtr Operation(Kind kind, std::vector<NodePtr> operands)
    {
        if (kind == Kind::Nameless)
            return Make({.number = kFormulaNoData, .fault = Nameless});
        if (!std::ranges::all_of(operands, [](const NodePtr& node) { return node->kind == Kind::Constant; }))
            return Make({.kind = kind, .children = std::move(operands)});
        const double a = operands.front()->number;
        const double b = operands.back()->number;
        ExprNode node{.number = ApplyOperator(kind, a, b).Scalar()};
        if (const auto faulty = std::ranges::find_if(operands, [](const NodePtr& n) { return n->fault.has_value(); });
            faulty != operands.end())
            node.fault = (*faulty)->fault;
        else if (kind == Kind::Divide && b == 0 && IsValidValue(a))
            node.fault = DivisionByZero;
        else if ((kind == Kind::Sqrt && a < 0) || (kind == Kind::Log && a <= 0))
            node.fault = OutOfDomain;
        return Make(std::move(node));
    }

    void ParseStatements()
    {
        for (bool first = true; ParseStatement(first) && Accept(u';');)
            first = false;
        Next();
        if (!m_in.AtEnd())
            throw Error(UnexpectedText, m_in.Rest().toString());
    }

    bool ParseStatement(bool first)
    {
        const size_t before = m_formula.outputs.size();
        m_lastDefinition.reset();
        const NodePtr statement = ParseList();
        if (!statement)
            return false;
        if (m_formula.outputs.size() == before)
            RegisterUnnamedOutput(statement);
        // A lone statement without a semicolon is neither checked nor given attributes.
        if (first && Next() != u';')
            return true;
        if (statement->fault)
            throw FormulaError{*statement->fault};
        FormulaOutput& last = m_formula.outputs.back();
        if (statement->kind == Kind::List && (last.unnamed || statement->children.front() == m_lastDefinition))
            last.attributes.assign(statement->children.begin() + 1, statement->children.end());
        return true;
    }

    /// A statement that defines nothing is an output line of its own, called "NONE", "NONE(1)", "NONE(2)" and so on.
    void RegisterUnnamedOutput(const NodePtr& statement)
    {
        QString name = "NONE";
        for (int number = 1; m_formula.Find(name) >= 0; ++number)
            name = NormaliseKey(QString("NONE(%1)").arg(number));
        AddOutput({.name = name, .drawn = true, .unnamed = true, .value = statement});
    }

    void AddOutput(FormulaOutput output)
    {
        constexpr size_t kMaxOutputs = 500;
        if (m_formula.outputs.size() >= kMaxOutputs)
            throw Error(TooComplex, "公式过于复杂!");
        m_formula.outputs.push_back(std::move(output));
    }

    NodePtr ParseList()
    {
        NodePtr first = ParseDefinition();
        if (!first || Next() != u',')
            return first;
        std::vector<NodePtr> items = CollectArguments(first);
        while (Accept(u','))
            items.push_back(Require(ParseDefinition(), MissingListItem, QString(QChar(kListCode))));
        return Make({.kind = Kind::List, .children = std::move(items)});
    }

    NodePtr ParseDefinition()
    {
        Next();
        const qsizetype start = m_in.Position();
        const QString name = m_in.ReadName();
        if (name.isEmpty() || IsOperatorWord(name) || !Accept(u':')) {
            m_in.Seek(start);
            return ParseLevel(0);
        }
        const bool variable = Accept(u'=');
        NodePtr value = variable ? Require(ParseLevel(0), MissingVariableValue, ":=")
                                 : Require(ParseLevel(0), MissingOutputValue, ":");
        if (FindName(name, std::nullopt) != Binding::None)
            throw Error(DuplicateName, name, StatementStart(start));
        AddOutput({.name = name, .drawn = !variable, .value = std::move(value)});
        return m_lastDefinition = Make({.number = kFormulaNoData});
    }

    /// Where the statement around `at` begins: after the nearest ";", ",", line break or "/" before it.
    qsizetype StatementStart(qsizetype at) const
    {
        const QString& text = m_source.text;
        while (at > 0 && !QStringView(u";,\r\n/").contains(FoldWidth(text[at - 1])))
            --at;
        return at;
    }

    const BinaryOperator* AcceptOperator(int level)
    {
        Next();
        const qsizetype start = m_in.Position();
        const QString word = m_in.ReadName();
        for (const BinaryOperator& op : kOperators) {
            if (op.level != level)
                continue;
            if (op.spelling == word)
                return &op;
            if (word.isEmpty() && std::ranges::all_of(op.spelling, [&](QChar c) { return m_in.Accept(c.unicode()); }))
                return &op;
            if (word.isEmpty())
                m_in.Seek(start);
        }
        m_in.Seek(start);
        return nullptr;
    }

    NodePtr ParseLevel(int level)
    {
        if (level == kUnaryLevel)
            return ParseUnary();
        NodePtr left = ParseLevel(level + 1);
        while (const BinaryOperator* op = left ? AcceptOperator(level) : nullptr) {
            const QString text = op->level <= kComparisonLevel ? OperatorText(op->kind) : op->spelling.toString();
            left = Operation(op->kind, {left, Require(ParseLevel(level + 1), op->missingOperand, text)});
        }
        return left;
    }

    QScopedValueRollback<int> Nest()
    {
        if (m_budget.nesting >= kMaxNesting)
            throw Error(TooComplex, "公式过于复杂!");
        return QScopedValueRollback(m_budget.nesting, m_budget.nesting + 1);
    }

    NodePtr ParseUnary()
    {
        if (Next() != u'!' || !m_in.Rest().startsWith(u'!'))
            return ParseFactor();
        const auto nested = Nest();
        m_in.Advance();
        return Operation(Kind::Not, {Require(ParseUnary(), MissingNotOperand, "!")});
    }

    NodePtr ParseFactor()
    {
        const auto nested = Nest();
        if (Next() == u'-' && m_in.AllowsSign()) {
            m_in.Advance();
            const NodePtr sum = Require(ParseLevel(kAdditiveLevel), MissingSubtrahend, "-");
            return Operation(Kind::Multiply, {Make({.number = -1}), sum});
        }
        if (m_in.Accept(u'(')) {
            NodePtr inner = ParseList();
            if (!Accept(u')'))
                throw Error(UnclosedParenthesis, "(");
            return inner;
        }
        if (m_in.Peek(1) != u'|' && m_in.Accept(u'|')) {
            const NodePtr inner = ParseList();
            if (!inner || !Accept(u'|'))
                throw Error(UnclosedBar, "|");
            return Operation(Kind::Abs, {inner});
        }
        return ParsePrimary();
    }

    /// After a data name or a reference, a bar closes an absolute value; it does not open an argument.
    NodePtr ParseOptionalArguments() { return Next() == u'|' ? nullptr : ParseFactor(); }

    NodePtr ParsePrimary()
    {
        const qsizetype start = m_in.Position();
        if (m_in.Accept(u'"'))
            return ParseReference(start);
        if (m_in.Accept(u'\'')) {
            if (const QString text = m_in.ReadUpTo(u'\''); !text.isNull())
                return Make({.kind = Kind::Text, .text = text});
        } else if (const QString number = m_in.ReadNumber(); !number.isEmpty()) {
            if (Next() == u':')
                throw Error(BadNameOrArguments, QString("\" %1 \"为非法字符! (\" %1 \"前面必须有字母)").arg(number),
                            start);
            return Make({.number = LeadingDouble(number)});
        } else if (const QString name = m_in.ReadName(); !name.isEmpty() && !IsOperatorWord(name)) {
            if (Accept(u':')) {
                // A name to define where an operand stands defines nothing: it is a missing value there, and what
                // follows it is read on as the rest of the expression.
                Accept(u'=');
                Next();
                return Make({.number = kFormulaNoData});
            }
            if (!kMathFunctions.contains(name))
                return Bind(name, {}, start);
            if (const NodePtr operand = ParseFactor())
                return Operation(kMathFunctions.at(name), {operand});
        }
        m_in.Seek(start);
        return nullptr;
    }

    /// With a kind, a formula of that kind and nothing else; without, in this order a name of the host, a function of
    /// the host, a variable or output line of this formula, or one of its parameters.
    Binding FindName(const QString& name, std::optional<FormulaKind> kind) const
    {
        HostTables& tables = GetHostTables();
        if (kind)
            return tables.FindFormula(*kind, name) ? Binding::Formula : Binding::None;
        if (tables.names.contains(name))
            return Binding::Name;
        if (tables.functions.contains(name))
            return Binding::Function;
        if (m_formula.Find(name) >= 0)
            return Binding::Variable;
        const auto named = [&](const CNumericValue& parameter) { return NormaliseKey(parameter.name) == name; };
        return std::ranges::any_of(m_source.parameters, named) ? Binding::Parameter : Binding::None;
    }

    NodePtr FindValue(const QString& name)
    {
        if (const auto& names = GetHostTables().names; names.contains(name))
            return Make({.number = names.at(name)});
        if (const int index = m_formula.Find(name); index >= 0)
            return Make({.kind = Kind::Variable, .index = index});
        for (int i = 0; i < std::ssize(m_source.parameters); ++i) {
            if (NormaliseKey(m_source.parameters[i].name) != name)
                continue;
            return i < m_argumentCount ? Make({.kind = Kind::Argument, .index = i})
                                       : Make({.number = m_source.parameters[i].value});
        }
        return nullptr;
    }

    NodePtr Bind(const QString& name, const QString& stock, qsizetype start)
    {
        const Binding found = FindName(name, std::nullopt);
        if (found == Binding::None)
            throw Error(UndefinedName, name, start);
        if (found != Binding::Function)
            return FindValue(name);
        const auto& function = GetHostTables().functions.at(name);
        const NodePtr tree = function->paramCount == 0 ? ParseOptionalArguments() : ParseFactor();
        const auto arguments =
            tree && !function->variadic && function->paramCount < 2 ? std::vector{tree} : CollectArguments(tree);
        if (!CheckArgumentCount(function.get(), arguments))
            throw Error(BadNameOrArguments, QString("\" %1 \"函数参数错误! %2").arg(name, function->usage), start);
        return Make({.kind = Kind::Call, .children = arguments, .text = stock, .function = function});
    }

    /// The private copy of a referenced formula for one reference: its first `argumentCount` parameters take the
    /// reference's arguments, evaluated where the reference stands; the others keep their values. Null when it does
    /// not compile, its errors kept to be reported first.
    std::shared_ptr<const CompiledFormula> Instantiate(const CExpression& referenced, int argumentCount)
    {
        CompileResult result = Compiler(referenced, m_budget, argumentCount).Run();
        if (!result.formula)
            m_referenceErrors = std::move(result.errors);
        return std::move(result.formula);
    }

    /// Whether the formula is being compiled further out: itself, or the copy of it that an editor compiles before
    /// storing it, which would otherwise close a circle through the stored one.
    bool IsOpen(const CExpression& target) const
    {
        return std::ranges::any_of(m_budget.open, [&](const CExpression* open) {
            return open == &target || (!open->name.isEmpty() && open->kind == target.kind &&
                                       NormaliseKey(open->name) == NormaliseKey(target.name));
        });
    }

    NodePtr ParseReference(qsizetype start)
    {
        const QString quoted = m_in.ReadUpTo(u'"');
        if (quoted.isNull())
            throw Error(UnclosedQuote);
        const ReferenceName ref = SplitReference(quoted);
        if (ref.period && !IsPeriodName(*ref.period))
            throw Error(BadPeriod, *ref.period, start);
        if (ref.kind == FormulaKind::None)
            return Bind(ref.name, ref.stock, start);

        if (FindName(ref.name, ref.kind) != Binding::Formula)
            throw Error(UndefinedName, ref.name, start);
        const CExpression* target = GetHostTables().FindFormula(ref.kind, ref.name);
        ExprNode node{
            .kind = Kind::Reference, .children = CollectArguments(ParseOptionalArguments()), .text = ref.stock};
        if (!IsOpen(*target))
            node.formula = Instantiate(*target, int(node.children.size()));
        // A formula without output lines compiles; a reference to it has no value (the evaluator's check).
        if (!node.formula)
            throw Error(BadReference, QString("公式\" %1 \"里有错误,具体到\" %1 \"查看! ").arg(ref.name), start);
        node.index = ref.line.isEmpty() ? int(node.formula->outputs.size()) - 1 : node.formula->Find(ref.line);
        if (node.index < 0)
            throw Error(BadReference,
                        QString("公式\" %1 \"里无\" %2 \"变量! %3").arg(ref.name, ref.line, target->GetNotes()), start);
        if (ref.period)
            node.period = kPeriods.at(*ref.period);
        return Make(std::move(node));
    }

    const CExpression& m_source;
    Scanner m_in;
    Budget& m_budget;
    int m_argumentCount;
    CompiledFormula m_formula;
    NodePtr m_lastDefinition;                    ///< what stands in a list for the newest definition
    std::vector<FormulaError> m_referenceErrors; ///< of a referenced formula that did not compile
};

} // namespace

bool IsPeriodName(const QString& word)
{
    return kPeriods.contains(word.toUpper());
}

CompileResult CExpression::Compile() const
{
    Budget budget;
    return Compiler(*this, budget).Run();
}

} // namespace kav
