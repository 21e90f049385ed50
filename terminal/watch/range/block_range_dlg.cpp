/*
 * Offers market subtypes and block files as rows with check boxes and, on OK, turns the ticked
 * rows into a calculation range or into the user's section of common blocks. The mode has to be
 * set before the dialog runs, because it decides both how the list is filled and where the ticks
 * go. A row's data is a market type or `NamedValue::kBlock`, and the same pair of name and data
 * comes back as the ticked item. The parent receives a range through `StockRangeHolder`.
 */
#include "watch/range/block_range_dlg.h"

#include "drawbase/channels/block_channel.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/pages/page_param.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kav {

RangeStockSource ActivePageRangeSource()
{
    return {.blockStocks =
                [](const PageParam& block) {
                    // The host is looked up at the time of the call, so a source that was
                    // registered before a page opened still uses that page later.
                    CWekMainHost* host = GetMainHost();
                    return host ? host->ExpandPageToStocks(block) : LoadBlockStocks(block.GetKeyText());
                },
            .marketStocks =
                [](const PageParam& market) {
                    return GetMainHost() ? GetMarketStockList(market) : CollectSubtypeRecords(market.stock.marketType);
                }};
}

CBlockRangeDlg::CBlockRangeDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent), m_owner(parent)
{
    setWindowTitle("选择范围");
    m_list = SetControlId(new CWekListCtrlBase(this), kListId);
    m_list->SetColumns({"名称"});
    m_list->setHeaderHidden(true);
    auto* keys = new QHBoxLayout;
    keys->addWidget(new QLabel("快键提示: Shift+A   清空选择", this));
    keys->addWidget(new QLabel(" Ctrl+A   选择所有", this));
    keys->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(keys);
    layout->addLayout(CreateOkCancelRow());
    resize(300, 420);
}

void CBlockRangeDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_list->SetListStyle(ListKind::CheckList);
    if (!m_owner)
        return;
    if (m_mode == Mode::CommonBlocks) {
        FillCommonBlockList();
        return;
    }
    FillRangeList();
    const auto* holder = dynamic_cast<const StockRangeHolder*>(m_owner.data());
    if (!holder)
        return;
    // Block rows share one data value and differ only by name, so both data and name are compared.
    // The stored name may be longer than the row's text, as only its beginning has to match.
    const std::vector<NamedValue> range = holder->StockRange();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const QString text = m_list->GetItemText(row);
        const qint64 data = m_list->GetItemData(row);
        if (std::ranges::any_of(
                range, [&](const NamedValue& item) { return item.value == data && item.name.startsWith(text); }))
            m_list->SetCheck(row, true);
    }
}

void CBlockRangeDlg::FillRangeList()
{
    m_list->DeleteAllItems();
    for (const MarketTable* table : CollectMarketTables()) {
        const MarketType key = table->GetMarketType();
        if (key == kMarketLongName || key == kMarketReserved)
            continue;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            const QString name = subtype.name.trimmed();
            // Subtypes without a name or without stocks get no row.
            if (!name.isEmpty() && subtype.count > 0)
                m_list->InsertItem(m_list->GetItemCount(), name, subtype.type);
        }
    }
    for (const QString& block : BlockListOp(BlockListKind::Files))
        m_list->InsertItem(m_list->GetItemCount(), block, NamedValue::kBlock);
}

void CBlockRangeDlg::FillCommonBlockList()
{
    m_list->DeleteAllItems();
    for (const QString& block : BlockListOp(BlockListKind::Files)) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), block, NamedValue::kBlock);
        m_list->SetCheck(row, IsCommonBlock(block));
    }
}

// Spaces at the ends and letter case don't count: a key " Abc" matches the name "abc". The section
// is read at each call, so filling the common list reads it once per row.
bool CBlockRangeDlg::IsCommonBlock(const QString& name)
{
    const QString wanted = name.trimmed();
    const QStringList keys =
        ReadProfileSection(kCommonBlockSection, GetBlockDefinitionPath(true), GetBlockDefinitionPath(false));
    return std::ranges::any_of(
        keys, [&](const QString& key) { return key.trimmed().compare(wanted, Qt::CaseInsensitive) == 0; });
}

void CBlockRangeDlg::OnOK()
{
    // Without a parent there is nobody to take the range, and the ticks are dropped in both modes.
    if (!m_owner) {
        CWekBaseDialog::OnOK();
        return;
    }
    const std::vector<NamedValue> ticked = m_list->GetMarkedItems();
    if (m_mode == Mode::CommonBlocks) {
        const QString file = GetBlockDefinitionPath(false);
        // The loop below only adds keys, so unticking a block can take effect only through this
        // call, which must come first.
        WriteProfileStringEx(kCommonBlockSection, {}, std::nullopt, file);
        for (const NamedValue& item : ticked)
            CPublicData::ProfileKeyOp(item.name, kCommonBlockSection, file, int(KeyOp::Add));
        // The category lists read the merged definitions.
        UpdateBlockDefinitions();
        CWekBaseDialog::OnOK();
        return;
    }
    // An empty choice keeps the dialog open here, while the common blocks above accept it.
    if (ticked.empty()) {
        ShowMessageBox(this, "对不起，您还没有选取分类，请重新选择！", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    // The stock list is built before the parent is handed the range, and also for a parent that
    // holds none.
    BuildRangeStockList(ticked);
    if (auto* holder = dynamic_cast<StockRangeHolder*>(m_owner.data()))
        holder->SetStockRange(ticked);
    CWekBaseDialog::OnOK();
}

} // namespace kav
