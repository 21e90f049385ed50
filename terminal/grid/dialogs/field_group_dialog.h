#pragma once

#include "grid/export.h"

#include "grid/columns/column_id.h"
#include "uikit/dialogs/base_dialog.h"

#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

KAV_GRID_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace kav {

class CDragListBoxEx;

/// What the field lists of a CFieldGroupDlg put together.
enum class FieldGroupUse {
    ColumnSets,  ///< the named column sets of the reports
    RankItems,   ///< the user's ranking menu, "排名菜单项目"
    StarAxes,    ///< the columns offered for the star field's axes, "星空图X" and "星空图Y"
    LinkedPages, ///< the other pages of a page that follow its stock
};

/// Fills a combo with the names of the column groups, but none of kind 2 and none named (in any case) in
/// `exclusions`; for the star-field axes only the four groups that an axis can show. The entry named `current` is
/// selected, none when there is no such group. Gives the number of entries.
int FillGroupCombo(const QString& current, QComboBox* combo, const QStringList& exclusions = {},
                   FieldGroupUse use = FieldGroupUse::ColumnSets);

/// What `CFieldGroupDlg::FillFieldList` lists.
enum class FieldListMode {
    Template = 1,    ///< the column ids of a column set, in stored order
    Group = 2,       ///< the fields of a column group, marked when chosen
    GridColumns = 3, ///< the columns of one grid
    RankItems = 4,   ///< the ranking menu's items in the application profile
};

/// A page that the linked-pages lists offer: its number and its name.
struct LinkablePage {
    int id = 0;
    QString name;
};

/// "显示字段": the user puts together the named column sets of the reports ("TableColGroup.cfg"). Saving, deleting
/// and clearing a set write the file at once; OK saves the set shown. The same lists choose the ranking menu's
/// items with their friendly names, and the star field's axis options.
class CFieldGroupDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kHelpId = 10002;
    /// The most columns that one star-field axis offers.
    static constexpr int kMaxAxisColumns = 20;

    /// `columnSet` is the set that the opening report shows; it is selected first when it exists.
    explicit CFieldGroupDlg(const QString& columnSet = {}, QWidget* parent = nullptr);
    CFieldGroupDlg(FieldGroupUse use, QWidget* parent);
    /// "请给\"%s\"设定关联页面": which of `pages` follow the page named `owner`; those of `linked` are chosen at the
    /// start. A page without a name is not offered. Without an owner the lists stay empty and OK keeps the dialog.
    CFieldGroupDlg(const std::optional<QString>& owner, std::vector<LinkablePage> pages, std::vector<int> linked,
                   QWidget* parent);
    /// After OK: the pages chosen, in the order of the list.
    const std::vector<int>& GetLinkedPages() const { return m_linked; }

    /// Empties `list`, fills it and gives the number of entries. `source` is a set name (Template), a group name
    /// (Group) or nothing; a field of a group that `chosen` holds gets the "*" marker. `select` names the entry to
    /// select, the first one when empty.
    static int FillFieldList(FieldListMode mode, QListWidget* list, const QString& source,
                             const QListWidget* chosen = nullptr, const QString& select = {},
                             FieldGroupUse use = FieldGroupUse::ColumnSets);
    /// The role of an entry that holds its column id (or page id).
    static constexpr int kColumnIdRole = Qt::UserRole + 1;
    static ColumnId ColumnIdOf(const QListWidgetItem* item);
    /// GridColumns: the titles and ids of a grid's columns.
    static int FillFieldList(QListWidget* list, const std::vector<std::pair<QString, ColumnId>>& columns,
                             const QString& select = {});

    /// Asks the user for a text: the program's input box, set where the program joins its folders. Gives back the
    /// one before.
    using TextPrompt = std::function<QString(QWidget* parent, const QString& caption, const QString& prompt)>;
    static TextPrompt SetTextPrompt(TextPrompt prompt);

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
    void BuildUseControls();
    void InitRankItems();
    void SaveRankItems();
    /// Keeps the friendly names of the field they were shown for, and shows those of the selected one.
    void SyncRankNames();
    void ShowAxis(bool saving);
    void SaveAxes();
    void FillPages();

    FieldGroupUse m_use = FieldGroupUse::ColumnSets;
    QString m_columnSet;
    QComboBox* m_groups;
    CDragListBoxEx* m_available;
    CDragListBoxEx* m_chosen;
    QComboBox* m_sets;
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_saveAs;
    QWidget* m_setsCaption = nullptr;
    // The ranking items: the names of the field `m_namedField`.
    QLineEdit* m_descending = nullptr;
    QLineEdit* m_ascending = nullptr;
    std::optional<int> m_namedField;
    // The star-field axes: the columns of each, and the one shown (none before the first).
    QRadioButton* m_xAxis = nullptr;
    QRadioButton* m_yAxis = nullptr;
    std::array<std::vector<int>, 2> m_axisColumns;
    std::optional<int> m_shownAxis;
    // The linked pages: none offered without an owner.
    bool m_hasOwner = false;
    std::vector<LinkablePage> m_pages;
    std::vector<int> m_linked;
};

} // namespace kav
KAV_GRID_END_EXPORTS
