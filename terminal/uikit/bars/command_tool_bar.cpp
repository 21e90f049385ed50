#include "uikit/bars/command_tool_bar.h"

#include "platform/gui/image_strip.h"

#include <QAction>
#include <QActionEvent>
#include <QToolButton>

namespace kav {
namespace {

constexpr int kTipLength = 79;

} // namespace

CCommandToolBarCtrl::CCommandToolBarCtrl(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    // The buttons hear of a new style after this bar; they are measured once they have it.
    connect(this, &QToolBar::toolButtonStyleChanged, this, &CCommandToolBarCtrl::FitButtons, Qt::QueuedConnection);
    connect(this, &QToolBar::iconSizeChanged, this, &CCommandToolBarCtrl::FitButtons, Qt::QueuedConnection);
}

void CCommandToolBarCtrl::actionEvent(QActionEvent* event)
{
    QToolBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded) {
        FitButton(event->action());
    } else if (event->type() == QEvent::ActionChanged && !std::exchange(m_fitPending, true)) {
        // A new text reaches the button after this bar.
        QMetaObject::invokeMethod(this, &CCommandToolBarCtrl::FitButtons, Qt::QueuedConnection);
    }
}

void CCommandToolBarCtrl::FitButton(QAction* button)
{
    // A least size below the button's own would let a narrow bar squeeze its texts to "...".
    if (auto* widget = qobject_cast<QToolButton*>(widgetForAction(button)))
        widget->setMinimumSize(widget->sizeHint().expandedTo(m_leastButtonSize));
}

void CCommandToolBarCtrl::FitButtons()
{
    m_fitPending = false;
    for (QAction* button : actions())
        FitButton(button);
}

void CCommandToolBarCtrl::LoadButtons(const QString& stripPath, QSize imageSize, QSize buttonSize)
{
    clear();
    m_leastButtonSize = buttonSize;
    setIconSize(imageSize);
    const ImageStrip strip = ImageStrip::Load(stripPath, imageSize);
    for (std::size_t i = 0; i < m_commandIds.size(); ++i) {
        const int command = m_commandIds[i];
        QAction* button = addAction(strip.Icon(static_cast<int>(i)), LoadToolTipText(command));
        button->setData(command);
        button->setToolTip(LoadToolTipText(command));
        connect(button, &QAction::triggered, this, [this, command] { emit SendCommand(command); });
        FitButton(button);
    }
}

int CCommandToolBarCtrl::ButtonFromPoint(QPoint point) const
{
    for (QAction* button : actions()) {
        // A hidden button keeps the place it had, and a separator is between buttons.
        const QWidget* widget = widgetForAction(button);
        if (!button->isSeparator() && widget && widget->isVisible() && widget->geometry().contains(point))
            return button->data().toInt();
    }
    return -1;
}

QString CCommandToolBarCtrl::LoadToolTipText(int commandId) const
{
    const auto found = m_texts.find(commandId);
    if (found == m_texts.end())
        return {};
    return found->second.section('\n', 0, 0).left(kTipLength);
}

void CCommandToolBarCtrl::Cleanup()
{
    clear();
    m_commandIds.clear();
}

} // namespace kav
