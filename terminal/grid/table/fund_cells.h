#pragma once

#include "grid/export.h"

#include "grid/table/quote_cells.h"

#include <QHash>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

constexpr bool IsOpenFund(MarketType type)
{
    return GetMarketKey(type) == kMarketOpenFund;
}

/// The folder of the running program, with a trailing slash; found once and kept for the life of the process.
QString GetProgramFolder();

/// Whether that section of "NegativeIndex.ini" lists the market.
bool IsNegativeIndex(const QString& section, MarketType market);

/// The entries that "KAVFund.ini" keeps for the stock's code, as they stand there.
QHash<ColumnId, QString> ReadFundInformation(const StockRecord& stock);
/// The texts of an open-ended fund's quote.
QHash<ColumnId, QString> FormatFundQuoteCells(const StockRecord& stock, const OpenFundQuoteRecord& quote);
/// The texts of an open-ended fund: those that "KAVFund.ini" has for it ("0" the empty value), overlaid by those
/// of its quote.
QHash<ColumnId, QString> FormatFundCells(const StockRecord& stock, const OpenFundQuoteRecord& quote);

} // namespace kav
KAV_GRID_END_EXPORTS
