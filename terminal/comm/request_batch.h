#pragma once

#include "comm/export.h"

#include "comm/sender.h"

#include <span>
#include <vector>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// Whole packets, each beginning with a `RequestHead`.
using RequestList = std::vector<QByteArray>;

/// The one entry for data requests. Sorts the packets by connection, subscribes to the stocks that the page shows and
/// sends one batch over each connection: at once, or after 150 ms unless a later call has replaced this one by then.
/// Packets that name no connection or are longer than `kMaxRequestSize` are dropped.
void SendRequestBatch(std::uint8_t requestId, RequestList packets, std::span<const StockCode> stocks, SendFlags flags);

/// Requests for the distinct stocks that belong on the kind's connection: one, or several for a list too long for one.
RequestList BuildCodeListRequest(std::span<const StockCode> stocks, std::uint8_t requestId, ConnectionKind kind,
                                 RequestType type = RequestType::CodeList);
/// The same for the order books of the gold and stock-index futures among them.
RequestList BuildCodeListRequest0A0A(std::span<const StockCode> stocks, std::uint8_t requestId, ConnectionKind kind);

/// Together they end the subscriptions of the previous page.
void SendEmptyCodeLists();
void SendPushCancel();

/// While it is true, every request of a batch carries the time at which it was packed.
bool& BatchTimingSwitch();

} // namespace kav
KAV_COMM_END_EXPORTS
