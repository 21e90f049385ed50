/*
 * Two dialogs gather stocks and write them to a block picked in the block manager. The first
 * combines two blocks, lists the result and saves what is left after removals; the second saves
 * the ticked rows of a list it was given. In both, the block name comes in through OnBlockChosen,
 * which sends the user's own block to the custom stock list and other names to a block file. List
 * rows carry pointers to stock records, so the records must outlive the rows. In the first dialog
 * m_choosing must be set before the manager opens, as it decides what a chosen name means.
 */
#include "watch/blocks/block_cal_dlg.h"

#include "foundation/blocks/block_files.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/custom/custom_stock_sync.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace kav {
namespace {

constexpr int kNameBytes = 8;
constexpr int kColumnWidth = 80;
constexpr char kNotChosen[] = "请选择...";

// Compares stock codes rather than pointers, so two records of the same stock count as one. It is
// a linear scan, which makes Combine take time in proportion to the product of both block sizes.
bool Holds(const std::vector<const StockRecord*>& stocks, const StockRecord* stock)
{
    return std::ranges::any_of(stocks, [&](const StockRecord* held) { return held->stockCode == stock->stockCode; });
}

void Inform(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, "提示：", {.icon = MessageIcon::Information});
}

QTreeWidgetItem* ResultItem(const StockRecord& stock)
{
    auto* item = new QTreeWidgetItem({stock.stockCode.GetTrimmedCode(), DisplayName(stock, kNameBytes)});
    // The record's address travels in column 0 under Qt::UserRole; ResultStocks reads it back from
    // the same column and role, so the two must change together.
    item->setData(0, Qt::UserRole, RecordData(&stock));
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setTextAlignment(1, Qt::AlignCenter);
    return item;
}

} // namespace

// ---- Block set calculation

CBlockCalDlg::CBlockCalDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowTitle("板块组合计算");
    m_result = SetControlId(new QTreeWidget(this), ResultList);
    m_result->setRootIsDecorated(false);
    m_result->setHeaderLabels({"股票代码", "股票名称"});
    m_result->header()->setStretchLastSection(false);
    m_result->setColumnWidth(0, kColumnWidth);
    m_result->setColumnWidth(1, kColumnWidth);
    m_result->header()->setDefaultAlignment(Qt::AlignCenter);
    m_title = SetControlId(new QLabel("计算结果：", this), ResultTitle);
    m_name1 = SetControlId(new QLabel(kNotChosen, this), Group1Name);
    m_name2 = SetControlId(new QLabel(kNotChosen, this), Group2Name);
    m_operation = SetControlId(new QComboBox(this), OperationCombo);
    m_operation->addItems({"并集 (+)", "差集 (-)", "交集 (*)"});

    auto* choose1 = CreateButton("选择组合&1", ChooseGroup1);
    auto* choose2 = CreateButton("选择组合&2", ChooseGroup2);
    auto* calculate = CreateButton("开始计算(&C)", Calculate);
    auto* remove = CreateButton("删除股票(&D)", RemoveStocks);
    auto* add = CreateButton("加到板块(&A)", AddToBlock);
    auto* groups = new QGridLayout;
    groups->addWidget(choose1, 0, 0);
    groups->addWidget(m_name1, 0, 1);
    groups->addWidget(m_operation, 1, 0, 1, 2);
    groups->addWidget(choose2, 2, 0);
    groups->addWidget(m_name2, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(groups);
    buttons->addStretch();
    buttons->addWidget(calculate);
    buttons->addWidget(remove);
    buttons->addWidget(add);
    buttons->addWidget(CreateCancelButton("关闭"));
    auto* result = new QVBoxLayout;
    result->addWidget(m_title);
    result->addWidget(m_result, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(result, 1);
    layout->addLayout(buttons);
    resize(460, 380);

    connect(choose1, &QPushButton::clicked, this, &CBlockCalDlg::OnChooseGroup1);
    connect(choose2, &QPushButton::clicked, this, &CBlockCalDlg::OnChooseGroup2);
    connect(calculate, &QPushButton::clicked, this, &CBlockCalDlg::OnCalculate);
    connect(remove, &QPushButton::clicked, this, &CBlockCalDlg::OnRemoveStocks);
    connect(add, &QPushButton::clicked, this, &CBlockCalDlg::OnAddToBlock);
    connect(m_operation, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A new operation makes the shown result out of date, so calculating is allowed again.
        // This happens even before both blocks are chosen, which is why OnCalculate checks for
        // them itself.
        Enable(Calculate, true);
        // The combo's entries must stay in the order of the Operation values. The clamp keeps the
        // cast in range: index -1, which Qt reports for no selection, becomes 0, the union.
        m_op = Operation(std::clamp(index, 0, 2));
    });
}

void CBlockCalDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    {
        const QSignalBlocker quiet(m_operation);
        m_operation->setCurrentIndex(0);
    }
    m_result->clear();
    Enable(Calculate, false);
    Enable(RemoveStocks, false);
    Enable(AddToBlock, false);
    Enable(ChooseGroup2, true);
    FindControl<QPushButton>(this, ChooseGroup1)->setFocus();
}

void CBlockCalDlg::Enable(int id, bool enabled)
{
    // The lookup result is used unchecked, so the id must be that of a button created in the
    // constructor.
    FindControl<QPushButton>(this, id)->setEnabled(enabled);
}

QString CBlockCalDlg::ResultTitleText() const
{
    return m_title->text();
}

bool CBlockCalDlg::RunManager(int mode)
{
    CBlockManagerDlg manager(mode, this);
    return manager.DoModal() == DialogResult::Ok;
}

// Acts on a chosen name according to m_choosing. For the two groups it only notes the name and
// returns false; for the target it saves the result list and returns true. With nothing being
// chosen the name is ignored.
bool CBlockCalDlg::OnBlockChosen(const QString& block)
{
    switch (m_choosing) {
    case Choosing::Group1:
        m_name1->setText(block);
        m_group1 = true;
        return false;
    case Choosing::Group2:
        m_name2->setText(block);
        m_group2 = true;
        return false;
    case Choosing::Target: break;
    case Choosing::None: return false;
    }
    // Read from the rows at the moment of saving, so stocks removed from the result by hand are
    // left out.
    const std::vector<const StockRecord*> stocks = ResultStocks();
    if (!IsSelfBlock(block)) {
        BlockFileOp(block, BlockOp::AddStockArray, {.stocks = CodesOf(stocks)});
    } else if (CustomStockSync* custom = GetCustomStocks()) {
        // Stocks already in the user's own list move to its end instead of appearing twice.
        custom->Replace(MovedToEnd(custom->Stocks(), CodesOf(stocks)), false);
    }
    return true;
}

void CBlockCalDlg::OnChooseGroup1()
{
    m_choosing = Choosing::Group1;
    if (RunManager(CBlockManagerDlg::ChooseBlock)) {
        // The listed result belonged to the previous first block, so it goes, and with it the
        // buttons that work on it.
        m_result->clear();
        Enable(ChooseGroup1, true);
        Enable(ChooseGroup2, true);
        Enable(RemoveStocks, false);
        Enable(AddToBlock, false);
        m_title->setText("计算结果:");
    }
    // Stands outside the branch above, so once both names are known Calculate is enabled again
    // even when the manager was cancelled.
    if (m_group1 && m_group2)
        Enable(Calculate, true);
}

void CBlockCalDlg::OnChooseGroup2()
{
    m_choosing = Choosing::Group2;
    if (RunManager(CBlockManagerDlg::ChooseBlock))
        Enable(ChooseGroup2, true);
    if (m_group1 && m_group2)
        Enable(Calculate, true);
}

std::vector<const StockRecord*> CBlockCalDlg::ReadGroup(const QString& block)
{
    return ReadBlockRecords(block);
}

// Reads both blocks and combines them by stock code, keeping file order. With a = {A, B, C} and b
// = {C, D, B}, the union is A, B, C, D, the difference is A, and the intersection is C, B. Neither
// block is changed.
std::vector<const StockRecord*> CBlockCalDlg::Combine(Operation operation, const QString& a, const QString& b)
{
    const std::vector<const StockRecord*> first = ReadGroup(a);
    // One name on both sides needs no second read: the difference is empty, while union and
    // intersection are the block itself. Case is ignored here, as it is in IsSelfBlock.
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return operation == Operation::Difference ? std::vector<const StockRecord*>() : first;
    const std::vector<const StockRecord*> second = ReadGroup(b);
    std::vector<const StockRecord*> result;
    switch (operation) {
    case Operation::Union:
        result = first;
        for (const StockRecord* stock : second) {
            if (!Holds(first, stock))
                result.push_back(stock);
        }
        break;
    case Operation::Difference:
        for (const StockRecord* stock : first) {
            if (!Holds(second, stock))
                result.push_back(stock);
        }
        break;
    case Operation::Intersection:
        // The loop runs over the second block, so the intersection comes out in the order of `b`,
        // not of `a`.
        for (const StockRecord* stock : second) {
            if (Holds(first, stock))
                result.push_back(stock);
        }
        break;
    }
    return result;
}

