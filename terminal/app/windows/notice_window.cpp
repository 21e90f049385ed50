#include "app/windows/notice_window.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kav {
namespace {

constexpr int kDialogId = 10015;
constexpr QSize kSize(380, 260);

} // namespace

NoticeWindow::NoticeWindow(QWidget* parent) : CWekBaseDialog(kDialogId, parent), m_text(new QPlainTextEdit)
{
    setWindowTitle("提示：");
    resize(kSize);
    m_text->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(CreateOkButton("关闭"), 0, Qt::AlignRight);
}

void NoticeWindow::PostPromptText(const QString& text)
{
    if (text.isEmpty() || m_queue.contains(text))
        return;
    m_queue += text;
    if (m_queue.size() == 1) {
        m_text->setPlainText(text);
        show();
    }
}

void NoticeWindow::done(int result)
{
    m_queue = m_queue.mid(1);
    if (m_queue.isEmpty())
        CWekBaseDialog::done(result);
    else
        m_text->setPlainText(m_queue.first());
}

} // namespace kav
