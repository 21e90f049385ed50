#pragma once

#include "tools/quotesim/export.h"

#include "comm/records/dde.h"
#include "tools/quotesim/live_market.h"

// The DDE records of the sample server. They are made up from the day's trades: a share that rises has bought in
// big orders, one that falls has sold, in proportion to its change and its amount. No real money flow stands behind
// them.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The made-up DDE record of the stock as it trades now.
DdeRecord MakeDdeRecord(const TradingDay& day);

/// 0x0F02 kind 0x103: the records of the listed stocks that have them.
QByteArray BuildDdeList(const LiveMarket& market, const RequestHead& head, std::span<const StockCode> codes);
/// 0x0F02 kind 0x108: a page of the selection, sorted by the DDE figure of the column or else by the quote field.
QByteArray BuildDdeSortedPage(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);
/// The pushed records (mask 4, kind 0xF200) of the stocks that traded.
QByteArray BuildDdePush(const RequestHead& head, std::span<const TradingDay* const> days);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
