/*
 * Lets the user move entries from a list of available fields to an ordered list of chosen ones,
 * and stores the result. One dialog serves four uses, told apart by m_use: named column sets,
 * ranking menu items, the fields of two star-field axes, and pages linked to an owner. The
 * constructors build the controls, OnInitDialog fills them, MoveListItem and its relatives edit
 * the lists, and OnOK stores according to the use. An entry carries its id in an item role and a
 * trailing '*' in the available list while it is chosen. That mark is worked out from the chosen
 * list, so the chosen list has to be filled first.
 */
#include "grid/dialogs/field_group_dialog.h"

#include "drawbase/settings/scheme_templates.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "grid/columns/column_registry.h"
#include "grid/dialogs/column_format_dialog.h"
#include "grid/dialogs/rank_items.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/drag_list_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <map>

namespace kav {
namespace {

// Selected first in the group combo, and also the group OrderForNewSet takes the code and name
// columns from.
constexpr char kQuoteGroup[] = "股票行情字段";
constexpr char kDetailGroup[] = "明细表";
constexpr QChar kChosenMark = '*';
constexpr char kRankSection[] = "排名菜单项目";
constexpr std::array kAxisSections{"星空图X", "星空图Y"};
// The key of a slot is the first key of its axis plus the slot number: slot 2 of the X axis is key
// 29192, slot 2 of the Y axis is 29213.
constexpr std::array kAxisFirstKeys{29190, 29211};
/// The groups whose fields a star-field axis can show.
const std::array<QString, 4> kAxisGroups{"股票行情字段", "股票扩展行情", "股本数据", "财务数据"};
/// Quote fields that no star-field axis can show.
constexpr std::array kNoAxisColumns{10047, 10058, 10068, 10073, 10074, 10075, 10125};

ColumnId IdOf(const QListWidgetItem* item)
{
    return CFieldGroupDlg::ColumnIdOf(item);
}

// The item is created without a list, so it can go in at a given row; a negative row appends it.
// The list owns it from then on.
QListWidgetItem* AddEntry(QListWidget* list, const QString& text, ColumnId id, int row = -1)
{
    auto* item = new QListWidgetItem(text);
    // The drag lists leave a row without a record empty, and 0 is a column of its own: the id has a role of its own.
    item->setData(Qt::UserRole, 1);
    item->setData(CFieldGroupDlg::kColumnIdRole, int(id));
    list->insertItem(row < 0 ? list->count() : row, item);
    return item;
}

// The mark is put only at the end of a text, so cutting one character removes it. This holds as
// long as a title has no '*' of its own.
QString PlainText(QString text)
{
    if (text.contains(kChosenMark))
        text.chop(1);
    return text;
}

/// The entry of a column: fields are told apart by their ids, never by a title that begins another.
int FindColumn(const QListWidget* list, ColumnId id)
{
    for (int row = 0; row < list->count(); ++row) {
        if (IdOf(list->item(row)) == id)
            return row;
    }
    return -1;
}

/// Selects the entry whose text is `select`, the first one when it is empty, none when no entry has it.
int SelectEntry(QListWidget* list, const QString& select)
{
    int row = select.isEmpty() ? 0 : -1;
    if (!select.isEmpty()) {
        if (const QList<QListWidgetItem*> found = list->findItems(select, Qt::MatchExactly); !found.isEmpty())
            row = list->row(found.front());
    }
    // Row 0 of an empty list fails the test and becomes -1, so nothing is selected there.
    list->setCurrentRow(row < list->count() ? row : -1);
    return list->count();
}

// A function-local static, so one prompt is shared by all these dialogs and exists from its first
// use on. A cancelled input box gives an empty string, which SaveAs treats like an empty name.
CFieldGroupDlg::TextPrompt& Prompt()
{
    static CFieldGroupDlg::TextPrompt prompt = [](QWidget* parent, const QString& caption, const QString& text) {
        return QInputDialog::getText(parent, caption, text, QLineEdit::Normal, {}, nullptr);
    };
    return prompt;
}

} // namespace

// Returns the prompt that was in place, so that a caller can put it back later. With an empty
// function set, SaveAs asks nothing and gets an empty name.
CFieldGroupDlg::TextPrompt CFieldGroupDlg::SetTextPrompt(TextPrompt prompt)
{
    return std::exchange(Prompt(), std::move(prompt));
}

// Offers the column groups that are neither internal nor excluded, where exclusions ignore case;
// the star axes are further limited to kAxisGroups. Returns the number of entries. Filling changes
// the combo's index, so a caller that has connected that signal must block it if it wants no
// refill yet.
int FillGroupCombo(const QString& current, QComboBox* combo, const QStringList& exclusions, FieldGroupUse use)
{
    combo->clear();
    for (const GridColumnGroup& group : GetColumnGroups()) {
        if (group.kind == ColumnGroupKind::Internal || exclusions.contains(group.name, Qt::CaseInsensitive))
            continue;
        if (use == FieldGroupUse::StarAxes && std::ranges::count(kAxisGroups, group.name) == 0)
            continue;
        combo->addItem(group.name);
    }
    // Sorting moves the entries, so the current one is looked up afterwards. A name that is not
    // offered gives -1, which leaves the combo without a selection.
    combo->model()->sort(0);
    combo->setCurrentIndex(combo->findText(current));
    return combo->count();
}

// The item must not be null. An item without the role reads as id 0, which is also a column's id.
ColumnId CFieldGroupDlg::ColumnIdOf(const QListWidgetItem* item)
{
    return ColumnId(item->data(kColumnIdRole).toInt());
}

// Empties the list, fills it from the source the mode names, selects an entry and returns the
// count. In Template and RankItems modes, ids without a column definition are left out.
int CFieldGroupDlg::FillFieldList(FieldListMode mode, QListWidget* list, const QString& source,
                                  const QListWidget* chosen, const QString& select, FieldGroupUse use)
{
    list->clear();
    switch (mode) {
    case FieldListMode::Template:
        for (int id : source.isEmpty() ? std::vector<int>() : LoadColumnGroup(source)) {
            if (const GridColumnDef* def = GetColumnDef(ColumnId(id)))
                AddEntry(list, def->title, ColumnId(id));
        }
        break;
    case FieldListMode::Group: {
        // An unknown group leaves the list empty and returns before any selection is made.
        const GridColumnGroup* group = FindColumnGroup(source);
        if (!group)
            return 0;
        for (const auto& [id, def] : group->columns) {
            if (use == FieldGroupUse::StarAxes && std::ranges::count(kNoAxisColumns, int(id)) > 0)
                continue;
            // Marks by id rather than by title, so a chosen column is recognised under whichever
            // group lists it.
            const bool marked = chosen && chosen->count() > 0 && FindColumn(chosen, id) >= 0;
            AddEntry(list, marked ? def.title + kChosenMark : def.title, id);
        }
        break;
    }
    case FieldListMode::RankItems: {
        const QString profile = GetAppProfilePath();
        std::map<int, RankItemRecord>& names = RankItemMap();
        for (const QString& key : ReadProfileSection(kRankSection, profile)) {
            // A key whose value cannot be read as a record of kSize bytes is passed over, and the
            // others are still listed.
            const std::optional<QByteArray> bytes =
                ReadEncodedIniString(kRankSection, key, RankItemRecord::kSize, profile);
            if (!bytes)
                continue;
            const RankItemRecord record = RankItemRecord::FromBytes(*bytes);
            const GridColumnDef* def = GetColumnDef(ColumnId(record.columnId));
            if (!def)
                continue;
            AddEntry(list, def->title, ColumnId(record.columnId));
            // try_emplace keeps a record that is already in the shared map, so names held there
            // win over the ones in the profile.
            names.try_emplace(record.columnId, record);
        }
        break;
    }
    // Adds nothing here: the columns of a grid come with their own titles through the overload
    // below.
    case FieldListMode::GridColumns: break;
    }
    return SelectEntry(list, select);
}

int CFieldGroupDlg::FillFieldList(QListWidget* list, const std::vector<std::pair<QString, ColumnId>>& columns,
                                  const QString& select)
{
    list->clear();
    for (const auto& [title, id] : columns)
        AddEntry(list, title, id);
    return SelectEntry(list, select);
}

// These three sets cannot be deleted, nor saved while empty. The comparison is exact, including
// case.
bool CFieldGroupDlg::IsSystemSet(const QString& name)
{
    return name == "股票" || name == "期货" || name == "财务";
}

// Puts a new set in a fixed order: a row number or warning column, then code, then name, then the
// rest as they stood. {X, Name, RowNumber} becomes {RowNumber, Name, X}. An empty list comes back
// empty; nullopt means that neither code nor name was chosen and the quote group has neither to
// offer.
std::optional<std::vector<ColumnId>> CFieldGroupDlg::OrderForNewSet(std::vector<ColumnId> ids)
{
    if (ids.empty())
        return ids;
    std::vector<ColumnId> ordered;
    // Searches from the end, so when both columns are present the later one leads and the other
    // stays among the rest.
    const auto lead = std::find_if(ids.rbegin(), ids.rend(),
                                   [](ColumnId id) { return id == Column::RowNumber || id == Column::Warning; });
    if (lead != ids.rend()) {
        ordered.push_back(*lead);
        // For a reverse iterator, the base of its successor points at the same element, which
        // erase needs as a forward iterator. The id was copied out first, because erasing
        // invalidates lead.
        ids.erase(std::next(lead).base());
    }
    // One of the two is enough: a list that has only the name column does not get the code column
    // added.
    const bool named = std::ranges::count(ids, Column::Code) + std::ranges::count(ids, Column::Name) > 0;
    if (!named) {
        const GridColumnGroup* group = FindColumnGroup(kQuoteGroup);
        if (!group || (!group->columns.contains(Column::Code) && !group->columns.contains(Column::Name)))
            return std::nullopt;
        for (ColumnId id : {Column::Code, Column::Name}) {
            if (group->columns.contains(id))
                ordered.push_back(id);
        }
    }
    // Finds nothing when the two were just taken from the quote group, since ids then holds
    // neither of them, so they are not added twice.
    for (ColumnId id : {Column::Code, Column::Name}) {
        if (const auto found = std::ranges::find(ids, id); found != ids.end()) {
            ordered.push_back(id);
            ids.erase(found);
        }
    }
    ordered.insert(ordered.end(), ids.begin(), ids.end());
    return ordered;
}

// Builds the controls common to all uses; the lists stay empty until OnInitDialog. The other
// constructors delegate to this one and then adapt the finished layout.
CFieldGroupDlg::CFieldGroupDlg(const QString& columnSet, QWidget* parent)
    : CWekBaseDialog(kHelpId, parent), m_columnSet(columnSet)
{
    setWindowTitle("显示字段");
    auto* grid = new QGridLayout(this);
    m_groups = new QComboBox(this);
    m_available = new CDragListBoxEx(this);
    m_chosen = new CDragListBoxEx(this);
    m_sets = new QComboBox(this);

    // The keys of the labels go to the controls under them.
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    // Column 0 holds the available side, column 1 the buttons, column 2 the chosen side.
    // BuildUseControls fetches the captions by their cells (0,0), (2,0) and (2,2), so moving one
    // here means changing it there too.
    grid->addWidget(caption("可用字段选自(&T):", m_groups), 0, 0);
    grid->addWidget(m_groups, 1, 0);
    grid->addWidget(caption("可用字段(&V):", m_available), 2, 0);
    grid->addWidget(m_available, 3, 0);
    m_setsCaption = caption("字段分组列表(&C):", m_sets);
    grid->addWidget(m_setsCaption, 0, 2);
    grid->addWidget(m_sets, 1, 2);
    grid->addWidget(caption("按此顺序显示这些字段(&O):", m_chosen), 2, 2);
    grid->addWidget(m_chosen, 3, 2);

    const auto button = [this](const QString& text, auto action) {
        auto* pushed = new QPushButton(text, this);
        connect(pushed, &QPushButton::clicked, this, action);
        return pushed;
    };
    auto* moves = new QVBoxLayout;
    // BuildUseControls recognises some of these buttons by their exact text, mnemonic included, so
    // a changed text must be changed there as well.
    moves->addWidget(button("添加(&A) ->", [this] { MoveListItem(m_available); }));
    moves->addWidget(button("全部添加(&B)->", &CFieldGroupDlg::AddAll));
    moves->addWidget(button("<- 删除(&D)", [this] { MoveListItem(m_chosen); }));
    moves->addWidget(button("<- 全部删除(&R)", &CFieldGroupDlg::RemoveAll));
    moves->addSpacing(12);
    moves->addWidget(button("上移(&U)", [this] { MoveChosen(-1); }));
    moves->addWidget(button("下移(&D)", [this] { MoveChosen(1); }));
    moves->addStretch(1);
    moves->addWidget(button("字段属性(&P)", &CFieldGroupDlg::ShowColumnFormat));
    grid->addLayout(moves, 3, 1);

    auto* actions = new QHBoxLayout;
    m_save = button("保存(&V)", [this] { SaveShownSet(); });
    m_delete = button("删除(&E)", &CFieldGroupDlg::DeleteSet);
    actions->addWidget(m_save);
    m_saveAs = button("另存为(&S)...", &CFieldGroupDlg::SaveAs);
    actions->addWidget(m_saveAs);
    actions->addWidget(m_delete);
    actions->addStretch(1);
    auto* ok = button("确认", &CFieldGroupDlg::accept);
    ok->setDefault(true);
    actions->addWidget(ok);
    actions->addWidget(button("取消", &CFieldGroupDlg::reject));
    grid->addLayout(actions, 4, 0, 1, 3);

    // A move requested by a list itself takes the same path as the add and remove buttons, so
    // marks and limits apply equally.
    connect(m_available, &CDragListBoxEx::MoveRequested, this, [this] { MoveListItem(m_available); });
    connect(m_chosen, &CDragListBoxEx::MoveRequested, this, [this] { MoveListItem(m_chosen); });
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this] { FillAvailable(); });
    connect(m_sets, &QComboBox::currentIndexChanged, this, &CFieldGroupDlg::OnSetChosen);
}

