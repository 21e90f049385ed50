#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QPushButton;

namespace kav {

class CSettingListBox;

/// The numbers of the settings pages, by which commands ask for them.
namespace SettingsPage {
enum : int {
    Colors = 130,  ///< 色彩设置
    Fonts = 30853, ///< 字体设置
};
} // namespace SettingsPage

/// The colour page ("色彩设置", colours and option switches) or the font page ("字体设置") of the settings
/// sheet: the live items of one scheme, with the schemes to switch between, save, copy and delete.
/// Edits act on the live settings at once, so that every window follows; OK stores them in the scheme
/// shown, Cancel takes the stored scheme back.
class CDlgColorSetting : public CQXPropertyPageBase {
    Q_OBJECT

public:
    /// `kinds` is a TemplateKind set: colours with options, or fonts.
    CDlgColorSetting(int templateId, unsigned kinds, QWidget* parent = nullptr);

    /// The scheme whose values the page shows.
    const QString& GetCurrentName() const { return m_currentName; }
    CSettingListBox& List() { return *m_list; }
    QComboBox& Schemes() { return *m_schemes; }

    /// Loads the scheme `name` first, unless it is empty, then lists the live items.
    void FillList(const QString& name, bool refresh = false);

    void OnSchemeChosen(int index);
    void OnSave();
    void OnSaveAs();
    void OnDelete();
    void OnRestoreDefaults();

    void OnOK() override;
    void OnCancel() override;

private:
    bool IsFontPage() const;
    void Init();
    void RecordCurrentName() const;
    /// Stores the live items of the list's rows under the name; a list without rows stores nothing.
    bool SaveScheme(const QString& name) const;

    unsigned m_kinds;
    QString m_currentName;
    QString m_shownName; ///< the scheme that the combo showed before a choice
    CSettingListBox* m_list;
    QComboBox* m_schemes;
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_restore;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
