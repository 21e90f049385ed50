/*
 * Edits named lists of indicators, each stored as one profile key whose value reads
 * "name,parameter,...;name,...". The free functions list, parse and write those keys, while the
 * page shows one combination at a time. Its list lines are the working copy: LoadCombination fills
 * them from the profile, and SaveCombination writes them back under the combo's current name.
 * Adding an indicator saves at once, but removing and moving wait for a later save or OK. Methods
 * that add or remove a name block the combo's signals, because an index change reloads the list
 * and would drop unsaved lines.
 */
#include "dialogs/indicators/tech_union_page.h"

#include "comm/dispatch/frame_services.h"
#include "dialogs/indicators/common_tech_page.h"
#include "dialogs/small/public_input.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/settings/app_profile.h"
#include "platform/ini.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "uikit/support/control_id.h"
#include "views/page/indicator_lists.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

// Serves both as the profile section and as the text of the information tree's top-level item, so
// changing it would part the page from combinations already stored.
constexpr char kSection[] = "我的收藏夹";
constexpr char kDefaultName[] = "缺省";
constexpr char kSaveAsCaption[] = "指标组合另存为...";
constexpr char kNamePrompt[] = "指标组合名称：";

enum : int {
    kNamesId = 10219,
    kSaveId = 10060,
    kDeleteId = 10057,
    kSaveAsId = 10213,
    kListId = 10211,
    kAddId = 10207,
    kRemoveId = 10212,
    kRemoveAllId = 10210,
    kUpId = 10208,
    kDownId = 10209,
    kListLabelId = 10181,
};

// The visible text of a line may hold a description besides the name, so it cannot be saved as it
// stands. The formula's name and its parameters sit in two roles of their own and travel with the
// line when it is moved.
constexpr int kNameRole = Qt::UserRole;
constexpr int kParametersRole = Qt::UserRole + 1;

/// What a line of the list stands for, kept in the line itself.
struct TechUnionEntry {
    QString formula{};
    QStringList parameters{};
};

void SetEntry(QListWidgetItem& line, const TechUnionEntry& entry)
{
    line.setData(kNameRole, entry.formula);
    line.setData(kParametersRole, entry.parameters);
}

TechUnionEntry EntryOf(const QListWidgetItem& line)
{
    return {line.data(kNameRole).toString(), line.data(kParametersRole).toStringList()};
}

bool IsDefaultName(const QString& name)
{
    return name.compare(kDefaultName, Qt::CaseInsensitive) == 0;
}

// An empty name after OpenExpress counts as nothing picked. A picked indicator comes without
// parameters, so MACD chosen here is stored as the bare "MACD", not as "MACD,12,26,9".
std::optional<TechUnionItem> PickFromLibrary(QWidget* owner, const QString& caption)
{
    CExpression chosen;
    GetCompileDll().OpenExpress(ExpressKind::PickIndicator,
                                {.owner = owner, .name = {}, .text = caption, .chosen = &chosen});
    if (chosen.name.isEmpty())
        return std::nullopt;
    return TechUnionItem{chosen.name, {}};
}

// One function shared by every page, built on first use with the library's picker as its start
// value. Returning a reference lets SetIndicatorPicker exchange it in place.
CTechUnionDlg::IndicatorPicker& Picker()
{
    static CTechUnionDlg::IndicatorPicker picker = PickFromLibrary;
    return picker;
}

// Stays empty until SetInfoTreeFolderSource is called; until then ListInInfoTree does nothing.
CTechUnionDlg::InfoTreeFolderSource& FolderSource()
{
    static CTechUnionDlg::InfoTreeFolderSource source;
    return source;
}

/// The information tree lists the combinations under its top-level item "我的收藏夹", added at the end when missing.
void ListInInfoTree(const QString& name)
{
    constexpr int kInfoTreeFolder = 4;
    // A source that is not set, a null window and a window that is no QTreeWidget all end up as
    // null here, so saving works without the tree.
    auto* tree = qobject_cast<QTreeWidget*>(FolderSource() ? FolderSource()(kInfoTreeFolder) : nullptr);
    if (!tree)
        return;
    QTreeWidgetItem* favourites = nullptr;
    for (int index = 0; index < tree->topLevelItemCount() && !favourites; ++index) {
        if (tree->topLevelItem(index)->text(0) == kSection)
            favourites = tree->topLevelItem(index);
    }
    if (!favourites)
        favourites = new QTreeWidgetItem(tree, {kSection});
    // Saving runs again and again for the same combination, so a name already listed is not added
    // twice.
    for (int index = 0; index < favourites->childCount(); ++index) {
        if (favourites->child(index)->text(0) == name)
            return;
    }
    new QTreeWidgetItem(favourites, {name});
}

} // namespace

