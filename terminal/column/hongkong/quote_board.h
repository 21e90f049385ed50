#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The quote table of a Hong Kong security. Its quote carries the best prices only, so the five levels
/// of each side follow from them and the exchange's price steps.
class CDrawRHKStockInfo : public CDrawRQuoteTable {
public:
    CDrawRHKStockInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The best bid and ask, the five queues of each side, and a bar that weighs the sides against each other.
class CDrawRHKBidAsk : public CDrawRQuoteTable {
public:
    CDrawRHKBidAsk();

    void SetStocks(const StockRecord& stock) override;
    /// The bids' part of all queued shares; a half while nothing is queued.
    double GetBidShare() const;
    void Draw(CQXDC& dc, CQXView* view) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    void DrawSide(CQXDC& dc, bool bids) const;

    HKQuoteRecord m_quote;
    std::int32_t m_reference = 0;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
