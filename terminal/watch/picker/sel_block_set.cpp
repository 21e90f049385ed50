/*
 * The page is filled from the block kSelfBlockName when the dialog opens, and OnOK writes the
 * page's selection back under that same name. Both sides must use one name, or OK would overwrite
 * a block that was never shown.
 */
#include "watch/picker/sel_block_set.h"

#include "foundation/blocks/block_files.h"
#include "watch/custom/custom_set.h"
#include "watch/wizard/block_wizard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {
namespace {
constexpr int kMargin = 10;
} // namespace

CSelBlockSet::CSelBlockSet(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowTitle("自选股设置");
    m_page = new ZUBBlockPPageT(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CreateOkButton("完成(&F)"));
    buttons->addWidget(CreateCancelButton());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_page, 1);
    layout->addLayout(buttons);
    resize(620, 420);
}

void CSelBlockSet::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_page->FillSelectedList(kSelfBlockName);
}

// A failed store returns before the base OnOK, so the dialog stays open with the user's selection.
void CSelBlockSet::OnOK()
{
    if (!StoreBlockStocks(this, kSelfBlockName, {}, false, m_page->SelectedStocks()))
        return;
    CWekBaseDialog::OnOK();
    // The marks of the custom stocks, and the grid in front that shows them.
    CCustomSet::RefreshCustomStockMarks();
}

} // namespace kav
