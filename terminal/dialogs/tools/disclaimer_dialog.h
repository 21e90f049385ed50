#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QCheckBox;
class QTextBrowser;

namespace kav {

/// "免责条款": the disclaimer page of the settings folder, with the choice to show it at the start.
class CDlgLimit : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgLimit(QWidget* parent = nullptr);

    /// Whether the disclaimer is to be shown (profile "CDlgLimit" "StartUp" is 0).
    static bool ShownAtStart();

    QCheckBox& ShowAtStart() const { return *m_showAtStart; }
    QTextBrowser& Page() const { return *m_page; }

protected:
    void OnOK() override;

private:
    QCheckBox* m_showAtStart;
    QTextBrowser* m_page;
};

/// The first call of a run makes the disclaimer and shows it when its option is on; later calls do nothing.
void ShowDisclaimerOnce();

} // namespace kav
KAV_DIALOGS_END_EXPORTS
