#pragma once

#include "dialogs/export.h"

#include "dialogs/settings/property_page.h"
#include "formula/records/channels.h"

#include <functional>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QListWidget;
class QPushButton;

namespace kav {

// The indicator combinations: named lists of indicators with their parameters, in the profile section "我的收藏夹".

/// The names in file order; none without the profile.
QStringList ReadTechUnionNames();
/// Puts the names in file order into the combo in place of what it held; with no names it is left as it is.
void FillTechUnionCombo(QComboBox& combo);
/// A null value deletes the combination.
bool WriteTechUnion(const QString& name, const std::optional<QString>& value);
/// Each entry "name,parameter,..." of the combination; none for an unknown name.
std::vector<TechUnionItem> ParseTechUnion(const QString& name);
/// False for an empty name. Items without a name are left out.
bool SaveTechUnion(const QString& name, const std::vector<TechUnionItem>& items);

/// "指标组合设置": creates, edits, renames and deletes the combinations. "缺省" cannot be changed outside the
/// server-manager mode.
class CTechUnionDlg : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int { TemplateId = 10091 };
    /// Asks the user for an indicator; the formula library's picker by default. Null when none is chosen.
    using IndicatorPicker = std::function<std::optional<TechUnionItem>(QWidget* owner, const QString& caption)>;
    static IndicatorPicker SetIndicatorPicker(IndicatorPicker picker);
    /// The window of that id among the folders of the information-tree bar (4: the tree), null without the bar. A
    /// saved combination is listed in the tree under "我的收藏夹".
    using InfoTreeFolderSource = std::function<QWidget*(int id)>;
    static InfoTreeFolderSource SetInfoTreeFolderSource(InfoTreeFolderSource source);

    explicit CTechUnionDlg(QWidget* parent = nullptr);

    QComboBox& Names() { return *m_names; }
    QListWidget& List() { return *m_list; }
    QPushButton& SaveButton() { return *m_save; }
    QPushButton& DeleteButton() { return *m_delete; }
    QPushButton& AddButton() { return *m_add; }
    QPushButton& RemoveButton() { return *m_remove; }
    QPushButton& UpButton() { return *m_up; }
    QPushButton& DownButton() { return *m_down; }

    bool IsLocked() const;
    void LoadCombination();
    /// Save, delete and add are off while the lock is on; up, down and remove wait for a line to be selected.
    void LockDefaultButtons(bool locked);
    void SaveCombination();
    void DeleteCombination();
    void SaveCombinationAs();
    void AddIndicator();
    void RemoveIndicator();
    void RemoveAllIndicators();
    void MoveIndicator(bool up);
    void UpdateListButtons();

    void OnOK() override;

private:
    void AppendLine(const TechUnionItem& item);
    QStringList ComboNames() const;

    QComboBox* m_names;
    QListWidget* m_list;
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_saveAs;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_removeAll;
    QPushButton* m_up;
    QPushButton* m_down;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
