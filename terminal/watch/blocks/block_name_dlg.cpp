#include "watch/blocks/block_name_dlg.h"

#include "platform/gbk.h"
#include "uikit/support/control_id.h"
#include "watch/blocks/block_lists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {

CBlockNameDlg::CBlockNameDlg(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowTitle("新建名称");
    m_edit = SetControlId(new QLineEdit(this), kEditId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("请输入新的名称：", this));
    layout->addWidget(m_edit);
    // The note on custom-stock names and the choice between a custom list and a block are not offered.
    auto* note = SetControlId(new QLabel("注意:自选股必须以\"自选\"二字打头。", this), kNoteId);
    note->hide();
    layout->addWidget(note);
    auto* kinds = new QHBoxLayout;
    m_kinds[0] = SetControlId(new QRadioButton("新建自选", this), kNewCustomId);
    m_kinds[1] = SetControlId(new QRadioButton("新建板块", this), kNewBlockId);
    for (QRadioButton* kind : m_kinds)
        kinds->addWidget(kind);
    layout->addLayout(kinds);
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
    for (QRadioButton* kind : m_kinds)
        kind->hide();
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
