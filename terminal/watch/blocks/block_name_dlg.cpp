#include "watch/blocks/block_name_dlg.h"

#include "platform/gbk.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

CBlockNameDlg::CBlockNameDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    m_edit = SetControlId(new QLineEdit(this), kEditId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("请输入新的名称：", this));
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CreateOkButton("确认"));
    buttons->addWidget(CreateCancelButton());
    layout->addLayout(buttons);
    // The limit is one of bytes, as a block file's name and the catalogues count them: a 33rd cannot be typed.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (GbkLength(text) <= kMaxBlockNameBytes)
            return;
        const int cursor = m_edit->cursorPosition();
        m_edit->setText(CutToGbkLength(text, kMaxBlockNameBytes));
        m_edit->setCursorPosition(std::min(cursor, int(m_edit->text().size())));
    });
}

void CBlockNameDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_name = "板块";
    m_edit->setText(m_name);
    m_edit->selectAll();
    m_edit->setFocus();
    setWindowTitle("新建板块");
}

void CBlockNameDlg::OnOK()
{
    m_name = m_edit->text();
    CWekBaseDialog::OnOK();
}

} // namespace kav
