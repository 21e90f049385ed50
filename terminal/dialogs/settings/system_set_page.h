#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

struct SettingItem;

/// The general pages of the settings sheet: "基本参数设置" and "高级参数设置". Each control stands for the
/// value setting whose key is its number; the values live in the settings and are stored in the current
/// colour scheme on OK.
class CSystemSetPage : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int {
        Basic = 294,
        Advanced = 10102,
        /// Sent by the colour page's "恢复缺省(&R)" so that the controls show the defaults again.
        ReloadCommand = 1221,
    };

    explicit CSystemSetPage(int templateId = Basic, QWidget* parent = nullptr);

    /// Puts every setting of this page into its control.
    void LoadControls();
    /// Replaces what is out of range in the number edits by their defaults.
    void ValidateNumbers();

    void OnOK() override;
    void OnCancel() override;

private:
    void BuildBasic();
    void BuildAdvanced();
    QWidget* ControlOf(const SettingItem& setting) const;

    int m_focusKey = 0;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