// m_use is set only after the delegated constructor has run, which is why the layout is changed
// afterwards rather than built for the use from the start.
CFieldGroupDlg::CFieldGroupDlg(FieldGroupUse use, QWidget* parent) : CFieldGroupDlg(QString(), parent)
{
    m_use = use;
    if (use != FieldGroupUse::ColumnSets)
        BuildUseControls();
}

// Without an owner the pages and links passed in are dropped: both lists stay empty and OnOK does
// nothing.
CFieldGroupDlg::CFieldGroupDlg(const std::optional<QString>& owner, std::vector<LinkablePage> pages,
                               std::vector<int> linked, QWidget* parent)
    : CFieldGroupDlg(QString(), parent)
{
    m_use = FieldGroupUse::LinkedPages;
    m_hasOwner = owner.has_value();
    if (m_hasOwner) {
        m_pages = std::move(pages);
        m_linked = std::move(linked);
    }
    setWindowTitle(m_hasOwner ? QString("请给\"%1\"设定关联页面").arg(*owner) : QString("请给\"%s\"设定关联页面"));
    BuildUseControls();
}

// Adapts the finished layout to a use other than column sets. It needs the layout and the buttons
// of the main constructor, and has to run once, after m_use is set.
void CFieldGroupDlg::BuildUseControls()
{
    // Only the column sets are named and saved.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_sets, m_setsCaption, m_save, m_delete, m_saveAs})
        widget->hide();
    auto* grid = static_cast<QGridLayout*>(layout());
    if (m_use == FieldGroupUse::LinkedPages) {
        // Pages have no groups, no order of their own and no column properties.
        m_groups->hide();
        grid->itemAtPosition(0, 0)->widget()->hide();
        qobject_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget())->setText("可用页面(&V):");
        qobject_cast<QLabel*>(grid->itemAtPosition(2, 2)->widget())->setText("已关联的页面(&O):");
        // With the move-down button hidden and save-as gone, the mnemonics shift: R goes to remove
        // and S to remove all. Each button is visited once, so the first one, renamed to R, is not
        // renamed again.
        const std::map<QString, QString> renamed{{"<- 删除(&D)", "<- 删除(&R)"},
                                                 {"<- 全部删除(&R)", "<- 全部删除(&S)"}};
        for (QPushButton* button : findChildren<QPushButton*>()) {
            const QString text = button->text();
            if (text == "上移(&U)" || text == "下移(&D)" || text == "字段属性(&P)")
                button->hide();
            else if (const auto found = renamed.find(text); found != renamed.end())
                button->setText(found->second);
        }
        return;
    }
    if (m_use == FieldGroupUse::StarAxes) {
        setWindowTitle("选项");
        m_xAxis = new QRadioButton("设置&X轴选项", this);
        m_yAxis = new QRadioButton("设置&Y轴选项", this);
        auto* axes = new QHBoxLayout;
        axes->addWidget(m_xAxis);
        axes->addWidget(m_yAxis);
        axes->addStretch(1);
        grid->addLayout(axes, 0, 2, 2, 1);
        // clicked comes from the user and not from setChecked, so ShowAxis can check a button
        // without calling itself again.
        connect(m_xAxis, &QRadioButton::clicked, this, [this] { ShowAxis(false); });
        connect(m_yAxis, &QRadioButton::clicked, this, [this] { ShowAxis(false); });
        return;
    }
    // What remains is the ranking use: the name fields take the cells of the hidden set combo.
    if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(2, 2)->widget()))
        label->setText("按此顺序显示这些排序字段(&O):");
    auto* names = new QGroupBox("显示的友好名称:", this);
    auto* rows = new QGridLayout(names);
    m_descending = new QLineEdit(names);
    m_ascending = new QLineEdit(names);
    rows->addWidget(new QLabel("降", names), 0, 0);
    rows->addWidget(m_descending, 0, 1);
    rows->addWidget(new QLabel("升", names), 1, 0);
    rows->addWidget(m_ascending, 1, 1);
    grid->addWidget(names, 0, 2, 2, 1);
    // Whenever the selection moves, the names typed for the old field are stored before those of
    // the new one appear.
    connect(m_chosen, &QListWidget::currentRowChanged, this, [this] { SyncRankNames(); });
}

void CFieldGroupDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // Filling the combos would otherwise run FillAvailable and OnSetChosen for passing states.
    // Both stay blocked until the end of this method, and the fills are called directly once the
    // combos are complete.
    const QSignalBlocker blockGroups(m_groups);
    const QSignalBlocker blockSets(m_sets);
    FillGroupCombo(kQuoteGroup, m_groups, {kDetailGroup}, m_use);
    if (m_use == FieldGroupUse::LinkedPages) {
        FillPages();
        return;
    }
    if (m_use != FieldGroupUse::ColumnSets) {
        FillAvailable();
        if (m_use == FieldGroupUse::RankItems)
            InitRankItems();
        else
            ShowAxis(false);
        return;
    }
    m_sets->addItems(GetTemplateNames(TemplateKind::ColumnGroups));
    m_sets->model()->sort(0);
    // MatchFixedString ignores case. A set that is not found gives -1, which OnSetChosen treats as
    // no set.
    m_sets->setCurrentIndex(m_columnSet.isEmpty() ? -1 : m_sets->findText(m_columnSet, Qt::MatchFixedString));
    OnSetChosen();
}

// Numbers run over all named pages, linked or not, so a page has the same number in both lists.
// With pages A, B and C and only B linked, the chosen list shows "2、B" while the available one
// shows 1 to 3.
void CFieldGroupDlg::FillPages()
{
    m_chosen->clear();
    int number = 0;
    for (const LinkablePage& page : m_pages) {
        if (page.name.isEmpty())
            continue;
        // The page id goes into the role otherwise used for column ids, so moving entries and
        // ChosenIds work on pages unchanged.
        if (std::ranges::count(m_linked, page.id) > 0)
            AddEntry(m_chosen, QString("%1、%2").arg(++number).arg(page.name), ColumnId(page.id));
        else
            ++number;
    }
    FillAvailable();
    m_chosen->setCurrentRow(0);
}

