#include "app/windows/notice_window.h"

#include <QScreen>
#include <QTimer>

namespace kav {

NoticeWindow::NoticeWindow(QWidget* parent) : CDlgPrompt(parent, {}) {}

void NoticeWindow::PostPromptText(const QString& text)
{
    SetPromptText(text);
    if (!m_shownOnce) {
        // The first notice waits a moment, so that it does not come up in the middle of what brought it.
        m_shownOnce = true;
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
        QTimer::singleShot(kFirstShowDelayMs, this, [this] {
            if (!isVisible())
                ShowPrompt();
        });
        return;
    }
    if (!isVisible())
        ShowPrompt();
}

} // namespace kav
