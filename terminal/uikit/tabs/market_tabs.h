#pragma once

#include "uikit/export.h"

#include "foundation/markets/market_type.h"
#include "uikit/tabs/tab_item.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The menu that a click on a tab of the left group asks for.
struct MarketTabMenu {
    enum class Kind { Markets, SystemBlocks, UserBlocks, Ranking };

    Kind kind = Kind::Markets;
    QString title = {}; ///< the tab's text
    std::vector<MarketType> markets = {};
    std::vector<MarketType> secondMarkets = {};
};

/// What a FixedTab::TabSet tab points to: named pages, of which the user picks one.
struct TabSetMenu {
    QStringList names;
    std::function<void(int index)> open;
};

/// The menu of a fixed tab; nothing for a tab without one, or when its market group is empty.
std::optional<MarketTabMenu> GetMarketTabMenu(const CoolTabItem& tab);

/// Sets what shows these menus, for all strips. Without a handler the tabs only notify.
using MarketMenuHandler = std::function<void(const MarketTabMenu& menu, QPoint screenPoint)>;
MarketMenuHandler SetMarketMenuHandler(MarketMenuHandler handler);
void ShowMarketTabMenu(const CoolTabItem& tab, QPoint screenPoint);

} // namespace kav
KAV_UIKIT_END_EXPORTS