// Refills the available side. Marks are taken from m_chosen as it is now, so call this after the
// chosen list has changed.
void CFieldGroupDlg::FillAvailable(const QString& select)
{
    if (m_use != FieldGroupUse::LinkedPages) {
        FillFieldList(FieldListMode::Group, m_available, m_groups->currentText(), m_chosen, select, m_use);
        return;
    }
    m_available->clear();
    int number = 0;
    for (const LinkablePage& page : m_pages) {
        if (page.name.isEmpty())
            continue;
        // Pages are offered unmarked; only a move marks them.
        AddEntry(m_available, QString("%1、%2").arg(++number).arg(page.name), ColumnId(page.id));
    }
    SelectEntry(m_available, select);
}

void CFieldGroupDlg::FillChosen(const QString& set)
{
    FillFieldList(FieldListMode::Template, m_chosen, set);
}

// Loads the stored columns of the selected set, replacing what the chosen list showed. The chosen
// list comes first because FillAvailable marks by it.
void CFieldGroupDlg::OnSetChosen()
{
    const QString set = m_sets->currentIndex() >= 0 ? m_sets->currentText() : QString();
    FillChosen(set);
    FillAvailable();
    m_delete->setEnabled(!set.isEmpty() && !IsSystemSet(set));
    m_save->setEnabled(!set.isEmpty());
}

