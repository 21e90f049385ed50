/*
 * Runs the dialog in which blocks of stocks are browsed, chosen, created, renamed, filled, emptied
 * and deleted. Three lists hang on one another: a category fills the block list, and a block fills
 * the stock list, the title and the field group. The constructor builds and connects the controls,
 * then OnInitDialog gives them their contents. The category and block lists are filled with their
 * signals blocked, so the dependent lists are refreshed by direct calls and UpdateControls has to
 * follow. The self block's stocks go through the CustomStockSync object while there is one, those
 * of other blocks through their block files.
 */
#include "watch/blocks/block_manager_dlg.h"

#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/grid_ctrl.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"
#include "watch/blocks/block_name_dlg.h"
#include "watch/custom/custom_set.h"
#include "watch/custom/custom_stock_sync.h"
#include "watch/picker/stock_picker_dlg.h"
#include "watch/wizard/block_wizard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kav {
namespace {

// The profile section that remembers a field group for each block: the key is the block's name,
// the value the name of the group.
constexpr char kFieldGroupSection[] = "报表TAB对应的抬头";
constexpr char kDefaultFieldGroup[] = "缺省";
// The first mask decides whether the category list is filled at all, the second whether the self
// block heads the user's category. They differ in bit 0x04 alone.
constexpr int kAllBlockBits = 0x7F;
constexpr int kSelfBlockBits = 0x7B;
/// A block item keeps the name that its block has, so that an edit of its text can be told from a rename done.
constexpr int kBlockNameRole = Qt::UserRole + 1;

struct ModeCaption {
    int mode;
    const char* caption;
};
// A mode's presence here has two effects: CaptionOfMode takes the window title from it, and
// OnInitDialog hides the keyboard hint for a listed mode other than UserBlocks. Adding an entry
// therefore changes both.
constexpr ModeCaption kCaptions[] = {
    {CBlockManagerDlg::AddToBlock, "添加到板块..."}, {CBlockManagerDlg::ViewSystem, "查看系统板块"},
    {CBlockManagerDlg::UserBlocks, "自定义板块"},    {CBlockManagerDlg::SaveToBlock, "保存到板块..."},
    {CBlockManagerDlg::ChooseBlock, "选择板块..."},  {CBlockManagerDlg::PickForParent, "选股至板块"},
};

void Warn(QWidget* owner, const QString& text, const char* caption = "提示")
{
    ShowMessageBox(owner, text, caption, {.icon = MessageIcon::Warning});
}

// Drops names that are empty or blank but keeps the others untrimmed: " A " stays with its spaces,
// "  " goes.
QStringList NonEmpty(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names) {
        if (!name.trimmed().isEmpty())
            kept << name;
    }
    return kept;
}

// Codes that GetStockRecord does not find are left out, so the result can be shorter than the
// input and must not be matched to it by index.
std::vector<const StockRecord*> RecordsOf(const std::vector<StockCode>& codes)
{
    std::vector<const StockRecord*> records;
    for (const StockCode& code : codes) {
        if (const StockRecord* record = GetStockRecord(code))
            records.push_back(record);
    }
    return records;
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    return SetControlId(new QPushButton(text, parent), id);
}

