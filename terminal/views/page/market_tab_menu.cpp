#include "views/page/market_tab_menu.h"

#include "foundation/codes/code_table.h"
#include "reports/ranking_menu.h"
#include "reports/table_window.h"
#include "views/page/cut_page.h"
#include "views/page/market_commands.h"

#include <QApplication>

namespace kav {
namespace {

void AppendMarketSubtypeItems(MenuItems& items, MarketType market, std::optional<MarketType> marked)
{
    const bool categories = IsCategoryType(market);
    const MarketTable* table = FindMarketTable(categories ? kMarketShanghai : market);
    if (!table)
        return;
    for (const MarketSubtype& subtype : categories ? table->Head().categories : table->Subtypes()) {
        if (!subtype.name.isEmpty() && subtype.commandId > 0 && (categories || subtype.count > 0))
            items.push_back({.text = subtype.name, .command = subtype.commandId, .checked = subtype.type == marked});
    }
    items.push_back(Separator());
}

} // namespace

MenuItems BuildMarketTabMenu(const MarketTabMenu& tab, const PageParam& shown)
{
    const QString block = NamesBlock(shown) ? shown.keyText : QString();
    switch (tab.kind) {
    case MarketTabMenu::Kind::SystemBlocks: return BuildSystemBlockMenu(block, true);
    case MarketTabMenu::Kind::UserBlocks: return BuildUserBlockMenu(block);
    case MarketTabMenu::Kind::Ranking: return BuildRankingMenu();
    case MarketTabMenu::Kind::Markets: break;
    }
    const auto marked = shown.Family() == PageFamily::Market ? std::optional(shown.stock.marketType) : std::nullopt;
    MenuItems items;
    for (MarketType market : tab.markets)
        AppendMarketSubtypeItems(items, market, marked);
    return items;
}

void PopupMarketMenu(const MarketTabMenu& tab, QPoint screenPoint)
{
    const QWidget* strip = QApplication::widgetAt(screenPoint);
    if (CViewCutPage* page = strip ? FindGridHost<CViewCutPage>(*strip) : nullptr)
        ShowMenu(BuildMarketTabMenu(tab, page->GetPageParam()), page, screenPoint);
}

} // namespace kav
