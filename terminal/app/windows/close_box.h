#pragma once

#include "uikit/dialogs/base_dialog.h"

class QCheckBox;
class QRadioButton;

namespace kav {

/// Asks whether closing the main window ends the program or puts it into the tray. OK leaves the answer in the settings
/// CloseToTray and PromptCloseMode.
class CDlgCloseMsgBox : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgCloseMsgBox(QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    QRadioButton* m_toTray;
    QCheckBox* m_neverAgain;
};

} // namespace kav