void CBlockCalDlg::OnCalculate()
{
    // The same input would give the same list, so the button stays off until a block or the
    // operation is chosen again.
    Enable(Calculate, false);
    if (!m_group1 || !m_group2) {
        // If the first group is present, the second must be the one missing, and the other way
        // round; the last text is for neither being chosen.
        Inform(this, m_group1 ? "请选择组合二!" : m_group2 ? "请选择组合一!" : "请选择两个股票组合!");
        Enable(ChooseGroup1, true);
        return;
    }
    const std::vector<const StockRecord*> result = Combine(m_op, m_name1->text(), m_name2->text());
    // The count is padded to four places, so 7 is shown with three spaces before it.
    m_title->setText(QString("计算结果:共 %1 只股票").arg(int(result.size()), 4));
    m_result->clear();
    for (const StockRecord* stock : result)
        m_result->addTopLevelItem(ResultItem(*stock));
    Enable(RemoveStocks, !result.empty());
    Enable(AddToBlock, !result.empty());
    Enable(ChooseGroup1, true);
    Enable(ChooseGroup2, true);
}

void CBlockCalDlg::OnRemoveStocks()
{
    QTreeWidgetItem* selected = m_result->currentItem();
    // The current item need not be selected, for example after a Ctrl-click has cleared it. In
    // that case the button offers to delete the whole result instead.
    if (selected && selected->isSelected()) {
        const int row = m_result->indexOfTopLevelItem(selected);
        // takeTopLevelItem hands ownership to the caller, so the row has to be deleted here.
        delete m_result->takeTopLevelItem(row);
        // Selects the row that moved up into the gap, or the new last one. With three rows,
        // removing row 2 gives min(2, 1) = 1; removing the only row gives min(0, -1) = -1, for
        // which there is no item and nothing is selected.
        if (QTreeWidgetItem* next = m_result->topLevelItem(std::min(row, m_result->topLevelItemCount() - 1))) {
            m_result->setCurrentItem(next);
            next->setSelected(true);
        }
    } else if (ShowMessageBox(this, "确认要删除全部的结果？", "提示",
                              {.buttons = MessageButtons::YesNoCancel, .icon = MessageIcon::Information}) ==
               DialogResult::Yes) {
        m_result->clear();
        Enable(ChooseGroup1, true);
        Enable(ChooseGroup2, true);
        Enable(RemoveStocks, false);
        Enable(AddToBlock, false);
    }
    // Runs after a declined question too; the count is then simply the unchanged number of rows.
    m_title->setText(QString("删除结果:还有 %1 只股票").arg(m_result->topLevelItemCount(), 4));
    if (m_result->topLevelItemCount() == 0) {
        Enable(RemoveStocks, false);
        Enable(AddToBlock, false);
    }
}

std::vector<const StockRecord*> CBlockCalDlg::ResultStocks() const
{
    // Rebuilds the stocks in row order from the addresses that ResultItem stored.
    std::vector<const StockRecord*> stocks;
    for (int row = 0; row < m_result->topLevelItemCount(); ++row)
        stocks.push_back(RecordOf(m_result->topLevelItem(row)->data(0, Qt::UserRole).toLongLong()));
    return stocks;
}

void CBlockCalDlg::OnAddToBlock()
{
    if (m_result->topLevelItemCount() == 0) {
        ShowMessageBox(this, "没有要加入到板块的股票!", "提示", {.icon = MessageIcon::Information});
        return;
    }
    // Tells OnBlockChosen that the next name is where to save, not one of the two groups.
    m_choosing = Choosing::Target;
    RunManager(CBlockManagerDlg::SaveToBlock);
    // Back to None once the manager has closed, so a later name cannot trigger another save.
    m_choosing = Choosing::None;
}

// ---- Batch add

