#include "app/windows/notice_window.h"

namespace kav {

NoticeWindow::NoticeWindow(QWidget* parent) : CDlgPrompt(parent, {}) {}

void NoticeWindow::PostPromptText(const QString& text)
{
    if (text.isEmpty() || m_queue.contains(text))
        return;
    m_queue += text;
    if (m_queue.size() == 1) {
        SetPromptText(text);
        ShowPrompt();
    }
}

void NoticeWindow::done(int result)
{
    m_queue = m_queue.mid(1);
    if (m_queue.isEmpty())
        CDlgPrompt::done(result);
    else
        SetPromptText(m_queue.first());
}

} // namespace kav
