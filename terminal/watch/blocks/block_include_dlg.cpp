/*
 * Two dialogs list block names: one shows the blocks that hold a given stock, the other lets the
 * user pick a block category. The first keeps its own copy of the stock, which SetStock or the
 * refresh button replaces, and Refresh rebuilds title and rows from that copy. Activating a row
 * sends the block's name to the active frame. The second reads its categories when it is
 * initialised and keeps the choice only when it is accepted.
 */
#include "watch/blocks/block_include_dlg.h"

#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/records/stock_record.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kav {
namespace {
constexpr int kNameBytes = 8;
} // namespace

// A null stock is allowed and leaves m_stock empty, in which case Refresh does nothing until a
// stock arrives. `currentStock` may be left out as well; the refresh button then has no effect.
CBlockIncludeDlg::CBlockIncludeDlg(const StockRecord* stock, QWidget* parent,
                                   std::function<const StockRecord*()> currentStock)
    : CWekBaseDialog(kTemplateId, parent), m_stock(stock ? std::optional(*stock) : std::nullopt),
      m_currentStock(std::move(currentStock))
{
    m_list = SetControlId(new QTreeWidget(this), kListId);
    m_list->setRootIsDecorated(false);
    auto* refresh = CreateButton("刷新", kRefreshId);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel("注：可双击查看板块行情", this));
    buttons->addStretch();
    buttons->addWidget(refresh);
    buttons->addWidget(CreateCancelButton("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(300, 360);
    connect(refresh, &QPushButton::clicked, this, &CBlockIncludeDlg::OnRefresh);
    // Qt raises itemActivated for the platform's activation gesture, so Enter can open a block as
    // well as a double click.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OnItemActivate(item->text(0)); });
}

void CBlockIncludeDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (const QWidget* owner = parentWidget()) {
        // Its size as it will be shown, before it is placed.
        resize(size().expandedTo(minimumSizeHint()));
        QRect place = geometry();
        // Centred on the owner's top-level window, since the owner itself may be just a part of
        // it. Without a parent the position is left alone.
        place.moveCenter(owner->window()->geometry().center());
        move(place.topLeft());
    }
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({"板块名称", "支数"});
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(1, 60);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
}

bool CBlockIncludeDlg::SetStock(const StockRecord* stock)
{
    if (!stock)
        return false;
    // Only stores the copy; title and rows still show the previous stock until Refresh is called.
    m_stock = *stock;
    return true;
}

bool CBlockIncludeDlg::Refresh()
{
    // Without a stock the old title and rows stay as they are.
    if (!m_stock)
        return false;
    setWindowTitle(DisplayName(*m_stock, kNameBytes) + '(' + m_stock->stockCode.GetTrimmedCode() + ")所属板块");
    m_list->clear();
    QStringList holding;
    CPublicData::FindBlocksOfStock(*m_stock, holding);
    for (const QString& block : holding) {
        // Reads the whole block to count it, so the number covers the records that the read gives
        // back, and a refresh costs one read for each block found.
        const int count = int(ReadBlockRecords(block).size());
        auto* item = new QTreeWidgetItem({block, QString::number(count)});
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setTextAlignment(1, Qt::AlignCenter);
        // Each row goes in at the top, so the blocks appear in reverse: X, Y, Z found are listed
        // as Z, Y, X.
        m_list->insertTopLevelItem(0, item);
    }
    return true;
}

void CBlockIncludeDlg::OnRefresh()
{
    // An empty callback and a null stock are treated alike: the window keeps what it shows.
    if (const StockRecord* stock = m_currentStock ? m_currentStock() : nullptr) {
        m_stock = *stock;
        Refresh();
    }
}

void CBlockIncludeDlg::OnItemActivate(const QString& block)
{
    OpenBlockInFrame(block);
}

void CBlockIncludeDlg::OnCancel()
{
    // The base class is not called, so the dialog object stays with its stock and rows and can be
    // shown again.
    hide();
}

CBlockSubTypeSelect::CBlockSubTypeSelect(QWidget* parent, const QString& caption)
    : CWekBaseDialog(kTemplateId, parent), m_caption(caption.isEmpty() ? QString("板块类型选择") : caption)
{
    m_list = SetControlId(new CWekListCtrlBase(this), kListId);
    m_list->setHeaderHidden(true);
    m_list->EnableDrag(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(CreateOkCancelRow());
    resize(240, 320);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CBlockSubTypeSelect::OnOK);
}

void CBlockSubTypeSelect::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    setWindowTitle(m_caption);
    m_list->SetListStyle(ListKind::Text);
    m_list->InsertItem(0, kAllBlockStocks);
    // The categories are the section names of the two block definition files, placed after the
    // entry for all blocks.
    for (const QString& category : ReadProfileSectionNames(GetBlockDefinitionPath(false), GetBlockDefinitionPath(true)))
        m_list->InsertItem(m_list->GetItemCount(), category);
    m_list->SetSelectionMark(0);
}

void CBlockSubTypeSelect::OnOK()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // Without a selected row the dialog stays open, so accepting it means that m_chosen holds a
    // row's text. A double click comes here too.
    if (!item || !item->isSelected())
        return;
    m_chosen = item->text(0);
    CWekBaseDialog::OnOK();
}

} // namespace kav
