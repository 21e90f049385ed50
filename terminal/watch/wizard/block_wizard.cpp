/*
 * Edits a block in two steps: the first page picks an existing block or takes a new name, the
 * second puts stocks into its list, and finishing stores them. The block's name, its category and
 * the flag for a new block live in the first page, and the wizard copies them when it moves on or
 * finishes. `ReadControls` has to run before the name is used, since a typed name reaches
 * `blockName` only there. The block of custom stocks has its own path throughout: it is loaded
 * from and saved to the custom stock store and has an upper limit.
 */
#include "watch/wizard/block_wizard.h"

#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/data_paths.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"
#include "watch/custom/custom_stock_sync.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kav {
namespace {

constexpr int kMargin = 10;
// Holds the record as the number that `RecordData` makes and `RecordOf` turns back into a pointer,
// so the item's text can change without losing its stock.
constexpr int kRecordRole = Qt::UserRole;

struct MarketEntry {
    const char* name;
    MarketType group;
};
constexpr MarketEntry kMarkets[] = {
    {"股票", kGroupDomestic}, {"港股", kGroupHongKong}, {"期货", kGroupFutures},
    {"外盘", kGroupForeign},  {"外汇", kGroupForex},
};

// Code "0001" with the name "ABC" gives "0001 ABC"; without a name the code stands alone. A search
// by name runs over this whole text.
QString ItemText(const StockRecord& record)
{
    const QString code = record.stockCode.GetTrimmedCode();
    return record.GetName().isEmpty() ? code : code + ' ' + record.GetName();
}

const StockRecord* RecordOfItem(const QListWidgetItem* item)
{
    return item ? RecordOf(item->data(kRecordRole).toLongLong()) : nullptr;
}

// The item belongs to no list yet: the caller has to add it to one, which then owns it.
QListWidgetItem* NewItem(const QString& text, const StockRecord* record)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kRecordRole, RecordData(record));
    return item;
}

void TooMany()
{
    static_assert(kMaxCustomStocks == 280, "the warning names the limit");
    ShowMessageBox(nullptr, "自选股数量超过280,请删除部分后再添加！", "Kavlo", {.icon = MessageIcon::Warning});
}

/// The name that a block's row shows, kept apart from the text that an edit changes.
constexpr int kBlockNameRole = Qt::UserRole + 1;

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    return SetControlId(new QPushButton(text, parent), id);
}

} // namespace

// ---- Step 1

ZUBBlockPPageBlock::ZUBBlockPPageBlock(QWidget* parent) : QWidget(parent)
{
    m_categories = SetControlId(new CWekListCtrlBase(this), CategoryList);
    m_blocks = SetControlId(new CWekListCtrlBase(this), BlockList);
    for (CWekListCtrlBase* list : {m_categories, m_blocks}) {
        list->setHeaderHidden(true);
        list->EnableDrag(false);
    }
    m_categories->SetListStyle(ListKind::Text);
    m_blocks->SetListStyle(ListKind::DragOut);
    // The block names can be edited in place, as the list's style allows: a click on the selected block or F2 starts
    // the edit. Nothing takes a finished edit, so the block keeps its name.
    m_blocks->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_categories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_name = SetControlId(new QLineEdit(this), NameEdit);
    m_name->setEnabled(false);
    QPushButton* create = Button(this, "新建板块", NewBlockButton);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_categories);
    lists->addWidget(m_blocks);
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel("板块名称:", this));
    name->addWidget(m_name, 1);
    name->addWidget(create);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lists, 1);
    layout->addLayout(name);

    connect(create, &QPushButton::clicked, this, &ZUBBlockPPageBlock::OnNewBlock);
    // A click on the category that is current already lists its blocks anew too.
    connect(m_categories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnCategoryClick(m_categories->indexOfTopLevelItem(item)); });
    connect(m_categories, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnCategoryClick(m_categories->indexOfTopLevelItem(item)); });
    // Puts an edited name back: when a row "A" is changed to "B", the role still holds "A" and the
    // text returns to it. The blocker keeps that `setText` from calling this handler again.
    connect(m_blocks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        const QString name = item->data(0, kBlockNameRole).toString();
        if (item->text(0) != name) {
            const QSignalBlocker quiet(m_blocks);
            item->setText(0, name);
        }
    });
    // Selecting an existing block ends the entry of a new one and locks the name field. When the
    // list is emptied there is no item, and the name chosen before stays.
    connect(m_blocks, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        blockName = item->text(0);
        m_name->setText(blockName);
        m_name->setEnabled(false);
        newBlock = false;
    });
}

