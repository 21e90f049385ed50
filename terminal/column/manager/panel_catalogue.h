#pragma once

#include "column/export.h"

#include "foundation/markets/market_type.h"
#include "uikit/tabs/tab_right.h"

#include <memory>

// Which table goes with which market, and which panel with which tab.

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CDrawRTable;
class CQXDrawObj;
class CQXView;
struct StockRecord;

enum class UpperTable { None, Stock, Bond, Fund, Index, Compact, Depth, Futures, Forex, HongKong };

UpperTable UpperTableOfMarket(MarketType market);
/// Null for UpperTable::None.
std::unique_ptr<CDrawRTable> MakeUpperTable(UpperTable kind);

/// Whether the tab has a panel of its own, other than the trade list.
bool HasTabPanel(RightTab tab);
/// That panel, showing the stock; null for any other tab.
std::unique_ptr<CQXDrawObj> MakeTabPanel(RightTab tab, const StockRecord& stock, CQXView* view);

/// The intraday chart in its small form.
std::unique_ptr<CQXDrawObj> MakeSmallTrend(const StockRecord& stock, CQXView* view, const QString& name,
                                           std::uint32_t style = 0);

} // namespace kav
KAV_COLUMN_END_EXPORTS
