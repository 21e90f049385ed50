#pragma once

#include "app/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_APP_BEGIN_EXPORTS
class QCheckBox;

namespace kav {

/// Asks before the hot key hides the program. "是" hides it; "不再提示" switches the question off in the current
/// colour scheme.
class CDlgHideMsgBox : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgHideMsgBox(QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    QCheckBox* m_neverAgain;
};

} // namespace kav
KAV_APP_END_EXPORTS
