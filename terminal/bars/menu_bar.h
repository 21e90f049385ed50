#pragma once

#include "bars/export.h"

#include "foundation/markets/market_type.h"
#include "platform/gui/menu_model.h"

#include <QMenuBar>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// Gives the widget at which a command starts its way up to the main window; never null.
using CommandOrigin = std::function<QWidget*()>;

/// The main menu and its accelerators. Each menu is filled when it opens, from what the active page offers then.
class CMenuBar : public QMenuBar {
    Q_OBJECT

public:
    CMenuBar(QWidget& window, CommandOrigin origin);

    /// Changes to the menus of that market group.
    void ApplyMarketMenu(MarketType group);
    MarketType GetMarketGroup() const { return m_group; }
    /// Hides the menus in which nothing has a handler, and shows the others.
    void HideEmptyMenus();
    /// The whole menu as one pop-up, with its lower left corner at that point of the screen.
    void PopUpAbove(QPoint corner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandOrigin m_origin;
    MarketType m_group = kGroupDomestic;
};

/// Opens a menu upwards, as suits a button at the bottom of the window. Null if there is nothing to show.
QMenu* ShowMenuAbove(const MenuItems& items, QWidget* origin, QPoint lowerLeft);

} // namespace kav
KAV_BARS_END_EXPORTS
