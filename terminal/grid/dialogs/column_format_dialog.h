#pragma once

#include "grid/export.h"

#include "grid/columns/column_registry.h"
#include "uikit/dialogs/base_dialog.h"

KAV_GRID_BEGIN_EXPORTS
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kav {

class CDragListBoxEx;

/// "设置列格式": how the columns of a group, or of one grid, are shown. Every column that the user leaves is written
/// to "ColProperty.cfg" at once, so Cancel keeps what was already applied.
class CColumnFormatDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kHelpId = 10003;

    struct GridColumn {
        QString title;
        ColumnId id;
    };

    explicit CColumnFormatDlg(QWidget* parent = nullptr);

    /// The group listed first and the entry selected first; an empty name selects the first entry.
    void SetGroup(const QString& group, const QString& columnName = {});
    /// Lists exactly the columns of a grid; the group can then not be chosen.
    void SetGridColumns(std::vector<GridColumn> columns);

    /// The controls show the column of an entry; -1 is the selected one.
    void LoadColumnItem(int index);
    /// The controls go into the column of an entry, which is then stored; -1 is the selected one, or every entry
    /// while all of them are edited together.
    void ApplyColumnItem(int index);

    /// The data types of the type list, in its order.
    static int TypeIndexOf(int flags);
    static int DecorationIndexOf(int flags);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    /// The columns of the grid or of the group chosen, with the entry named `select` (the first when empty) selected.
    void FillColumns(const QString& select = {});
    bool IsAllFields() const;
    void OnSelectionChanged();
    void OnGroupChanged();
    void OnAllFieldsToggled();
    void UpdateAbsoluteBox();
    GridColumnDef* DefOfItem(int index) const;
    void ApplyTo(int index);

    QString m_group;
    QString m_columnName;
    std::optional<std::vector<GridColumn>> m_gridColumns;
    int m_shownRow = -1;

    QComboBox* m_groups;
    CDragListBoxEx* m_columns;
    QCheckBox* m_allFields;
    QLineEdit* m_text;
    QComboBox* m_type;
    QLineEdit* m_width;
    QButtonGroup* m_columnAlign;
    QCheckBox* m_absolute;
    QButtonGroup* m_textAlign;
    QComboBox* m_color;
    QCheckBox* m_sameColor;
    QComboBox* m_decoration;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // Kept hidden: the fixed-column box and the best-width choice, which the user cannot reach.
    QCheckBox* m_fixed;
    QButtonGroup* m_bestWidth;
};

} // namespace kav
KAV_GRID_END_EXPORTS
