#pragma once

#include "comm/export.h"

#include "comm/request_head.h"

#include <optional>
#include <vector>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// One whole, unpacked answer. It does not own its bytes: a receiver copies what it keeps.
struct Answer {
    explicit Answer(QByteArrayView packet, bool fromLocalStore = false);

    /// A reader that stands behind the bytes repeated from the request.
    ByteReader Body() const { return ByteReader(bytes).At(RequestHead::kEchoedSize); }

    QByteArrayView bytes;
    RequestHead head; ///< without count and reserved word; empty when the packet is too short for a head
    bool isLocal = false;
    bool isForeign = false; ///< did not come over the Shanghai/Shenzhen connection
};

/// Whether it is a push or answers the latest set of requests.
bool IsCurrentAnswer(const Answer& answer);
bool IsCodeListAnswer(const Answer& answer, RequestType type = RequestType::CodeList);
bool IsType0A06Answer(const Answer& answer);
bool IsMyAnswer(const Answer& answer, std::uint32_t owner);
bool IsAnswerForMyStock(const Answer& answer, const StockCode& stock);

/// The stock's entry in a list whose entries are a code, a count and that many records of 24 bytes.
std::optional<QByteArrayView> FindStockEntryBlocks(const Answer& answer, const StockCode& stock);
/// The same for entries of a code, 8 bytes, a count and that many records of 8 bytes.
std::optional<QByteArrayView> FindStockEntryItems(const Answer& answer, const StockCode& stock);
/// All of the stock's entries in a real-time answer.
std::vector<QByteArrayView> FindRealTimeEntries(const Answer& answer, const StockCode& stock);

/// A window that takes answers. It may be unregistered or destroyed at any time, even during a delivery.
class AnswerReceiver {
public:
    virtual ~AnswerReceiver();
    virtual void OnAnswer(const Answer& answer) = 0;
};

/// A window that is registered twice gets every answer twice.
void RegisterAnswerWindow(AnswerReceiver* window);
void UnregisterAnswerWindow(AnswerReceiver* window);
/// The window registered last comes first.
void SendToAnswerWindows(const Answer& answer);

} // namespace kav
KAV_COMM_END_EXPORTS