void ZUBBlockPPageBlock::OnCategoryClick(int row)
{
    // The index is -1 when there is no current item, as after the list is emptied.
    if (row < 0 || row >= m_categories->GetItemCount())
        return;
    m_name->setEnabled(false);
    category = m_categories->GetItemText(row);
    FillBlockList(category);
}

void ZUBBlockPPageBlock::FillCategoryList()
{
    {
        // Emptying and refilling the list would otherwise run `OnCategoryClick` and overwrite
        // `category`, which the search below still needs.
        const QSignalBlocker quiet(m_categories);
        m_categories->DeleteAllItems();
        m_categories->InsertItem(0, kUserBlockSection);
        m_categories->InsertItem(1, kAllBlocks);
        for (const QString& section : ReadProfileSectionNames(GetBlockDefinitionPath(true))) {
            // The two fixed entries are already at the top, so sections of the same names are not
            // listed a second time.
            if (!section.isEmpty() && section != kUserBlockSection && section != kAllBlocks)
                m_categories->InsertItem(m_categories->GetItemCount(), section);
        }
    }
    // A category that is not in the list falls back to row 0, the user's own blocks.
    int row = 0;
    for (int item = 0; item < m_categories->GetItemCount(); ++item) {
        if (m_categories->GetItemText(item) == category)
            row = item;
    }
    // The selection is made silently because the blocks are listed by the direct call below.
    const QSignalBlocker quiet(m_categories);
    m_categories->SetSelectionMark(row);
    category = m_categories->GetItemText(row);
    FillBlockList(category);
}

// The file of the custom stocks is left out, whatever its letter case. Only the last suffix is cut
// off: "a.b.blk" gives the block "a.b".
QStringList ZUBBlockPPageBlock::ListBlockFiles()
{
    QStringList names;
    const QDir folder(GetDataPath(DataPathKind::Block));
    for (const QFileInfo& file : folder.entryInfoList({"*.blk"}, QDir::Files)) {
        const QString title = file.completeBaseName();
        if (!title.isEmpty() && title.compare(kSelfBlockName, Qt::CaseInsensitive) != 0)
            names << title;
    }
    return names;
}

// Takes the names from one of three places: the user's catalogue, the block folder, or a section
// of the other catalogue. An empty argument means the current category.
void ZUBBlockPPageBlock::FillBlockList(const QString& shown)
{
    const QString chosen = shown.isEmpty() ? category : shown;
    QStringList names;
    if (chosen.compare(kUserBlockSection, Qt::CaseInsensitive) == 0) {
        // The custom stocks lead the user's blocks whether or not the catalogue names them, and
        // the test below keeps them from appearing twice.
        names << kSelfBlockName;
        for (const QString& name : ReadProfileSection(kUserBlockSection, GetBlockDefinitionPath(false))) {
            if (!name.isEmpty() && name != kSelfBlockName)
                names << name;
        }
    } else if (chosen == kAllBlocks) {
        names = ListBlockFiles();
    } else if (!chosen.isEmpty()) {
        for (const QString& name : ReadProfileSection(chosen, GetBlockDefinitionPath(true))) {
            if (!name.isEmpty())
                names << name;
        }
    }
    int row = 0;
    {
        // `setFlags` reports a changed item before the name role is set. Unblocked, the handler
        // for edits would find an empty role and wipe the row's text.
        const QSignalBlocker quiet(m_blocks);
        m_blocks->DeleteAllItems();
        for (const QString& name : names) {
            const int inserted = m_blocks->InsertItem(m_blocks->GetItemCount(), name);
            QTreeWidgetItem* item = m_blocks->topLevelItem(inserted);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setData(0, kBlockNameRole, name);
            // The block chosen before is selected again if this category has it; otherwise row 0
            // is, and its name becomes `blockName`.
            if (name == blockName)
                row = inserted;
        }
    }
    if (m_blocks->GetItemCount() > 0) {
        // Clearing the mark first makes the second call a real change of the current item, so the
        // handler runs and brings `blockName` and the name field up to date even for a row that
        // was current already.
        m_blocks->SetSelectionMark(-1);
        m_blocks->SetSelectionMark(row);
    }
}

