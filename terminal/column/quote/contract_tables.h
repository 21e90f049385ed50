#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"
#include "comm/records/quotes.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The twelve figures of the markets 0x466x, whose quotes put their own values into the futures record.
class CDrawRCompactQuote : public CDrawRQuoteTable {
public:
    CDrawRCompactQuote();

    /// Lays out the twelve rows in two groups of six; the panel set calls it once, with its view.
    bool BuildRows(CQXView* view);
    void OnData(const CommEvent& event, CQXView* view) override;
    /// Writes the twelve values of a quote record and the block before it; nothing without a page host.
    void ShowQuote(const QuoteRecord& record, const QuoteCommonBlock& common, CQXView* view);

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The quote table of the markets 0x468x, whose levels behind the best prices come in answers of their own.
class CDrawRDepthQuoteInfo : public CDrawRQuoteTable {
public:
    CDrawRDepthQuoteInfo();

    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// The levels behind the best prices; nothing without a page host or for another market.
    void FillDepth(const OrderBookLevels& book, CQXView* view);
    /// The quote cells; nothing without a page host.
    void FillQuote(const QuoteRecord& record, const QuoteCommonBlock& common, CQXView* view);

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The moving averages and the extremes of a month and of a year.
class CDrawRPriceStats : public CDrawRTable {
public:
    CDrawRPriceStats();

    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// The seven prices of a 0x060A answer against the previous close it carries.
    void FillStats(const Answer& answer);
    bool OnKeyDown(const KeyEvent& event) override { return OnKey(event.key); }
    /// The arrows move the first row in sight: by one, or by a group's rows across the groups.
    bool OnKey(VirtualKey key);

private:
    int m_groups = 1;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
