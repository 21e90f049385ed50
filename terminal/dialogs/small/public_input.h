#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QStringList>

KAV_DIALOGS_BEGIN_EXPORTS
class QLabel;
class QLineEdit;

namespace kav {

/// "输入": asks for one line of text, refusing an empty text and, when given, the names of a list.
class CDlgPublicInput : public CWekBaseDialog {
    Q_OBJECT

public:
    enum Kind : unsigned {
        Text = 0,
        Digits = 0x2000,
    };

    explicit CDlgPublicInput(QWidget* parent = nullptr);

    /// Runs the dialog; afterwards GetText is what the user entered.
    DialogResult DoModalInput(const QString& caption, const QString& prompt, const QString& text,
                              const QStringList& names = {}, unsigned kind = Text);
    QString GetText() const;
    QLineEdit& Edit() { return *m_edit; }

protected:
    void OnOK() override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QStringList m_names;
    unsigned m_kind = Text;
};

/// The text entered, or an empty one when the user cancelled.
QString PromptForText(QWidget* parent, const QString& caption, const QString& prompt, const QString& text = {},
                      const QStringList& names = {}, unsigned kind = CDlgPublicInput::Text);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
