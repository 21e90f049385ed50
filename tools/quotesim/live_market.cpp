/*
 * Keeps a market running in memory from the point where the stored data stops. The constructor
 * builds one trading day per stock from the code table and stored bars, then the blocks, whose
 * quotes are derived from the days of their members. The caller drives time: it passes elapsed
 * seconds to Advance, which makes the trades due by then, and to MoveToNextDay, which puts closed
 * days aside and opens new ones. Lookups resolve a code to a stock first and to a block second,
 * and bars come from the files joined with the days in memory. Blocks hold pointers into the stock
 * map, so its entries must stay where they are.
 */
#include "tools/quotesim/live_market.h"

#include "datastore/kline_files.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"
#include "tools/market/instruments.h"

#include <algorithm>
#include <set>

namespace kav {
namespace {

/// A new day's code table goes out this long before its open, since a client takes a moment to install it.
constexpr int kSecondsBeforeOpen = 15;

// Friday 20240105 gives Monday 20240108. Only weekends are skipped; holidays count as trading
// days.
int NextWeekday(int yyyymmdd)
{
    QDate date = ToQDate(yyyymmdd).addDays(1);
    while (date.dayOfWeek() > Qt::Friday)
        date = date.addDays(1);
    return ToYyyymmdd(date);
}

/// The bars of the day in that base kind; none for a day without trades.
std::vector<KLineRecord> BarsOf(const TradingDay& day, BarKind kind)
{
    if (day.DayBar().volume == 0)
        return {};
    // Kinds other than Day and Minute5 get one-minute bars, so SourcesOfBars turns Second away
    // beforehand.
    return kind == BarKind::Day ? std::vector{day.DayBar()} : day.MinuteBars(kind == BarKind::Minute5 ? 5 : 1);
}

} // namespace

LiveMarket::LiveMarket()
{
    InitStockManager();
    for (const StockRecord* record : CollectMarketRecords()) {
        const StockCode& code = record->stockCode;
        const MarketSubtype subtype = GetMarketSubtype(code.marketType).value_or(MarketSubtype());
        const std::vector<KLineRecord> bars = ReadLocalDataToBlock(code);
        const auto date = quint32(GetMarketDate(code.marketType));
        // The last stored bar counts only if it is of the market's current date; otherwise the day
        // starts with an empty bar, as one without trades.
        const KLineRecord bar = !bars.empty() && bars.back().date == date ? bars.back() : KLineRecord{.date = date};
        // Live trading begins in the minute after the stored one: with currentMinute 100 it is
        // second 101 * 60 = 6060. Passing firstLive - 1 to NextTradeAfter lets the first trade
        // fall in the slot that begins right there, not one slot later.
        const int firstLive = (subtype.currentMinute + 1) * 60;
        m_stocks.emplace(code, Stock{TradingDay(code, record->prevClose, bar, subtype.currentMinute),
                                     FindMarketTable(code.marketType)->GetMarketType(), subtype,
                                     NextTradeAfter(firstLive - 1), firstLive});
        m_codes.push_back(code);
    }
    // This has to come after the loop, as the blocks look their members up among the finished
    // stocks.
    LoadBlocks();
}

void LiveMarket::LoadBlocks()
{
    const QStringList names = BlockListOp(BlockListKind::Files);
    for (int position = 0; position < names.size(); ++position) {
        // The code comes from the position in the whole list, so blocks that are left out below
        // still use up theirs and do not shift the codes of the later ones.
        Block block{BlockMarketCode(position)};
        for (const StockCode& code : ReadBlockCodes(names[position])) {
            const TradingDay* day = Today(code);
            if (day && IsDomesticShare(code.marketType) && !std::ranges::count(block.members, day))
                block.members.push_back(day);
        }
        // The user's own blocks, which the server does not know, stay unanswered.
        if (!block.members.empty())
            m_blocks.push_back(std::move(block));
    }
    // The first quotes are worked out for all blocks at once; nobody waits for news of them yet,
    // so the list of changes is dropped.
    std::vector<StockCode> changed;
    UpdateBlocks(m_codes, changed);
}

const LiveMarket::Block* LiveMarket::FindBlock(const StockCode& code) const
{
    if (!IsLongNameMarket(code.marketType))
        return nullptr;
    // Only the code text is compared, so any long-name market in the request finds the block; Find
    // then gives the code with the block's own market.
    const auto found =
        std::ranges::find(m_blocks, code.GetCode(), [](const Block& block) { return block.code.GetCode(); });
    return found == m_blocks.end() ? nullptr : &*found;
}

void LiveMarket::UpdateBlocks(std::span<const StockCode> stocks, std::vector<StockCode>& changed, bool newDay)
{
    const std::set<StockCode> moved(stocks.begin(), stocks.end());
    for (Block& block : m_blocks) {
        if (std::ranges::none_of(block.members, [&](const TradingDay* day) { return moved.contains(day->Stock()); }))
            continue;
        // The former quote is handed on as the base of the new one, and an empty one on a new day.
        // The comparison below is with the former quote in both cases, so a block is reported only
        // when something differs.
        RealTimeEntry quote = QuoteBlock(block.code, block.members, newDay ? RealTimeEntry() : block.quote);
        if (quote != block.quote) {
            block.quote = std::move(quote);
            changed.push_back(block.code);
        }
    }
}

std::optional<RealTimeEntry> LiveMarket::QuoteOf(const StockCode& code) const
{
    if (const TradingDay* today = Today(code))
        return today->Quote();
    const Block* block = FindBlock(code);
    return block ? std::optional(block->quote) : std::nullopt;
}

std::optional<StockCode> LiveMarket::Find(const StockCode& code) const
{
    if (const TradingDay* today = Today(code))
        return today->Stock();
    const Block* block = FindBlock(code);
    return block ? std::optional(block->code) : std::nullopt;
}

quint32 LiveMarket::BlockAverageVolume(const StockCode& code) const
{
    const Block* block = FindBlock(code);
    double volume = 0;
    for (const TradingDay* day : block ? block->members : std::vector<const TradingDay*>()) {
        if (const StockRecord* record = GetStockRecord(day->Stock()))
            volume += record->avgVolume5;
    }
    // The sum is kept in a double because the volumes of many members together can exceed what a
    // quint32 holds.
    return Saturate<quint32>(volume);
}

bool LiveMarket::HasTraded(const StockCode& code) const
{
    if (const TradingDay* today = Today(code))
        return today->LastTrade().price != 0;
    const Block* block = FindBlock(code);
    return block && block->quote.quote.Latest() > 0;
}

const TradingDay* LiveMarket::Today(const StockCode& code) const
{
    // The record's own stockCode is the key of the map, so a code that the code table resolves to
    // a record is found even if it is written differently. The pointer stays good over a change of
    // day, but then shows the new day.
    const StockRecord* record = code.IsEmpty() ? nullptr : GetStockRecord(code);
    const auto found = record ? m_stocks.find(record->stockCode) : m_stocks.end();
    return found == m_stocks.end() ? nullptr : &found->second.today;
}

std::optional<TradingDay> LiveMarket::Day(const StockCode& code, int day) const
{
    const TradingDay* today = Today(code);
    if (!today)
        return std::nullopt;
    if (day == 0 || day == int(today->DayBar().date))
        return *today;
    const Stock& stock = m_stocks.at(today->Stock());
    const std::vector<KLineRecord> bars = Bars(code, BarKind::Day);
    // Today's bar is among them once it has traded.
    const qsizetype last = std::ssize(bars) - (today->DayBar().volume == 0 ? 0 : 1);
    // With ten bars and today among them, last is 9 and -1 gives index 8; before today's first
    // trade last is 10 and -1 gives 9. A date that is not found gives the size of the list.
    const qsizetype index =
        day < 0 ? last + day : std::ranges::find(bars, quint32(day), &KLineRecord::date) - bars.begin();
    // Index 0 is refused too, since a day needs the close of the bar before it as its previous
    // close.
    if (index < 1 || index >= std::ssize(bars))
        return std::nullopt;
    // A day that was traded in memory is returned as it went; older ones are built anew from their
    // day bar.
    const auto kept =
        std::ranges::find(stock.before, bars[index].date, [](const TradingDay& each) { return each.DayBar().date; });
    if (kept != stock.before.end())
        return *kept;
    return TradingDay(today->Stock(), bars[index - 1].close, bars[index], stock.subtype.dayMinutes);
}

std::optional<LiveMarket::BarSources> LiveMarket::SourcesOfBars(const StockCode& code, BarKind kind) const
{
    const TradingDay* today = Today(code);
    if (!today || kind == BarKind::Second)
        return std::nullopt;
    const Stock& stock = m_stocks.at(today->Stock());
    BarSources sources{GetKLineFilePath({.baseKind = kind, .code = today->Stock()}), {}};
    // Ended days go first and today last, which keeps the list oldest first, as Merge needs it.
    for (const TradingDay& day : stock.before)
        std::ranges::copy(BarsOf(day, kind), std::back_inserter(sources.live));
    std::ranges::copy(BarsOf(*today, kind), std::back_inserter(sources.live));
    return sources;
}

std::vector<KLineRecord> LiveMarket::BarSources::Merge(std::vector<KLineRecord> stored) const
{
    if (live.empty())
        return stored;
    // Stored bars are cut from the first live date on: with live bars from 20240108, a stored bar
    // of 20240105 stays and one of 20240108 goes, so no day comes twice.
    std::erase_if(stored, [&](const KLineRecord& bar) { return bar.date >= live.front().date; });
    stored.insert(stored.end(), live.begin(), live.end());
    return stored;
}

std::vector<KLineRecord> LiveMarket::Bars(const StockCode& code, BarKind kind) const
{
    const std::optional<BarSources> sources = SourcesOfBars(code, kind);
    return sources ? sources->Merge(ReadKLineFile(sources->path).value_or(std::vector<KLineRecord>()))
                   : std::vector<KLineRecord>();
}

std::vector<RealTimeEntry> LiveMarket::Select(const StockSelection& selection) const
{
    // A block replaces the listed stocks, while a market adds its codes behind them. Codes without
    // a quote are skipped, so the result can be shorter than the request.
    std::vector<StockCode> codes = selection.stocks;
    if (selection.kind == StockSelection::kBlock)
        codes = ReadBlockCodes(selection.blockName);
    else if (IsLongNameMarket(selection.kind))
        std::ranges::transform(m_blocks, std::back_inserter(codes), &Block::code);
    else if (selection.kind != StockSelection::kList)
        std::ranges::copy_if(m_codes, std::back_inserter(codes),
                             [&](const StockCode& code) { return selection.CoversMarket(code.marketType); });
    std::vector<RealTimeEntry> quotes;
    for (const StockCode& code : codes) {
        if (std::optional<RealTimeEntry> quote = QuoteOf(code))
            quotes.push_back(std::move(*quote));
    }
    return quotes;
}

// The result is later than `second`, which is what ends the loop in Advance. With slots of 20
// seconds, 45 gives 60 plus the dice. Division rounds toward zero, so -20 gives the slot at 0 but
// -1 would give the one at 20; a new day therefore passes a whole negative slot.
int LiveMarket::NextTradeAfter(int second)
{
    constexpr int kSpan = 60 / TradingDay::kTradesPerMinute;
    return (second / kSpan + 1) * kSpan + m_dice.Below(kSpan);
}

bool LiveMarket::ScheduleChange(const StockCode& code, double percent, int atSecond)
{
    const std::optional<StockCode> found = Find(code);
    // Find also knows blocks, but their quotes follow from their members, so only stocks are
    // accepted. That also ensures that Advance finds the code in the map.
    if (!found || !m_stocks.contains(*found))
        return false;
    m_changes.push_back({*found, percent, atSecond});
    return true;
}

std::vector<StockCode> LiveMarket::Advance(int elapsedSeconds)
{
    std::vector<StockCode> traded;
    // Due changes trade before the ordinary trades and leave the list in the same pass. One whose
    // time has already gone by fires at the next call.
    std::erase_if(m_changes, [&](const Change& change) {
        if (change.atSecond > elapsedSeconds)
            return false;
        Stock& stock = m_stocks.at(change.code);
        // After a move to the next day the clock is below zero until the open, so a change due in
        // that gap trades at second 0.
        const int now = std::max(stock.startSecond + elapsedSeconds, 0);
        stock.today.TradeAtChange(now / 60, now % 60, change.percent);
        traded.push_back(change.code);
        return true;
    });
    for (auto& [code, stock] : m_stocks) {
        const int now = stock.startSecond + elapsedSeconds;
        const int closing = (stock.subtype.dayMinutes + 1) * 60;
        if (stock.nextTrade > now || stock.nextTrade >= closing || stock.today.IsSuspended())
            continue;
        // A call after a long pause makes up all the missed trades one by one, each at its own
        // second, and stops at the close.
        for (; stock.nextTrade <= now && stock.nextTrade < closing; stock.nextTrade = NextTradeAfter(stock.nextTrade))
            stock.today.Trade(stock.nextTrade / 60, stock.nextTrade % 60);
        traded.push_back(code);
    }
    // The stocks go in as a copy, since UpdateBlocks appends the block codes to the same list.
    UpdateBlocks(std::vector(traded), traded);
    return traded;
}

std::vector<MarketType> LiveMarket::MoveToNextDay(int elapsedSeconds, int waitSeconds)
{
    // A market has closed when the last of its stocks has.
    std::map<MarketType, int> closings;
    for (const auto& [code, stock] : m_stocks) {
        // The close is turned into elapsed seconds: with 240 minutes and a start at 6060 it is 241
        // * 60 - 6060 = 8400, so a wait of 30 moves the market at 8430.
        const int closing = std::max((stock.subtype.dayMinutes + 1) * 60 - stock.startSecond, 0);
        closings[stock.market] = std::max(closings[stock.market], closing);
    }
    std::vector<MarketType> moved;
    for (const auto& [market, closing] : closings) {
        if (elapsedSeconds >= closing + waitSeconds)
            moved.push_back(market);
    }
    for (const MarketType market : moved) {
        MarketTable& table = *FindMarketTableExact(market);
        const int date = NextWeekday(table.GetDate());
        for (auto& [code, stock] : m_stocks) {
            if (stock.market != market)
                continue;
            // The new day is made from the ending one and put in the same place, so the pointers
            // of the blocks stay valid and now lead to the new day.
            stock.before.push_back(std::exchange(stock.today, stock.today.NextDay(date)));
            // With a move at 500 the start is -515, so the stock reaches second 0 when 515 seconds
            // have elapsed.
            stock.startSecond = -elapsedSeconds - kSecondsBeforeOpen;
            // The open's minute has the first trade.
            stock.nextTrade = NextTradeAfter(-60 / TradingDay::kTradesPerMinute);
            // A day without a close leaves the previous close in the table as it was.
            if (const int close = stock.before.back().DayBar().close; close > 0)
                table.UpdateRecord(code, close, std::nullopt);
        }
        MarketHead head = table.Head();
        head.date = date;
        for (MarketSubtype& subtype : head.subtypes)
            subtype.currentMinute = 0;
        table.SetHead(std::move(head));
    }
    // The blocks of those markets start their day over, as their members do.
    std::vector<StockCode> newDay;
    for (const auto& [code, stock] : m_stocks) {
        if (std::ranges::count(moved, stock.market))
            newDay.push_back(code);
    }
    std::vector<StockCode> changed;
    // This waits until all markets have moved, so that a block with members in several of them is
    // quoted once from their new days. The changed blocks are not reported; the caller learns only
    // the markets.
    UpdateBlocks(newDay, changed, true);
    return moved;
}

} // namespace kav
