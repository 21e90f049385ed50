/*
 * Fills a ten-cell table with the basic figures of a forex quote. InitTable sets the captions, and
 * FillQuote writes the values in that same order, so the two lists must change together. Quotes
 * arrive through OnData or ShowQuoteData, which differ only in the reference price they pass on.
 */
#include "column/quote/forex_info.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"

#include <algorithm>

namespace kav {

CDrawRForexInfo::CDrawRForexInfo()
{
    SetName("[个股-右小图基本信息]");
    AddStyle(TableStyle::TopBorder);
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::BottomBorder);
}

bool CDrawRForexInfo::InitTable(CQXView*, bool twoColumns)
{
    m_twoColumns = twoColumns;
    TableSetupParams setup;
    for (const char* caption : {"现价", "涨跌", "涨幅", "震幅", "买入", "卖出", "昨收", "开盘", "最高", "最低"})
        setup.rows.push_back({caption, ItemFlag::Painted});
    // Ten rows either way: five groups of two, or one group of ten.
    setup.rowsPerGroup = twoColumns ? 2 : static_cast<int>(setup.rows.size());
    setup.groups = twoColumns ? 5 : 1;
    SetupTable(std::move(setup));
    return GetRowsInUse() == 10;
}

void CDrawRForexInfo::OnData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    // Without a stock, or when the event holds no quote for it, the cells keep their contents.
    if (const auto shown = stock ? FindShownQuote(event, *stock, IsHistory(), view) : std::nullopt) {
        // A past day counts against its own previous close; a live quote against the stock's.
        FillQuote(shown->quote.As<ForexQuoteRecord>(), shown->common, view, IsHistory() ? shown->reference : 0);
        Repaint();
    }
}

void CDrawRForexInfo::FillQuote(const ForexQuoteRecord& quote, const QuoteCommonBlock&, CQXView* view,
                                std::int32_t reference)
{
    const StockRecord* stock = GetStockInfo();
    // A zero or negative price among these five rejects the whole quote, so the earlier values
    // stay on show.
    if (!stock || !GetMainHost(view) || std::min({quote.open, quote.high, quote.low, quote.bid, quote.ask}) < 1)
        return;
    // Zero means that the caller has no reference. This must precede the format below, which
    // measures the changes against it.
    if (reference < 1)
        reference = stock->prevClose;
    const PriceFormat prices(stock->stockCode, reference);
    // The amplitude gets a format of its own, with the day's low as reference instead of the
    // previous close; the check above ensures that the low is at least 1.
    SetValues({prices.Price(quote.latest), prices.Change(quote.latest), prices.ChangePercent(quote.latest),
               PriceFormat(stock->stockCode, quote.low).Amplitude(quote.high, quote.low), prices.Price(quote.bid),
               prices.Price(quote.ask), prices.Price(reference), prices.Price(quote.open), prices.Price(quote.high),
               prices.Price(quote.low)});
}

// Passes the quote's own reference even for a live quote, where OnData passes zero; a value below
// 1 still falls back to the stock's previous close.
void CDrawRForexInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    // Quotes come through OnData; a caller with a quote of its own gets the same cells.
    FillQuote(shown.quote.As<ForexQuoteRecord>(), shown.common, View(), shown.reference);
    (void)stock;
}

} // namespace kav
