#pragma once

#include "column/table/quote_table.h"

namespace kav {

/// The day's figures of a Shanghai or Shenzhen index, with the counts of its rising and falling members.
class CDrawRIndexInfo : public CDrawRQuoteTable {
public:
    CDrawRIndexInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

} // namespace kav
