#pragma once

#include "tools/quotesim/export.h"

#include "tools/market/trading_day.h"

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// A terminal lists the blocks of its block list as the stocks "BK0001"... of its block market, numbered in the
/// order of that list, and asks for their quotes as for any stock's. The server quotes the blocks of its own folder
/// in that order, each as an index of its members over a base at the previous close.
inline constexpr qint32 kBlockBase = 1000; ///< in price units of the block market, which are 1

/// The quote of a block whose members stand like that: each price is the base moved by the members' average change
/// against their previous closes, the volumes and the amount are their sums. `before` is the block's last quote, whose
/// high and low it keeps and whose volume gives the current volume. Members without a trade count for nothing; without
/// any the quote is empty.
RealTimeEntry QuoteBlock(const StockCode& block, std::span<const TradingDay* const> members,
                         const RealTimeEntry& before = {});

/// What the server tells of a block in a 0x0105.
struct BlockValues {
    StockCode code;
    quint32 avgVolume5 = 0; ///< the sum of its members' five-day average volumes, at least 1
};

/// 0x0105: the blocks' previous close, the base, and their five-day volume, which the terminal keeps in its record of
/// each; the records that it makes of its block list have neither. The terminal takes an entry only when both values
/// differ from its record's, so the volume is never 0. Empty without blocks.
QByteArray BuildBlockValues(const RequestHead& head, std::span<const BlockValues> blocks);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
