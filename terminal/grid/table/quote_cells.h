#pragma once

#include "grid/export.h"

#include "foundation/records/quote_record.h"
#include "foundation/records/stock_record.h"
#include "grid/columns/column_id.h"

#include <functional>
#include <optional>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// What a number cell is formatted from: by `SetCellNumber`, or by `SetCellFloat` for a float.
struct CellNumber {
    double value = 0;
    double reference = 0;
    int divisor = 1;
    int decimals = 0;
    bool isFloat = false;
};

/// A cell's text, whose first character is its rise or fall mark, and the `CellWrite` bits that it needs; a number
/// cell also says what it was formatted from.
struct CellValue {
    QString text{};
    int flags = 0;
    std::optional<CellNumber> number{};
};

/// The texts of one quote, column by column, by the rules of its market. Each market has its own writer; a writer
/// gives nothing for a column that it does not write.
class QuoteCells {
public:
    using Writer = std::optional<CellValue> (QuoteCells::*)(ColumnId) const;

    /// `isShown` tells the index writer which of its columns the grid shows.
    QuoteCells(const StockRecord& stock, const RealTimeEntry& entry, std::function<bool(ColumnId)> isShown = {});

    /// The writer of the row's market; none for block indices and the funds of market 0x4650.
    Writer GetWriter() const;
    /// By the row's market.
    std::optional<CellValue> Format(ColumnId id) const;

    std::optional<CellValue> StockRow(ColumnId id) const;
    std::optional<CellValue> IndexRow(ColumnId id) const;
    std::optional<CellValue> HKRow(ColumnId id) const;
    std::optional<CellValue> FuturesRow(ColumnId id) const;
    std::optional<CellValue> ForexRow(ColumnId id) const;

private:
    CellValue Price(qint64 price) const;
    CellValue Volume(qint64 volume) const;
    CellValue Change() const;
    CellValue Percent(int decimals) const;
    CellValue Amplitude(qint64 over) const;
    CellValue Book(ColumnId id) const;

    const StockRecord& m_stock;
    const RealTimeEntry& m_entry;
    std::function<bool(ColumnId)> m_isShown;
    MarketType m_market;
    int m_unit;
    int m_decimals;
    int m_lot = 1;
    qint64 m_reference;
    qint64 m_last;
    std::pair<BookSide, BookSide> m_book{}; ///< bids and asks
};

/// The text of a column that comes from the code table or the finance figures; nothing for any other.
std::optional<QString> FormatStockCell(const StockRecord& stock, ColumnId id);
/// A finance figure as its column shows it: empty for 0.
QString FormatFinanceValue(double value);

} // namespace kav
KAV_GRID_END_EXPORTS
