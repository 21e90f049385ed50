#pragma once

#include "app/export.h"

#include "comm/request_batch.h"

// The stocks that stay watched whatever page is in front: those of the alarm lists and of the news ticker.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class WatchedStockSource;

/// For each quote connection, from Shanghai and Shenzhen to the foreign markets, the watch list of the joined stocks
/// that it serves (0x0A03), followed by their quotes (0x0201) when it serves any. Nothing when no source has a stock.
RequestList BuildWatchedStockRequests(const std::vector<const WatchedStockSource*>& sources);

} // namespace kav
KAV_APP_END_EXPORTS
