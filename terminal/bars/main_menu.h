#pragma once

#include "bars/export.h"

#include "foundation/markets/market_type.h"
#include "platform/gui/menu_model.h"

#include <QKeyCombination>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// The main menu for a user who works in that market group. Every group has the same top-level entries.
/// It lists all that the terminal may offer; what nobody handles is dropped when a menu opens.
MenuItems BuildMainMenu(MarketType group);

MenuItems BuildPeriodMenu(MarketType group);
/// An entry for each sub-type of the group that lists a stock.
MenuItems BuildMarketItems(MarketType group);
/// Appends to `menu` an entry for each named sub-type with stocks of the group's market tables, in table order (Hong
/// Kong takes the index futures 0x4680 too, which the futures leave out with the block indices 0x4660); "无" when the
/// group has no table. With `breakFirst` the first entry begins a new column, else `leadSeparator` puts a separator
/// first; with `separators` one follows each table that added entries while more tables follow. The number of
/// entries added, separators included; 0 for "无".
int AppendMarketMenuItems(MenuItems& menu, MarketType group, bool breakFirst, bool separators, bool leadSeparator);

struct Accelerator {
    QKeyCombination keys;
    CommandId command;
};

/// Esc, Enter, Del and the plain F1-F10 are missing on purpose: they belong to the pages' key table.
std::vector<Accelerator> GetAccelerators();

} // namespace kav
KAV_BARS_END_EXPORTS
