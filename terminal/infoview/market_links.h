#pragma once

#include "infoview/export.h"

#include "foundation/markets/market_type.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CommandMap;
class PageFrame;

/// The market commands of the tool bars: the futures, forex and Hong Kong charts and tables, the quick rankings and
/// pages, the update check and the trading-plan page.
void AddMarketLinkCommands(CommandMap& commands, PageFrame& frame);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