CBlockBatch::CBlockBatch(QWidget* parent, const std::vector<const StockRecord*>& stocks)
    : CWekBaseDialog(kTemplateId, parent), m_stocks(stocks)
{
    setWindowTitle("批量操作");
    m_list = SetControlId(new CWekListCtrlBase(this), StockList);
    m_list->SetColumns({"股票代码", "股票名称"});
    m_list->header()->setStretchLastSection(false);
    for (const int column : {0, 1}) {
        m_list->setColumnWidth(column, kColumnWidth);
        m_list->headerItem()->setTextAlignment(column, Qt::AlignHCenter);
    }
    m_list->EnableDrag(false);
    auto* add = CreateButton("加入到板块", AddButton);
    add->setDefault(true);
    auto* all = CreateButton("全选中", TickAll);
    auto* none = CreateButton("全不选", TickNone);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(CreateCancelButton("关闭"));
    // Never offered: taking stocks out of a block is the block manager's work.
    auto* remove = CreateButton("从板块中删除", RemoveFromBlock);
    remove->hide();
    buttons->addWidget(remove);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(340, 380);
    connect(add, &QPushButton::clicked, this, &CBlockBatch::OnAddToBlock);
    const auto tickAll = [this](bool ticked) {
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            m_list->SetCheck(row, ticked);
        // Called once after the loop, so the add button follows the final state of the ticks.
        OnCheckChanged();
    };
    connect(all, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    connect(m_list, &CWekListCtrlBase::CheckToggled, this, &CBlockBatch::OnCheckChanged);
}

void CBlockBatch::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    FindControl<QPushButton>(this, AddButton)->setEnabled(false);
    // The check style is set before the rows go in, because Ticked and the tick buttons work on
    // check marks.
    m_list->SetListStyle(ListKind::CheckList);
    FillStockList();
}

void CBlockBatch::FillStockList()
{
    // Emptied first, so that initialising the dialog again does not list the stocks twice.
    m_list->DeleteAllItems();
    for (const StockRecord* stock : m_stocks) {
        // Null entries get no row, so a row number may differ from the position in m_stocks; the
        // record is therefore stored with the row.
        if (!stock)
            continue;
        const int row =
            m_list->InsertItem(m_list->GetItemCount(), stock->stockCode.GetTrimmedCode(), RecordData(stock));
        m_list->SetItemText(row, 1, DisplayName(*stock, kNameBytes));
        for (const int column : {0, 1})
            m_list->topLevelItem(row)->setTextAlignment(column, Qt::AlignHCenter);
    }
}

void CBlockBatch::OnCheckChanged()
{
    // The button is enabled only while at least one row is ticked, so the block manager is not
    // opened from it for an empty choice.
    FindControl<QPushButton>(this, AddButton)->setEnabled(!Ticked().empty());
}

std::vector<const StockRecord*> CBlockBatch::Ticked() const
{
    // Collects the records of the ticked rows from top to bottom; this is also the order in which
    // they are added to the block.
    std::vector<const StockRecord*> ticked;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetCheck(row))
            ticked.push_back(RecordOf(m_list->GetItemData(row)));
    }
    return ticked;
}

void CBlockBatch::OnAddToBlock()
{
    CBlockManagerDlg manager(CBlockManagerDlg::AddToBlock, this);
    // The dialog's result is not needed, since the saving is done in OnBlockChosen.
    manager.DoModal();
}

// Saves the ticked stocks under the chosen name. It returns true on every path, including the
// refusal for a full list, so true does not prove that something was written.
bool CBlockBatch::OnBlockChosen(const QString& block)
{
    const std::vector<const StockRecord*> ticked = Ticked();
    if (!IsSelfBlock(block)) {
        BlockFileOp(block, BlockOp::AddStockArray, {.stocks = CodesOf(ticked)});
        return true;
    }
    CustomStockSync* custom = GetCustomStocks();
    if (!custom)
        return true;
    const std::vector<StockCode> own = ReadBlockCodes(kSelfBlockName);
    // The limit is tested before anything is written, so a refusal leaves the user's own list as
    // it was.
    if (own.size() + ticked.size() > std::size_t(kMaxCustomStocks)) {
        ShowMessageBox(window(), QString("自选股数量超过%1,请删除部分后再添加！").arg(kMaxCustomStocks), "Kavlo",
                       {.icon = MessageIcon::Warning});
        return true;
    }
    // Ticked stocks that the list already holds move to its end, and the new ones follow in
    // tick-list order.
    custom->Replace(MovedToEnd(own, CodesOf(ticked)));
    return true;
}

} // namespace kav
