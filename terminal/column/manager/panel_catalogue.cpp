/*
 * Chooses and builds the panels of the right column. An upper table takes two steps:
 * UpperTableOfMarket maps a market to a kind, and MakeUpperTable builds that kind without a stock.
 * A tab's panel takes one: MakeTabPanel looks in a table of maker functions, then among the window
 * factories, and returns the panel with its stock already passed in. Ownership of each new panel
 * goes to the caller.
 */
#include "column/manager/panel_catalogue.h"

#include "chart/kline/cut_tech_analysis.h"
#include "column/alerts/short_term.h"
#include "column/distribution/cost_unit.h"
#include "column/distribution/price_distribution.h"
#include "column/hongkong/data_tables.h"
#include "column/hongkong/paged_lists.h"
#include "column/hongkong/quote_board.h"
#include "column/info/page_tabs.h"
#include "column/manager/window_panel.h"
#include "column/quote/contract_tables.h"
#include "column/quote/forex_info.h"
#include "column/quote/futures_info.h"
#include "column/quote/index_info.h"
#include "column/quote/stock_info.h"
#include "column/table/special_markets.h"
#include "foundation/markets/index_market.h"
#include "trend/stock/stock_trend.h"

#include <map>

namespace kav {
namespace {

using Side = CDrawRHKBrokerQueue::Side;
using NameMode = CDrawRHKBrokerQueue::NameMode;
using PanelMaker = std::unique_ptr<CQXDrawObj> (*)(const StockRecord&, CQXView*);

// DomesticTable gives this subtype the same table as kSubtypeFund.
constexpr MarketType kSubtypeListedFund = 8;

// The constructor arguments are template arguments, so each use is a plain function that fits
// PanelMaker. Make<CDrawRHKQuoteText, HKVariant::Warrant>, for example, builds the panel with
// HKVariant::Warrant and then passes it the stock. The view is not used, so a panel that needs it
// for its rows has a maker of its own.
template <typename Panel, auto... arguments>
std::unique_ptr<CQXDrawObj> Make(const StockRecord& stock, CQXView*)
{
    auto panel = std::make_unique<Panel>(arguments...);
    panel->OnStockChanged(stock);
    return panel;
}

/// A broker table is laid out for its name mode before it takes the stock.
template <CDrawRHKBrokerQueue::Side side, CDrawRHKBrokerQueue::NameMode mode>
std::unique_ptr<CQXDrawObj> MakeBrokers(const StockRecord& stock, CQXView* view)
{
    auto panel = std::make_unique<CDrawRHKBrokerQueue>(side, mode);
    panel->BuildRows(view, mode);
    // The single record is passed as an array of length 1.
    panel->SetStocks(&stock, 1, view);
    return panel;
}

std::unique_ptr<CQXDrawObj> MakeRelated(const StockRecord& stock, CQXView* view)
{
    constexpr int kRelatedRows = 3;
    auto panel = std::make_unique<CDrawRHKRelated>();
    // The rows are built before the stock is set, as for the broker tables.
    panel->BuildRows(view, kRelatedRows);
    panel->SetStocks(&stock, 1, view);
    return panel;
}

// The lambdas capture nothing, so they convert to the function pointers stored here. That
// conversion needs the exact return type, which is why those that build a derived panel spell out
// the base pointer. A lambda returning MakeSmallTrend's result already has it.
const std::map<RightTab, PanelMaker> kTabPanels = {
    {RightTab::PriceTable,
     [](const StockRecord& stock, CQXView*) -> std::unique_ptr<CQXDrawObj> {
         auto chart = std::make_unique<CDrawRPriceDistribution>(Rect{}, CDrawRPriceDistribution::kPanelMargins);
         chart->AddStyle(PriceChartStyle::Compact);
         chart->OnStockChanged(stock);
         return chart;
     }},
    {RightTab::Trend,
     [](const StockRecord& stock, CQXView* view) { return MakeSmallTrend(stock, view, "[商品-右小图势]"); }},
    {RightTab::Index, [](const StockRecord& stock,
                         CQXView* view) { return MakeSmallTrend(stock, view, "[个股-右小图指]", TrendStyle::NoMenu); }},
    {RightTab::CostDistribution,
     [](const StockRecord& stock, CQXView* view) -> std::unique_ptr<CQXDrawObj> {
         // This unit takes the stock in its constructor, so no OnStockChanged call follows; the
         // day chart below works the same way.
         auto unit = std::make_unique<CCutRCostUnit>(stock, view);
         unit->SetName("[个股-右小图成]");
         unit->CreateFigure(int(RightTab::CostDistribution));
         return unit;
     }},
    {RightTab::DayLine,
     [](const StockRecord& stock, CQXView* view) -> std::unique_ptr<CQXDrawObj> {
         // The column is narrow: the bars and the volume below them.
         auto chart = std::make_unique<CCutTechAnalysis>(
             Rect{}, view, stock, CCutTechAnalysis::Options{.period = Period::Day, .regionCount = 2});
         chart->SetName("[K线趋势]");
         return chart;
     }},
    {RightTab::HkQuote, Make<CDrawRHKQuoteText, HKVariant::Share>},
    {RightTab::WarrantQuote, Make<CDrawRHKQuoteText, HKVariant::Warrant>},
    {RightTab::HkOrderBook,
     [](const StockRecord& stock, CQXView* view) -> std::unique_ptr<CQXDrawObj> {
         auto panel = std::make_unique<CDrawRHKBidAsk>();
         panel->BuildRows(view);
         panel->SetStocks(&stock, 1, view);
         return panel;
     }},
    {RightTab::BuyBrokerNumbers, MakeBrokers<Side::Buy, NameMode::Seats>},
    {RightTab::SellBrokerNumbers, MakeBrokers<Side::Sell, NameMode::Seats>},
    {RightTab::BuyBrokerNames, MakeBrokers<Side::Buy, NameMode::Chinese>},
    {RightTab::SellBrokerNames, MakeBrokers<Side::Sell, NameMode::Chinese>},
    {RightTab::RelatedSecurities, MakeRelated},
    {RightTab::HkStaticData, Make<CDrawRHKStaticData>},
    {RightTab::WarrantStaticData, Make<CDrawRHKStaticData>},
    {RightTab::HkValues, Make<CDrawRHKDataSheet, HKVariant::Share>},
    {RightTab::WarrantValues, Make<CDrawRHKDataSheet, HKVariant::Warrant>},
    {RightTab::ForeignValues, Make<CDrawRPriceStats>},
    {RightTab::LongShort,
     [](const StockRecord& stock, CQXView* view) -> std::unique_ptr<CQXDrawObj> {
         auto table = std::make_unique<CDrawRFuturesPosition>();
         // Here too the table is set up before it receives the stock.
         table->InitTable(view);
         table->OnStockChanged(stock);
         return table;
     }},
    {RightTab::ShortTermAlerts, Make<CDrawRShortTerm>},
};

// The subtype is checked first, so a bond or fund subtype decides the table even if IsIndexMarket
// would also accept the market. Of the other subtypes, index markets get the index table and the
// rest the stock table.
UpperTable DomesticTable(MarketType market)
{
    switch (GetMarketSubtypeIndex(market)) {
    case kSubtypeBond: return UpperTable::Bond;
    case kSubtypeFund:
    case kSubtypeListedFund: return UpperTable::Fund;
    default: return IsIndexMarket(market) ? UpperTable::Index : UpperTable::Stock;
    }
}

} // namespace

// The two special market keys are compared before the group, so such a market gets its own table
// whatever group it belongs to. Futures and foreign markets share one table, and a group not
// listed gives None.
UpperTable UpperTableOfMarket(MarketType market)
{
    if (GetMarketKey(market) == kCompactQuoteMarket)
        return UpperTable::Compact;
    if (GetMarketKey(market) == kDepthQuoteMarket)
        return UpperTable::Depth;
    switch (GetMarketGroup(market)) {
    case kGroupDomestic: return DomesticTable(market);
    case kGroupHongKong: return UpperTable::HongKong;
    case kGroupFutures:
    case kGroupForeign: return UpperTable::Futures;
    case kGroupForex: return UpperTable::Forex;
    default: return UpperTable::None;
    }
}

// No view is at hand yet, so the rows are built with a null one. The table comes back without a
// stock, which the caller has to set. None, like a value outside the enumeration, gives a null
// pointer.
std::unique_ptr<CDrawRTable> MakeUpperTable(UpperTable kind)
{
    switch (kind) {
    case UpperTable::Stock:
    case UpperTable::Bond:
    case UpperTable::Fund: {
        // Stock, bond and fund share one class and differ only in the kind given to its
        // constructor.
        const auto quoteKind = kind == UpperTable::Stock  ? CDrawRStockInfo::Kind::Stock
                               : kind == UpperTable::Bond ? CDrawRStockInfo::Kind::Bond
                                                          : CDrawRStockInfo::Kind::Fund;
        auto table = std::make_unique<CDrawRStockInfo>(quoteKind);
        table->BuildRows(nullptr);
        return table;
    }
    case UpperTable::Index: {
        auto table = std::make_unique<CDrawRIndexInfo>();
        table->BuildRows(nullptr);
        return table;
    }
    // This table and the depth one are returned as constructed, with no separate call to build
    // rows.
    case UpperTable::Compact: return std::make_unique<CDrawRCompactQuote>();
    case UpperTable::Depth: return std::make_unique<CDrawRDepthQuoteInfo>();
    case UpperTable::Futures: {
        auto table = std::make_unique<CDrawRFuturesInfo>();
        table->InitTable(nullptr, 0);
        return table;
    }
    case UpperTable::Forex: {
        auto table = std::make_unique<CDrawRForexInfo>();
        table->InitTable(nullptr, false);
        return table;
    }
    case UpperTable::HongKong: {
        auto table = std::make_unique<CDrawRHKStockInfo>();
        table->BuildRows(nullptr);
        return table;
    }
    case UpperTable::None: break;
    }
    return nullptr;
}

// Looks in the same two places as MakeTabPanel, so a tab reported here is one that MakeTabPanel
// has a maker for. A new kind of source has to be added to both.
bool HasTabPanel(RightTab tab)
{
    return kTabPanels.contains(tab) || FindTabWindowFactory(tab);
}

std::unique_ptr<CQXDrawObj> MakeTabPanel(RightTab tab, const StockRecord& stock, CQXView* view)
{
    // The table of makers comes first: for a tab that also has a window factory, the maker here
    // wins.
    if (kTabPanels.contains(tab))
        return kTabPanels.at(tab)(stock, view);
    // A tab known to neither source gives null, so callers must test the result or ask HasTabPanel
    // beforehand.
    if (!FindTabWindowFactory(tab))
        return nullptr;
    // The interactive pages come with the strip that chooses between them.
    std::unique_ptr<CDrawRWindowPanel> panel = tab == RightTab::Interactive
                                                   ? std::make_unique<CDrawRPageTabs>(tab, view)
                                                   : std::make_unique<CDrawRWindowPanel>(tab, view);
    // Called through the common base type, so the plain window panel and the one with the strip
    // both receive the stock here.
    panel->OnStockChanged(stock);
    return panel;
}

std::unique_ptr<CQXDrawObj> MakeSmallTrend(const StockRecord& stock, CQXView* view, const QString& name,
                                           std::uint32_t style)
{
    // HistoryDay is set on every small chart and the caller's bits are added to it, such as NoMenu
    // for the Index tab. CCutRIndexTrend tests for HistoryDay before it enlarges its chart, so
    // dropping it here would stop those clicks from working.
    auto trend = std::make_unique<CCutStockTrend>(Rect{}, view, stock, TrendStyle::HistoryDay | style);
    trend->SetName(name);
    return trend;
}

} // namespace kav
