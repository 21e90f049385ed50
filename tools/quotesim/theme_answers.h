#pragma once

#include "tools/quotesim/export.h"

#include "comm/request_head.h"
#include "tools/quotesim/live_market.h"

// The theme and viewpoint service that the server relays (0x0F02, sub-functions 769-774): made-up themes over the
// market's stocks, with their tracking news, background and articles, and viewpoints on stocks.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

bool IsThemeFunction(quint16 function);
/// The answer to one request of the service; a theme or article it does not know has no data (256).
QByteArray BuildThemeAnswer(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
