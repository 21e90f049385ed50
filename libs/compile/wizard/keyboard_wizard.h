#pragma once

#include "libs/compile/export.h"

#include "libs/compile/wizard/wizard_search.h"

#include <QFrame>
#include <QPointer>

KAV_COMPILE_BEGIN_EXPORTS
class QLineEdit;
class QTreeWidget;

namespace kav {

/// The box in a window's corner in which the user types a code, initials or a name. It sends the choice to its owner,
/// and deletes itself on a choice, on Esc, when the text is emptied and when it loses the focus.
class KeyboardWizard : public QFrame {
    Q_OBJECT

public:
    /// Null for a character that has another meaning on a page.
    static KeyboardWizard* Open(QWidget* owner, const QString& typed, const QRect& screenArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardWizard(QWidget* owner);

    void ShowChoices();
    void Choose();
    void Dismiss();

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_previousFocus;
    QLineEdit* m_edit;
    QTreeWidget* m_list;
    std::vector<WizardChoice> m_choices;
};

} // namespace kav
KAV_COMPILE_END_EXPORTS
