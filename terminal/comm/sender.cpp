/*
 * Passes a packet to the server route and turns to the local store when the route did not send it
 * or the caller wants both. SendPacket settles the kind and then uses SendToServer; CacheAnswer
 * hands received answers to the same store. Route, store and send switch are set from outside, and
 * a missing route counts as offline.
 */
#include "comm/sender.h"

#include "foundation/codes/code_table.h"
#include "foundation/markets/market_table.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

namespace kav {
namespace {

ServerRoute* serverRoute = nullptr;
LocalStore* localStore = nullptr;
bool sendEnabled = true;

bool IsAlwaysCached(RequestType type)
{
    return (type >= RequestType::InfoIndex && type <= RequestType::FileUpdate) || type == RequestType::Commentary;
}

bool MaySend()
{
    // Without an application object nothing is sent; the switch is looked at last, once the thread
    // is known to be the main one.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && sendEnabled;
}

} // namespace

ServerRoute* SetServerRoute(ServerRoute* route)
{
    return std::exchange(serverRoute, route);
}

LocalStore* SetLocalStore(LocalStore* store)
{
    return std::exchange(localStore, store);
}

void SetRequestSendEnabled(bool enabled)
{
    sendEnabled = enabled;
}

bool IsRequestSendEnabled()
{
    return sendEnabled;
}

bool IsKindServed(ConnectionKind kind)
{
    return serverRoute && IsKindServedByMask(kind, serverRoute->MarketMask(kind));
}

qint16 GetConnectionCount()
{
    // Clamped before narrowing, or a count of 40000 would turn negative.
    return serverRoute ? qint16(std::clamp(serverRoute->ConnectionCount(), 0, 0x7FFF)) : 0;
}

void SendToServer(QByteArrayView packet, SendFlags flags, ConnectionKind kind)
{
    using enum ServerRoute::Outcome;
    if (!MaySend())
        return;

    // Without a route, or with kLocalOnly, this value stands, so the store reads its files
    // whatever its auto-read setting.
    auto outcome = NoConnection;
    if (serverRoute && !(flags & send_flag::kLocalOnly))
        outcome = serverRoute->Send(packet, kind, flags & send_flag::kOwnConnectionOnly);
    if (localStore && (outcome != Sent || (flags & send_flag::kAlsoLocal))) {
        // After Failed or Sent the setting decides: off gives mode 0.
        const bool readFiles = outcome == NoConnection || localStore->IsAutoReadOn();
        localStore->SendData({.kind = DiskRequest::kReadLocal,
                              .length = std::int32_t(packet.size()),
                              .data = packet,
                              .mode = readFiles ? 1 : 0});
    }
}

bool SendPacket(QByteArrayView packet, SendFlags flags, ConnectionKind kind)
{
    if (kind == ConnectionKind::NotSet)
        kind = GetRequestMarketKind(packet);
    if (!MaySend() || kind == ConnectionKind::Unknown)
        return false;
    SendToServer(packet, flags, kind);
    // True means handed over, not delivered: SendToServer reports no outcome.
    return true;
}

bool CacheAnswer(QByteArrayView answer)
{
    if (!localStore || answer.empty())
        return false;
    if (!IsAlwaysCached(RequestType(ByteReader(answer).U16())) && !localStore->IsAutoReadOn())
        return false;
    // The store returns false for kept answers, so its result is not used.
    localStore->SendData({.kind = DiskRequest::kStoreAnswer,
                          .date = GetLocalQuoteDate(),
                          .length = std::int32_t(answer.size()),
                          .data = answer,
                          .mode = std::int32_t(answer.size())});
    return true;
}

int GetLocalQuoteDate()
{
    const MarketTable* shanghai = FindMarketTableExact(kMarketShanghai);
    const MarketTable* shenzhen = FindMarketTableExact(kMarketShenzhen);
    // Two dates that differ, or a missing table, give 0, and CacheAnswer then passes on date 0.
    return shanghai && shenzhen && shanghai->GetDate() == shenzhen->GetDate() ? shanghai->GetDate() : 0;
}

} // namespace kav
