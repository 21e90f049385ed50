#pragma once

#include "views/export.h"

#include "drawbase/channels/block_channel.h"
#include "foundation/pages/page_param.h"
#include "platform/gui/menu_model.h"

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The report that a market, block or ranking command opens from the page `current`; nothing for a
/// command that names none. `tabSet` is the page's fixed tab set, if it has one.
std::optional<PageParam> ResolveMarketPage(CommandId command, const PageParam& current, const QString& tabSet = {});

/// The ranking of the market that `shown` names (Shanghai A for any market) as page kind 272, with the flags
/// 64-74 of the ranking OR 0x100.
PageParam RankingPage(const PageParam& shown, quint32 flags);

/// The market's own id of a menu that differs by market (Command::MarketMainMenu and the other bases): the base
/// plus 1 for Shanghai and Shenzhen, 2 for Hong Kong, 3 for futures and the foreign markets, 5 for forex, -1 for
/// another group. `marketGroup` -1 takes the group of the stock of the page in front: -1 without a page or a
/// stock. Any other command comes back as it is.
int ResolveMarketCommand(int command, int marketGroup);
/// `marketType` as it is, unless it is -1: then the market bits of the stock of the page in front (type and
/// 0xFFFFF000), 0 without a page or a stock, 4096 for a page in front that is not a cut page.
int GetCurrentMarketType(int marketType);

/// The command that one of the second set of market commands stands for; any other as it is.
CommandId ResolveMarketAlias(CommandId command);
/// The commands, of either set, that run the block manager over the page before they open a block.
bool IsBlockManagerCommand(CommandId command);
/// The block report that such a command opens once the manager has ended: when it was closed over a page with a
/// report, the block selected then if that block has its file, else no block; the key text of `current` otherwise.
PageParam BlockManagerPage(CommandId command, const PageParam& current, const BlockManagerEnd& end, bool hasReport);

/// The block items from a first command id, after a separator: 26237 the user blocks, as far as there are ids for
/// them (20); 26258 the blocks of BlocksToAddList, as far as there are ids for them (5); 26265 one sub-menu for each
/// group of system blocks (disabled when empty), or with `group` that group's blocks alone. A block has the same id in
/// every menu; `secondSet` gives the ids of the second set of market commands (27476, 27497). The groups of an
/// `ownerDrawn` menu (the program's own menus, not the menu bar) come after "系统板块...".
MenuItems BuildBlockMenu(CommandId firstId, const QString& checkedBlock = {}, bool secondSet = false,
                         const QString& group = {}, bool ownerDrawn = false);
/// The blocks that the items from 26258 of BuildBlockMenu name, in their order: the custom-stock block, then the
/// user's blocks.
QStringList BlocksToAddList();
/// BuildBlockMenu of the user blocks.
MenuItems BuildUserBlockMenu(const QString& checkedBlock = {});
/// BuildBlockMenu of the groups of system blocks.
MenuItems BuildSystemBlockMenu(const QString& checkedBlock = {}, bool ownerDrawn = false);

} // namespace kav
KAV_VIEWS_END_EXPORTS
