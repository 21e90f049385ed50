/*
 * Turns comm events into the cells of two futures tables, one for the day's figures and one for
 * the positions opened and closed. OnData, shared by both, asks FindFuturesQuote for a quote and
 * hands it to the table's own ShowQuoteData, which writes the values in the order in which
 * InitTable listed the rows. The rows therefore have to be set up before quotes arrive. The
 * positions table also keeps the open interest of the last quote between calls, and a change of
 * stock clears it.
 */
#include "column/quote/futures_info.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/market_info.h"

namespace kav {
namespace {

constexpr char kObjectName[] = "[期货-右小图基本信息]";

// A real-time answer whose first code has another record size is refused, because ShowQuoteData
// reads the quote as a FuturesQuoteRecord.
constexpr int kFuturesRecordSize = 96;

// Divides counts by the lot and prints them without decimals: with a lot of 10, a volume of 1,250
// comes out as 125. The lot is a divisor, so callers must not pass zero.
class LotFormat {
public:
    explicit LotFormat(int lot) : m_lot(lot) {}

    QString Volume(std::uint32_t volume) const { return FormatUIntNumberText(volume, 0, m_lot, 0); }
    QString Lots(std::int64_t count) const { return FormatIntNumberText(count, 0, m_lot, 0); }

private:
    int m_lot;
};

/// A current answer for the table's stock, or a list that may hold it: the table repaints after it, filled or not.
bool IsTableAnswer(const CommEvent& event, const StockRecord& stock)
{
    const Answer answer(event.data);
    return IsCurrentAnswer(answer) && (IsCodeListAnswer(answer) || IsAnswerForMyStock(answer, stock.stockCode));
}

TableItemDef RowLine(const char* caption)
{
    return {caption, ItemFlag::Painted | ItemFlag::Line};
}

} // namespace

std::optional<ShownQuote> FindFuturesQuote(const CommEvent& event, const StockRecord& stock, bool history,
                                           CQXView* view)
{
    const Answer answer(event.data);
    switch (answer.head.type) {
    case RequestType::RealTime: {
        // A table on a past day refuses live answers, which would overwrite the day it shows.
        if (history || !IsCurrentAnswer(answer) || !IsAnswerForMyStock(answer, stock.stockCode))
            return std::nullopt;
        // An empty count gives no entries.
        const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(answer.bytes);
        if (entries.empty() || GetRealTimeRecordSize(entries.front().code) != kFuturesRecordSize)
            return std::nullopt;
        // The reference carried here is the previous close, but neither table reads it: they take
        // their base price from the quote or through ReferencePrice.
        return ShownQuote{entries.front().quote, entries.front().common, stock.prevClose};
    }
    case RequestType::CodeList:
    case RequestType::Trend:
    case RequestType::TickTrend:
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: return FindShownQuote(event, stock, history, view);
    default: return std::nullopt;
    }
}

void CDrawRFuturesTable::OnData(const CommEvent& event, CQXView* view)
{
    // Without a stock there is no quote to look for and no repaint, so a null pointer is not
    // followed.
    const StockRecord* stock = GetStockInfo();
    // The cells are filled only on a page with a chart host.
    const auto shown = stock ? FindFuturesQuote(event, *stock, IsHistory(), view) : std::nullopt;
    if (shown && GetMainHost(view))
        ShowQuoteData(*stock, *shown);
    if (stock && IsTableAnswer(event, *stock))
        Repaint();
}

CDrawRFuturesInfo::CDrawRFuturesInfo()
{
    SetName(kObjectName);
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::TopBorder | TableStyle::BottomBorder);
}

bool CDrawRFuturesInfo::InitTable(CQXView*, std::int32_t)
{
    const auto yellow = [](const char* caption) {
        return TableItemDef{caption, ItemFlag::Painted, ColorId::CurrentVolume};
    };
    // The first ten rows fill the left group and the next ten the right. A row added or moved here
    // needs the same change in the values of ShowQuoteData, and a new count also in rowsPerGroup
    // and in the test below.
    SetupTable({.rows = {{"涨跌", ItemFlag::Painted | ItemFlag::ChangeMark},
                         {"最新价", ItemFlag::Painted},
                         yellow("最低价"),
                         {"最高价", ItemFlag::Painted},
                         {"昨结算", ItemFlag::Painted},
                         {"总手", ItemFlag::Painted},
                         {"现手", ItemFlag::Painted},
                         {"卖价", ItemFlag::Painted},
                         {"买价", ItemFlag::Painted},
                         {"外盘", ItemFlag::Painted},
                         {" 涨幅", ItemFlag::Painted},
                         {" 总持", ItemFlag::Painted},
                         {" 日增", ItemFlag::Painted},
                         yellow(" 开盘"),
                         {" 均价", ItemFlag::Painted},
                         {" 委比", ItemFlag::Painted},
                         yellow(" 委差"),
                         yellow(" 卖量"),
                         {" 买量", ItemFlag::Painted},
                         RowLine(" 内盘")},
                .rowsPerGroup = 10,
                .groups = 2});
    return GetRowsInUse() == 20;
}