void ZUBBlockPPageBlock::OnNewBlock()
{
    // Enabled first, since a disabled field cannot take the focus.
    m_name->setEnabled(true);
    m_name->setText("新建板块");
    m_name->setFocus();
    m_name->selectAll();
    blockName.clear();
    newBlock = true;
}

void ZUBBlockPPageBlock::ReadControls()
{
    // The name of an existing block was already taken over when its row was selected, so only a
    // typed one is read, without spaces at its ends.
    if (newBlock)
        blockName = m_name->text().trimmed();
}

// ---- Step 2

ZUBBlockPPageT::ZUBBlockPPageT(QWidget* parent) : QWidget(parent)
{
    m_market = SetControlId(new QComboBox(this), MarketCombo);
    m_category = SetControlId(new QComboBox(this), CategoryCombo);
    m_kind = SetControlId(new QComboBox(this), SearchKindCombo);
    m_filter = SetControlId(new QLineEdit(this), FilterEdit);
    m_found = SetControlId(new QListWidget(this), FoundList);
    m_selected = SetControlId(new QListWidget(this), SelectedList);
    QPushButton* filter = Button(this, "过滤", FilterButton);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel("市场", this));
    choice->addWidget(m_market);
    choice->addWidget(new QLabel("分类", this));
    choice->addWidget(m_category, 1);
    choice->addWidget(m_kind);
    choice->addWidget(m_filter, 1);
    choice->addWidget(filter);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    // The handler's type is left open so that both member functions and the lambdas for the two
    // directions fit.
    const auto add = [&](const QString& text, int id, auto handler) {
        QPushButton* button = Button(this, text, id);
        connect(button, &QPushButton::clicked, this, handler);
        moves->addWidget(button);
    };
    add("添加(&A) ->", AddButton, &ZUBBlockPPageT::OnAdd);
    add("全部添加(&B)->", AddAllButton, &ZUBBlockPPageT::OnAddAll);
    add("<- 删除(&D)", RemoveButton, &ZUBBlockPPageT::OnRemove);
    add("<- 全部删除(&R)", RemoveAllButton, &ZUBBlockPPageT::OnRemoveAll);
    add("上移(&U)", UpButton, [this] { MoveSelectedItem(true); });
    add("下移(&D)", DownButton, [this] { MoveSelectedItem(false); });
    moves->addStretch();
    auto* found = new QVBoxLayout;
    found->addWidget(new QLabel("查找数据", this));
    found->addWidget(m_found);
    auto* selected = new QVBoxLayout;
    selected->addWidget(new QLabel("选择数据", this));
    selected->addWidget(m_selected);
    auto* lists = new QHBoxLayout;
    lists->addLayout(found, 1);
    lists->addLayout(moves);
    lists->addLayout(selected, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(choice);
    layout->addLayout(lists, 1);

    for (const MarketEntry& market : kMarkets)
        m_market->addItem(market.name, int(market.group));
    m_kind->addItem("代码", 0);
    m_kind->addItem("名称", 1);
    // The first fill runs before the signals are connected, so building the combo boxes does not
    // list the stocks several times.
    FillCategoryCombo();
    OnCategoryChange();

    // `FillCategoryCombo` silences the category box, so the new market's stocks have to be listed
    // by a direct call.
    connect(m_market, &QComboBox::currentIndexChanged, this, [this] {
        FillCategoryCombo();
        OnCategoryChange();
    });
    connect(m_category, &QComboBox::currentIndexChanged, this, &ZUBBlockPPageT::OnCategoryChange);
    connect(filter, &QPushButton::clicked, this, &ZUBBlockPPageT::OnFilter);
    connect(m_filter, &QLineEdit::textChanged, this, &ZUBBlockPPageT::OnFilter);
    connect(m_found, &QListWidget::itemDoubleClicked, this, &ZUBBlockPPageT::OnAdd);
    connect(m_selected, &QListWidget::itemDoubleClicked, this, &ZUBBlockPPageT::OnRemove);
}

