#include "libs/compile/store/formula_store.h"

#include "formula/language/host_tables.h"
#include "foundation/run_log.h"
#include "libs/compile/store/formula_text.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

namespace kav {
namespace {

constexpr char kStockFolder[] = "Formula/";
constexpr char kUserFolder[] = "Formula/User/";
constexpr char kFilePattern[] = "*.txt";

QString UserFilePath(const CExpression& formula)
{
    if (!IsSafeName(formula.name))
        return {};
    return ProgramPath(kUserFolder + FormulaKindName(formula.kind) + '-' + formula.name.toUpper() + ".txt");
}

void AddFormulasOf(const QString& name, const QByteArray& content)
{
    const Result<std::vector<CExpression>> formulas = ParseFormulaText(FromGbk(content));
    if (!formulas) {
        LogError("公式库", name + ": " + formulas.Reason());
        return;
    }
    for (const CExpression& formula : *formulas)
        GetHostTables().AddFormula(formula);
}

} // namespace

void LoadFormulas()
{
    GetHostTables().formulas.clear();
    // The shipped texts first, so that a damaged or outdated copy in the program folder costs no stock formula.
    for (const QString& name : ListFiles(QString(":/defaults/") + kStockFolder, kFilePattern))
        AddFormulasOf(name, DefaultFileContent(kStockFolder + name));
    for (const QString& folder : {ProgramPath(kStockFolder), ProgramPath(kUserFolder)}) {
        for (const QString& name : ListFiles(folder, kFilePattern))
            AddFormulasOf(folder + name, ReadFile(folder + name).ValueOr({}));
    }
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
    const Status saved = SaveFile(path, ToGbk(FormatFormulaText(formula).replace('\n', "\r\n")));
    if (saved)
        GetHostTables().AddFormula(formula);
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

} // namespace kav
