#include "uikit/bars/command_tool_bar.h"

#include "platform/gui/commands.h"
#include "platform/gui/image_strip.h"
#include "uikit/support/control_id.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace kav {
namespace {

constexpr int kTipLength = 79;

QWidget* ApplicationMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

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

bool CCommandToolBarCtrl::CreateBar(int controlId, const QString& stripPath, QSize imageSize, QSize buttonSize)
{
    SetControlId(this, controlId);
    return LoadButtons(stripPath, imageSize, buttonSize);
}

bool CCommandToolBarCtrl::LoadButtons(const QString& stripPath, QSize imageSize, QSize buttonSize)
{
    clear();
    m_leastButtonSize = buttonSize;
    setIconSize(imageSize);
    const ImageStrip strip = ImageStrip::Load(stripPath, imageSize);
    for (std::size_t i = 0; i < m_commandIds.size(); ++i) {
        const int command = m_commandIds[i];
        QAction* button = addAction(strip.Icon(static_cast<int>(i)), LoadToolTipText(command));
        button->setData(command);
        button->setToolTip(OnToolTipTextA(command));
        // A click that no press began (the extension menu of the buttons that do not fit) sends the command here.
        connect(button, &QAction::triggered, this, [this, command] {
            if (std::exchange(m_sentOnPress, -1) != command)
                SendCommand(command);
        });
        if (QWidget* widget = widgetForAction(button))
            widget->installEventFilter(this);
        FitButton(button);
        OnAddButton(static_cast<int>(i));
    }
    return true;
}

int CCommandToolBarCtrl::OnAddButton(int /*index*/)
{
    return 0;
}

bool CCommandToolBarCtrl::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || button->parentWidget() != this || button->defaultAction() == nullptr)
        return QToolBar::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QToolBar::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && button->isEnabled()) {
        // The button's own press handling first, then the command.
        static_cast<QObject*>(button)->event(event);
        OnLButtonDown(button->mapTo(this, mouse->position().toPoint()));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // The click, if the release makes one, comes within this event; a press that ends elsewhere makes none.
        QTimer::singleShot(0, this, [this] { m_sentOnPress = -1; });
    }
    return QToolBar::eventFilter(watched, event);
}

void CCommandToolBarCtrl::OnLButtonDown(QPoint point)
{
    const int command = ButtonFromPoint(point);
    if (command == -1)
        return;
    m_sentOnPress = command;
    SendCommand(command);
}

int CCommandToolBarCtrl::SendCommand(int commandId)
{
    QWidget* main = ApplicationMainWindow();
    if (!main)
        return 0;
    return ::kav::SendCommand(main, commandId) ? 1 : 0;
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