void ZUBBlockPPageT::FillCategoryCombo()
{
    const QSignalBlocker quiet(m_category);
    m_category->clear();
    // The value 0 marks the entry for all categories; the others carry the market type whose
    // stocks they list.
    m_category->addItem("全部", 0);
    const MarketType group = MarketType(m_market->currentData().toInt());
    for (const MarketTable* table : CollectMarketTables()) {
        const MarketType key = table->GetMarketType();
        if (key == kMarketLongName || key == kMarketReserved || GetMarketGroup(key) != group)
            continue;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            if (!subtype.name.trimmed().isEmpty() && subtype.count > 0)
                m_category->addItem(subtype.name.trimmed(), int(subtype.type));
        }
        for (const MarketSubtype& extra : table->Head().categories) {
            if (!extra.name.trimmed().isEmpty() && extra.count > 0)
                m_category->addItem(extra.name.trimmed(), int(extra.type));
        }
    }
    m_category->setCurrentIndex(0);
}

// Adds to the list without clearing it, so that several categories can be listed one after
// another. Kind 1 looks in the code and the name, any other kind in the code alone: "AB" finds
// "0001 ABC" only with kind 1. Letter case counts.
void ZUBBlockPPageT::FillFoundList(int marketType, bool filtered, int kind, const QString& text)
{
    for (const StockRecord* stock : GetMarketStockList(MarketType(marketType))) {
        const QString item = ItemText(*stock);
        const bool shown =
            !filtered || (kind == 1 ? item.contains(text) : stock->stockCode.GetTrimmedCode().contains(text));
        if (shown)
            m_found->addItem(NewItem(item, stock));
    }
}

void ZUBBlockPPageT::FillFound(bool filtered)
{
    // The list is built anew from the market lists, so stocks that were already moved to the
    // selection show up again. The functions that add check for that and do not enter a stock
    // twice.
    m_found->clear();
    const QString text = m_filter->text().trimmed();
    const int kind = m_kind->currentData().toInt();
    const int chosen = m_category->currentData().toInt();
    if (chosen != 0) {
        FillFoundList(chosen, filtered, kind, text);
        return;
    }
    // Starts at 1 because entry 0 is the one for all categories and has no stocks of its own.
    for (int entry = 1; entry < m_category->count(); ++entry)
        FillFoundList(m_category->itemData(entry).toInt(), filtered, kind, text);
}

void ZUBBlockPPageT::OnCategoryChange()
{
    // Filter text that is still in the field is left aside until it changes or the filter button
    // is pressed.
    FillFound(false);
}

void ZUBBlockPPageT::OnFilter()
{
    FillFound(!m_filter->text().trimmed().isEmpty());
}

bool ZUBBlockPPageT::IsSelfBlock() const
{
    // The qualifier is needed: inside the class the plain name means this method, which takes no
    // argument.
    return kav::IsSelfBlock(m_block);
}

// Only the custom stocks have a limit; other blocks are never full.
bool ZUBBlockPPageT::IsFull() const
{
    return IsSelfBlock() && m_selected->count() >= kMaxCustomStocks;
}

int ZUBBlockPPageT::RowOf(const QListWidget* list, const StockRecord* record)
{
    // One stock is one market and one code: the same code of another market is another stock.
    for (int row = 0; row < list->count(); ++row) {
        const StockRecord* held = RecordOfItem(list->item(row));
        if (held && record && held->stockCode == record->stockCode)
            return row;
    }
    return -1;
}

int ZUBBlockPPageT::SelectedRowOf(const StockRecord* record) const
{
    return RowOf(m_selected, record);
}

void ZUBBlockPPageT::AppendFound(const QString& text, const StockRecord* record)
{
    // A custom stock's marked copy may still be listed: that one is the stock's item.
    int row = RowOf(m_found, record);
    if (row < 0) {
        m_found->addItem(NewItem(text, record));
        row = m_found->count() - 1;
    } else {
        m_found->item(row)->setText(text);
    }
    m_found->setCurrentRow(row);
}