QStringList ReadTechUnionNames()
{
    return IniFile(GetAppProfilePath()).Keys(kSection);
}

void FillTechUnionCombo(QComboBox& combo)
{
    const QStringList names = ReadTechUnionNames();
    if (names.isEmpty())
        return;
    // Clearing and refilling would each report an index change, and the page would load
    // combinations halfway through. Callers load for themselves afterwards.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(names);
}

// An absent value and an empty one differ: std::nullopt deletes the key, while an empty string is
// still written, which is what saving a list without lines leads to.
bool WriteTechUnion(const QString& name, const std::optional<QString>& value)
{
    if (name.isEmpty())
        return false;
    return value ? WriteProfileString(kSection, name, *value) : DeleteProfileKey(kSection, name);
}

std::vector<TechUnionItem> ParseTechUnion(const QString& name)
{
    return ReadIndicatorLayout(name);
}

bool SaveTechUnion(const QString& name, const std::vector<TechUnionItem>& items)
{
    if (name.isEmpty())
        return false;
    // Every written item but the array's last is followed by ";", so an unnamed last item leaves one at the end.
    QString value;
    for (size_t index = 0; index < items.size(); ++index) {
        const TechUnionItem& item = items[index];
        if (item.name.isEmpty())
            continue;
        // The name and its parameters are joined by commas and the items by semicolons: MACD with
        // 12, 26, 9 followed by VOL without parameters gives "MACD,12,26,9;VOL".
        value += (QStringList{item.name} + item.parameters).join(',');
        if (index + 1 < items.size())
            value += ';';
    }
    return WriteTechUnion(name, value);
}

// Hands back the previous picker, so that a caller can put it in place for a while and restore it.
// An empty function is allowed: AddIndicator then behaves as if nothing was chosen.
CTechUnionDlg::IndicatorPicker CTechUnionDlg::SetIndicatorPicker(IndicatorPicker picker)
{
    return std::exchange(Picker(), std::move(picker));
}

CTechUnionDlg::InfoTreeFolderSource CTechUnionDlg::SetInfoTreeFolderSource(InfoTreeFolderSource source)
{
    return std::exchange(FolderSource(), std::move(source));
}

// Builds the controls, connects them, and only then fills the combo and loads the first
// combination.
CTechUnionDlg::CTechUnionDlg(QWidget* parent)
    : CQXPropertyPageBase(TemplateId, "指标组合设置", parent), m_names(SetControlId(new QComboBox, kNamesId)),
      m_list(SetControlId(new QListWidget, kListId)), m_save(SetControlId(new QPushButton("保存(&S)"), kSaveId)),
      m_delete(SetControlId(new QPushButton("删除(&D)"), kDeleteId)),
      m_saveAs(SetControlId(new QPushButton("另存为(&V)..."), kSaveAsId)),
      m_add(SetControlId(new QPushButton("添加(&A)"), kAddId)),
      m_remove(SetControlId(new QPushButton("删除(&R)"), kRemoveId)),
      m_removeAll(SetControlId(new QPushButton("全部删除(&S)"), kRemoveAllId)),
      m_up(SetControlId(new QPushButton("上移(&U)"), kUpId)), m_down(SetControlId(new QPushButton("下移(&D)"), kDownId))
{
    m_removeAll->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(kNamePrompt));
    top->addWidget(m_names, 1);
    top->addWidget(m_save);
    top->addWidget(m_delete);
    top->addWidget(m_saveAs);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_remove, m_removeAll, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SetControlId(new QLabel("请添加显示指标："), kListLabelId));
    layout->addLayout(body, 1);

    connect(m_names, &QComboBox::currentIndexChanged, this, &CTechUnionDlg::LoadCombination);
    connect(m_save, &QPushButton::clicked, this, &CTechUnionDlg::SaveCombination);
    connect(m_delete, &QPushButton::clicked, this, &CTechUnionDlg::DeleteCombination);
    connect(m_saveAs, &QPushButton::clicked, this, &CTechUnionDlg::SaveCombinationAs);
    connect(m_add, &QPushButton::clicked, this, &CTechUnionDlg::AddIndicator);
    connect(m_remove, &QPushButton::clicked, this, &CTechUnionDlg::RemoveIndicator);
    connect(m_removeAll, &QPushButton::clicked, this, &CTechUnionDlg::RemoveAllIndicators);
    connect(m_up, &QPushButton::clicked, this, [this] {
        MoveIndicator(true);
        UpdateListButtons();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        MoveIndicator(false);
        UpdateListButtons();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &CTechUnionDlg::UpdateListButtons);

    UpdateListButtons();
    // The default combination is written before the combo is filled, so that it is among the names
    // read back. An existing one is left as the user has it.
    if (std::ranges::none_of(ReadTechUnionNames(), IsDefaultName))
        WriteTechUnion(kDefaultName, QString("VOL;MACD"));
    FillTechUnionCombo(*m_names);
    m_names->setCurrentIndex(0);
    // The first name is already current once the filled combo is set to index 0, so no index
    // change is reported and the list has to be loaded explicitly.
    LoadCombination();
}

