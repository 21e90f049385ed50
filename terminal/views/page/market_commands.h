#pragma once

#include "views/export.h"

#include "foundation/pages/page_param.h"
#include "platform/gui/menu_model.h"

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The report that a market, block or ranking command opens from the page `current`; nothing for a
/// command that names none. `tabSet` is the page's fixed tab set, if it has one.
std::optional<PageParam> ResolveMarketPage(CommandId command, const PageParam& current, const QString& tabSet = {});

/// One item for each user block, as far as there are command ids for them.
MenuItems BuildUserBlockMenu(const QString& checkedBlock = {});
/// One sub-menu for each group of system blocks. A block has the same id in every menu.
MenuItems BuildSystemBlockMenu(const QString& checkedBlock = {});

} // namespace kav
KAV_VIEWS_END_EXPORTS
