#include "libs/compile/store/formula_store.h"

#include "formula/language/host_tables.h"
#include "formula/language/scanner.h"
#include "foundation/system/run_log.h"
#include "libs/compile/store/formula_text.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <algorithm>
#include <set>

namespace kav {
namespace {

constexpr char kStockFolder[] = "Formula/";
constexpr char kUserFolder[] = "Formula/User/";
constexpr char kFilePattern[] = "*.txt";

/// The common flag of each formula as its file has it, by key.
std::map<QString, bool>& StoredCommonFlags()
{
    static std::map<QString, bool> flags;
    return flags;
}

/// The keys of the formulas that the program ships, in the program or its folder.
std::set<QString>& StockKeys()
{
    static std::set<QString> keys;
    return keys;
}

void Remember(const CExpression& formula)
{
    StoredCommonFlags()[formula.GetKeyedName()] = formula.TestFlag(CExpression::Common);
}

QString UserFilePath(const CExpression& formula)
{
    if (!IsSafeName(formula.name))
        return {};
    return ProgramPath(kUserFolder + FormulaKindName(formula.kind) + '-' + formula.name.toUpper() + ".txt");
}

/// `stockCopy`: the file is the program folder's copy of the stock formulas, which a build before groups wrote
/// without them; a formula there that names no group stays in the group the program ships it in.
void AddFormulasOf(const QString& name, const QByteArray& content, bool stock, bool stockCopy = false)
{
    Result<std::vector<CExpression>> formulas = ParseFormulaText(FromGbk(content));
    if (!formulas) {
        LogError("公式库", name + ": " + formulas.Reason());
        return;
    }
    for (CExpression& formula : *formulas) {
        const CExpression* shipped = GetHostTables().FindFormula(formula.kind, formula.name);
        if (stockCopy && formula.group.isEmpty() && shipped)
            formula.group = shipped->group;
        Remember(formula);
        if (stock)
            StockKeys().insert(formula.GetKeyedName());
        GetHostTables().AddFormula(formula);
    }
}

} // namespace

FormulaTableNotifier& GetFormulaTableNotifier()
{
    static FormulaTableNotifier notifier;
    return notifier;
}

void LoadFormulas()
{
    GetHostTables().formulas.clear();
    StoredCommonFlags().clear();
    StockKeys().clear();
    // The shipped texts first, so that a damaged or outdated copy in the program folder costs no stock formula.
    for (const QString& name : ListFiles(QString(":/defaults/") + kStockFolder, kFilePattern))
        AddFormulasOf(name, DefaultFileContent(kStockFolder + name), true);
    for (const QString& folder : {ProgramPath(kStockFolder), ProgramPath(kUserFolder)}) {
        for (const QString& name : ListFiles(folder, kFilePattern)) {
            if (const Result<QByteArray> content = ReadFile(folder + name))
                AddFormulasOf(folder + name, *content, folder == ProgramPath(kStockFolder),
                              folder == ProgramPath(kStockFolder));
            else
                LogError("公式库", folder + name + ": " + content.Reason());
        }
    }
    emit GetFormulaTableNotifier().Changed();
}

std::vector<const CExpression*> ListFormulas(FormulaKind kind)
{
    std::vector<const CExpression*> formulas;
    for (const auto& [key, formula] : GetHostTables().formulas) {
        if (formula.kind == kind)
            formulas.push_back(&formula);
    }
    return formulas;
}

Status SaveUserFormula(const CExpression& formula)
{
    const QString path = UserFilePath(formula);
    if (path.isEmpty())
        return Failure{"公式名称不能为空, 也不能含有 / \\ 或 .."};
    // The file holds GBK: a character that it lacks would come back as "?".
    const QString text = FormatFormulaText(formula).replace('\n', "\r\n");
    const QByteArray content = ToGbk(text);
    if (FromGbk(content) != text) {
        const QString back = FromGbk(content);
        qsizetype at = 0;
        while (at < text.size() && at < back.size() && text[at] == back[at])
            ++at;
        const QString lacking = text.mid(at, at < text.size() && text[at].isHighSurrogate() ? 2 : 1);
        return Failure{QString("公式里的字符\"%1\"无法保存, 请换掉它").arg(lacking)};
    }
    const Status saved = SaveFile(path, content);
    if (saved) {
        Remember(formula);
        GetHostTables().AddFormula(formula);
        emit GetFormulaTableNotifier().Changed();
    }
    return saved;
}

bool IsUserFormula(const CExpression& formula)
{
    return FileExists(UserFilePath(formula));
}

bool DeleteUserFormula(const CExpression& formula)
{
    if (!IsUserFormula(formula) || !RemoveFile(UserFilePath(formula)))
        return false;
    LoadFormulas();
    return true;
}

bool IsStockFormula(const CExpression& formula)
{
    return StockKeys().contains(formula.GetKeyedName());
}

Status SaveCommonFlags()
{
    std::vector<CExpression> changed;
    for (const auto& [key, formula] : GetHostTables().formulas) {
        const auto stored = StoredCommonFlags().find(key);
        if (stored == StoredCommonFlags().end() || stored->second != formula.TestFlag(CExpression::Common))
            changed.push_back(formula);
    }
    for (const CExpression& formula : changed) {
        if (const Status saved = SaveUserFormula(formula); !saved)
            return saved;
    }
    return {};
}

Result<QStringList> InstallFormulaFile(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return Failure{content.Reason()};
    const Result<std::vector<CExpression>> formulas = ParseFormulaText(FromGbk(*content));
    if (!formulas)
        return Failure{formulas.Reason()};
    // Only what compiles is taken, so that a bad file leaves the table as it was.
    for (const CExpression& formula : *formulas) {
        if (UserFilePath(formula).isEmpty())
            return Failure{QString("公式名称不可用: %1").arg(formula.name)};
        const CompileResult compiled = formula.Compile();
        if (!compiled.formula)
            return Failure{QString("%1: %2").arg(formula.name, compiled.errors.empty()
                                                                   ? QString("没有公式内容")
                                                                   : DescribeFormulaError(compiled.errors[0]))};
    }
    QStringList names;
    for (const CExpression& formula : *formulas) {
        if (const Status saved = SaveUserFormula(formula); !saved)
            return Failure{saved.Reason()};
        names << formula.name;
    }
    return names;
}

QString DescribeFormulaError(const FormulaError& error)
{
    constexpr int kShownChars = 20;
    using enum FormulaErrorCode;
    const QString text = error.message.size() > kShownChars ? error.message.left(kShownChars) + "…" : error.message;
    switch (error.code) {
    case UndefinedName: return QString("未定义的名称\"%1\"").arg(text);
    case UnexpectedText: return QString("无法识别\"%1\"").arg(text);
    case MissingAddend:
    case MissingSubtrahend:
    case MissingFactor:
    case MissingDivisor:
    case MissingExponent:
    case MissingComparand:
    case MissingListItem:
    case MissingOrOperand:
    case MissingAndOperand:
    case MissingNotOperand: return QString("\"%1\"后面缺少运算对象").arg(text);
    case MissingVariableValue:
    case MissingOutputValue: return QString("\"%1\"后面缺少内容").arg(text);
    case UnclosedParenthesis: return "缺少右括号\")\"";
    case UnclosedBar: return "缺少配对的\"|\"";
    case UnclosedComment: return "注释没有结束";
    case UnclosedQuote: return "缺少配对的引号";
    case DuplicateName: return QString("名称\"%1\"重复定义").arg(text);
    case BadPeriod: return QString("周期\"%1\"不正确").arg(text);
    case DivisionByZero: return "除数为零";
    case OutOfDomain: return "SQRT 的参数不能小于零, LOGX 的参数必须大于零";
    case Nameless: return "\"!\"不能单独比较, 不等于请写作\"!=\"或\"<>\"";
    case NotCompiled: return "公式没有输出: 请至少写一句\"名称: 表达式\"";
    default: return text.isEmpty() ? QString("公式有错误") : error.message;
    }
}

namespace {

/// A referenced formula that failed lists its own errors first, and its positions are in its own text; the first
/// error of the text compiled is the one before the closing record.
const FormulaError& OwnError(const CompileResult& failed)
{
    return failed.errors[failed.errors.size() >= 2 ? failed.errors.size() - 2 : 0];
}

} // namespace

FormulaFault DescribeFormulaFault(const CExpression& formula, const CompileResult& result)
{
    if (result.errors.empty())
        return {.message = "请输入公式内容"};
    const FormulaError& error = OwnError(result);
    FormulaFault fault{.message = DescribeFormulaError(error)};
    // A formula that it names, and that names it in turn, fails for want of this one.
    const QString self = QString("\" %1 \"").arg(NormaliseKey(formula.name));
    if (error.code == FormulaErrorCode::BadReference && !formula.name.isEmpty() &&
        std::any_of(result.errors.data(), &error, [&](const FormulaError& earlier) {
            return earlier.code == FormulaErrorCode::BadReference && NormaliseKey(earlier.message).contains(self);
        }))
        fault.message = "引用的公式又引用了本公式, 公式不能互相引用";
    const auto at = [&](int bytes) { return int(CutToGbkLength(formula.text, bytes).size()); };
    if (error.start >= 0) {
        // A fault that runs on to the end of the text is shown at its start.
        fault.start = at(error.start);
        fault.end = std::max(fault.start, at(error.end));
        const QStringView span = QStringView(formula.text).sliced(fault.start, fault.end - fault.start);
        if (span.contains(u';') || span.contains(u'；'))
            fault.end = fault.start;
        return fault;
    }
    // A fault of a statement's value has no position: the first statement that shows it is the one, found by
    // compiling the text up to each semicolon in turn.
    int statement = 0;
    for (int i = 0; i < formula.text.size(); ++i) {
        if (formula.text[i] != u';' && formula.text[i] != u'；')
            continue;
        CExpression prefix = formula;
        prefix.text = formula.text.left(i + 1);
        const CompileResult compiled = prefix.Compile();
        if (!compiled.formula && !compiled.errors.empty() && OwnError(compiled).code == error.code) {
            while (statement < i && formula.text[statement].isSpace())
                ++statement;
            return {.message = fault.message, .start = statement, .end = i};
        }
        statement = i + 1;
    }
    return fault;
}

} // namespace kav
