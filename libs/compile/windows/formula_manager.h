#pragma once

#include "libs/compile/export.h"

#include "formula/language/expression.h"
#include "uikit/dialogs/base_dialog.h"

#include <functional>

KAV_COMPILE_BEGIN_EXPORTS
class QLineEdit;
class QTreeWidget;

namespace kav {

/// All formulas by kind: find, write, edit and delete them, or show one on the owner's chart.
class FormulaManager : public CWekBaseDialog {
    Q_OBJECT

public:
    /// Gets the formula that the user chose to show.
    using ChoiceHandler = std::function<void(const CExpression&)>;

    /// Opens on the formulas of that kind. Without a handler, the choice goes to the owner as "Compile Drag Data".
    /// With a caption or a handler it is a chooser: of that kind only, and without the buttons that change formulas.
    FormulaManager(FormulaKind kind, QWidget* owner, const QString& caption = {}, ChoiceHandler onChoice = {});

private:
    void FillTree();
    void FitNames();
    void UpdateButtons();
    FormulaKind CurrentKind() const;
    std::optional<CExpression> CurrentFormula() const;

    void Edit(const CExpression& formula);
    void DeleteCurrent();
    void ShowCurrent();

    QLineEdit* m_search;
    QTreeWidget* m_tree;
    QPushButton* m_show;
    QPushButton* m_edit;
    QPushButton* m_delete;
    ChoiceHandler m_onChoice;
};

} // namespace kav
KAV_COMPILE_END_EXPORTS
