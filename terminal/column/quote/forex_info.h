#pragma once

#include "column/table/quote_table.h"

namespace kav {

/// The day's figures of a currency pair. An incomplete quote leaves them as they are.
class CDrawRForexInfo : public CDrawRQuoteTable {
public:
    CDrawRForexInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

} // namespace kav
