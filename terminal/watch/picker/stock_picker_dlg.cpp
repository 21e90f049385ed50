/*
 * Runs one dialog for picking stocks, markets or blocks, where m_mode decides what a choice does.
 * A tab fills the left side, which is either m_left or the block tree; a row chosen there goes
 * through OnListNotify or OnTreeSelChanged, which list its stocks. A stock then reaches
 * ChooseStock by double-click or OK, while the keyboard wizard comes in through OnKeyboardSpirit.
 * In Mode::ReturnPage the stock list is hidden and the left row itself is the result, written to
 * m_page as soon as it is notified. Item data carries the market or stock record that later steps
 * read back.
 */
#include "watch/picker/stock_picker_dlg.h"

#include "drawbase/channels/wizard_channel.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/pages/page_param.h"
#include "foundation/records/stock_record.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

namespace kav {
namespace {

// In Mode::ReturnPage this is the one page kind for which FillMarketList keeps the Shanghai and
// Shenzhen subtypes.
constexpr PageKind kBothExchangesPage = PageKind(272);
constexpr quint32 kTabFlagsMask = 0xF00;

struct TabOfFlags {
    quint32 flags;
    const char* tab;
    bool markets;
    bool systemBlocks;
    bool userBlocks;
};
// The masked flags are matched whole and not bit by bit: 0x300 selects the user-block row, not the
// rows of 0x100 and 0x200 together. Flags that match no row leave the dialog without a tab.
constexpr TabOfFlags kTabsOfFlags[] = {
    {0x100, CStockPickerDlg::kSystemMarkets, true, false, false},
    {0x400, CStockPickerDlg::kSystemMarkets, true, false, false},
    {0x200, CStockPickerDlg::kSystemBlocks, false, true, false},
    {0x300, CStockPickerDlg::kUserBlocks, false, false, true},
    {0x800, "自定板块/系统板块", false, true, true},
    {0x900, "所有分类", true, true, true},
};

// The first test ignores the low byte, so it covers a market with its subtypes; the second cuts
// off the whole range from kMarketReserved upwards.
bool IsExcludedMarket(MarketType type)
{
    const MarketType key = type & 0xFF00;
    return key == kMarketLongName || type >= kMarketReserved;
}

} // namespace

CStockPickerDlg::CStockPickerDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    m_tabs = SetControlId(new QTabBar(this), kTabsId);
    m_tabs->setExpanding(false);
    m_left = SetControlId(new CWekListCtrlBase(this), kLeftListId);
    m_left->setHeaderHidden(true);
    m_left->EnableDrag(false);
    m_tree = SetControlId(new QTreeWidget(this), kTreeId);
    m_tree->setHeaderHidden(true);
    m_tree->hide();
    m_stockList = SetControlId(new CWekListCtrlBase(this), kStockListId);
    m_stockList->setHeaderHidden(true);
    m_stockList->EnableDrag(false);
    m_ok = CreateOkButton();

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_left, 2);
    lists->addWidget(m_tree, 2);
    lists->addWidget(m_stockList, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel("可用键盘精灵进行选择", this));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(CreateCancelButton());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(460, 400);

    connect(m_tabs, &QTabBar::currentChanged, this, &CStockPickerDlg::OnTabChange);
    // The item is null when the list loses its current row, for example on clearing; then there is
    // nothing to notify and only the OK button is updated.
    connect(m_left, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            OnListNotify(m_left->indexOfTopLevelItem(item));
        UpdateOk();
    });
    connect(m_left, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_mode == Mode::ReturnPage)
            OnOK();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CStockPickerDlg::OnTreeSelChanged);
    connect(m_stockList, &QTreeWidget::itemSelectionChanged, this, &CStockPickerDlg::UpdateOk);
    // A double-click does nothing in Mode::ReturnStocks, because there the result is the whole
    // selection, which OK collects.
    connect(m_stockList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (m_mode == Mode::ReturnStocks || !item)
            return;
        if (const StockRecord* record = RecordOf(m_stockList->GetItemData(m_stockList->indexOfTopLevelItem(item))))
            ChooseStock(*record);
    });
}

CStockPickerDlg::~CStockPickerDlg() = default;

// A filter of 0 means no restriction, so the tree is offered then as well as for the domestic
// group.
bool CStockPickerDlg::HasBlockTree() const
{
    return m_filter == 0 || GetMarketGroup(m_filter) == kGroupDomestic;
}

QString CStockPickerDlg::CaptionWord() const
{
    const MarketType group = GetMarketGroup(m_filter);
    if (group == kGroupFutures || group == kGroupForeign)
        return "合约";
    return group == kGroupForex ? "货币" : "股票";
}

void CStockPickerDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (m_mode == Mode::ReturnStocks)
        m_stockList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_left->SetListStyle(ListKind::KeyedText);
    m_stockList->SetListStyle(ListKind::DataOnDoubleClick);
    m_stockList->setVisible(m_mode != Mode::ReturnPage);
    setWindowTitle((m_mode == Mode::Overlay ? "叠加" : "选择") + CaptionWord());
    if (HasBlockTree()) {
        m_categories = ReadProfileSectionNames(GetBlockDefinitionPath(true));
        FillBlockTree();
    }

    // Adding the first tab to an empty QTabBar emits currentChanged, which would run OnTabChange
    // before the other tabs exist. The block lasts until the function returns, which is why
    // OnTabChange is called by hand at the end.
    const QSignalBlocker quiet(m_tabs);
    if (m_mode == Mode::ReturnPage && m_page) {
        const quint32 flags = m_page->flags & kTabFlagsMask;
        const auto* tab = std::ranges::find(kTabsOfFlags, flags, &TabOfFlags::flags);
        if (tab != std::end(kTabsOfFlags)) {
            m_tabs->addTab(tab->tab);
            m_left->DeleteAllItems();
            QStringList blocks;
            if (tab->systemBlocks)
                blocks << BlockListOp(BlockListKind::System);
            if (tab->userBlocks)
                blocks << BlockListOp(BlockListKind::User);
            if (tab->markets)
                FillMarketList(m_page->kind == kBothExchangesPage);
            // This must follow FillMarketList, which empties m_left and sets LeftKind::Categories.
            // In a mixed list m_leftKind ends up as Blocks, and the item data 0 given here is what
            // sets a block apart from a market.
            if (!blocks.isEmpty()) {
                m_leftKind = LeftKind::Blocks;
                for (const QString& block : blocks)
                    m_left->InsertItem(m_left->GetItemCount(), block, 0);
            }
            m_left->SetSelectionMark(0);
        }
        UpdateOk();
        return;
    }
    m_tabs->addTab(kSystemMarkets);
    m_tabs->addTab(kSystemBlocks);
    m_tabs->addTab(kUserBlocks);
    if (m_mode == Mode::Overlay && HasBlockTree())
        m_tabs->addTab(kOverlayIndex);
    // Four tabs mean that the overlay tab was added, and that one opens first. Mode::Overlay with
    // m_filter 0 starts at index 3; Mode::Open has three tabs and starts at index 0.
    m_tabs->setCurrentIndex(m_tabs->count() == 4 ? 3 : 0);
    OnTabChange(m_tabs->currentIndex());
}

// Without `keepBoth` the Shanghai and Shenzhen subtypes themselves are left out, while other
// subtypes stay. Each row carries its subtype as item data, from which OnListNotify takes the
// market.
void CStockPickerDlg::FillMarketList(bool keepBoth)
{
    m_leftKind = LeftKind::Categories;
    m_left->DeleteAllItems();
    for (const MarketTable* table : CollectMarketTables()) {
        const MarketType key = table->GetMarketType();
        if (IsExcludedMarket(key) || (m_filter && GetMarketGroup(key) != GetMarketGroup(m_filter)))
            continue;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            const bool bothExchanges = subtype.type == kMarketShanghai || subtype.type == kMarketShenzhen;
            if (subtype.name.trimmed().isEmpty() || subtype.count <= 0 || (bothExchanges && !keepBoth))
                continue;
            m_left->InsertItem(m_left->GetItemCount(), subtype.name.trimmed(), subtype.type);
        }
    }
}

// Section names of the definition file become the roots and the entries of each section their
// children. m_categories must be read beforehand, as OnInitDialog does.
void CStockPickerDlg::FillBlockTree()
{
    m_tree->clear();
    const QString file = GetBlockDefinitionPath(true);
    for (const QString& category : m_categories) {
        if (category.isEmpty())
            continue;
        auto* root = new QTreeWidgetItem(m_tree, {category});
        for (const QString& block : ReadProfileSection(category, file)) {
            if (!block.isEmpty())
                new QTreeWidgetItem(root, {block});
        }
    }
}

void CStockPickerDlg::FillLeftBlocks(const QStringList& names)
{
    m_left->DeleteAllItems();
    for (const QString& name : names)
        m_left->InsertItem(m_left->GetItemCount(), name, 0);
}