// The lock depends on the name now shown, so it has to be asked again after each change of the
// combo; LoadCombination and UpdateListButtons do so.
bool CTechUnionDlg::IsLocked() const
{
    return !IsManagerMode() && IsDefaultName(m_names->currentText());
}

QStringList CTechUnionDlg::ComboNames() const
{
    QStringList names;
    for (int index = 0; index < m_names->count(); ++index)
        names += m_names->itemText(index);
    return names;
}

void CTechUnionDlg::AppendLine(const TechUnionItem& item)
{
    // A name that is no technical indicator of the formula table is left out, and the next save writes the list
    // without it. The parameters stay with the line, so that saving keeps those that the charts read.
    const CExpression* formula = CPublicData::FindFormulaByName(item.name, FormulaKind::Tech);
    if (!formula)
        return;
    // The line keeps the name as the formula table spells it, not as the item brought it, and that
    // spelling goes into the next save. The list takes ownership of the line.
    auto* line = new QListWidgetItem(IndicatorText(*formula));
    SetEntry(*line, {formula->name, item.parameters});
    m_list->addItem(line);
}

void CTechUnionDlg::LockDefaultButtons(bool locked)
{
    m_save->setEnabled(!locked);
    m_delete->setEnabled(!locked);
    m_add->setEnabled(!locked);
    // The selection of a line enables them again.
    m_up->setEnabled(false);
    m_down->setEnabled(false);
    m_remove->setEnabled(false);
}

// Replaces the lines with what the profile holds, so edits not yet saved are lost. The list is
// emptied first because AppendLine only adds at the end.
void CTechUnionDlg::LoadCombination()
{
    RemoveAllIndicators();
    LockDefaultButtons(IsLocked());
    // Each entry keeps its parameters: "MACD,12,26,9" is MACD with three of them.
    for (const TechUnionItem& item : ParseTechUnion(m_names->currentText()))
        AppendLine(item);
}

void CTechUnionDlg::SaveCombination()
{
    // A name is asked for only when the combo shows none; giving none leaves the profile as it
    // was.
    QString name = m_names->currentText();
    if (name.isEmpty()) {
        name = PromptForText(this, kSaveAsCaption, kNamePrompt, {}, ComboNames());
        if (name.isEmpty())
            return;
        // Without the blocker the new index would call LoadCombination, which empties the list
        // before its lines are gathered below.
        const QSignalBlocker quiet(m_names);
        m_names->addItem(name);
        m_names->setCurrentIndex(m_names->count() - 1);
    }
    std::vector<TechUnionItem> items;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* line = m_list->item(row);
        const TechUnionEntry entry = EntryOf(*line);
        items.push_back({entry.formula, entry.parameters});
    }
    SaveTechUnion(name, items);
    ListInInfoTree(name);
}

// Refuses the default name in every mode, manager mode included, and asks before deleting any
// other.
void CTechUnionDlg::DeleteCombination()
{
    const int index = m_names->currentIndex();
    const QString name = m_names->currentText();
    if (index < 0 || name.isEmpty())
        return;
    if (IsDefaultName(name)) {
        ShowMessageBox(this, "“缺省”组合图不能删除!", "提示", {.icon = MessageIcon::Information});
        return;
    }
    if (ShowMessageBox(this, QString("你确定要删除命名为：“%1”的指标组合图？").arg(name), "提示：",
                       {.buttons = MessageButtons::YesNo, .icon = MessageIcon::Question}) != DialogResult::Yes)
        return;
    WriteTechUnion(name, std::nullopt);
    {
        const QSignalBlocker quiet(m_names);
        m_names->removeItem(index);
        // The neighbour above becomes current: deleting index 3 selects 2, and deleting index 0
        // stays at 0. Signals are blocked so that the list loads once, after both steps.
        m_names->setCurrentIndex(std::max(index - 1, 0));
    }
    LoadCombination();
}

