#include "uikit/bars/command_tool_bar.h"

#include "platform/gui/image_strip.h"

#include <QAction>

namespace kav {
namespace {

constexpr int kTipLength = 79;

} // namespace

CCommandToolBarCtrl::CCommandToolBarCtrl(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

void CCommandToolBarCtrl::LoadButtons(const QString& stripPath, QSize imageSize, QSize buttonSize)
{
    clear();
    setIconSize(imageSize);
    const ImageStrip strip = ImageStrip::Load(stripPath, imageSize);
    for (std::size_t i = 0; i < m_commandIds.size(); ++i) {
        const int command = m_commandIds[i];
        QAction* button = addAction(strip.Icon(static_cast<int>(i)), LoadToolTipText(command));
        button->setData(command);
        button->setToolTip(LoadToolTipText(command));
        connect(button, &QAction::triggered, this, [this, command] { emit SendCommand(command); });
        if (QWidget* widget = widgetForAction(button))
            widget->setMinimumSize(buttonSize);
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
