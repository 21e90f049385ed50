#pragma once

#include "views/export.h"

#include "platform/gui/menu_model.h"
#include "uikit/tabs/market_tabs.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

struct PageParam;

/// The markets, blocks or rankings that a fixed tab offers, with the one that `shown` lists checked.
MenuItems BuildMarketTabMenu(const MarketTabMenu& tab, const PageParam& shown);

/// Shows that menu for the page under the point. Meant for `SetMarketMenuHandler`.
void PopupMarketMenu(const MarketTabMenu& tab, QPoint screenPoint);

} // namespace kav
KAV_VIEWS_END_EXPORTS
