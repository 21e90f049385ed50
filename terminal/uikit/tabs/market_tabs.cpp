/*
 * Works out which menu a fixed tab asks for and hands it to a single handler shared by all strips.
 * GetMarketTabMenu only describes the menu from the tab's id, flags and data; ShowMarketTabMenu
 * passes that description on, and does nothing without a menu or a handler.
 */
#include "uikit/tabs/market_tabs.h"

#include "foundation/codes/code_table.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

constexpr MarketType kBothExchangesList = 0x40;

// Created at the first call, so a handler can be set even while other statics are still being
// initialised.
MarketMenuHandler& Handler()
{
    static MarketMenuHandler handler;
    return handler;
}

std::vector<MarketType> MarketsOf(const CoolTabItem& tab)
{
    switch (tab.id) {
    case FixedTab::Domestic: return {kMarketShanghai, kMarketShenzhen, kCategoryBothExchanges};
    case FixedTab::HongKong: return CollectGroupMarketTypes(kGroupHongKong);
    case FixedTab::OwnerFutures:
    case FixedTab::Futures: return CollectGroupMarketTypes(kGroupFutures);
    case FixedTab::Forex: return CollectGroupMarketTypes(kGroupForex);
    case FixedTab::OneMarket:
        // Without valid data the list stays empty, and the tab then has no menu.
        if (tab.data.isValid())
            return {static_cast<MarketType>(tab.data.toUInt())};
        break;
    }
    return {};
}

} // namespace

std::optional<MarketTabMenu> GetMarketTabMenu(const CoolTabItem& tab)
{
    using Kind = MarketTabMenu::Kind;
    switch (tab.id) {
    case FixedTab::SystemBlocks: return MarketTabMenu{Kind::SystemBlocks, tab.text};
    case FixedTab::UserBlocks: return MarketTabMenu{Kind::UserBlocks, tab.text};
    case FixedTab::Ranking: return MarketTabMenu{Kind::Ranking, tab.text};
    }
    MarketTabMenu menu{Kind::Markets, tab.text, MarketsOf(tab)};
    if (menu.markets.empty())
        return std::nullopt;
    if (tab.id == FixedTab::Domestic && (tab.flags & TabFlag::SecondMarketList))
        menu.secondMarkets = {kBothExchangesList, kMarketShanghai, kMarketShenzhen};
    return menu;
}

MarketMenuHandler SetMarketMenuHandler(MarketMenuHandler handler)
{
    // The former handler is handed back, so a caller can restore it later.
    return std::exchange(Handler(), std::move(handler));
}

void ShowMarketTabMenu(const CoolTabItem& tab, QPoint screenPoint)
{
    if (const auto menu = GetMarketTabMenu(tab); menu && Handler())
        Handler()(*menu, screenPoint);
}

} // namespace kav
