#pragma once

#include "grid/columns/column_id.h"
#include "uikit/dialogs/base_dialog.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace kav {

/// "显示字段": the user puts together the named column sets of the reports ("TableColGroup.cfg"). Saving, deleting
/// and clearing a set write the file at once; OK saves the set shown.
class CFieldGroupDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kHelpId = 10002;

    /// `columnSet` is the set that the opening report shows; it is selected first when it exists.
    explicit CFieldGroupDlg(const QString& columnSet = {}, QWidget* parent = nullptr);

    /// Moves the selected entry of one list to the other; false when nothing moved.
    bool MoveListItem(QListWidget* from);
    /// The chosen columns put in the order of a new set: row number or warning first, then code and name.
    static std::optional<std::vector<ColumnId>> OrderForNewSet(std::vector<ColumnId> ids);
    static bool IsSystemSet(const QString& name);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillAvailable(const QString& select = {});
    void FillChosen(const QString& set);
    void OnSetChosen();
    void AddAll();
    void RemoveAll();
    void MoveChosen(int step);
    bool SaveShownSet();
    void SaveAs();
    void DeleteSet();
    void ShowColumnFormat();
    std::vector<int> ChosenIds() const;

    QString m_columnSet;
    QComboBox* m_groups;
    QListWidget* m_available;
    QListWidget* m_chosen;
    QComboBox* m_sets;
    QPushButton* m_save;
    QPushButton* m_delete;
};

} // namespace kav
