#include "formula/library/compile_library.h"
#include "libs/compile/functions/functions.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/windows/formula_editor.h"
#include "libs/compile/windows/formula_manager.h"
#include "libs/compile/wizard/keyboard_wizard.h"
#include "platform/module.h"
#include "uikit/dialogs/message_box.h"

using namespace kav;

namespace {

QWidget* Show(CWekBaseDialog* dialog)
{
    dialog->setModal(true);
    dialog->ShowWindow();
    return dialog;
}

QWidget* OpenForFormula(ExpressKind kind, const ExpressRequest& request)
{
    const CExpression* formula = GetHostTables().FindFormula(request.formulaKind, request.name);
    if (!formula)
        return nullptr;
    if (kind == ExpressKind::EditFormula)
        return Show(new FormulaEditor(*formula, request.owner));
    if (kind == ExpressKind::AdjustParameters)
        return Show(new ParameterDialog(*formula, request.owner));
    ShowMessageBox(request.owner, (formula->description + "\n\n" + formula->notes).trimmed(), formula->name);
    return nullptr;
}

} // namespace

KAV_EXPORT QWidget* WekOpenExpress(ExpressKind kind, const ExpressRequest* request)
{
    switch (kind) {
    case ExpressKind::EditFormula:
    case ExpressKind::UsageNotes:
    case ExpressKind::AdjustParameters: return OpenForFormula(kind, *request);
    case ExpressKind::NewFormula: return Show(new FormulaEditor({.kind = request->formulaKind}, request->owner));
    case ExpressKind::FindFormula:
    case ExpressKind::ChooseFormula: return Show(new FormulaManager(request->formulaKind, request->owner));
    case ExpressKind::KeyboardWizard: return KeyboardWizard::Open(request->owner, request->text, request->area);
    case ExpressKind::WizardMarkets: GetWizardSearch().SetMarketOrder(request->markets); break;
    case ExpressKind::WizardPageKey: GetWizardSearch().SetPageKey(request->name, request->text); break;
    }
    return nullptr;
}

KAV_EXPORT bool WekOpenCompile(QWidget* owner, CompileMode mode)
{
    if (mode == CompileMode::FormulaManager)
        return Show(new FormulaManager(FormulaKind::Tech, owner));
    RegisterFunctions(GetHostTables());
    LoadFormulas();
    return true;
}

KAV_EXPORT void WekCloseCompile()
{
    GetWizardSearch() = {};
}
