#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The order book and the day's figures of a Shanghai or Shenzhen security.
class CDrawRStockInfo : public CDrawRQuoteTable {
public:
    /// An ETF shows its order book beside that of its basket.
    enum class Kind { Stock = 1, Bond = 2, Fund = 3, Etf = 4 };

    explicit CDrawRStockInfo(Kind kind);

    /// Sets the table up with the rows of its kind; the owner calls it once after construction.
    bool BuildRows(CQXView* view);

protected:
    /// An ETF's table also takes the answer that carries the basket's book.
    bool TakesQuoteRecord() const override { return m_kind == Kind::Etf; }
    void ShowQuoteRecord(const StockRecord& stock, const EtfQuoteRecord& record, std::int64_t reference) override;
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    Kind m_kind;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
