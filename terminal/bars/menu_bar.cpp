#include "bars/menu_bar.h"

#include "bars/main_menu.h"
#include "foundation/commands/command_id.h"
#include "platform/gui/commands.h"
#include "views/page/market_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace kav {

CMenuBar::CMenuBar(QWidget& window, CommandOrigin origin) : QMenuBar(&window), m_origin(std::move(origin))
{
    const MenuItems menus = BuildMainMenu(m_group);
    for (std::size_t position = 0; position < menus.size(); ++position) {
        QMenu* menu = addMenu(menus[position].text);
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu, position] { FillMenu(*menu, BuildMainMenu(m_group)[position].children, m_origin()); });
        menu->installEventFilter(this);
    }
    // They belong to the window, so that they also work while this bar is hidden. An accelerator runs at once, in
    // the order of the keys: were it posted, the keys that follow it in a busy event queue (Down after Ctrl+Z) would
    // already have moved the page on before it reads the current stock.
    for (const Accelerator& accelerator : GetAccelerators()) {
        connect(new QShortcut(QKeySequence(accelerator.keys), &window), &QShortcut::activated, this,
                [this, command = accelerator.command] { SendCommand(m_origin(), command); });
    }
}

bool CMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Esc on a menu of the bar closes it and leaves the bar too, so that the page has the keys again at once; the
    // bar would otherwise keep them until a second Esc or a click.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        qobject_cast<QMenu*>(watched)) {
        QTimer::singleShot(0, this, [bar = QPointer(this)] {
            const QAction* active = bar ? bar->activeAction() : nullptr;
            if (bar && bar->hasFocus() && !(active && active->menu() && active->menu()->isVisible())) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(bar, &escape);
            }
        });
    }
    return QMenuBar::eventFilter(watched, event);
}

void CMenuBar::ApplyMarketMenu(MarketType group)
{
    // A group without a menu of its own leaves the menu of the last one.
    if (ResolveMarketCommand(Command::MarketMainMenu, group) < 0)
        return;
    m_group = group;
    HideEmptyMenus();
}

void CMenuBar::HideEmptyMenus()
{
    const MenuItems menus = BuildMainMenu(m_group);
    for (std::size_t position = 0; position < menus.size(); ++position)
        actions().at(qsizetype(position))->setVisible(ResolvesToAnyItem(menus[position].children, m_origin()));
}

void CMenuBar::PopUpAbove(QPoint corner)
{
    ShowMenuAbove(BuildMainMenu(m_group), m_origin(), corner);
}

QMenu* ShowMenuAbove(const MenuItems& items, QWidget* origin, QPoint lowerLeft)
{
    auto menu = std::make_unique<QMenu>(origin);
    FillMenu(*menu, items, origin);
    if (menu->isEmpty())
        return nullptr;
    QObject::connect(menu.get(), &QMenu::aboutToHide, menu.get(), &QObject::deleteLater);
    menu->popup(lowerLeft - QPoint(0, menu->sizeHint().height()));
    return menu.release();
}

} // namespace kav
