#pragma once

#include "formula/language/expression.h"
#include "uikit/dialogs/base_dialog.h"

class QLineEdit;
class QTreeWidget;

namespace kav {

/// All formulas by kind: find, write, edit and delete them, or show one on the owner's chart.
class FormulaManager : public CWekBaseDialog {
    Q_OBJECT

public:
    /// Opens on the formulas of that kind.
    FormulaManager(FormulaKind kind, QWidget* owner);

private:
    void FillTree();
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
};

} // namespace kav
