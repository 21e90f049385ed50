#pragma once

#include "datastore/export.h"

#include "comm/records/quotes.h"

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// The stored quotes of the selected stocks; a stock without an entry is left out.
std::vector<RealTimeEntry> SelectStoredQuotes(const StockSelection& selection);

/// The rows of the page. Stocks without a value come last, with nothing but their code. None for an unknown column.
std::vector<RealTimeEntry> RankStoredQuotes(const SortedPageRequest& request);
/// The same for quotes from elsewhere.
std::vector<RealTimeEntry> RankQuotes(const std::vector<RealTimeEntry>& rows, const SortedPageRequest& request);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
