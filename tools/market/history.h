#pragma once

#include "tools/market/export.h"

#include "tools/market/instruments.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// Makes up the day bars up to `lastDate`, and the ex-rights days among them: runs of trend, gaps, price limits,
/// suspensions, and volume that follows the moves.
void InventHistory(Instrument& instrument, int lastDate, int dayCount, quint64 seed);

/// Gives each block index of the sample's blocks (`kBlockTrades`) what its members trade: on every date on which any
/// member has a bar, the index's amount and volume become the sums of theirs. Its prices stay its own.
void TradeAsMembers(std::vector<Instrument>& instruments);

} // namespace kav
KAV_MARKET_END_EXPORTS
