#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's figures of a Shanghai or Shenzhen index, with the counts of its rising and falling members.
class CDrawRIndexInfo : public CDrawRQuoteTable {
public:
    CDrawRIndexInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
