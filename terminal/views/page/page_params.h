#pragma once

#include "views/export.h"

#include "foundation/pages/drag_data.h"
#include "foundation/pages/page_param.h"
#include "foundation/time/periods.h"
#include "platform/gui/menu_model.h"

#include <optional>

// Which page a command, key or typed number names. None of this needs a window.

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CWekMainHost;

/// In the low byte of an intraday page's flags: the volume below the price.
inline constexpr int kPlainTrendDisplay = 0x30;

/// The K-line page of a stock. It keeps the flags of `from` that belong to neither period nor layout.
PageParam MakeKLinePage(const PageParam& from, const StockCode& stock, Period period = Period::Day);
/// The same for the intraday page.
PageParam MakeTrendPage(const PageParam& from, const StockCode& stock);
/// The page after a change of stock, kind by kind: K-line pages and kind 117 stay; an intraday page turns to the
/// index's own page for an index of the domestic market; the index pages (16-34, 40) take the index's page for an
/// index, or for any stock when the high word of `flags` is 1, and the intraday page otherwise; kinds 160-163 and
/// negative kinds stay, and keep their stock too when `flags` is above 0xFFFF; kind 0 takes the stock's own page and
/// every other kind the intraday page.
PageParam MakePageForStock(const PageParam& from, const StockCode& stock, quint32 flags = 0);
/// What F5 turns a chart page into where the page stays what it is: the K-line of an index trend, the chart of the
/// stock from an index K-line, the intraday chart from a K-line or a special chart, and back. Nothing for other kinds.
/// `partner`: the page has a right column beside it.
std::optional<PageParam> ToggleKLineInPlace(const PageParam& from, const StockCode& stock, bool partner);
/// For a stock request (DragKind::Stock) with a host and a stock: whether the stock belongs to the market group of the
/// host page's current stock, and false when the page has none. True in every other case.
bool IsPageStockSameGroup(const CWekMainHost* host, DragKind kind, const StockRecord* stock);
/// Pages beyond the charts' numbers that keep their stock when a linked unit passes on its own.
bool KeepsOwnStockWhenLinked(PageKind kind);
PageParam MakeBlockPage(const QString& blockName);
PageParam MakeMarketPage(MarketType market);

bool IsKLinePage(PageKind kind);
bool IsIndexTrendPage(PageKind kind);
/// The neighbour in the cycle of the index views of the page's exchange.
std::optional<PageKind> StepIndexView(const PageParam& page, bool forward);

/// The user's page that shows what the command asks for in the current page style; empty when the
/// built-in page does.
QString GetPageTitleByCommand(MarketType market, CommandId command);
/// Told whenever the trend page's title is made for a Hong Kong stock; the program shows its disclaimer then.
using HongKongTrendHook = void (*)();
HongKongTrendHook SetHongKongTrendHook(HongKongTrendHook hook);

/// The built-in page that shows this kind of page.
int GetViewIdOfPage(const PageParam& page);

} // namespace kav
KAV_VIEWS_END_EXPORTS