/// The editor of a block's name opens only when the dialog lets the edit begin.
class BlockNameDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's Qt parent and so deletes it; the dialog is only referred to.
    BlockNameDelegate(CBlockManagerDlg* dialog, CWekListCtrlBase* blocks)
        : QStyledItemDelegate(blocks), m_dialog(dialog)
    {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // True from OnBeginLabelEdit means refusal. Without an editor widget the view does not
        // enter its editing state, so no rename can follow.
        if (m_dialog->OnBeginLabelEdit(index.row()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    CBlockManagerDlg* m_dialog;
};

} // namespace

// Nothing is read from the profile or the block files here; OnInitDialog does that. The parent is
// also kept as m_owner, because OnOK offers it the chosen block.
CBlockManagerDlg::CBlockManagerDlg(int mode, QWidget* parent)
    : CWekBaseDialog(kTemplateId, parent), m_mode(mode), m_owner(parent)
{
    setWindowTitle("加入到板块");
    m_categories = SetControlId(new CWekListCtrlBase(this), CategoryList);
    m_blocks = SetControlId(new CWekListCtrlBase(this), BlockList);
    m_stocks = SetControlId(new CWekListCtrlBase(this), StockList);
    for (CWekListCtrlBase* list : {m_categories, m_blocks, m_stocks}) {
        list->setHeaderHidden(true);
        // The filter sees a key before the focused list handles it, which is what lets the Delete
        // key and typed characters reach the dialog's commands.
        list->installEventFilter(this);
    }
    m_blocks->setItemDelegate(new BlockNameDelegate(this, m_blocks));
    m_categories->EnableDrag(false);
    m_stocks->EnableDrag(false);
    m_stocks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_title = SetControlId(new QLineEdit(this), Title);
    m_title->setReadOnly(true);
    m_fieldGroup = SetControlId(new QComboBox(this), FieldGroup);
    m_keyboardHint = SetControlId(new QLabel("可直接从键盘输入股票增加代码", this), KeyboardHint);
    m_keyboardHint->hide();

    auto* buttons = new QVBoxLayout;
    const auto add = [&](const QString& text, int id, void (CBlockManagerDlg::*handler)()) {
        QPushButton* button = Button(this, text, id);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    add("新建板块", NewBlock, &CBlockManagerDlg::OnNewBlock);
    add("板块改名", RenameBlock, &CBlockManagerDlg::OnRenameBlock);
    add("清空板块", ClearBlocks, &CBlockManagerDlg::OnClearBlock)->setEnabled(false);
    add("删除板块", DeleteBlocks, &CBlockManagerDlg::OnDeleteBlock)->setEnabled(false);
    add("增加代码", AddStocks, &CBlockManagerDlg::OnAddStocks);
    add("删除代码", RemoveStocks, &CBlockManagerDlg::OnRemoveStocks);
    add("板块向导", Wizard, &CBlockManagerDlg::OnBlockWizard);
    // These buttons stay hidden, yet UpdateControls looks up three of them by id and uses the
    // result without a test, so they have to be created.
    for (const auto& [text, id] :
         {std::pair{"新建分类", NewCategory}, std::pair{"删除分类", DeleteCategory}, std::pair{"移动到...", MoveTo},
          std::pair{"指定抬头->", SetHeading}, std::pair{"存为1.5格式", SaveOldFormat}}) {
        QPushButton* hidden = Button(this, text, id);
        hidden->hide();
        hidden->setEnabled(false);
        if (id == DeleteCategory)
            connect(hidden, &QPushButton::clicked, this, &CBlockManagerDlg::OnDeleteCategory);
    }
    buttons->addStretch();
    QPushButton* ok = CreateOkButton();
    // Stays off until the first UpdateControls, which switches it on once the lists are filled.
    ok->setEnabled(false);
    buttons->addWidget(ok);
    buttons->addWidget(CreateCancelButton("关闭"));

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_categories, 2);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_blocks, 3);
    middle->addWidget(m_stocks, 4);
    lists->addLayout(middle, 3);
    lists->addLayout(buttons);
    auto* group = new QHBoxLayout;
    group->addWidget(new QLabel("指定字段分组:", this));
    group->addWidget(m_fieldGroup, 1);
    group->addWidget(m_keyboardHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(lists, 1);
    layout->addLayout(group);
    resize(560, 460);

    connect(m_categories, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // m_category has to be set before the calls below: UpdateControls asks InUserCategory,
        // which reads it, and also needs the row counts that ShowCategoryBlocks leaves behind.
        m_category = item->text(0);
        ShowCategoryBlocks(m_category);
        UpdateControls();
    });
    connect(m_blocks, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // There is no item when the list loses its last row. While a name editor is open the shown
        // stocks are left as they are.
        if (!item || IsEditingBlock())
            return;
        ShowBlockStocks(item->text(0));
        // ShowBlockStocks has just written the usual title; in these modes it is replaced by
        // another wording. The count is padded to four places, so 12 appears as two spaces and
        // "12".
        if (HasBits(kPickOnly))
            m_title->setText(QString("%1 股票名称:%2").arg(item->text(0)).arg(m_stocks->GetItemCount(), 4));
        UpdateControls();
    });
    connect(m_blocks, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The value -1 has every bit set, so it is ruled out by comparison and not by a mask. The
        // other two are compared in the low 16 bits, whatever the high bits hold.
        const bool confirms =
            HasBits(kConfirmsOnDoubleClick) && m_mode != -1 && (m_mode & 0xFFFF) != 241 && (m_mode & 0xFFFF) != 242;
        if (confirms)
            OnOK();
    });
    // However the edit began (the button, a click on the selected block, F2), its end renames the block.
    connect(m_blocks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // The signal also comes for changes of the role data, and for items that have no stored
        // name yet. Only a text that differs from the stored name counts as a rename.
        const QVariant name = item->data(0, kBlockNameRole);
        if (name.isValid() && item->text(0) != name.toString())
            OnEndLabelEdit(m_blocks->indexOfTopLevelItem(item), item->text(0));
    });
    connect(m_stocks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // The record attached to the row, not the text, tells which stock it is, so an edited text
        // can be replaced by the true code. Blocking the signals keeps setText from calling this
        // handler again.
        const StockRecord* record = RecordOf(m_stocks->GetItemData(m_stocks->indexOfTopLevelItem(item)));
        if (record && item->text(0) != record->stockCode.GetTrimmedCode()) {
            const QSignalBlocker quiet(m_stocks);
            item->setText(0, record->stockCode.GetTrimmedCode());
        }
    });
    connect(m_stocks, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (const StockRecord* record = RecordOf(m_stocks->GetItemData(m_stocks->indexOfTopLevelItem(item))))
            OpenStockInFrame(record->stockCode);
    });
    // Both drag signals end in the same OnDragData, told apart by the code passed with the
    // position.
    connect(m_blocks, &CWekListCtrlBase::DraggedOut, this,
            [this](QPoint screenPos) { OnDragData(kDraggedOver, screenPos); });
    connect(m_blocks, &CWekListCtrlBase::DroppedOut, this,
            [this](QPoint screenPos) { OnDragData(kDropped, screenPos); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so showing a
    // block's stored group in SelectFieldGroup does not write it back to the profile.
    connect(m_fieldGroup, &QComboBox::activated, this, [this] {
        const QString block = SelectedBlock();
        if (!block.isEmpty() && !m_fieldGroup->currentText().isEmpty())
            WriteProfileString(kFieldGroupSection, block, m_fieldGroup->currentText());
    });
}

CBlockManagerDlg::~CBlockManagerDlg() = default;

QString CBlockManagerDlg::CaptionOfMode() const
{
    const auto* found = std::ranges::find(kCaptions, m_mode, &ModeCaption::mode);
    return found != std::end(kCaptions) ? found->caption : "板块设置";
}

void CBlockManagerDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // The default group has to be item 0: SelectFieldGroup, OnNewBlock and the setCurrentIndex
    // call below all reach it by that index.
    m_fieldGroup->addItem(kDefaultFieldGroup);
    m_fieldGroup->addItems(GetTemplateNames(unsigned(TemplateKind::ColumnGroups)));
    // The drop-down is as wide as its widest name, with the frame on both sides and room for the scroll bar.
    const QFontMetrics metrics(m_fieldGroup->view()->font());
    int widest = 0;
    for (int item = 0; item < m_fieldGroup->count(); ++item)
        widest = std::max(widest, metrics.horizontalAdvance(m_fieldGroup->itemText(item)));
    const int edge = m_fieldGroup->view()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scrollBar = m_fieldGroup->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a widest name of 120 pixels, a frame of 1 and a scroll bar of 16, the list is at least
    // 120 + 2 + 16 = 138 pixels wide.
    m_fieldGroup->view()->setMinimumWidth(widest + 2 * edge + scrollBar);
    m_fieldGroup->setCurrentIndex(0);
    m_stocks->SetListStyle(ListKind::DataOnDoubleClick);
    m_categories->SetListStyle(ListKind::Text);
    m_blocks->SetListStyle(ListKind::DragOut);
    m_blocks->setSortingEnabled(HasBits(kViewOnly));
    if (HasBits(kViewOnly))
        m_blocks->sortItems(0, Qt::AscendingOrder);
    // Has to be read before FillCategoryList, which builds its rows from this list. Renaming,
    // deleting a category and dropping blocks consult it later to recognise a system category.
    m_systemCategories = ReadProfileSectionNames(GetBlockDefinitionPath(true));
    setWindowTitle(CaptionOfMode());
    const bool known = std::ranges::any_of(kCaptions, [&](const ModeCaption& entry) { return entry.mode == m_mode; });
    m_keyboardHint->setVisible(m_mode == UserBlocks || !known);
    FillCategoryList();
    UpdateControls();
    // Creation is tried only if the file is missing, and the warning appears only if that fails
    // too; the dialog stays open either way.
    if (!BlockFileExists(kSelfBlockName) && !BlockFileOp(kSelfBlockName, BlockOp::Create))
        Warn(this, "无法建立自选板块的文件：" + GetBlockFilePath(kSelfBlockName));
}