// A stock that is already selected is not added again; its row just becomes the current one.
void ZUBBlockPPageT::AppendSelected(const QString& text, const StockRecord* record)
{
    int row = SelectedRowOf(record);
    if (row < 0) {
        m_selected->addItem(NewItem(text, record));
        row = m_selected->count() - 1;
    }
    m_selected->setCurrentRow(row);
}

void ZUBBlockPPageT::OnAdd()
{
    // Checked before the item is taken, so a refused stock stays in the found list.
    if (IsFull()) {
        TooMany();
        return;
    }
    const int row = m_found->currentRow();
    // `takeItem` gives up ownership, so the item has to be deleted after its text and record are
    // used.
    QListWidgetItem* item = row < 0 ? nullptr : m_found->takeItem(row);
    if (!item)
        return;
    AppendSelected(item->text(), RecordOfItem(item));
    delete item;
    // The same row number now holds the next stock, so repeated clicks work down the list. After
    // the last of five rows is taken, min(4, 3) selects row 3; an emptied list gives -1.
    m_found->setCurrentRow(std::min(row, m_found->count() - 1));
}

// For an ordinary block the stocks move across and the found list ends up empty. For the custom
// stocks they are copied, and the found rows stay with a "*" at the end as a sign that they were
// handled.
void ZUBBlockPPageT::OnAddAll()
{
    if (!IsSelfBlock()) {
        while (m_found->count() > 0) {
            std::unique_ptr<QListWidgetItem> item(m_found->takeItem(0));
            if (SelectedRowOf(RecordOfItem(item.get())) < 0)
                m_selected->addItem(NewItem(item->text(), RecordOfItem(item.get())));
        }
    } else {
        for (int row = 0; row < m_found->count(); ++row) {
            // Tested for each row, so the copy stops part of the way: with 279 stocks selected,
            // one more new stock fits, and if another row follows, the warning comes. Stocks
            // copied so far stay.
            if (IsFull()) {
                TooMany();
                break;
            }
            QListWidgetItem* item = m_found->item(row);
            if (item->text().endsWith('*'))
                continue;
            const StockRecord* record = RecordOfItem(item);
            // A stock that was selected before is not added again but gets its mark all the same.
            if (SelectedRowOf(record) < 0)
                m_selected->addItem(NewItem(item->text(), record));
            item->setText(item->text() + '*');
        }
    }
    m_selected->setCurrentRow(0);
}

void ZUBBlockPPageT::OnRemove()
{
    const int row = m_selected->currentRow();
    QListWidgetItem* item = row < 0 ? nullptr : m_selected->takeItem(row);
    if (!item)
        return;
    // The stock goes to the found list even if it does not belong to the category shown there.
    AppendFound(item->text(), RecordOfItem(item));
    delete item;
    m_selected->setCurrentRow(std::min(row, m_selected->count() - 1));
}

void ZUBBlockPPageT::OnRemoveAll()
{
    while (m_selected->count() > 0) {
        std::unique_ptr<QListWidgetItem> item(m_selected->takeItem(0));
        // A marked copy of a custom stock is the stock's item again, no longer marked.
        if (const int row = RowOf(m_found, RecordOfItem(item.get())); row >= 0)
            m_found->item(row)->setText(item->text());
        else
            m_found->addItem(NewItem(item->text(), RecordOfItem(item.get())));
    }
    m_found->setCurrentRow(0);
}

void ZUBBlockPPageT::MoveSelectedItem(bool up)
{
    const int row = m_selected->currentRow();
    const int other = up ? row - 1 : row + 1;
    // Row -1 is tested by itself because moving down from it would give row 0, which looks valid.
    if (row < 0 || other < 0 || other >= m_selected->count())
        return;
    // The target is right in both directions once the row is out: taking B from A, B, C and
    // inserting it at 2 gives A, C, B.
    QListWidgetItem* item = m_selected->takeItem(row);
    m_selected->insertItem(other, item);
    m_selected->setCurrentRow(other);
}

