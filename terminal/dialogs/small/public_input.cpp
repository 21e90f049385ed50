#include "dialogs/small/public_input.h"

#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

enum : int { kDialogId = 10096, kPromptId = 10245, kEditId = 10246 };

void Refuse(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, "错误", {.icon = MessageIcon::Information});
}

} // namespace

CDlgPublicInput::CDlgPublicInput(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_prompt(SetControlId(new QLabel("请输入"), kPromptId)),
      m_edit(SetControlId(new QLineEdit, kEditId))
{
    setWindowTitle("输入");
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 36);
    connect(ok, &QPushButton::clicked, this, &CDlgPublicInput::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPublicInput::reject);
}

DialogResult CDlgPublicInput::DoModalInput(const QString& caption, const QString& prompt, const QString& text,
                                           const QStringList& names, unsigned kind)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (!prompt.isEmpty())
        m_prompt->setText(prompt);
    m_edit->setText(text);
    m_edit->selectAll();
    m_edit->setFocus();
    m_names = names;
    m_kind = kind;
    return DoModal();
}

QString CDlgPublicInput::GetText() const
{
    return m_edit->text();
}

void CDlgPublicInput::OnOK()
{
    const QString text = m_edit->text();
    if (m_kind & Digits) {
        for (QChar c : text) {
            if (c < '0' || c > '9') {
                Refuse(this, "请输入数字");
                return;
            }
        }
    }
    if (text.isEmpty()) {
        Refuse(this, "不允许空字符串");
        return;
    }
    if (m_names.contains(text)) {
        Refuse(this, "该命名已经存在，请重新输入");
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    CWekBaseDialog::OnOK();
}

QString PromptForText(QWidget* parent, const QString& caption, const QString& prompt, const QString& text,
                      const QStringList& names, unsigned kind)
{
    CDlgPublicInput input(parent);
    if (input.DoModalInput(caption, prompt, text, names, kind) != DialogResult::Ok)
        return {};
    return input.GetText();
}

} // namespace kav
