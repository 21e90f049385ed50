#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's figures of a Shanghai or Shenzhen index, with the counts of its rising and falling members.
class CDrawRIndexInfo : public CDrawRQuoteTable {
public:
    CDrawRIndexInfo();

    /// Sets the table up with its 22 rows; the owner calls it once after construction.
    bool BuildRows(CQXView* view);
    void OnData(const CommEvent& event, CQXView* view) override;
    /// Writes the 22 values; nothing while the view has no page host.
    void ShowIndexQuote(const StockRecord& stock, const ShownQuote& shown);

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