void CTechUnionDlg::SaveCombinationAs()
{
    QString name = PromptForText(this, kSaveAsCaption, kNamePrompt, {}, ComboNames());
    // The default name is refused for as long as the user agrees to try again. An empty answer is
    // not the default name, so it leaves the loop and is caught below.
    while (IsDefaultName(name)) {
        if (ShowMessageBox(this, "不能使用:" + name + " 作为指标组合名!\n要重新输入吗？", "提示",
                           {.buttons = MessageButtons::YesNo}) != DialogResult::Yes)
            return;
        name = PromptForText(this, kSaveAsCaption, kNamePrompt, {}, ComboNames());
    }
    if (name.isEmpty())
        return;
    {
        // The list still shows the lines of the combination being copied. Keeping the reload back
        // until SaveCombination has run is what puts them under the new name.
        const QSignalBlocker quiet(m_names);
        m_names->addItem(name);
        m_names->setCurrentIndex(m_names->count() - 1);
    }
    SaveCombination();
    // Reloading also renews the lock: a copy made from the locked default can be edited, so its
    // save, delete and add buttons come on.
    LoadCombination();
    UpdateListButtons();
}

// Makes sure there is a name to save under, lets the user pick an indicator and saves at once,
// along with removals and moves made before.
void CTechUnionDlg::AddIndicator()
{
    if (m_names->currentText().trimmed().isEmpty()) {
        const QString name = PromptForText(this, "请输入指标组名称...", kNamePrompt).trimmed();
        if (IsDefaultName(name)) {
            ShowMessageBox(this, "不能使用:" + name + " 作为指标组合名！", "提示", {.icon = MessageIcon::Question});
            return;
        }
        if (name.isEmpty())
            return;
        {
            const QSignalBlocker quiet(m_names);
            m_names->addItem(name);
            m_names->setCurrentIndex(m_names->findText(name));
        }
        SaveCombination();
    }
    const std::optional<TechUnionItem> chosen = Picker() ? Picker()(this, "请选择显示指标...") : std::nullopt;
    // AppendLine leaves out names it cannot find in the formula table, so the count, not the pick,
    // tells whether a line was added and should be selected.
    const int before = m_list->count();
    if (chosen)
        AppendLine(*chosen);
    SaveCombination();
    m_list->setFocus();
    if (m_list->count() > before)
        m_list->setCurrentRow(m_list->count() - 1);
    UpdateListButtons();
}

void CTechUnionDlg::RemoveIndicator()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem gives up ownership, so the line must be deleted here.
    delete m_list->takeItem(row);
    // The line above takes the selection: removing row 2 selects row 1, and removing row 0 selects
    // the new row 0, so repeated clicks work up the list.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::max(row - 1, 0));
    UpdateListButtons();
}

void CTechUnionDlg::RemoveAllIndicators()
{
    m_list->clear();
    UpdateListButtons();
}

void CTechUnionDlg::MoveIndicator(bool up)
{
    const int row = m_list->currentRow();
    const int other = up ? row - 1 : row + 1;
    // With no current line, with the first going up or with the last going down there is no place
    // to swap with, and the list stays as it is.
    if (row < 0 || other < 0 || other >= m_list->count())
        return;
    QListWidgetItem* line = m_list->takeItem(row);
    // The target row still holds after the line is taken out: in a list of three, row 1 moving
    // down is put back at row 2, the end of the two that remain.
    m_list->insertItem(other, line);
    m_list->setCurrentRow(other);
}

// Settles the buttons that depend on the current line. Of three lines, row 0 allows only down, row
// 2 only up and row 1 both; without a current line both are off. The lock turns them all off.
void CTechUnionDlg::UpdateListButtons()
{
    const int row = m_list->currentRow();
    const bool open = !IsLocked();
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1 && open);
    m_up->setEnabled(row > 0 && open);
    m_remove->setEnabled(row >= 0 && open);
    m_removeAll->setEnabled(m_list->count() > 0 && open);
}

// With no name shown nothing is saved, which also keeps SaveCombination from asking for a name
// while the page closes.
void CTechUnionDlg::OnOK()
{
    if (!m_names->currentText().isEmpty())
        SaveCombination();
    CQXPropertyPageBase::OnOK();
}

} // namespace kav
