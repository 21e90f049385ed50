#include "column/quote/futures_info.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"

namespace kav {
namespace {

constexpr char kObjectName[] = "[期货-右小图基本信息]";

class LotFormat {
public:
    LotFormat(const StockRecord& stock, const FuturesQuoteRecord& quote)
        : m_lot(GetLotSizeOfStock(stock.stockCode, LotOfWord(quote.lot)))
    {}

    QString Volume(std::uint32_t volume) const { return FormatUIntNumberText(volume, 0, m_lot, 0); }
    QString Lots(std::int64_t count) const { return FormatIntNumberText(count, 0, m_lot, 0); }

private:
    int m_lot;
};

} // namespace

CDrawRFuturesInfo::CDrawRFuturesInfo()
{
    SetName(kObjectName);
    AddStyle(TableStyle::TopBorder);
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::BottomBorder);
    const auto yellow = [](const char* caption) {
        return TableItemDef{caption, ItemFlag::None, ColorId::CurrentVolume};
    };
    SetupTable({.rows = {{"涨跌", ItemFlag::ChangeMark},
                         {"最新价"},
                         yellow("最低价"),
                         {"最高价"},
                         {"昨结算"},
                         {"总手"},
                         {"现手"},
                         {"卖价"},
                         {"买价"},
                         {"外盘"},
                         {" 涨幅"},
                         {" 总持"},
                         {" 日增"},
                         yellow(" 开盘"),
                         {" 均价"},
                         {" 委比"},
                         yellow(" 委差"),
                         yellow(" 卖量"),
                         {" 买量"},
                         {" 内盘"}},
                .rowsPerGroup = 10,
                .groups = 2});
}

void CDrawRFuturesInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<FuturesQuoteRecord>();
    const PriceFormat prices(stock.stockCode, quote.prevSettlement);
    const LotFormat lots(stock, quote);
    const std::int64_t bids = quote.bid.volume;
    const std::int64_t asks = quote.ask.volume;
    const bool interestKnown = quote.openInterest != 0 && quote.prevOpenInterest != 0;
    SetValues(
        {prices.Change(quote.latest),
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
    SetName(kObjectName);
    SetupTable({.rows = {{"总量"},
                         {"持仓"},
                         {"现结", ItemFlag::KeepSign},
                         {"今开仓"},
                         {"多头开仓"},
                         {"空头开仓"},
                         {"外盘"},
                         {" 现手"},
                         {" 增仓"},
                         {" 日增"},
                         {" 今平仓"},
                         {" 多头平仓"},
                         {" 空头平仓"},
                         {" 内盘"}},
                .rowsPerGroup = 7,
                .groups = 2});
}

void CDrawRFuturesPosition::SetStocks(const StockRecord& stock)
{
    m_lastInterest = 0;
    CDrawRQuoteTable::SetStocks(stock);
}

void CDrawRFuturesPosition::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<FuturesQuoteRecord>();
    const LotFormat lots(stock, quote);
    const std::int64_t interest = quote.openInterest;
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
