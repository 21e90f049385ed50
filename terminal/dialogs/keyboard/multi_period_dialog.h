#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QCheckBox;
class QLabel;
class QLineEdit;

namespace kav {

/// "请输入分析周期": the days, or with "多分钟线" the minutes, of one bar of the multi-period chart. OK stores them in
/// the profile.
class CInputMultiPeriod : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CInputMultiPeriod(QWidget* parent = nullptr);

    QLineEdit& Number() { return *m_number; }
    QCheckBox& Minutes() { return *m_minutes; }
    QString GetUnit() const;

protected:
    /// Shows the stored kind and its number.
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowKind();

    QLineEdit* m_number;
    QCheckBox* m_minutes;
    QLabel* m_unit;
};

/// The prompt of the multi-period page: true after OK.
bool AskMultiPeriod(QWidget* owner);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
