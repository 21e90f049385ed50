#pragma once

#include "column/export.h"

#include "column/table/table_item.h"
#include "foundation/records/quote_record.h"

#include <QStringList>

#include <optional>

// The layout of the basic quote table for an ETF: its own order book beside that of its stock basket.

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class ByteReader;
struct StockRecord;

/// An ETF's quote with the book of its basket, as the 0x0307 answer carries it. The ETF's own prices are in units
/// a thousand times coarser than the table shows.
struct EtfQuoteRecord {
    static constexpr int kSize = 268;

    StockCode code{};
    QuoteCommonBlock common{};
    StockQuoteRecord etf{};
    BookSide basketBids{};
    BookSide basketAsks{};
    std::int32_t iopv = 0;

    /// Nothing for a record that is cut short.
    static std::optional<EtfQuoteRecord> Read(ByteReader in);
    /// From a real-time entry, which has the ETF's quote alone: the basket stays empty.
    static EtfQuoteRecord FromEntry(const StockCode& code, const QuoteCommonBlock& common, const StockQuoteRecord& etf);
};

std::vector<TableItemDef> EtfTableRows();
/// The texts of the rows in order; nothing unless the record is that of a Shanghai or Shenzhen ETF.
std::optional<QStringList> EtfTableValues(const StockRecord& stock, const EtfQuoteRecord& record,
                                          std::int64_t reference);

} // namespace kav
KAV_COLUMN_END_EXPORTS
