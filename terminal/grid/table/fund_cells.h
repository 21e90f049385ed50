#pragma once

#include "grid/table/quote_cells.h"

#include <QHash>

namespace kav {

constexpr bool IsOpenFund(MarketType type)
{
    return GetMarketKey(type) == kMarketOpenFund;
}

/// Whether that section of "NegativeIndex.ini" lists the market.
bool IsNegativeIndex(const QString& section, MarketType market);

/// The texts of an open-ended fund: those that "KAVFund.ini" has for it, overlaid by those of its quote.
QHash<ColumnId, QString> FormatFundCells(const StockRecord& stock, const OpenFundQuoteRecord& quote);

} // namespace kav
