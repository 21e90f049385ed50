#pragma once

#include "tools/quotesim/export.h"

#include "comm/records/kline.h"
#include "comm/records/quotes.h"
#include "tools/market/trading_day.h"
#include "tools/quotesim/block_quotes.h"

#include <map>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The market of a program folder, with its last trading day going on in memory, and the days after it once the
/// market moves on to them. It changes no file.
class LiveMarket {
public:
    /// Loads the code table and the last bars of the program folder.
    LiveMarket();
    // The blocks point to the days of their members.
    LiveMarket(const LiveMarket&) = delete;
    LiveMarket& operator=(const LiveMarket&) = delete;

    bool IsEmpty() const { return m_stocks.empty(); }
    const std::vector<StockCode>& Codes() const { return m_codes; }

    /// Null for an unknown stock.
    const TradingDay* Today(const StockCode& code) const;
    /// A stock's quote, or a block's (see block_quotes.h); nothing for an unknown code.
    std::optional<RealTimeEntry> QuoteOf(const StockCode& code) const;
    /// The code by which the market knows a stock or a block; nothing for an unknown one.
    std::optional<StockCode> Find(const StockCode& code) const;
    /// The sum of the five-day average volumes of a block's members; 0 for an unknown block.
    quint32 BlockAverageVolume(const StockCode& block) const;
    /// Whether it has a quote to tell: a stock or a block that has traded today.
    bool HasTraded(const StockCode& code) const;
    /// `day` is a date, or 0 for today, -1 for the trading day before it, and so on.
    std::optional<TradingDay> Day(const StockCode& code, int day) const;
    /// Base bars, oldest first, with those of the days in memory as they stand now.
    std::vector<KLineRecord> Bars(const StockCode& code, BarKind kind) const;
    /// Where `Bars` takes them from: the stored file, and the days in memory as they stand now, which stand in for
    /// what the file has of them. Either may be read on any thread.
    struct BarSources {
        QString path;
        std::vector<KLineRecord> live;
        /// The stored bars as they are read, with the live ones in place of those of their days.
        std::vector<KLineRecord> Merge(std::vector<KLineRecord> stored) const;
    };
    /// Nothing for an unknown stock.
    std::optional<BarSources> SourcesOfBars(const StockCode& code, BarKind kind) const;
    std::vector<RealTimeEntry> Select(const StockSelection& selection) const;

    /// Lets the market trade until so many seconds after the moment at which the folder's day stopped, each stock
    /// at the pace of its day so far, and returns the stocks that traded, and the blocks whose quote has changed. A
    /// market trades no more once it has closed.
    std::vector<StockCode> Advance(int elapsedSeconds);
    /// At so many seconds (counted as by `Advance`) the stock trades so many per cent from its previous close; the
    /// way to make an alarm fire. False for a code that the market does not have.
    bool ScheduleChange(const StockCode& code, double percent, int atSecond);
    /// Moves each market whose day closed at least `waitSeconds` before `elapsedSeconds` (counted as by `Advance`)
    /// to its next weekday, which opens a quarter of a minute later, and returns them. Their tables in the code table
    /// get the new date and the closes of the day that ended as previous closes.
    std::vector<MarketType> MoveToNextDay(int elapsedSeconds, int waitSeconds);

private:
    struct Stock {
        TradingDay today;
        MarketType market; ///< of its table in the code table
        MarketSubtype subtype;
        int nextTrade = 0;                ///< in seconds since the start of the day
        int startSecond = 0;              ///< the second of the day at which `Advance` counts 0
        std::vector<TradingDay> before{}; ///< the days that ended in memory, oldest first
    };

    struct Block {
        StockCode code;
        std::vector<const TradingDay*> members; ///< those that the market has
        RealTimeEntry quote{};
    };

    /// A moment within the next third of a minute, as the day's trades fall.
    int NextTradeAfter(int second);
    void LoadBlocks();
    const Block* FindBlock(const StockCode& code) const;
    /// Quotes again the blocks with a member among the stocks, and appends those whose quote has changed. With
    /// `newDay` their quotes start over.
    void UpdateBlocks(std::span<const StockCode> stocks, std::vector<StockCode>& changed, bool newDay = false);

    std::map<StockCode, Stock> m_stocks;
    std::vector<StockCode> m_codes;
    std::vector<Block> m_blocks; ///< in the order of the block list
    struct Change {
        StockCode code;
        double percent;
        int atSecond;
    };
    std::vector<Change> m_changes; ///< those still to come
    Dice m_dice{StockCode(), 0};
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
