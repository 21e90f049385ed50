#pragma once

#include "tools/quotesim/export.h"

#include "comm/request_head.h"
#include "tools/market/trading_day.h"

#include <span>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

class LiveMarket;

/// The kind of a registration (0x0F02) that asks for the big-order figures of a stock's days, as its K-line does.
inline constexpr std::uint16_t kBigOrderDaysKind = 0x0105;
/// The mask under which the figures of a stock's day are pushed as it trades.
inline constexpr quint32 kBigOrderDayPushMask = 0x10;

/// The big-order figures of one day, by the rule of the minute series (`BigOrderSeries`): a third of each minute's
/// volume counts as big orders, on the side to which the price moved.
struct BigOrderDay {
    /// A record on the wire: the date, then 151 floats of which the K-line's formulas read a few.
    static constexpr int kSize = 608;

    quint32 date = 0;        ///< yyyymmdd
    double buyVolume = 0;    ///< lots, as the day's bar
    double sellVolume = 0;   ///< lots
    double buyAmount = 0;    ///< yuan
    double sellAmount = 0;   ///< yuan
    double retailChange = 0; ///< the last minute's figure of the minute series

    void Write(ByteWriter& out) const;
};

BigOrderDay BigOrderDayOf(const TradingDay& day);
/// The answer to a registration of kind 0x0105: the figures of the days that the K-line request block in it names,
/// oldest first. Empty for a stock the market does not have.
QByteArray BuildBigOrderDays(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);
/// The pushed figures (0xF200, mask 0x10) of each stock's day as it stands: one packet a stock.
std::vector<QByteArray> BuildBigOrderDayPushes(const RequestHead& head, std::span<const TradingDay* const> stocks);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