void ZUBBlockPPageT::FillSelectedList(const QString& block)
{
    m_selected->clear();
    // Set before the branch, since `IsSelfBlock` and later `IsFull` go by it.
    m_block = block;
    std::vector<const StockRecord*> stocks;
    if (IsSelfBlock()) {
        if (CustomStockSync* custom = GetCustomStocks()) {
            for (const StockCode& code : custom->Stocks()) {
                // Codes without a record are passed over, as an item needs one for its text.
                if (const StockRecord* record = GetStockRecord(code))
                    stocks.push_back(record);
            }
        }
    } else {
        ReadBlockFileStocks(stocks, block);
    }
    for (const StockRecord* stock : stocks) {
        // Of a stock that is stored twice, only the first entry is listed.
        if (SelectedRowOf(stock) < 0)
            m_selected->addItem(NewItem(ItemText(*stock), stock));
    }
}

// The order from top to bottom is the order handed on for storing, so moves up and down count.
std::vector<const StockRecord*> ZUBBlockPPageT::SelectedStocks() const
{
    std::vector<const StockRecord*> stocks;
    for (int row = 0; row < m_selected->count(); ++row) {
        if (const StockRecord* record = RecordOfItem(m_selected->item(row)))
            stocks.push_back(record);
    }
    return stocks;
}

// ---- The wizard

ZUBBlockWIZDlg::ZUBBlockWIZDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowTitle("板块向导");
    m_back = Button(this, "上一步(&B)", BackButton);
    m_next = Button(this, "下一步(&N)", NextButton);
    m_finish = CreateOkButton("完成(&F)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addWidget(CreateCancelButton());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_blockPage = new ZUBBlockPPageBlock(this);
    m_stockPage = new ZUBBlockPPageT(this);
    layout->addWidget(m_blockPage, 1);
    layout->addWidget(m_stockPage, 1);
    layout->addLayout(buttons);
    resize(620, 440);
    connect(m_back, &QPushButton::clicked, this, &ZUBBlockWIZDlg::OnBack);
    connect(m_next, &QPushButton::clicked, this, &ZUBBlockWIZDlg::OnNext);
}

void ZUBBlockWIZDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    CreatePages();
    GoToPage(0);
    UpdateButtons();
}

void ZUBBlockWIZDlg::CreatePages()
{
    // The starting block and category have to be in the page before its lists are filled, because
    // the fill looks for their rows and replaces them when they are not found.
    m_blockPage->blockName = m_blockName;
    m_blockPage->category = m_category;
    m_blockPage->FillCategoryList();
    AddPage(m_blockPage, "选择板块");
    AddPage(m_stockPage, "选择股票");
    m_last = int(m_pages.size()) - 1;
}

void ZUBBlockWIZDlg::AddPage(QWidget* page, const QString& title)
{
    m_pages.push_back(page);
    m_titles << title;
    // The page was just added, so a size of 1 means the first one, and the others start hidden.
    page->setVisible(m_pages.size() == 1);
}

void ZUBBlockWIZDlg::GoToPage(int index)
{
    // A step past either end is ignored and leaves the current page in place.
    if (index == m_current || index < 0 || index >= int(m_pages.size()))
        return;
    m_pages[m_current]->hide();
    m_current = index;
    m_pages[m_current]->show();
    setWindowTitle(m_titles[m_current]);
}

void ZUBBlockWIZDlg::UpdateButtons()
{
    m_back->setEnabled(m_current != 0);
    m_next->setEnabled(m_current != m_last);
    // Finishing is possible only on the last page, after `OnNext` has loaded the block's stocks.
    // Earlier, an empty selection would replace them.
    m_finish->setEnabled(m_current == m_last);
}

void ZUBBlockWIZDlg::OnNext()
{
    m_blockPage->ReadControls();
    const QString name = m_blockPage->blockName;
    if (name.isEmpty()) {
        ShowMessageBox(this, "请输入或选择维护的板块");
        return;
    }
    // Only a typed name is checked; a name picked from the list passes as it is.
    if (m_blockPage->newBlock) {
        if (const QString why = CheckBlockName(name); !why.isEmpty()) {
            ShowMessageBox(this, why, "提示", {.icon = MessageIcon::Warning});
            return;
        }
    }
    // The stocks are read at each step forward, so the second page starts from what is stored for
    // the block.
    m_stockPage->FillSelectedList(name);
    m_blockName = name;
    // Changed before the page turns, since `GoToPage` takes the window title from here.
    m_titles[1] = name + "维护";
    GoToPage(m_current + 1);
    UpdateButtons();
}

