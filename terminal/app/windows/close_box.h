#pragma once

#include "app/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_APP_BEGIN_EXPORTS
class QCheckBox;
class QRadioButton;

namespace kav {

/// Asks whether closing the main window ends the program or puts it into the tray. OK leaves the answer in the settings
/// CloseToTray and PromptCloseMode, and in the current colour scheme, so that it lasts across runs.
class CDlgCloseMsgBox : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgCloseMsgBox(QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    QRadioButton* m_exit;
    QRadioButton* m_toTray;
    QCheckBox* m_neverAgain;
};

/// What closing the main window does.
enum class CloseAction { Stay, HideToTray, Exit };

/// Decides what closing the main window does: asks with CDlgCloseMsgBox while PromptCloseMode is on (a cancelled
/// prompt keeps the window), then follows CloseToTray, which counts as on while it is missing. Without a tray nothing
/// is asked and the program ends, since a hidden window could not be brought back.
CloseAction ChooseCloseAction(QWidget* parent, bool hasTray);

} // namespace kav
KAV_APP_END_EXPORTS