void CStockPickerDlg::OnTabChange(int index)
{
    if (m_mode == Mode::ReturnPage || index < 0)
        return;
    m_stockList->DeleteAllItems();
    const QString tab = m_tabs->tabText(index);
    const bool tree = tab == kSystemBlocks;
    m_tree->setVisible(tree);
    m_left->setVisible(!tree);
    // Refilling m_left would otherwise fire currentItemChanged and list stocks for half-built
    // contents. The first row is therefore notified explicitly once the list is complete.
    const QSignalBlocker quiet(m_left);
    if (tab == kSystemMarkets) {
        FillMarketList(true);
    } else if (tab == kUserBlocks) {
        // User blocks share LeftKind::Categories with the markets; OnListNotify tells them apart
        // by the text of the current tab.
        m_leftKind = LeftKind::Categories;
        FillLeftBlocks(BlockListOp(BlockListKind::User));
    } else if (tab == kOverlayIndex) {
        m_leftKind = LeftKind::Blocks;
        FillLeftBlocks({kOverlayIndex});
    }
    if (tree) {
        if (QTreeWidgetItem* first = m_tree->topLevelItem(0)) {
            first->setExpanded(true);
            // With the tree silenced, OnTreeSelChanged does not run for this selection, so the
            // stocks of the first block are listed directly below.
            const QSignalBlocker quietTree(m_tree);
            m_tree->setCurrentItem(first->child(0) ? first->child(0) : first);
            if (first->child(0) && HasBlockTree())
                ListBlockStocks(first->child(0)->text(0));
        }
        m_tree->setFocus();
        m_ok->setEnabled(true);
        return;
    }
    m_left->SetSelectionMark(0);
    if (m_left->GetItemCount() > 0)
        OnListNotify(0);
    UpdateOk();
}

void CStockPickerDlg::OnListNotify(int row)
{
    if (row < 0)
        return;
    const QString text = m_left->GetItemText(row);
    const bool userTab = m_tabs->currentIndex() >= 0 && m_tabs->tabText(m_tabs->currentIndex()) == kUserBlocks;
    // A list of markets and blocks together ("所有分类") tells them apart by the market that an item carries.
    const bool marketItem = m_mode == Mode::ReturnPage && m_left->GetItemData(row) != 0;
    // Item data is a market only for market rows. On the user-block tab it is 0, so the row's text
    // is used as a block name instead.
    if (m_leftKind == LeftKind::Categories || marketItem) {
        const auto market = MarketType(m_left->GetItemData(row));
        if (m_mode == Mode::ReturnPage) {
            if (m_page)
                m_page->stock.marketType = market;
        } else if (userTab) {
            ListBlockStocks(text);
        } else {
            ListStocks(GetMarketStockList(market), true);
            m_stockList->SetSelectionMark(0);
        }
        return;
    }
    if (m_mode == Mode::Overlay && text.compare(kOverlayIndex, Qt::CaseInsensitive) == 0) {
        std::vector<const StockRecord*> indices;
        // The second code is padded with blanks to the six characters of the first. With
        // Fallback::None an unknown code is skipped, rather than another stock being listed in its
        // place.
        for (const char* code : {"1A0001", "2A01  "}) {
            if (const StockRecord* index = FindStockRecord(code, kAnyMarket, SearchBy::Code, Fallback::None))
                indices.push_back(index);
        }
        m_stockList->DeleteAllItems();
        for (const StockRecord* index : indices)
            m_stockList->InsertItem(m_stockList->GetItemCount(), index->GetName(), RecordData(index));
        StockRecord current;
        CopyCurrentStock(current);
        // The mask drops the lowest four bits, so a subtype that differs only there still counts
        // as its exchange. A current stock from Shenzhen preselects row 1, one from Shanghai row
        // 0, and one from elsewhere none.
        const MarketType exchange = current.stockCode.marketType & 0xFFF0;
        const int wanted = exchange == kMarketShanghai ? 0 : exchange == kMarketShenzhen ? 1 : -1;
        if (wanted >= 0 && wanted < m_stockList->GetItemCount()) {
            m_stockList->SetSelectionMark(wanted);
            m_stockList->topLevelItem(wanted)->setSelected(true);
        }
        return;
    }
    if (m_mode == Mode::ReturnPage) {
        if (m_page) {
            m_page->SetKeyText(text);
            m_page->stock.marketType = kMarketLongNameBlock;
        }
        return;
    }
    ListBlockStocks(text);
}

void CStockPickerDlg::OnTreeSelChanged()
{
    m_stockList->DeleteAllItems();
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) {
        m_tree->show();
        return;
    }
    // Only a childless item below a root is a block. A category without blocks is childless too,
    // but has no parent, so its name is not looked up as a block.
    if (item->childCount() == 0 && item->parent())
        ListBlockStocks(item->text(0));
    item->setExpanded(true);
    UpdateOk();
}

