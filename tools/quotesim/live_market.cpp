#include "tools/quotesim/live_market.h"

#include "datastore/kline_files.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/codes/market_info.h"
#include "foundation/dates.h"

#include <algorithm>

namespace kav {

LiveMarket::LiveMarket()
{
    InitStockManager();
    for (const StockRecord* record : CollectMarketRecords()) {
        const StockCode& code = record->stockCode;
        const MarketSubtype subtype = GetMarketSubtype(code.marketType).value_or(MarketSubtype());
        const std::vector<KLineRecord> bars = ReadLocalDataToBlock(code);
        const auto date = quint32(GetMarketDate(code.marketType));
        const KLineRecord bar = !bars.empty() && bars.back().date == date ? bars.back() : KLineRecord{.date = date};
        const int firstLive = (subtype.currentMinute + 1) * 60;
        m_stocks.emplace(code, Stock{TradingDay(code, record->prevClose, bar, subtype.currentMinute), subtype,
                                     NextTradeAfter(firstLive - 1)});
        m_codes.push_back(code);
    }
}

const TradingDay* LiveMarket::Today(const StockCode& code) const
{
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
    const std::vector<KLineRecord> bars = Bars(code, BarKind::Day);
    const qsizetype index =
        day < 0 ? std::ssize(bars) - 1 + day : std::ranges::find(bars, quint32(day), &KLineRecord::date) - bars.begin();
    if (index < 1 || index >= std::ssize(bars))
        return std::nullopt;
    return TradingDay(today->Stock(), bars[index - 1].close, bars[index],
                      m_stocks.at(today->Stock()).subtype.dayMinutes);
}

std::vector<KLineRecord> LiveMarket::Bars(const StockCode& code, BarKind kind) const
{
    const TradingDay* today = Today(code);
    if (!today || kind == BarKind::Second)
        return {};
    std::vector<KLineRecord> bars = ReadLocalData({.baseKind = kind, .code = today->Stock()}, KLineReadMode::Whole);
    if (today->DayBar().volume == 0)
        return bars;
    const std::vector<KLineRecord> live =
        kind == BarKind::Day ? std::vector{today->DayBar()} : today->MinuteBars(kind == BarKind::Minute5 ? 5 : 1);
    std::erase_if(bars, [&](const KLineRecord& bar) { return bar.date >= live.front().date; });
    bars.insert(bars.end(), live.begin(), live.end());
    return bars;
}

std::vector<RealTimeEntry> LiveMarket::Select(const StockSelection& selection) const
{
    std::vector<StockCode> codes = selection.stocks;
    if (selection.kind == StockSelection::kBlock)
        codes = ReadBlockCodes(selection.blockName);
    else if (selection.kind != StockSelection::kList)
        std::ranges::copy_if(m_codes, std::back_inserter(codes),
                             [&](const StockCode& code) { return selection.CoversMarket(code.marketType); });
    std::vector<RealTimeEntry> quotes;
    for (const StockCode& code : codes) {
        if (const TradingDay* today = Today(code))
            quotes.push_back(today->Quote());
    }
    return quotes;
}

int LiveMarket::NextTradeAfter(int second)
{
    constexpr int kSpan = 60 / TradingDay::kTradesPerMinute;
    return (second / kSpan + 1) * kSpan + m_dice.Below(kSpan);
}

std::vector<StockCode> LiveMarket::Advance(int elapsedSeconds)
{
    std::vector<StockCode> traded;
    for (auto& [code, stock] : m_stocks) {
        const int now = (stock.subtype.currentMinute + 1) * 60 + elapsedSeconds;
        const int closing = (stock.subtype.dayMinutes + 1) * 60;
        if (stock.nextTrade > now || stock.nextTrade >= closing || stock.today.DayBar().volume == 0)
            continue;
        for (; stock.nextTrade <= now && stock.nextTrade < closing; stock.nextTrade = NextTradeAfter(stock.nextTrade))
            stock.today.Trade(stock.nextTrade / 60, stock.nextTrade % 60);
        traded.push_back(code);
    }
    return traded;
}

} // namespace kav
