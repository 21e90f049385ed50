#include "drawbase/channels/calc_channel.h"
#include "foundation/commands/command_id.h"
#include "foundation/system/run_log.h"
#include "libs/compile/functions/functions.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/windows/formula_editor.h"
#include "libs/compile/windows/formula_manager.h"
#include "libs/compile/windows/stock_picking.h"
#include "libs/compile/wizard/keyboard_wizard.h"
#include "platform/module.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

using namespace kav;

namespace {

/// Nobody keeps these windows, so each deletes itself when it is closed; else every opening would leave a hidden
/// window behind, with its native surface.
QWidget* Show(CWekBaseDialog* dialog)
{
    DialogSlot<CWekBaseDialog>().Reset(dialog);
    dialog->setModal(true);
    dialog->ShowWindow();
    return dialog;
}

/// The picking windows stay open beside the program, whose calculation dialog must be reachable during a run.
QWidget* ShowModeless(CWekBaseDialog* dialog)
{
    DialogSlot<CWekBaseDialog>().Reset(dialog);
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

QWidget* Choose(FormulaKind kind, const ExpressRequest& request)
{
    return Show(new FormulaManager(kind, request.owner, request.text));
}

/// Modal, since the caller reads the choice when the call returns.
QWidget* PickIndicator(const ExpressRequest& request)
{
    CExpression* answer = request.chosen;
    FormulaManager picker(FormulaKind::Tech, request.owner, request.text, [answer](const CExpression& formula) {
        if (answer)
            *answer = formula;
    });
    picker.DoModal();
    return nullptr;
}

/// The indicator of the ranking report: chosen, it runs the report; closed without a choice, the report's window
/// comes to the front again.
QWidget* ChooseRankingIndicator(int command, const ExpressRequest& request)
{
    auto chosen = std::make_shared<bool>(false);
    auto* manager = new FormulaManager(
        FormulaKind::Tech, request.owner, request.text, [command, chosen](const CExpression& formula) {
            *chosen = true;
            if (CalcChannel* channel = GetCalcChannel())
                channel->RunReportAnalysis(
                    command, {.condition = CalcColumnItem{.name = formula.name, .type = qint32(formula.kind)}});
        });
    QObject::connect(manager, &QDialog::finished, manager, [chosen, owner = QPointer(request.owner)] {
        if (!*chosen && owner)
            owner->window()->activateWindow();
    });
    return Show(manager);
}

QWidget* Install(const ExpressRequest& request)
{
    const Result<QStringList> installed = InstallFormulaFile(request.text);
    if (!installed) {
        ShowMessageBox(request.owner, "公式文件无法安装: " + installed.Reason());
        return nullptr;
    }
    for (const QString& name : *installed) {
        if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name))
            AnnounceFormulaChange(request.owner, *formula);
    }
    ShowMessageBox(request.owner, "已安装公式: " + installed->join(", "));
    return nullptr;
}

void StoreCommonFlags()
{
    if (const Status saved = SaveCommonFlags(); !saved)
        LogError("公式库", saved.Reason());
}

/// A settings page clears every common flag and then sets those of the new choice, with a notice for each. Storing
/// after the burst keeps the formulas whose flag came back to what it was from becoming copies of the user's.
int StoreCommonFlagsSoon()
{
    static bool pending = false;
    if (!std::exchange(pending, true)) {
        QTimer::singleShot(0, qApp, [] {
            pending = false;
            StoreCommonFlags();
        });
    }
    return 1;
}

int TakeNewText(const FormulaMessage& message)
{
    const CExpression* current = GetHostTables().FindFormula(message.formulaKind, message.name);
    if (!current)
        return 0;
    CExpression formula = *current;
    formula.text = message.text;
    if (!formula.Compile().formula || !SaveUserFormula(formula))
        return 0;
    AnnounceFormulaChange(message.owner, formula);
    return 1;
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
    case ExpressKind::FormulaTree: return Show(new FormulaManager(request->formulaKind, request->owner));
    case ExpressKind::ChooseFormula:
    case ExpressKind::ChooseIndicator:
    case ExpressKind::ChooseFinanceIndicator: return Choose(FormulaKind::Tech, *request);
    case ExpressKind::ChooseTradingSystem:
    case ExpressKind::ChooseSystemIndication: return Choose(FormulaKind::System, *request);
    case ExpressKind::ChooseColourRule: return Choose(FormulaKind::KColor, *request);
    case ExpressKind::PickIndicator: return PickIndicator(*request);
    case ExpressKind::ChooseRankingIndicator: return ChooseRankingIndicator(Command::IndicatorSortReport, *request);
    case ExpressKind::AddRankingIndicator: return ChooseRankingIndicator(Command::AddIndicator, *request);
    case ExpressKind::ConditionPicking:
    case ExpressKind::CustomPicking:
    case ExpressKind::IndicatorPicking:
    case ExpressKind::IntelligentPicking: return ShowModeless(new StockPickingWindow(kind, request->owner));
    case ExpressKind::SystemTest: return ShowModeless(new SystemTestWindow(request->owner, request->text));
    case ExpressKind::InstallFile: return Install(*request);
    case ExpressKind::TakeCommonSet: StoreCommonFlags(); break;
    case ExpressKind::KeyboardWizard: return KeyboardWizard::Open(request->owner, request->text, request->area);
    case ExpressKind::WizardMarkets: GetWizardSearch().SetMarketOrder(request->markets); break;
    case ExpressKind::WizardPageKey: GetWizardSearch().SetPageKey(request->name, request->text); break;
    // No window of this library answers them.
    case ExpressKind::StockOperation:
    case ExpressKind::FrameOperation:
    case ExpressKind::AlarmConditions: break;
    }
    return nullptr;
}

KAV_EXPORT bool WekOpenCompile(QWidget* owner, CompileMode mode, QWidget** opened)
{
    if (mode == CompileMode::FormulaManager) {
        QWidget* manager = Show(new FormulaManager(FormulaKind::Tech, owner));
        if (opened)
            *opened = manager;
        return true;
    }
    RegisterFunctions(GetHostTables());
    LoadFormulas();
    return true;
}

KAV_EXPORT int WekOnMessage(const FormulaMessage* message)
{
    switch (message->kind) {
    case FormulaMessage::Kind::NewText: return TakeNewText(*message);
    case FormulaMessage::Kind::CommonFlag: return StoreCommonFlagsSoon();
    }
    return 0;
}

KAV_EXPORT void WekCloseCompile()
{
    GetWizardSearch() = {};
}