// Moves the current entry of either list to the other side. False means that nothing was moved,
// because no entry is current or the axis is full; AddAll stops on it.
bool CFieldGroupDlg::MoveListItem(QListWidget* from)
{
    QListWidgetItem* item = from->currentItem();
    if (!item)
        return false;
    const ColumnId id = IdOf(item);
    const QString text = PlainText(item->text());
    if (from == m_available) {
        if (m_use == FieldGroupUse::StarAxes && m_chosen->count() >= kMaxAxisColumns) {
            ShowMessageBox(this, "已超过可设置选项的最大数目，建议您删除一些不常用的选项", "提示",
                           {.icon = MessageIcon::Warning});
            return false;
        }
        // The text was stripped first, so adding a marked entry again leaves one '*' and not two.
        item->setText(text + kChosenMark);
        // Steps on to the next entry, so repeated adding walks down the list. On row 4 of 5 rows,
        // min(5, 4) keeps it at the last one.
        m_available->setCurrentRow(std::min(m_available->row(item) + 1, m_available->count() - 1));
        // An id already chosen is selected again instead of being listed twice.
        const int existing = m_chosen->count() > 0 ? FindColumn(m_chosen, id) : -1;
        m_chosen->setCurrentItem(existing >= 0 ? m_chosen->item(existing) : AddEntry(m_chosen, text, id));
        SyncRankNames();
        return true;
    }
    const int row = m_chosen->row(item);
    // takeItem hands the item to the caller, so it has to be deleted here. The id and text needed
    // below were copied before.
    delete m_chosen->takeItem(row);
    // One past the removed place in the shortened list, else the one before it.
    m_chosen->setCurrentRow(row + 1 < m_chosen->count() ? row + 1 : row - 1);
    // The field may belong to a group that is not shown now; then there is no entry to unmark and
    // the available selection stays.
    if (const int shown = m_available->count() > 0 ? FindColumn(m_available, id) : -1; shown >= 0) {
        m_available->item(shown)->setText(PlainText(m_available->item(shown)->text()));
        m_available->setCurrentRow(shown);
    }
    return true;
}

