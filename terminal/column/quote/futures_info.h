#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's figures of a futures or foreign-market contract, against its previous settlement.
class CDrawRFuturesInfo : public CDrawRQuoteTable {
public:
    CDrawRFuturesInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The positions opened and closed today in a futures contract.
class CDrawRFuturesPosition : public CDrawRQuoteTable {
public:
    CDrawRFuturesPosition();

    void SetStocks(const StockRecord& stock) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    std::int32_t m_lastInterest = 0; ///< 0 before the first quote
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
