/*
 * Builds the popup menu of a fixed tab and shows it for the page under the cursor. Block and
 * ranking tabs hand over to ready builders; a market tab gathers the subtypes of its markets from
 * the code tables. What the page shows decides which item is checked.
 */
#include "views/page/market_tab_menu.h"

#include "foundation/codes/code_table.h"
#include "reports/ranking_menu.h"
#include "reports/table_window.h"
#include "views/page/cut_page.h"
#include "views/page/market_commands.h"

#include <QApplication>

namespace kav {
namespace {

// Returns whether it added an item, which the caller needs for its separators. A category type is
// looked up under Shanghai, whose table head holds the category list; a market without a table
// adds nothing.
bool AppendMarketSubtypeItems(MenuItems& items, MarketType market, std::optional<MarketType> marked)
{
    const bool categories = IsCategoryType(market);
    const MarketTable* table = FindMarketTable(categories ? kMarketShanghai : market);
    if (!table)
        return false;
    bool appended = false;
    for (const MarketSubtype& subtype : categories ? table->Head().categories : table->Subtypes()) {
        // A subtype without codes is left out, while a category stays whatever its count.
        if (subtype.name.isEmpty() || subtype.commandId <= 0 || (!categories && subtype.count <= 0))
            continue;
        // A class of the category list is marked by the low byte of its market type.
        const bool checked =
            marked && (categories ? (subtype.type & 0xFF) == (*marked & 0xFF) : subtype.type == *marked);
        items.push_back({.text = subtype.name, .command = subtype.commandId, .checked = checked});
        appended = true;
    }
    return appended;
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
    // A page of another family leaves the market items unchecked.
    const auto marked = shown.Family() == PageFamily::Market ? std::optional(shown.stock.marketType) : std::nullopt;
    MenuItems items;
    bool previousAppended = false;
    for (MarketType market : tab.markets) {
        // A separator goes before a market's items when the market before gave some.
        const size_t before = items.size();
        if (previousAppended)
            items.push_back(Separator());
        const bool appended = AppendMarketSubtypeItems(items, market, marked);
        // The separator went in before the market's yield was known; without items it comes out
        // again, so the menu cannot end on it.
        if (previousAppended && !appended)
            items.resize(before);
        previousAppended = appended;
    }
    return items;
}

void PopupMarketMenu(const MarketTabMenu& tab, QPoint screenPoint)
{
    const QWidget* strip = QApplication::widgetAt(screenPoint);
    if (CViewCutPage* page = strip ? FindGridHost<CViewCutPage>(*strip) : nullptr)
        ShowMenu(BuildMarketTabMenu(tab, page->GetPageParam()), page, screenPoint);
}

} // namespace kav