void CFieldGroupDlg::AddAll()
{
    const int selected = std::max(m_available->currentRow(), 0);
    for (int row = 0; row < m_available->count(); ++row) {
        // Set anew for each row, because MoveListItem moves the selection itself.
        m_available->setCurrentRow(row);
        if (!MoveListItem(m_available))
            break;
    }
    m_available->setCurrentRow(selected);
}

void CFieldGroupDlg::RemoveAll()
{
    if (m_chosen->count() == 0)
        return;
    m_chosen->clear();
    FillAvailable();
    SyncRankNames();
    // A user's set emptied here is gone from the file at once, whatever the dialog does next.
    const QString set = m_sets->currentIndex() >= 0 ? m_sets->currentText() : QString();
    if (m_use == FieldGroupUse::ColumnSets && !set.isEmpty() && !IsSystemSet(set))
        DeleteTemplate(set, TemplateKind::ColumnGroups);
}

void CFieldGroupDlg::MoveChosen(int step)
{
    const int row = m_chosen->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_chosen->count())
        return;
    // The item is taken out before it is inserted, so target counts in the shortened list. Moving
    // row 2 down inserts at 3, which is then just behind the former row 3.
    m_chosen->insertItem(target, m_chosen->takeItem(row));
    m_chosen->setCurrentRow(target);
    SyncRankNames();
}

std::vector<int> CFieldGroupDlg::ChosenIds() const
{
    std::vector<int> ids;
    for (int row = 0; row < m_chosen->count(); ++row)
        ids.push_back(IdOf(m_chosen->item(row)));
    return ids;
}

// Returns false without writing when no set is selected or a system set would become empty.
bool CFieldGroupDlg::SaveShownSet()
{
    const QString set = m_sets->currentIndex() >= 0 ? m_sets->currentText() : QString();
    if (set.isEmpty() || (IsSystemSet(set) && m_chosen->count() == 0))
        return false;
    return SaveColumnGroup(set, ChosenIds());
}

