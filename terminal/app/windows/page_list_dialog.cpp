/*
 * Lists the stored pages that are not system pages and lets the user pick one or delete several in
 * a row. Accepting, by button or double click, opens nothing here: the choice stays readable
 * through ChosenPage. A deletion runs at once, from the page configuration to the list and then to
 * the open frame.
 */
#include "app/windows/page_list_dialog.h"

#include "app/frames/doc_manager.h"
#include "uikit/dialogs/message_box.h"
#include "views/config/page_config.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace kav {

PageListDialog::PageListDialog(CQXDocManager& pages, QWidget* parent)
    : CWekBaseDialog(0, parent), m_pages(pages), m_list(new QListWidget)
{
    setWindowTitle("打开页面");
    QPushButton* open = CreateOkButton("打开");
    QPushButton* remove = CreateButton("删除", 0);
    const auto enableButtons = [open, remove](int row) {
        open->setEnabled(row >= 0);
        remove->setEnabled(row >= 0);
    };
    for (const QString& name : GetPageConfig().GetPageNames()) {
        if (!IsSystemPageName(name))
            m_list->addItem(name);
    }
    // On an empty list the current row stays -1. The signal is connected only afterwards, so the
    // direct call sets the buttons' first state.
    m_list->setCurrentRow(0);
    enableButtons(m_list->currentRow());
    connect(m_list, &QListWidget::currentRowChanged, open, enableButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(remove, &QPushButton::clicked, this, &PageListDialog::DeleteChosenPage);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(remove);
    buttons->addWidget(CreateCancelButton());
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

QString PageListDialog::ChosenPage() const
{
    return m_list->currentItem() ? m_list->currentItem()->text() : QString();
}

void PageListDialog::DeleteChosenPage()
{
    const QString name = ChosenPage();
    if (!AskYesNo(this, QString("确实要删除页面\"%1\"吗？").arg(name), "提示", MessageIcon::Question, DialogResult::No))
        return;
    if (!GetPageConfig().DeletePageByName(name)) {
        ShowMessageBox(this, QString("页面\"%1\"不能删除。").arg(name), "提示", {.icon = MessageIcon::Warning});
        return;
    }
    // Deleting the item also takes its row out of the list; `name` is a copy and stays usable
    // below.
    delete m_list->currentItem();
    if (CQXChildFrame* frame = m_pages.FindChildFrameByPageName(name)) {
        // Where CanClose refuses, a new page is opened first, and only then is the deleted page's
        // frame closed.
        if (!m_pages.CanClose())
            m_pages.OnFileNew();
        m_pages.Close(*frame);
    }
}

} // namespace kav