void CStockPickerDlg::ListBlockStocks(const QString& block)
{
    ListStocks(ReadBlockRecords(block), false);
}

// Null entries are skipped, so a row number need not equal an index in `stocks`; take the stock
// from the row's item data. With `codeForNameless` a stock without a name shows its code.
void CStockPickerDlg::ListStocks(const std::vector<const StockRecord*>& stocks, bool codeForNameless)
{
    m_stockList->DeleteAllItems();
    for (const StockRecord* stock : stocks) {
        if (!stock)
            continue;
        QString text = stock->GetName();
        if (text.isEmpty() && codeForNameless)
            text = stock->stockCode.GetTrimmedCode();
        m_stockList->InsertItem(m_stockList->GetItemCount(), text, RecordData(stock));
    }
}

// Only Mode::ReturnStock ends the dialog here. Overlay and Open leave it open, so that several
// stocks can be double-clicked in turn. Mode::ReturnStocks ignores `record` and rebuilds the
// result from all selected rows, in list order.
void CStockPickerDlg::ChooseStock(const StockRecord& record)
{
    switch (m_mode) {
    case Mode::Overlay:
        if (m_overlay)
            m_overlay(record);
        break;
    case Mode::Open: OpenStockInFrame(record.stockCode); break;
    case Mode::ReturnStocks:
        if (m_stocks) {
            m_stocks->clear();
            for (int row = 0; row < m_stockList->GetItemCount(); ++row) {
                if (m_stockList->topLevelItem(row)->isSelected())
                    m_stocks->push_back(RecordOf(m_stockList->GetItemData(row)));
            }
        }
        return;
    case Mode::ReturnStock:
        if (m_page)
            m_page->stock = record.stockCode;
        EndDialog(DialogResult::Ok);
        return;
    default: return;
    }
}

void CStockPickerDlg::OnOK()
{
    const int row = m_stockList->GetSelectionMark();
    // The marked row can be current without being selected, so it counts only when both hold.
    // Otherwise the first of the selected items is taken.
    const bool selected = row >= 0 && m_stockList->topLevelItem(row)->isSelected();
    if (m_mode != Mode::ReturnPage && (selected || !m_stockList->selectedItems().isEmpty())) {
        const int chosen = selected ? row : m_stockList->indexOfTopLevelItem(m_stockList->selectedItems().front());
        if (const StockRecord* record = RecordOf(m_stockList->GetItemData(chosen))) {
            ChooseStock(*record);
            // ChooseStock has already ended the dialog in this mode, so the base OnOK must not end
            // it a second time.
            if (m_mode == Mode::ReturnStock)
                return;
        }
    }
    CWekBaseDialog::OnOK();
}

// Either a current item on the visible left side or a selected stock is enough to enable OK.
void CStockPickerDlg::UpdateOk()
{
    const bool left = m_left->isVisible() ? m_left->currentItem() != nullptr : m_tree->currentItem() != nullptr;
    m_ok->setEnabled(left || !m_stockList->selectedItems().isEmpty());
}

void CStockPickerDlg::keyPressEvent(QKeyEvent* event)
{
    WizardChannel* wizard = GetWizardChannel();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys whose text is blank once trimmed, such as Enter, Tab and Space, go to the base dialog,
    // as do keys with Ctrl or Alt and those the wizard declines.
    if (wizard && plain && !event->text().trimmed().isEmpty() && wizard->OpenKeyboardWizard(this, *event))
        return;
    CWekBaseDialog::keyPressEvent(event);
}

int CStockPickerDlg::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    return kind == DragKind::Stock ? OnKeyboardSpirit(data) : 0;
}

// Returns 1 on every path, including when no frame window is active or the code is unknown; in
// those two cases the dialog stays open and nothing is chosen.
int CStockPickerDlg::OnKeyboardSpirit(const DragDataInfo& data)
{
    if (!ActiveFrameWindow())
        return 1;
    // A code that the code table does not know is no choice, rather than the default stock.
    const StockRecord* record = LookupStockEntry(&data.stock);
    if (!record)
        return 1;
    // The typed stock replaces the result as its single entry. ChooseStock would collect the rows
    // selected in the list instead.
    if (m_mode == Mode::ReturnStocks) {
        if (m_stocks)
            *m_stocks = {record};
    } else {
        ChooseStock(*record);
    }
    // ChooseStock may have ended the dialog already, so it is ended here only while still visible.
    // Unlike a double-click, a typed code thus closes it in Overlay and Open too.
    if (isVisible())
        EndDialog(DialogResult::Ok);
    return 1;
}

} // namespace kav
