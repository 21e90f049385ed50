#include "uikit/bars/dialog_bar.h"

#include <QPaintEvent>
#include <QPainter>

namespace kav {

CDialogBarBase::CDialogBarBase(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setObjectName(title);
    setMovable(true);
    setFloatable(true);
    setContentsMargins(0, 0, 0, 0);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
}

void CDialogBarBase::SetContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_holder) {
        removeAction(m_holder);
        delete m_holder; // and the previous content with it
        m_holder = nullptr;
    }
    m_content = content;
    if (content)
        m_holder = addWidget(content);
}

void CDialogBarBase::paintEvent(QPaintEvent* event)
{
    // The style would draw the panel's frame and the grip; a dialog bar shows neither.
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
}

} // namespace kav
