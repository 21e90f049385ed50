#pragma once

#include "tools/quotesim/export.h"

#include "tools/quotesim/live_market.h"

// The server's screening (0x0408): the stocks of the market that meet a condition named in the terminal's
// "condition.ini", as they stand now.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The conditions that the sample server knows, by name.
QStringList ScreeningConditionNames();
/// The answer to a screening request: the stocks that meet its condition, none for a condition it does not know.
QByteArray BuildScreeningAnswer(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
