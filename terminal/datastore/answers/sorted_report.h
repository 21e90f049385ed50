#pragma once

#include "datastore/export.h"

#include "comm/records/quotes.h"

#include <span>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// The stored quotes of the selected stocks; a stock without an entry is left out.
std::vector<RealTimeEntry> SelectStoredQuotes(const StockSelection& selection);

struct SortedReportPage {
    StockCode firstCollected{}; ///< the first stock of the selection, whatever its place in the order
    std::vector<RealTimeEntry> rows{};
};

/// The rows of the page. Stocks without a value come last, with nothing but their code. No rows for an unknown
/// column or a page beyond the stocks.
SortedReportPage RankStoredQuotes(const SortedPageRequest& request);
/// The same for quotes from elsewhere.
SortedReportPage RankQuotes(const std::vector<RealTimeEntry>& rows, const SortedPageRequest& request);

/// The value for rows that have none: last in either order.
constexpr qint32 NoValueKey(bool descending)
{
    return descending ? qint32(0x80000000) : 0x7FFFFFFF;
}

/// One key for each of the `count` rows from `first`; false for a column that cannot be sorted.
bool ComputeSortKeys(int columnId, int first, int count, std::span<const RealTimeEntry> rows, std::span<qint32> keys,
                     qint32 noValueKey);

/// Sorts the positions `first` to `last`, both included, by their keys, moving each position with its key.
void QuickSortKeyIndex(int first, int last, std::span<int> positions, std::span<qint32> keys, bool descending);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
