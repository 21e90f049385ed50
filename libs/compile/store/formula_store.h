#pragma once

#include "libs/compile/export.h"

#include "formula/language/compiled_formula.h"
#include "formula/language/expression.h"
#include "platform/result.h"

#include <QObject>

// The stock formulas lie in "Formula/". Each formula that the user wrote or changed is a file of its own in
// "Formula/User/", and stands in for the stock formula of its name. What is stored here is also in the host tables.
KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

/// Tells the windows that list formulas, and stay open beside the formula manager, that a formula was stored,
/// deleted or read anew.
class FormulaTableNotifier : public QObject {
    Q_OBJECT

signals:
    void Changed();
};
FormulaTableNotifier& GetFormulaTableNotifier();

/// Replaces the formulas of the host tables. A file that cannot be read is logged and left alone.
void LoadFormulas();

/// Sorted by name.
std::vector<const CExpression*> ListFormulas(FormulaKind kind);

Status SaveUserFormula(const CExpression& formula);
bool IsUserFormula(const CExpression& formula);

/// A stock formula of the same name comes back.
bool DeleteUserFormula(const CExpression& formula);
/// Whether the program ships a formula of that kind and name, which the user's own may stand in for.
bool IsStockFormula(const CExpression& formula);

/// Stores each formula of the host tables whose common flag is not the one in its file.
Status SaveCommonFlags();

/// The compiler names a fault by its code and the text at fault; the user reads a sentence.
QString DescribeFormulaError(const FormulaError& error);

/// What the editor shows of a formula that does not compile: the sentence, and the characters of the text at fault
/// (from `start` to `end`), or none when no part of the text is.
struct FormulaFault {
    QString message;
    int start = -1;
    int end = -1;
};
FormulaFault DescribeFormulaFault(const CExpression& formula, const CompileResult& result);

/// Takes every formula of a formula file as one of the user's; their names, or why none was taken.
Result<QStringList> InstallFormulaFile(const QString& path);

} // namespace kav
KAV_COMPILE_END_EXPORTS