// The current item counts only while it is also selected, since Qt keeps the two apart. An empty
// result means that no block is chosen, and the callers test for it before they touch a file.
QString CBlockManagerDlg::SelectedBlock() const
{
    const QTreeWidgetItem* item = m_blocks->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

// Returns the names in row order, from top to bottom. In modes other than 0 UpdateControls sets
// single selection, so the result then has one name at most.
QStringList CBlockManagerDlg::SelectedBlocks() const
{
    QStringList names;
    for (int row = 0; row < m_blocks->GetItemCount(); ++row) {
        if (m_blocks->topLevelItem(row)->isSelected())
            names << m_blocks->GetItemText(row);
    }
    return names;
}

bool CBlockManagerDlg::InUserCategory() const
{
    return m_category.compare(kUserBlockSection, Qt::CaseInsensitive) == 0;
}

QString CBlockManagerDlg::GetTitle() const
{
    return m_title->text();
}

void CBlockManagerDlg::SetTitle(const QString& block, int count)
{
    // The count is right-aligned in four places: 7 is shown after three spaces, 1234 without any.
    m_title->setText(QString("%1 股票数:%2只").arg(block).arg(count, 4));
}

// Rebuilds the category list and moves to its first row, whatever was selected before. With
// signals blocked the selection handler does not run, so m_category and the block list are set
// here; the caller adds UpdateControls.
void CBlockManagerDlg::FillCategoryList()
{
    const QSignalBlocker quiet(m_categories);
    m_categories->DeleteAllItems();
    if (HasBits(kAllBlockBits)) {
        m_categories->InsertItem(0, kUserBlockSection);
        for (const QString& category : m_systemCategories) {
            // The user's category already stands in row 0, so a system section of the same name
            // would list it twice.
            if (category != kUserBlockSection && !category.isEmpty())
                m_categories->InsertItem(m_categories->GetItemCount(), category);
        }
    }
    m_categories->SetSelectionMark(0);
    if (QTreeWidgetItem* first = m_categories->topLevelItem(0))
        first->setSelected(true);
    m_category = m_categories->GetItemText(0);
    ShowCategoryBlocks(m_category);
}

// An empty argument stands for the current category. The user's category is read from the user's
// definition file, any other from the system one, and the section name is compared without regard
// to case.
void CBlockManagerDlg::ShowCategoryBlocks(const QString& category)
{
    const QString shown = category.isEmpty() ? m_category : category;
    const QSignalBlocker quiet(m_blocks);
    m_blocks->DeleteAllItems();
    QStringList names;
    if (shown.compare(kUserBlockSection, Qt::CaseInsensitive) == 0) {
        if (HasBits(kSelfBlockBits))
            names << kSelfBlockName;
        for (const QString& name : NonEmpty(ReadProfileSection(kUserBlockSection, GetBlockDefinitionPath(false)))) {
            // A self block entry in the file is skipped: either it was put in front above, or the
            // mode does not list it at all.
            if (name != kSelfBlockName)
                names << name;
        }
    } else if (!shown.isEmpty()) {
        names = NonEmpty(ReadProfileSection(shown, GetBlockDefinitionPath(true)));
    }
    for (const QString& name : names)
        InsertBlockItem(name);
    // In these modes the sorted order replaces the order of insertion, so the self block need not
    // stay in front and row 0 below is the first name in sorted order.
    if (HasBits(kViewOnly))
        m_blocks->sortItems(0, Qt::AscendingOrder);
    m_blocks->SetSelectionMark(0);
    if (QTreeWidgetItem* first = m_blocks->topLevelItem(0))
        first->setSelected(true);
    // The blocked signals keep the selection handler from running, so the stocks of the first
    // block are fetched directly.
    ShowBlockStocks(m_blocks->GetItemText(0));
}

// Appends a block and returns its row. The stored name is set after the text and equal to it, so
// the itemChanged handler finds no rename even when signals are not blocked.
int CBlockManagerDlg::InsertBlockItem(const QString& name)
{
    const int row = m_blocks->InsertItem(m_blocks->GetItemCount(), name);
    QTreeWidgetItem* item = m_blocks->topLevelItem(row);
    item->setData(0, kBlockNameRole, name);
    // Whether an edit may begin is for `OnBeginLabelEdit` to say, when it begins.
    if (!HasBits(kViewOnly))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return row;
}

// The record goes into the row's data, and the handlers get it back with RecordOf, so that they
// need not read a stock out of the text. The editable flag is needed for the edit triggers that
// UpdateControls sets to have any effect.
int CBlockManagerDlg::InsertStockItem(const StockRecord& record)
{
    const int row =
        m_stocks->InsertItem(m_stocks->GetItemCount(), record.stockCode.GetTrimmedCode(), RecordData(&record));
    QTreeWidgetItem* item = m_stocks->topLevelItem(row);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return row;
}

// An item view puts its editors directly under the viewport, so a line edit found there is the
// name editor. A closed editor is hidden first and deleted later, hence the test for visibility.
bool CBlockManagerDlg::IsEditingBlock() const
{
    const QList<QLineEdit*> editors = m_blocks->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    return std::ranges::any_of(editors, [](const QLineEdit* editor) { return editor->isVisible(); });
}

// An empty name stands for the selected block. The title's count is that of the rows listed, so
// codes that RecordsOf leaves out are not counted.
void CBlockManagerDlg::ShowBlockStocks(const QString& block)
{
    const QString shown = block.isEmpty() ? SelectedBlock() : block;
    m_stocks->DeleteAllItems();
    std::vector<const StockRecord*> records;
    // For the self block the CustomStockSync object is asked first; its block file is read only
    // when there is no such object.
    if (IsSelfBlock(shown) && GetCustomStocks())
        records = RecordsOf(GetCustomStocks()->Stocks());
    else if (!shown.isEmpty())
        records = ReadBlockRecords(shown);
    for (const StockRecord* record : records)
        InsertStockItem(*record);
    SetTitle(shown, m_stocks->GetItemCount());
    m_stocks->SetSelectionMark(0);
    if (QTreeWidgetItem* first = m_stocks->topLevelItem(0))
        first->setSelected(true);
    SelectFieldGroup(GetProfileString(kFieldGroupSection, shown));
}

void CBlockManagerDlg::SelectFieldGroup(const QString& group)
{
    // By the start of the name, from the item after "缺省" on and round to it last; no match keeps the selection.
    // A block without a group of its own shows "缺省".
    if (group.isEmpty()) {
        m_fieldGroup->setCurrentIndex(0);
        return;
    }
    const int count = m_fieldGroup->count();
    for (int step = 1; step <= count; ++step) {
        // With four items the steps 1, 2, 3, 4 visit the items 1, 2, 3, 0, so the default group is
        // tried last. With no items the loop does not run and there is no division by zero.
        const int item = step % count;
        if (m_fieldGroup->itemText(item).startsWith(group, Qt::CaseInsensitive)) {
            m_fieldGroup->setCurrentIndex(item);
            return;
        }
    }
}

// Sets the state of the buttons from the mode, the category and the row counts. It has to run
// after each change to the lists, since it reads the counts and does not watch them.
void CBlockManagerDlg::UpdateControls()
{
    const auto button = [this](int id) { return FindControl<QPushButton>(this, id); };
    // The nine that the category decides on; three of them stay out of sight.
    constexpr int kNine[] = {NewCategory,  DeleteCategory, NewBlock,  RenameBlock, ClearBlocks,
                             DeleteBlocks, MoveTo,         AddStocks, RemoveStocks};
    button(NewCategory)->hide();
    button(DeleteCategory)->hide();
    // All start disabled, so that the code below only has to name what is allowed; in mode 0 they
    // stay that way.
    for (const int id : kNine)
        button(id)->setEnabled(false);
    if (m_mode != 0) {
        m_blocks->setSelectionMode(QAbstractItemView::SingleSelection);
        const bool user = InUserCategory();
        if (user) {
            for (const int id : kNine)
                button(id)->setEnabled(true);
        }
        const bool hasBlocks = m_blocks->GetItemCount() > 0;
        // A block with stocks can be emptied in every category; in the user's one only while it lists blocks.
        button(ClearBlocks)->setEnabled(m_stocks->GetItemCount() > 0 && (!user || hasBlocks));
        // Overrides the loop above for the user's category: with no block listed, "新建板块" stays
        // enabled while these three go off. In a system category they come on as soon as a block
        // is listed.
        button(RenameBlock)->setEnabled(hasBlocks);
        button(AddStocks)->setEnabled(hasBlocks);
        button(RemoveStocks)->setEnabled(hasBlocks);
    }
    const bool pickOnly = HasBits(kPickOnly);
    m_stocks->setVisible(!pickOnly);
    button(AddStocks)->setVisible(!pickOnly);
    button(RemoveStocks)->setVisible(!pickOnly);
    m_blocks->SetListStyle(pickOnly ? ListKind::Plain : ListKind::DragOut);
    // Triggers govern the edits that the user starts by click or key. An edit started by editItem
    // ignores them but still needs the editable flag, which InsertBlockItem withholds in view-only
    // modes.
    const auto triggers = HasBits(kViewOnly) ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed;
    m_blocks->setEditTriggers(triggers);
    // A category's name is never edited in place; a stock's edit is taken back when it ends.
    m_categories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stocks->setEditTriggers(triggers);
    FindControl<QPushButton>(this, int(DialogResult::Ok))->setEnabled(true);
}

void CBlockManagerDlg::OnNewBlock()
{
    // Tested before a name is asked for. The rows counted include the self block if it is listed,
    // so that block and 19 others are already the full 20.
    if (m_blocks->GetItemCount() >= kMaxUserBlocks) {
        // The message spells the number out, so a changed constant stops the build here until the
        // text is changed with it.
        static_assert(kMaxUserBlocks == 20);
        Warn(this, "对不起，自定义板块不能超过20个!");
        return;
    }
    CBlockNameDlg names(this);
    if (names.DoModal() != DialogResult::Ok)
        return;
    const QString name = names.GetName().trimmed();
    if (name.isEmpty())
        return;
    if (const QString why = CheckBlockName(name); !why.isEmpty()) {
        Warn(this, why);
        return;
    }
    bool listed = false;
    for (int row = 0; row < m_blocks->GetItemCount(); ++row)
        listed |= m_blocks->GetItemText(row) == name;
    // Both tests are needed: the list knows only the category shown, while the file test also
    // finds a block that is not listed here.
    if (listed || BlockFileExists(name)) {
        Warn(this, "板块名重复，加入不起效，输入将被自动取消!");
        return;
    }
    if (!BlockFileOp(name, BlockOp::Create, {.section = kUserBlockSection})) {
        Warn(this, QString("板块\"%1\"建立失败！").arg(name));
        return;
    }
    {
        // The selection changes several times below; with signals blocked the stocks are loaded
        // once, by the ShowBlockStocks call after this scope.
        const QSignalBlocker quiet(m_blocks);
        const int row = InsertBlockItem(name);
        m_blocks->clearSelection();
        m_blocks->SetSelectionMark(row);
        m_blocks->topLevelItem(row)->setSelected(true);
        m_blocks->scrollToItem(m_blocks->topLevelItem(row));
    }
    ShowBlockStocks(name);
    NotifyUserBlocksChanged();
    UpdateControls();
    m_fieldGroup->setCurrentIndex(0);
    // Also replaces an entry that an earlier block of the same name left in the profile, for
    // instance one that was later renamed.
    WriteProfileString(kFieldGroupSection, name, kDefaultFieldGroup);
}

void CBlockManagerDlg::OnRenameBlock()
{
    QTreeWidgetItem* item = m_blocks->currentItem();
    if (!item)
        return;
    // The delegate would refuse this edit without a word; the message is given here, before it is
    // asked.
    if (IsSelfBlock(item->text(0))) {
        Warn(this, "对不起,自选板块不能进行改名!");
        return;
    }
    m_blocks->editItem(item, 0);
}

// Returns true to refuse the edit, which is also the answer for a row that does not exist. The
// delegate calls it for the button, the click and the key alike.
bool CBlockManagerDlg::OnBeginLabelEdit(int row)
{
    const QTreeWidgetItem* item = m_blocks->topLevelItem(row);
    if (!item)
        return true;
    m_editedLabel = item->text(0);
    // The custom stocks' block keeps its name.
    return IsSelfBlock(m_editedLabel);
}

// Takes the edit back first, then checks the name, renames the file, and only then updates the
// list, the definitions and m_renamed. Every early return thus leaves the block under its old name
// everywhere.
void CBlockManagerDlg::OnEndLabelEdit(int row, const QString& text)
{
    QTreeWidgetItem* item = m_blocks->topLevelItem(row);
    if (!item)
        return;
    const QString old = item->data(0, kBlockNameRole).toString();
    m_editedLabel = old;
    const QString name = text.trimmed();
    {
        // The list shows the new name only once the block carries it.
        const QSignalBlocker quiet(m_blocks);
        item->setText(0, old);
    }
    // The comparison uses the trimmed text, so adding spaces around the old name is no rename and
    // passes without a message.
    if (name == old || name.isEmpty())
        return;
    // The limit is in GBK bytes, not characters: a Chinese character takes two and an ASCII letter
    // one, so "银行A" counts as 5.
    if (GbkLength(name) > kMaxBlockNameBytes) {
        Warn(this, QString(" 板块名称长度超过最大数: %1 个字符,输入将被自动取消! ").arg(kMaxBlockNameBytes));
        return;
    }
    if (const QString why = CheckBlockName(name); !why.isEmpty()) {
        Warn(this, why);
        return;
    }
    for (int other = 0; other < m_blocks->GetItemCount(); ++other) {
        if (other != row && m_blocks->GetItemText(other) == name) {
            Warn(this, "板块名重复，改名不起效，输入将被自动取消!");
            return;
        }
    }
    const QString from = GetBlockFilePath(old);
    const QString to = GetBlockFilePath(name);
    // The file rename fails onto another block's file, also one whose name differs only in case: it is never
    // overwritten. A failed rename keeps the block's old name in the list, so that no later command acts on a block
    // that does not exist.
    const bool sameFile = from.compare(to, Qt::CaseInsensitive) == 0;
    // An empty path is taken to mean that the name cannot serve as a file name. Each later step
    // runs only while no failure is recorded, so the first reason is the one reported.
    Status renamed = to.isEmpty() ? Status(Failure{"不能作为文件名"}) : Status{};
    if (renamed.Ok() && !sameFile && BlockFileExists(name))
        renamed = Failure{QString("文件\"%1\"已经存在").arg(QFileInfo(to).fileName())};
    // A block without a file is no failure: there is nothing to move, and the definitions are
    // still changed.
    if (renamed.Ok() && FileExists(from))
        renamed = ReplaceFile(from, to);
    if (!renamed.Ok()) {
        ShowMessageBox(this, "板块改名失败：" + renamed.Reason(), "提示", {.icon = MessageIcon::Error});
        return;
    }
    {
        // Between these two calls the text differs from the stored name, which the itemChanged
        // handler would take for another rename.
        const QSignalBlocker quiet(m_blocks);
        item->setText(0, name);
        item->setData(0, kBlockNameRole, name);
    }
    // The title row names the shown block by its new name.
    if (item == m_blocks->currentItem() && !HasBits(kPickOnly))
        SetTitle(name, m_stocks->GetItemCount());
    // The user's definitions hold the user's category and every one that "block.def" lacks.
    const bool system = !InUserCategory() && m_systemCategories.contains(m_category);
    CPublicData::ProfileKeyOp(old, {}, GetBlockDefinitionPath(system), int(KeyOp::Rename), name);
    // Appended in the order of the renames, which RenamedBlock relies on.
    m_renamed.emplace_back(old, name);
    // The field group stays under the old name.
    NotifyUserBlocksChanged();
}

// Follows a name through this dialog's renames in a single pass. After A to B and B to C, A gives
// C. After A to B and C to A, A gives B, because the later pair no longer matches. A name never
// changed comes back as it is.
QString CBlockManagerDlg::RenamedBlock(const QString& name) const
{
    QString now = name;
    for (const auto& [old, renamed] : m_renamed) {
        if (old == now)
            now = renamed;
    }
    return now;
}

// The self block is emptied through its CustomStockSync object, another block by creating it again
// under the same name. The list and title are then reset directly, without reading the blocks
// back.
void CBlockManagerDlg::OnClearBlock()
{
    const QStringList blocks = SelectedBlocks();
    if (blocks.isEmpty() || !AskYesNo(this, "请确认是否清空 ？", "提示："))
        return;
    for (const QString& block : blocks) {
        if (IsSelfBlock(block)) {
            if (GetCustomStocks())
                GetCustomStocks()->Clear();
        } else {
            BlockFileOp(block, BlockOp::Create);
        }
    }
    SetTitle(SelectedBlock(), 0);
    m_stocks->DeleteAllItems();
    UpdateControls();
}

void CBlockManagerDlg::OnDeleteBlock()
{
    const QStringList blocks = SelectedBlocks();
    if (blocks.isEmpty() || !AskYesNo(this, "请确认是否删除？", "提示："))
        return;
    QStringList deleted;
    for (const QString& block : blocks) {
        if (IsSelfBlock(block)) {
            ShowMessageBox(this, "对不起,自选板块不能删除!", "警告：",
                           {.buttons = MessageButtons::OkCancel, .icon = MessageIcon::Warning});
            return;
        }
        // Only a block whose deletion succeeded is noted, so one that could not be deleted keeps
        // its row.
        if (BlockFileOp(block, BlockOp::Delete))
            deleted << block;
    }
    {
        const QSignalBlocker quiet(m_blocks);
        // Goes from the bottom up, because taking a row out moves the rows below it. A taken item
        // no longer belongs to the list and has to be deleted here.
        for (int row = m_blocks->GetItemCount() - 1; row >= 0; --row) {
            if (deleted.contains(m_blocks->GetItemText(row)))
                delete m_blocks->takeTopLevelItem(row);
        }
    }
    // Cleared first for the case that no block is left; otherwise ShowBlockStocks below fills both
    // again for the first block.
    m_title->clear();
    m_stocks->DeleteAllItems();
    m_blocks->SetSelectionMark(0);
    if (QTreeWidgetItem* first = m_blocks->topLevelItem(0)) {
        // The block selected now shows its stocks, as any block does that becomes the selection.
        const QSignalBlocker quiet(m_blocks);
        m_blocks->setCurrentItem(first);
        first->setSelected(true);
        ShowBlockStocks(first->text(0));
    }
    UpdateControls();
    NotifyUserBlocksChanged();
}

// Selects the stock's row and appends one only if the stock is not listed yet. Each call clears
// the selection before, so after several calls the last stock is the one selected.
void CBlockManagerDlg::ShowStock(const StockRecord& record)
{
    // The item of the same stock: a code of Shanghai and one of Shenzhen may read alike (000001).
    int row = -1;
    for (int item = 0; item < m_stocks->GetItemCount() && row < 0; ++item) {
        const StockRecord* shown = RecordOf(m_stocks->GetItemData(item));
        if (shown && IsSameStockCode(shown->stockCode, record.stockCode))
            row = item;
    }
    if (row < 0)
        row = InsertStockItem(record);
    m_stocks->clearSelection();
    m_stocks->SetSelectionMark(row);
    m_stocks->topLevelItem(row)->setSelected(true);
    m_stocks->scrollToItem(m_stocks->topLevelItem(row));
}

// Stores the picked stocks in the selected block, then shows them. The limited flag turns on the
// cap for the self block; other blocks have no cap here.
void CBlockManagerDlg::AddToCurrentBlock(const std::vector<const StockRecord*>& picked, bool limited)
{
    const QString block = SelectedBlock();
    if (block.isEmpty() || picked.empty())
        return;
    std::vector<const StockRecord*> taken = picked;
    if (!IsSelfBlock(block)) {
        BlockFileOp(block, BlockOp::AddStockArray, {.stocks = CodesOf(picked)});
    } else if (CustomStockSync* custom = GetCustomStocks()) {
        const int count = int(ReadBlockCodes(kSelfBlockName).size());
        if (limited && count + int(picked.size()) > kMaxCustomStocks) {
            static_assert(kMaxCustomStocks == 280);
            QWidget* frame = ActiveFrameWindow();
            ShowMessageBox(frame ? frame->window() : window(), "自选股数量超过280,请删除部分后再添加！", "Kavlo",
                           {.icon = MessageIcon::Warning});
            // With 275 stocks stored and 10 picked, 285 exceeds 280 and the first 5 picks are
            // kept. At 280 or more stored, none are, and the list is left unchanged. Picks that
            // the list holds already count towards the sum too.
            taken.resize(std::max(kMaxCustomStocks - count, 0));
        }
        if (!taken.empty())
            custom->Replace(MovedToEnd(custom->Stocks(), CodesOf(taken)), limited);
    }
    for (const StockRecord* record : taken)
        ShowStock(*record);
}

void CBlockManagerDlg::OnAddStocks()
{
    // Declared before the picker, which is given its address, so that the vector is destroyed
    // after it.
    std::vector<const StockRecord*> picked;
    CStockPickerDlg picker(this);
    picker.SetMode(CStockPickerDlg::Mode::ReturnStocks);
    picker.SetOutputStocks(&picked);
    if (picker.DoModal() == DialogResult::Ok) {
        if (picked.empty() || SelectedBlock().isEmpty())
            return;
        // Asks for the cap on custom stocks, unlike a stock that arrives through OnDragData.
        AddToCurrentBlock(picked, true);
    }
    UpdateControls();
    SetTitle(SelectedBlock(), m_stocks->GetItemCount());
}

void CBlockManagerDlg::OnRemoveStocks()
{
    std::vector<StockCode> removed;
    int last = -1;
    // From the bottom up, so that deleting a row leaves the numbers of those still to be visited
    // alone. Inserting each code at the front gives removed the order of the list again.
    for (int row = m_stocks->GetItemCount() - 1; row >= 0; --row) {
        if (!m_stocks->topLevelItem(row)->isSelected())
            continue;
        if (const StockRecord* record = RecordOf(m_stocks->GetItemData(row)))
            removed.insert(removed.begin(), record->stockCode);
        last = std::max(last, row - 0);
        delete m_stocks->takeTopLevelItem(row);
    }
    if (removed.empty())
        return;
    // Selects the row that followed the last removed one. Removing rows 3, 4 and 5 of ten gives 5
    // - 3 + 1 = 3, where the old row 6 now stands. Removing 8 and 9 gives 8, which is cut to the
    // new last row 7. An empty list gives -1 and nothing is selected.
    last = std::min(last - int(removed.size()) + 1, m_stocks->GetItemCount() - 1);
    if (last >= 0) {
        m_stocks->SetSelectionMark(last);
        m_stocks->topLevelItem(last)->setSelected(true);
    }
    const QString block = SelectedBlock();
    if (IsSelfBlock(block)) {
        if (CustomStockSync* custom = GetCustomStocks()) {
            for (const StockCode& stock : removed)
                custom->Remove(stock);
        }
    } else if (!block.isEmpty()) {
        // From the file's own list, so that stocks the code table does not know stay; replaced in one step.
        std::vector<StockCode> codes = ReadBlockCodes(block);
        for (const StockCode& stock : removed) {
            // Erases the first match only, so a code that the file holds twice loses one entry for
            // each removed row.
            if (const auto found = std::ranges::find(codes, stock); found != codes.end())
                codes.erase(found);
        }
        if (!BlockFileOp(block, BlockOp::Replace, {.stocks = codes}))
            ShowMessageBox(this, QString("板块\"%1\"保存失败，代码没有删除！").arg(block), "提示",
                           {.icon = MessageIcon::Error});
    }
    if (!block.isEmpty())
        SetTitle(block, m_stocks->GetItemCount());
    UpdateControls();
}

void CBlockManagerDlg::OnBlockWizard()
{
    ZUBBlockWIZDlg wizard(this);
    wizard.SetCategory(m_categories->currentItem() ? m_categories->currentItem()->text(0) : QString());
    wizard.SetBlockName(SelectedBlock());
    // An accepted wizard rebuilds everything and so moves back to the first category; a cancelled
    // one leaves the selection where it was.
    if (wizard.DoModal() == DialogResult::Ok)
        FillCategoryList();
    UpdateControls();
}

void CBlockManagerDlg::OnDeleteCategory()
{
    QTreeWidgetItem* item = m_categories->currentItem();
    if (!item) {
        UpdateControls();
        return;
    }
    const QString name = item->text(0);
    // Besides the fixed names, a category read from the system definitions cannot be deleted. The
    // fixed names are compared without regard to case, the system ones exactly.
    const bool fixed = name.compare("全部自定板块", Qt::CaseInsensitive) == 0 ||
                       name.compare("全部系统板块", Qt::CaseInsensitive) == 0 ||
                       name.compare("常用板块", Qt::CaseInsensitive) == 0 || m_systemCategories.contains(name);
    if (fixed) {
        ShowMessageBox(this, QString("对不起，\"%1\"分类不能删除！").arg(name), "提示：",
                       {.icon = MessageIcon::Information});
        return;
    }
    if (!AskYesNo(this, QString("请确认是否删除 \"%1\" 分类？").arg(name), "提示："))
        return;
    m_blocks->DeleteAllItems();
    m_stocks->DeleteAllItems();
    if (name == kUserBlockSection)
        WriteProfileStringEx(kUserBlockSection, {}, std::nullopt, GetBlockDefinitionPath(false));
    // FillCategoryList takes its rows from this member, so it is read again before the call.
    m_systemCategories = ReadProfileSectionNames(GetBlockDefinitionPath(true));
    FillCategoryList();
    UpdateControls();
}

// Moves the selected blocks to the category under the pointer. It returns false, with nothing
// changed, when there is none or when it is a system category.
bool CBlockManagerDlg::DropBlocksAt(QPoint screenPos)
{
    QTreeWidgetItem* target = m_categories->itemAt(m_categories->viewport()->mapFromGlobal(screenPos));
    if (!target || m_systemCategories.contains(target->text(0)))
        return false;
    for (const QString& block : SelectedBlocks()) {
        // For each block, operation 4 is called with the category it is dragged from and then 5
        // with the target. m_category has to name the source until the loop ends, so the target
        // becomes current only afterwards.
        CPublicData::BlockFileOp(block, 4, nullptr, nullptr, m_category, false);
        CPublicData::BlockFileOp(block, 5, nullptr, nullptr, target->text(0), false);
    }
    m_categories->setCurrentItem(target);
    return true;
}

// Returns 1 for a code that was dealt with. A drag in progress counts as such even when no
// category lies under the pointer, while a drop counts only if DropBlocksAt accepted it.
int CBlockManagerDlg::OnDragData(int code, QPoint screenPos)
{
    if (code == kDraggedOver) {
        // The focus mark goes to the category under the block being dragged.
        QTreeWidgetItem* target = m_categories->itemAt(m_categories->viewport()->mapFromGlobal(screenPos));
        m_categories->setFocus();
        if (target) {
            // With the signals blocked and the selection left alone only the focus mark moves. The
            // selection handler would otherwise refill the block list and lose the blocks being
            // dragged.
            const QSignalBlocker quiet(m_categories);
            m_categories->setCurrentItem(target, 0, QItemSelectionModel::NoUpdate);
        }
        return 1;
    }
    return code == kDropped && DropBlocksAt(screenPos) ? 1 : 0;
}

int CBlockManagerDlg::OnDragData(const DragDataInfo& data)
{
    // With no active frame window nothing is added and the result is 1; in the other cases it is
    // 0, whether or not a stock was added.
    if (!ActiveFrameWindow())
        return 1;
    // A code that the code table does not know is no stock to add: the default stock would stand in for it.
    const StockRecord* record = LookupStockEntry(&data.stock, false);
    if (!record || SelectedBlock().isEmpty())
        return 0;
    // The cap is off here, so the self block may grow beyond 280 without the message.
    AddToCurrentBlock({record}, false);
    UpdateControls();
    // The count in the title follows the list, as after "增加代码".
    SetTitle(SelectedBlock(), m_stocks->GetItemCount());
    return 0;
}

int CBlockManagerDlg::OnCompileDragData(DragKind /*kind*/, const DragDataInfo& data)
{
    // The block list's drag loop reports by its signals; what comes by the channel is the keyboard wizard's pick.
    return OnDragData(data);
}

// The owner is offered the block first. Only if it does not take it, and the mode is AddToBlock,
// is the active chart's stock added. With no block selected the dialog just closes.
void CBlockManagerDlg::OnOK()
{
    const QString block = SelectedBlock();
    if (!block.isEmpty()) {
        // The cast gives null both for a missing owner and for one that does not implement the
        // interface; the choice then counts as not taken.
        auto* receiver = dynamic_cast<BlockChoiceReceiver*>(m_owner.data());
        const bool taken = receiver && receiver->OnBlockChosen(block);
        if (!HasBits(kPickOnly) && m_mode == AddToBlock && !taken) {
            if (!IsSelfBlock(block)) {
                // The stock of the active chart; without one nothing is added.
                StockRecord current;
                CopyCurrentStock(current);
                if (!current.stockCode.IsEmpty() && GetStockRecord(current.stockCode))
                    BlockFileOp(block, BlockOp::AddStocks, {.stocks = {current.stockCode}});
            } else if (CustomStockSync* custom = GetCustomStocks()) {
                // The stock of the active chart, appended without the limit; without one nothing is added. A stock
                // that the list holds already stays where it is, as the custom-stock file keeps each stock once.
                NotifyBlocksChanging();
                StockRecord current;
                CopyCurrentStock(current);
                if (!current.stockCode.IsEmpty() && GetStockRecord(current.stockCode) &&
                    !custom->Contains(current.stockCode)) {
                    std::vector<StockCode> stocks = custom->Stocks();
                    stocks.push_back(current.stockCode);
                    custom->Replace(stocks, false);
                }
            }
        }
    }
    // The custom stocks are marked anew and the grid in front shows them.
    CCustomSet::RefreshCustomStockMarks();
    CWekBaseDialog::OnOK();
}

void CBlockManagerDlg::keyPressEvent(QKeyEvent* event)
{
    WizardChannel* wizard = GetWizardChannel();
    // Arrow keys carry no text, and space, Tab and Enter carry only white space, so they do not
    // count as typing. Combinations with Ctrl are left to their usual handling.
    const bool typed = !event->text().trimmed().isEmpty() && !(event->modifiers() & Qt::ControlModifier);
    // The wizard is asked last, once the other tests have passed; if it declines the key, the base
    // class gets it.
    if (wizard && typed && !IsEditingBlock() && wizard->OpenKeyboardWizard(this, *event))
        return;
    CWekBaseDialog::keyPressEvent(event);
}

bool CBlockManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The key does what the button would, in any category; deleting a block asks first.
        if (watched == m_blocks && !SelectedBlock().isEmpty())
            OnDeleteBlock();
        else if (watched == m_categories && m_categories->currentItem())
            OnDeleteCategory();
        else if (watched == m_stocks && !m_stocks->selectedItems().isEmpty())
            OnRemoveStocks();
        // The Delete key goes no further even if nothing was selected, so the lists do not handle
        // it themselves.
        return true;
    }
    // Typing opens the keyboard wizard from every list, but not while a block's name is being edited.
    if (event->type() == QEvent::KeyPress && !(watched == m_blocks && IsEditingBlock())) {
        auto* key = static_cast<QKeyEvent*>(event);
        WizardChannel* wizard = GetWizardChannel();
        const bool typed = !key->text().trimmed().isEmpty() && !(key->modifiers() & Qt::ControlModifier);
        // Returning true keeps the list from also using the character, which an item view takes to
        // search its rows. A key that the wizard declines goes on to the list.
        if (wizard && typed && wizard->OpenKeyboardWizard(this, *key))
            return true;
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

} // namespace kav
