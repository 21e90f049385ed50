#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's figures of a currency pair. An incomplete quote leaves them as they are.
class CDrawRForexInfo : public CDrawRQuoteTable {
public:
    CDrawRForexInfo();

    /// The ten rows: with `twoColumns` in five groups of two, else in one group. The panel set passes false.
    bool InitTable(CQXView* view, bool twoColumns);
    /// The cells of a complete quote, against the given reference or, below 1, the previous close; nothing
    /// without a page host.
    void FillQuote(const ForexQuoteRecord& quote, const QuoteCommonBlock& common, CQXView* view,
                   std::int32_t reference);
    void OnData(const CommEvent& event, CQXView* view) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    bool m_twoColumns = false;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
