#pragma once

#include "grid/export.h"

#include "foundation/records/quote_record.h"
#include "foundation/records/stock_record.h"
#include "grid/columns/column_id.h"

#include <optional>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// A cell's text, whose first character is its rise or fall mark, and the `CellWrite` bits that it needs.
struct CellValue {
    QString text{};
    int flags = 0;
};

/// The texts of one quote, column by column, by the rules of its market.
class QuoteCells {
public:
    QuoteCells(const StockRecord& stock, const RealTimeEntry& entry);

    /// Nothing for a column that does not come from the quote.
    std::optional<CellValue> Format(ColumnId id) const;

private:
    std::optional<CellValue> FormatPrices(ColumnId id) const;
    std::optional<CellValue> FormatTrading(ColumnId id) const;
    std::optional<CellValue> FormatBook(ColumnId id) const;
    std::optional<CellValue> FormatShare(ColumnId id) const;
    std::optional<CellValue> FormatFutures(ColumnId id) const;

    CellValue Price(qint64 price) const;
    CellValue Volume(qint64 volume) const;
    CellValue Difference(qint64 value, qint64 reference) const;
    CellValue Reciprocal() const;

    const StockRecord& m_stock;
    const RealTimeEntry& m_entry;
    MarketType m_market;
    int m_unit;
    int m_decimals;
    int m_lot = 1;
    qint64 m_reference;
    qint64 m_last;
    std::optional<std::pair<BookSide, BookSide>> m_book; ///< bids and asks
};

/// The text of a column that comes from the code table or the finance figures; nothing for any other.
std::optional<QString> FormatStockCell(const StockRecord& stock, ColumnId id);

} // namespace kav
KAV_GRID_END_EXPORTS
