#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's figures of a currency pair. An incomplete quote leaves them as they are.
class CDrawRForexInfo : public CDrawRQuoteTable {
public:
    CDrawRForexInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
