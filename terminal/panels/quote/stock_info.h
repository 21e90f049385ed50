#pragma once

#include "panels/table/quote_table.h"

namespace kav {

/// The order book and the day's figures of a Shanghai or Shenzhen security.
class CDrawRStockInfo : public CDrawRQuoteTable {
public:
    enum class Kind { Stock = 1, Bond = 2, Fund = 3 };

    explicit CDrawRStockInfo(Kind kind);

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    Kind m_kind;
};

} // namespace kav