// Stores the chosen columns under a name the user gives, in the order of OrderForNewSet, and then
// selects that set. If no order can be made, it ends before anything changes.
void CFieldGroupDlg::SaveAs()
{
    std::vector<ColumnId> ids;
    for (int id : ChosenIds())
        ids.push_back(ColumnId(id));
    const std::optional<std::vector<ColumnId>> ordered = OrderForNewSet(ids);
    if (!ordered)
        return;
    m_chosen->clear();
    for (ColumnId id : *ordered)
        AddEntry(m_chosen, GetColumnName(id), id);
    const QString name = Prompt() ? Prompt()(this, "字段分组另存为...", "输入字段分组名称:").trimmed() : QString();
    if (name.isEmpty())
        return;
    int index = m_sets->findText(name, Qt::MatchFixedString);
    if (index < 0) {
        // Adding to an empty combo selects the new entry at once. Unblocked, that would run
        // OnSetChosen and load the set before it has been saved.
        const QSignalBlocker block(m_sets);
        m_sets->addItem(name);
        index = m_sets->findText(name, Qt::MatchFixedString);
    }
    const std::vector<int> chosen = ChosenIds();
    SaveColumnGroup(name, chosen);
    m_sets->setFocus();
    // setCurrentIndex sends no signal when the index stays the same, as when the shown set is
    // saved under its own name, so the reload is then called directly.
    if (m_sets->currentIndex() == index)
        OnSetChosen();
    else
        m_sets->setCurrentIndex(index);
}

void CFieldGroupDlg::DeleteSet()
{
    const int index = m_sets->currentIndex();
    if (index < 0)
        return;
    const QString set = m_sets->currentText();
    if (!AskYesNo(this, "您确定删除命名为:\"" + set + "\"的字段分组吗？"))
        return;
    DeleteTemplate(set, TemplateKind::ColumnGroups);
    const QSignalBlocker block(m_sets);
    m_sets->removeItem(index);
    // Selects the set before the removed one: after index 3 it is 2, after index 0 the new first.
    // If none is left the index is -1, and OnSetChosen empties the chosen list.
    m_sets->setCurrentIndex(std::max(index - 1, 0));
    OnSetChosen();
}

void CFieldGroupDlg::ShowColumnFormat()
{
    const QListWidgetItem* item = m_available->currentItem();
    if (!item)
        return;
    CColumnFormatDlg dialog(this);
    // The format dialog gets the bare title, without the mark of a chosen field.
    const QString text = PlainText(item->text());
    dialog.SetGroup(m_groups->currentText(), text);
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    FillAvailable(text);
    OnSetChosen();
}

// FillFieldList puts the stored records into the map; only then can the available list be marked
// and the name fields be filled.
void CFieldGroupDlg::InitRankItems()
{
    FillFieldList(FieldListMode::RankItems, m_chosen, {});
    FillAvailable();
    SyncRankNames();
}

// Carries the two name fields over to the shared map and back. m_namedField is the column whose
// names they show: with A shown and B newly selected, the typed texts go to A's record first and
// B's are then loaded. Removing a field does not erase its record, so adding it again before
// saving brings its names back. Outside the ranking use it does nothing.
void CFieldGroupDlg::SyncRankNames()
{
    if (m_use != FieldGroupUse::RankItems)
        return;
    std::map<int, RankItemRecord>& names = RankItemMap();
    if (m_namedField) {
        RankItemRecord& record = names.try_emplace(*m_namedField, RankItemRecord{*m_namedField}).first->second;
        record.descendingName = m_descending->text();
        record.ascendingName = m_ascending->text();
    }
    m_descending->clear();
    m_ascending->clear();
    const QListWidgetItem* item = m_chosen->currentItem();
    if (!item) {
        // With no column shown, the next call must not write the emptied fields into any record.
        m_namedField.reset();
        return;
    }
    const int id = IdOf(item);
    const RankItemRecord& record = names.try_emplace(id, RankItemRecord{id}).first->second;
    m_descending->setText(record.descendingName);
    m_ascending->setText(record.ascendingName);
    m_namedField = id;
}