std::int32_t CDrawRFuturesInfo::ReferencePrice(const StockRecord& stock, const FuturesQuoteRecord& quote)
{
    return IsFuturesOrForeign(stock.stockCode.marketType) ? quote.prevSettlement : stock.prevClose;
}

void CDrawRFuturesInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<FuturesQuoteRecord>();
    const std::int32_t reference = ReferencePrice(stock, quote);
    const PriceFormat prices(stock.stockCode, reference);
    const LotFormat lots(GetLotSizeOfStock(stock.stockCode, LotOfWord(quote.lot)));
    // Held in signed 64 bits so that the difference can go below zero: bids of 300 against asks of
    // 450 give -150.
    const std::int64_t bids = quote.bid.volume;
    const std::int64_t asks = quote.ask.volume;
    // A zero in either figure counts as unknown and shows a daily change of 0; a previous interest
    // of zero would otherwise turn the whole open interest into a gain. 52,000 after 50,500 gives
    // 1,500.
    const bool interestKnown = quote.openInterest != 0 && quote.prevOpenInterest != 0;
    // One value for each row of InitTable, in the same order. The daily change of interest is
    // printed with a divisor of 1, not in lots like the open interest beside it.
    SetValues(
        {PriceFormat(stock.stockCode, quote.prevSettlement).Change(quote.latest),
         prices.Price(quote.latest),
         prices.Price(quote.low),
         prices.Price(quote.high),
         prices.Price(quote.prevSettlement),
         lots.Volume(quote.volume),
         lots.Volume(shown.common.currentVolume),
         prices.Price(quote.ask.price),
         prices.Price(quote.bid.price),
         lots.Volume(shown.common.outerVolume),
         prices.ChangePercent(quote.latest),
         lots.Lots(quote.openInterest),
         FormatIntNumberText(interestKnown ? std::int64_t(quote.openInterest) - quote.prevOpenInterest : 0, 0, 1, 0),
         prices.Price(quote.open),
         prices.Price(quote.averagePrice),
         ImbalanceText(bids, asks),
         lots.Lots(bids - asks),
         lots.Lots(asks),
         lots.Lots(bids),
         lots.Volume(shown.common.innerVolume)});
}

CDrawRFuturesPosition::CDrawRFuturesPosition()
{
    // Seven rows in each group whatever the height.
    SetName(kObjectName);
}

bool CDrawRFuturesPosition::InitTable(CQXView*)
{
    SetupTable({.rows = {{"总量", ItemFlag::Painted},
                         {"持仓", ItemFlag::Painted},
                         {"现结", ItemFlag::Painted | ItemFlag::KeepSign},
                         {"今开仓", ItemFlag::Painted},
                         {"多头开仓", ItemFlag::Painted},
                         {"空头开仓", ItemFlag::Painted},
                         RowLine("外盘"),
                         {" 现手", ItemFlag::Painted},
                         {" 增仓", ItemFlag::Painted},
                         {" 日增", ItemFlag::Painted},
                         {" 今平仓", ItemFlag::Painted},
                         {" 多头平仓", ItemFlag::Painted},
                         {" 空头平仓", ItemFlag::Painted},
                         RowLine(" 内盘")},
                .rowsPerGroup = 7,
                .groups = 2});
    return GetRowsInUse() == 14;
}

void CDrawRFuturesPosition::SetStock(const StockRecord& stock)
{
    // The next quote would otherwise be compared with the open interest of the former contract.
    // Clearing comes first, so a quote shown from within the base call would already find 0.
    m_lastInterest = 0;
    CDrawRQuoteTable::SetStocks(stock);
}

void CDrawRFuturesPosition::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<FuturesQuoteRecord>();
    const int lot = GetLotSize(stock.stockCode.marketType, LotOfWord(quote.lot));
    // A lot of zero or less falls back to 1, since LotFormat divides by it.
    const LotFormat lots(lot > 0 ? lot : 1);
    const std::int64_t interest = quote.openInterest;
    // Stores the new interest and returns the one before in a single step. After 50,000 a quote of
    // 50,120 gives 120, shown in lots; the first quote after SetStock finds 0 and shows 0 rather
    // than the whole interest.
    const std::int64_t last = std::exchange(m_lastInterest, quote.openInterest);
    SetValues({lots.Volume(quote.volume), lots.Lots(interest),
               PriceFormat(stock.stockCode, quote.prevSettlement).Price(quote.settlement),
               lots.Volume(shown.common.openedToday), lots.Lots(quote.longOpens), lots.Lots(quote.shortOpens),
               lots.Volume(shown.common.outerVolume), lots.Volume(shown.common.currentVolume),
               lots.Lots(last > 0 ? interest - last : 0),
               FormatIntNumberText(interest - quote.prevOpenInterest, 0, 1, 0), lots.Volume(shown.common.closedToday),
               lots.Lots(quote.longCloses), lots.Lots(quote.averagePrice), lots.Volume(shown.common.innerVolume)});
}

} // namespace kav
