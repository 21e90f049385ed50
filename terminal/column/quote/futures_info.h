#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The quote in an answer as the futures tables take it: of a real-time answer the first entry alone, and only when
/// it carries a futures record; list, trend and past-day answers as every quote table takes them; nothing else.
std::optional<ShownQuote> FindFuturesQuote(const CommEvent& event, const StockRecord& stock, bool history,
                                           CQXView* view);

/// A table that takes its quotes as FindFuturesQuote finds them, with a page host, and repaints after every
/// current answer for its stock.
class CDrawRFuturesTable : public CDrawRQuoteTable {
public:
    void OnData(const CommEvent& event, CQXView* view) override;
};

/// The day's figures of a futures or foreign-market contract, against its previous settlement.
class CDrawRFuturesInfo : public CDrawRFuturesTable {
public:
    CDrawRFuturesInfo();

    /// The twenty rows in two groups; the second argument is not read. Returns whether the set-up took.
    bool InitTable(CQXView* view, std::int32_t unused = 0);
    /// Prices count against the previous settlement in futures and foreign markets, else against the previous close.
    static std::int32_t ReferencePrice(const StockRecord& stock, const FuturesQuoteRecord& quote);

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The positions opened and closed today in a futures contract.
class CDrawRFuturesPosition : public CDrawRFuturesTable {
public:
    CDrawRFuturesPosition();

    /// The fourteen rows in two groups. Returns whether the set-up took.
    bool InitTable(CQXView* view);
    /// Forgets the open interest of the last quote, then takes the stock.
    void SetStock(const StockRecord& stock);
    void SetStocks(const StockRecord& stock) override { SetStock(stock); }

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    std::int32_t m_lastInterest = 0; ///< 0 before the first quote
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