void CFieldGroupDlg::SaveRankItems()
{
    const QString profile = GetAppProfilePath();
    // The section is written afresh, so the keys of removed items do not stay behind.
    DeleteIniSection(kRankSection, profile);
    // Text typed for the selected field is so far only in the edit fields and has to reach the map
    // before the records are made.
    SyncRankNames();
    // Runs from the end, so taking a row out does not shift the rows still to be checked.
    for (int row = m_chosen->count() - 1; row >= 0; --row) {
        if (IsUnrankableColumn(IdOf(m_chosen->item(row))))
            delete m_chosen->takeItem(row);
    }
    if (m_chosen->count() > kMaxRankItems)
        ShowMessageBox(this, QString("自定义排名项目超过最大数(%1项),超过的将自动删除").arg(kMaxRankItems));
    std::vector<RankChoice> chosen;
    for (const int id : ChosenIds()) {
        const GridColumnDef* def = GetColumnDef(ColumnId(id));
        chosen.push_back({id, def ? std::optional(def->title) : std::nullopt});
    }
    for (const RankItemRecord& record : NumberRankItems(chosen, RankItemMap()))
        WriteEncodedIniString(kRankSection, QString::number(record.columnId), record.ToBytes(), profile);
    // The map outlives the dialog. Once emptied, the next opening takes its names from the profile
    // again.
    RankItemMap().clear();
}

// Switches the chosen list between the axes. The first call loads both from the profile; later
// ones store the list under the axis shown until now, m_shownAxis, and then read the radio
// buttons. After a click on Y, the list goes to axis 0 and axis 1 is shown. With saving set it
// stops after storing.
void CFieldGroupDlg::ShowAxis(bool saving)
{
    const bool first = !m_shownAxis.has_value();
    if (first) {
        for (std::size_t axis = 0; axis < m_axisColumns.size(); ++axis) {
            m_axisColumns[axis].assign(kMaxAxisColumns, 0);
            for (int slot = 0; slot < kMaxAxisColumns; ++slot)
                m_axisColumns[axis][std::size_t(slot)] =
                    GetProfileInt(kAxisSections[axis], QString::number(kAxisFirstKeys[axis] + slot));
        }
    } else {
        std::vector<int> ids = ChosenIds();
        // Id 0 stands for an empty slot, so a shorter list is padded with zeros to the full number
        // of slots.
        ids.resize(kMaxAxisColumns, 0);
        m_axisColumns[std::size_t(*m_shownAxis)] = ids;
    }
    if (first || (!m_yAxis->isChecked() && !m_xAxis->isChecked()))
        m_xAxis->setChecked(true);
    m_shownAxis = m_yAxis->isChecked() ? 1 : 0;
    if (saving)
        return;
    m_chosen->clear();
    // Empty slots and unknown columns are left out, which closes gaps: slots {5, 0, 7} show two
    // entries and are later stored as {5, 7, 0, ...}.
    for (const int id : m_axisColumns[std::size_t(*m_shownAxis)]) {
        if (const GridColumnDef* def = id != 0 ? GetColumnDef(ColumnId(id)) : nullptr)
            AddEntry(m_chosen, def->title, ColumnId(id));
    }
    m_chosen->setCurrentRow(0);
    FillAvailable();
}

// Relies on OnInitDialog having called ShowAxis before, so that the call here stores the visible
// list instead of loading the profile.
void CFieldGroupDlg::SaveAxes()
{
    ShowAxis(true);
    for (std::size_t axis = 0; axis < m_axisColumns.size(); ++axis) {
        for (int slot = 0; slot < kMaxAxisColumns; ++slot) {
            const QString key = QString::number(kAxisFirstKeys[axis] + slot);
            if (const int id = m_axisColumns[axis][std::size_t(slot)]; id != 0)
                WriteProfileInt(kAxisSections[axis], key, id);
            else
                DeleteProfileKey(kAxisSections[axis], key);
        }
    }
}

void CFieldGroupDlg::OnOK()
{
    if (m_use == FieldGroupUse::LinkedPages) {
        if (!m_hasOwner)
            return;
        // Page links are not written anywhere here; they are just kept in m_linked.
        m_linked = ChosenIds();
        CWekBaseDialog::OnOK();
        return;
    }
    if (m_use == FieldGroupUse::RankItems) {
        SaveRankItems();
        CWekBaseDialog::OnOK();
        return;
    }
    if (m_use == FieldGroupUse::StarAxes) {
        SaveAxes();
        CWekBaseDialog::OnOK();
        return;
    }
    const QString set = m_sets->currentIndex() >= 0 ? m_sets->currentText() : QString();
    // The dialog stays open, so the user can add fields or choose another set.
    if (IsSystemSet(set) && m_chosen->count() == 0) {
        ShowMessageBox(this, "系统字段分组不允许为空！", "错误", {.icon = MessageIcon::Warning});
        return;
    }
    SaveShownSet();
    CWekBaseDialog::OnOK();
}

} // namespace kav