void ZUBBlockWIZDlg::OnBack()
{
    GoToPage(m_current - 1);
    UpdateButtons();
}

// Returns false after telling the user that saving failed, so the caller can stay open. The custom
// stocks go to their own store and use neither `section` nor `system`; other blocks are registered
// in the catalogue and written to their file.
bool StoreBlockStocks(QWidget* owner, const QString& block, const QString& section, bool system,
                      const std::vector<const StockRecord*>& stocks)
{
    std::vector<StockCode> codes;
    for (const StockRecord* stock : stocks)
        codes.push_back(stock->stockCode);
    if (IsSelfBlock(block)) {
        // One code is one custom stock, whatever its market: the later entry stays, at its own place.
        std::vector<StockCode> list;
        // With A of one market, B, and A of another market, the first A is dropped when the second
        // arrives, which leaves B and then the second A.
        for (const StockCode& code : codes) {
            const QString key = code.GetTrimmedCode();
            const auto earlier = std::ranges::find_if(list, [&](const StockCode& held) {
                return held.GetTrimmedCode().compare(key, Qt::CaseInsensitive) == 0;
            });
            if (earlier != list.end())
                list.erase(earlier);
            list.push_back(code);
        }
        CustomStockSync* custom = GetCustomStocks();
        // `NotSaved` is the one outcome that counts as a failure here.
        if (custom && custom->Replace(list) == CustomStockOutcome::NotSaved) {
            ShowMessageBox(owner, "自选股保存失败！", "Kavlo", {.icon = MessageIcon::Error});
            return false;
        }
        return true;
    }
    // Stocks of the file that the code table does not know cannot be listed; they stay.
    for (const StockCode& kept : ReadBlockCodes(block)) {
        // This has to happen before the file is replaced, while it still holds the old codes. They
        // go to the end: X and Y from the list and an unknown Z from the file are stored as X, Y,
        // Z.
        if (!GetStockRecord(kept) && std::ranges::find(codes, kept) == codes.end())
            codes.push_back(kept);
    }
    BlockFileOp(block, BlockOp::Register, {.section = section, .system = system});
    if (!BlockFileOp(block, BlockOp::Replace, {.stocks = codes})) {
        ShowMessageBox(owner, QString("板块\"%1\"保存失败！").arg(block), "提示", {.icon = MessageIcon::Error});
        return false;
    }
    return true;
}

void ZUBBlockWIZDlg::OnFinish()
{
    m_blockPage->ReadControls();
    m_blockName = m_blockPage->blockName;
    m_category = m_blockPage->category;
    if (m_blockName.isEmpty()) {
        ShowMessageBox(this, "请输入或选择维护的板块");
        return;
    }
    // A typed name becomes a file and a key; the names of the catalogue and of its files are taken as they are.
    if (const QString why = CheckBlockName(m_blockName); m_blockPage->newBlock && !why.isEmpty()) {
        ShowMessageBox(this, why, "提示", {.icon = MessageIcon::Warning});
        return;
    }
    // A category counts as a system one unless it is the user's section or the entry for all
    // blocks.
    const bool system = m_category.compare(kUserBlockSection, Qt::CaseInsensitive) != 0 &&
                        m_category.compare(ZUBBlockPPageBlock::kAllBlocks, Qt::CaseInsensitive) != 0;
    // The section is left empty only for the existing block of custom stocks; a new name or any
    // other block passes its category.
    const QString section = m_blockPage->newBlock || !IsSelfBlock(m_blockName) ? m_category : QString();
    // After a failure the dialog stays open with the selection intact, so the user can try again.
    if (!StoreBlockStocks(this, m_blockName, section, system, m_stockPage->SelectedStocks()))
        return;
    CWekBaseDialog::OnOK();
}

} // namespace kav
