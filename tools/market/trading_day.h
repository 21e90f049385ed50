#pragma once

#include "tools/market/export.h"

#include "comm/records/ticks.h"
#include "comm/records/trend.h"
#include "foundation/markets/market_subtype.h"
#include "foundation/records/kline_record.h"
#include "tools/market/dice.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// The turnover, in per cent of a made-up float of two hundred usual days, and the volume ratio, both in price units,
/// of a security that has traded that many shares by that minute index.
std::pair<qint32, qint32> TurnoverAndVolumeRatio(const StockCode& stock, double shares, int minute);

/// The trades of one security on one day, and every view of them, which therefore agree with each other.
class TradingDay {
public:
    /// Makes up trades, until that minute index, that give the bar's four prices and its volume. The same bar always
    /// gives the same trades, so only bars need to be stored.
    TradingDay(const StockCode& stock, int prevClose, const KLineRecord& bar, int lastMinute);

    /// One more trade, which goes on from the day so far: its price moves from the last as the day's trades moved
    /// from one to the next, and its volume is that of the day's late trades.
    void Trade(int minute, int second);
    /// One trade at a price so many per cent from the previous close, within the day's limits; the day's later trades
    /// go on from it.
    void TradeAtChange(int minute, int second, double percent);
    /// The next trading day, on that date, before its first trade. Its first trade is the open, a few trades' moves
    /// from this day's close, and it trades at this day's pace. A suspended security stays suspended.
    TradingDay NextDay(int date) const;
    bool IsSuspended() const { return m_suspended; }
    /// How many trades a minute the made-up day has; live trades keep to it.
    static constexpr int kTradesPerMinute = 3;
    /// The deviation of the price from one trade to the next in the made-up day, in price units.
    double TradeMove() const { return m_tradeMove; }

    const StockCode& Stock() const { return m_stock; }
    int PrevClose() const { return m_prevClose; }
    RealTimeEntry Quote() const;
    const KLineRecord& DayBar() const { return m_bar; }
    std::vector<TickRecord> Ticks() const;
    /// The newest trade as it is pushed: with its own volume.
    TickRecord LastTrade() const { return m_trades.empty() ? TickRecord() : m_trades.back(); }
    std::vector<HisOrderRecord> OrderBooks() const;
    HisOrderRecord LastOrderBook() const;
    /// The last price up to that minute; the open before the first trade.
    int PriceAtMinute(int minute) const;
    std::vector<MinuteItem> Minutes() const;
    std::vector<IndexMinute> IndexMinutes() const;
    DayTrend Trend() const;
    /// Bars of that many minutes.
    std::vector<KLineRecord> MinuteBars(int length) const;

private:
    void AddTrade(int minute, int second, int price, quint32 volume);
    void AddToBar(KLineRecord& bar, double& value, const TickRecord& trade) const;
    BookSide BookAt(const TickRecord& trade, bool bids) const;
    QuoteRecord MarketQuote() const;
    OpenFundQuoteRecord OpenFundQuote() const;
    /// A listed fund's net value x 10000; 0 for anything else.
    qint32 ListedFundValue() const;

    StockCode m_stock;
    MarketSubtype m_subtype;
    int m_prevClose;
    int m_step;
    int m_lot;
    Dice m_dice;
    std::vector<TickRecord> m_trades; ///< each with its own volume
    KLineRecord m_bar;
    double m_value = 0;
    quint32 m_boughtVolume = 0;
    double m_tradeMove = 0;
    double m_tradeLots = 1;
    double m_livePrice = 0;     ///< the walk of live trades before rounding to a price step
    double m_valuePerShare = 0; ///< of a block index, in yuan: its members' amount over their shares; else 0
    bool m_suspended = false;
};

} // namespace kav
KAV_MARKET_END_EXPORTS
