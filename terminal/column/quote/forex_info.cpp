#include "column/quote/forex_info.h"

#include "drawbase/settings/public_data.h"

#include <algorithm>

namespace kav {

CDrawRForexInfo::CDrawRForexInfo()
{
    SetName("[个股-右小图基本信息]");
    AddStyle(TableStyle::TopBorder);
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::BottomBorder);
    TableSetupParams setup;
    for (const char* caption : {"现价", "涨跌", "涨幅", "震幅", "买入", "卖出", "昨收", "开盘", "最高", "最低"})
        setup.rows.push_back({caption});
    setup.rowsPerGroup = static_cast<int>(setup.rows.size());
    SetupTable(std::move(setup));
}

void CDrawRForexInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<ForexQuoteRecord>();
    if (std::min({quote.open, quote.high, quote.low, quote.bid, quote.ask}) < 1)
        return;
    const PriceFormat prices(stock.stockCode, shown.reference);
    SetValues({prices.Price(quote.latest), prices.Change(quote.latest), prices.ChangePercent(quote.latest),
               PriceFormat(stock.stockCode, quote.low).Amplitude(quote.high, quote.low), prices.Price(quote.bid),
               prices.Price(quote.ask), prices.Price(shown.reference), prices.Price(quote.open),
               prices.Price(quote.high), prices.Price(quote.low)});
}

} // namespace kav
