#pragma once

#include "infoview/export.h"

#include "foundation/markets/market_type.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CommandMap;
class PageFrame;
struct StockRecord;

/// The page's stock when it belongs to the group, else the first stock of the market's own table (or of the
/// group's table where the market has none); null when neither is there.
const StockRecord* GetStockOfMarket(const PageFrame& frame, MarketType group, MarketType market);

/// The market commands of the tool bars: the futures, forex and Hong Kong charts and tables, the quick rankings and
/// pages, the update check and the trading-plan page.
void AddMarketLinkCommands(CommandMap& commands, PageFrame& frame);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
