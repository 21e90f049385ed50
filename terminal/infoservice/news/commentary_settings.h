#pragma once

#include "infoservice/export.h"

#include "uikit/dialogs/property_sheet.h"

KAV_INFOSERVICE_BEGIN_EXPORTS
class QCheckBox;

namespace kav {

class CWekListCtrlBase;

/// The name of the server that a source code of the commentary (the type word of a connection kind's
/// initialisation) comes from: that of the kind's connection, "未知" when there is none.
QString GetServerCodeName(int code);

/// The settings page "实时解盘设置": which categories of the real-time commentary show, or none at all.
class CDlgRealTimeInfoSetting : public CWekPropertyPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10161;

    explicit CDlgRealTimeInfoSetting(QWidget* parent = nullptr);

    /// Fills the list from the categories of every source server and the switch from the profile.
    void OnInitDialog();
    void OnOK() override;
    CWekListCtrlBase* List() const { return m_list; }
    QCheckBox* SwitchOff() const { return m_off; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CWekListCtrlBase* m_list;
    QCheckBox* m_off;
    bool m_sized = false;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
