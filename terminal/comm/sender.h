#pragma once

#include "comm/export.h"

#include "comm/request_head.h"

KAV_COMM_BEGIN_EXPORTS
namespace kav {

using SendFlags = std::uint32_t;

namespace send_flag {
inline constexpr SendFlags kAlsoLocal = 0x0001;
inline constexpr SendFlags kMultiDay = 0x0002; ///< the earlier days of an intraday chart: only the server answers
inline constexpr SendFlags kLocalOnly = 0x0008;
inline constexpr SendFlags kNoStockLists = 0x0100;
inline constexpr SendFlags kForceBatchFlag = 0x0200;
inline constexpr SendFlags kOwnConnectionOnly = 0x0400;
inline constexpr SendFlags kIncremental = 0x0800; ///< keep the server's subscriptions and add no stock lists
inline constexpr SendFlags kAtOnce = 0x1000;
inline constexpr SendFlags kKeepPendingOfSameId = 0x2000;
} // namespace send_flag

/// The open connections, as the sender sees them.
class ServerRoute {
public:
    enum class Outcome { NoConnection, Failed, Sent };

    virtual ~ServerRoute() = default;
    virtual Outcome Send(QByteArrayView packet, ConnectionKind kind, bool ownConnectionOnly) = 0;
    /// The markets that the kind's own connection serves; 0 while it is down.
    virtual std::uint16_t MarketMask(ConnectionKind kind) const = 0;
    /// The connections that are up; 0 is offline. A route that counts none of its own is up while the quote
    /// connection serves a market.
    virtual int ConnectionCount() const { return MarketMask(ConnectionKind::Quote) != 0 ? 1 : 0; }
};

/// What the sending layer hands to the local data store: a request to answer from its files, or a server's answer to
/// keep. The store reads it during the call and keeps nothing of it.
struct DiskRequest {
    enum Kind : std::uint16_t {
        kStoreAnswer = 0x0C11, ///< keep a received answer
        kReadLocal = 0x0C12,   ///< answer a request from local files; any kind not listed is read with mode 1
        kNoOperation = 0x0C13,
    };

    std::uint16_t kind = kReadLocal;
    std::int32_t date = 0; ///< of a kept answer, the quote date that goes with it
    std::int32_t length = 0;
    QByteArrayView data{};
    std::int32_t mode =
        0; ///< of a request, the local-read mode (1 reads the files); of a kept answer, the length again
};

/// The local data store, which lies above this layer.
class LocalStore {
public:
    virtual ~LocalStore() = default;
    /// Delivers the answers of a request before it returns. False when nothing was answered, and for every kept answer.
    virtual bool SendData(const DiskRequest& request) = 0;
    /// The setting "自动从本地盘读取数据".
    virtual bool IsAutoReadOn() const = 0;
};

/// Neither is owned; null takes it away.
ServerRoute* SetServerRoute(ServerRoute* route);
LocalStore* SetLocalStore(LocalStore* store);

/// Off while a page is loaded or a frame is built; requests made meanwhile are dropped.
void SetRequestSendEnabled(bool enabled);
bool IsRequestSendEnabled();

bool IsKindServed(ConnectionKind kind);
/// The connections of the route that are up, 0 without a route: the program is offline at 0.
qint16 GetConnectionCount();

/// Sends the packet, or has the local store answer it when that cannot be done. Main thread only.
void SendToServer(QByteArrayView packet, SendFlags flags, ConnectionKind kind);
/// The same, taking the kind from the packet unless one is given. False when the packet was not passed on.
bool SendPacket(QByteArrayView packet, SendFlags flags, ConnectionKind kind = ConnectionKind::NotSet);

/// Hands a server's answer to the local store. False when it did not.
bool CacheAnswer(QByteArrayView answer);
/// The date that the Shanghai and Shenzhen code tables share, else 0.
int GetLocalQuoteDate();

} // namespace kav
KAV_COMM_END_EXPORTS
