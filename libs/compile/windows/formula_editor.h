#pragma once

#include "libs/compile/export.h"

#include "formula/language/expression.h"
#include "uikit/dialogs/base_dialog.h"

KAV_COMPILE_BEGIN_EXPORTS
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kav {

/// Edits a formula, or writes a new one if it has no name. It is stored only once it compiles.
class FormulaEditor : public CWekBaseDialog {
    Q_OBJECT

public:
    FormulaEditor(CExpression formula, QWidget* owner);

    /// As it was stored, once the dialog ends with OK.
    const CExpression& Formula() const { return m_formula; }

protected:
    void OnOK() override;

private:
    /// Takes the fields into the formula, and shows the first thing that is wrong with it.
    bool Check();
    bool Complain(const QString& text, QWidget* field);

    CExpression m_formula;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QLineEdit* m_parameters;
    QCheckBox* m_mainChart;
    QCheckBox* m_common;
    QPlainTextEdit* m_text;
    QPlainTextEdit* m_notes;
    QLabel* m_message;
};

/// Changes only the values of a formula's parameters.
class ParameterDialog : public CWekBaseDialog {
    Q_OBJECT

public:
    ParameterDialog(CExpression formula, QWidget* owner);

protected:
    void OnOK() override;

private:
    CExpression m_formula;
    std::vector<QDoubleSpinBox*> m_values;
};

/// Has the charts around the window calculate the formula anew.
void AnnounceFormulaChange(QWidget* window, const CExpression& formula);

} // namespace kav
KAV_COMPILE_END_EXPORTS
