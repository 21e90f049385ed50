/*
 * Turns the requests of a page into batches for the server connections. SendRequestBatch sorts the
 * packets into a bucket per connection, then flushes them at once or parks the batch in
 * pendingBatch, which a shared timer empties. Flush packs the buckets in turn, adds the code lists
 * that subscribe to the page's stocks unless the flags forbid it, and hands the result to
 * SendToServer. The previous subscriptions are ended before a non-incremental batch is sent or
 * parked, not when the timer fires.
 */
#include "comm/request_batch.h"

#include "comm/containers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace kav {
namespace {

constexpr std::chrono::milliseconds kCollectTime{150};
constexpr int kCodeListCopies = 5;
constexpr int kCodeListTail = 8;
// Head and tail come off before the division, which rounds down, so a full list stays within the
// limit. If the limit were 100 bytes, (100 - 20 - 8) / 8 would give 9 stocks.
constexpr std::size_t kMaxListedStocks = (kMaxRequestSize - RequestHead::kSize - kCodeListTail) / StockCode::kSize;

/// The requests of one call.
struct RequestBatch {
    std::uint8_t requestId = 0;
    SendFlags flags = 0;
    std::uint8_t batchFlag = 0;
    std::vector<StockCode> stocks{};
    std::map<ConnectionKind, RequestList> buckets{};
};

/// The only owner of the deferred batch: replacing it leaves the earlier timer with nothing to send.
std::shared_ptr<const RequestBatch> pendingBatch;

void AddToBucket(RequestBatch& batch, QByteArray packet)
{
    // The kind must be read before the byte that holds it is overwritten below.
    ConnectionKind kind = GetRequestMarketKind(packet);
    if (kind == ConnectionKind::Unknown || packet.size() > kMaxRequestSize)
        return;
    // Kinds outside 2 to 6, such as Trading (7), travel over the quote connection.
    if (kind < ConnectionKind::Futures || kind > ConnectionKind::Foreign)
        kind = ConnectionKind::Quote;

    // The kind bits give way to the two flag bits, extended by their sign.
    constexpr int kKindBits = 6;
    char& flagByte = packet[RequestHead::kKindOffset];
    // The left shift by 6 drops the kind, and the signed shift back copies bit 1 upwards: 0x05
    // becomes 0x01, while 0x0A becomes 0xFE.
    flagByte = char(std::int8_t(flagByte << kKindBits) >> kKindBits);
    batch.batchFlag |= std::int8_t(flagByte) < 0 ? 0xFF : flagByte; // a negative field sets every bit
    batch.buckets[kind].push_back(std::move(packet));
}

// Takes the packets by value, because lists are appended and sub-heads may be added while the
// batch's own bucket stays const.
void PackRequestBatch(const RequestBatch& batch, ConnectionKind kind, RequestList packets, bool withStockLists)
{
    const auto append = [&](const RequestList& more) { packets.insert(packets.end(), more.begin(), more.end()); };
    if (withStockLists) {
        const RequestList codeList = BuildCodeListRequest(batch.stocks, batch.requestId, kind);
        for (int copy = 0; copy < kCodeListCopies; ++copy)
            append(codeList);
        append(BuildCodeListRequest0A0A(batch.stocks, batch.requestId, kind));
    }

    std::uint8_t batchFlag = batch.flags & send_flag::kForceBatchFlag ? 1 : batch.batchFlag;
    if (BatchTimingSwitch()) {
        // Timed packing gives up the batch flag, even a forced one.
        batchFlag = 0;
        for (QByteArray& packet : packets)
            packet = AddTimedSubHead(packet);
    }
    SendToServer(BuildBatch(packets, batchFlag), batch.flags, kind);
}

void Flush(const RequestBatch& batch)
{
    const bool withStockLists = !(batch.flags & (send_flag::kIncremental | send_flag::kNoStockLists));
    for (const auto& [kind, packets] : batch.buckets)
        PackRequestBatch(batch, kind, packets, withStockLists);
}

/// Sends the deferred batch when it has waited its time. One timer, started again by each batch that replaces the one
/// before: a held key defers a batch at each step, and a timer of its own for each would stay behind, with nothing to
/// send, until its time came.
QTimer& CollectTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The temporary left by std::exchange owns the batch until Flush returns, so a Defer made
        // meanwhile cannot free it.
        QObject::connect(timer, &QTimer::timeout, [] {
            // Taken out first: local answers arrive during the flush and may lead to new requests.
            if (pendingBatch)
                Flush(*std::exchange(pendingBatch, nullptr));
        });
    }
    return *timer;
}

void Defer(RequestBatch batch)
{
    // Here the waiting batch stays and its timer runs on; otherwise the new batch takes its place
    // and the 150 ms start again.
    if (pendingBatch && (batch.flags & send_flag::kKeepPendingOfSameId) && pendingBatch->requestId == batch.requestId)
        return;
    pendingBatch = std::make_shared<const RequestBatch>(std::move(batch));
    CollectTimer().start(kCollectTime);
}

bool HasOrderBookList(const StockCode& code)
{
    constexpr MarketType kGoldContracts = kMarketGoldFutures | 0x1;
    constexpr MarketType kStockIndexContracts = kMarketIndexFutures | 0x1;
    return code.marketType == kGoldContracts || code.marketType == kStockIndexContracts;
}

} // namespace

void SendRequestBatch(std::uint8_t requestId, RequestList packets, std::span<const StockCode> stocks, SendFlags flags)
{
    RequestBatch batch{.requestId = requestId, .flags = flags, .stocks = {stocks.begin(), stocks.end()}};
    for (QByteArray& packet : packets)
        AddToBucket(batch, std::move(packet));

    // No packet was kept but stocks were given: they are subscribed to on the five quote
    // connections straight away, whatever the flags say about timing or lists.
    if (batch.buckets.empty() && !stocks.empty()) {
        for (ConnectionKind kind : kQuoteKinds)
            PackRequestBatch(batch, kind, {}, true);
        return;
    }
    if (!(flags & send_flag::kIncremental)) {
        SendEmptyCodeLists();
        SendPushCancel();
    }
    // An immediate batch leaves a waiting one in place, and so does a call without packets.
    if (flags & send_flag::kAtOnce)
        Flush(batch);
    else if (!batch.buckets.empty())
        Defer(std::move(batch));
}

RequestList BuildCodeListRequest(std::span<const StockCode> stocks, std::uint8_t requestId, ConnectionKind kind,
                                 RequestType type)
{
    const bool everyMarket = kind == ConnectionKind::NotSet || IsKindServed(kind);
    std::set<std::pair<MarketType, std::uint64_t>> seen;
    std::vector<StockCode> listed;
    for (const StockCode& code : stocks) {
        // Of codes with the same market and normalized key the first is kept, in its given form,
        // so the list follows the page's order.
        if (!code.IsEmpty() && (everyMarket || GetMarketKindOfCode(code) == kind) &&
            seen.emplace(code.marketType, NormalizedCodeKey(code)).second)
            listed.push_back(code);
    }

    RequestList requests;
    std::span<const StockCode> rest(listed);
    // Runs at least once, so an empty list still yields a request with count 0, which
    // SendEmptyCodeLists depends on.
    do {
        const auto part = rest.first(std::min(rest.size(), kMaxListedStocks));
        rest = rest.subspan(part.size());
        ByteWriter out;
        RequestHead{.type = type, .requestId = requestId, .kind = kind, .count = quint16(part.size())}.Write(out);
        for (const StockCode& code : part)
            code.Write(out);
        requests.push_back(out.Zeros(kCodeListTail).Take());
    } while (!rest.empty());
    return requests;
}

RequestList BuildCodeListRequest0A0A(std::span<const StockCode> stocks, std::uint8_t requestId, ConnectionKind kind)
{
    std::vector<StockCode> contracts;
    std::ranges::copy_if(stocks, std::back_inserter(contracts), HasOrderBookList);
    return BuildCodeListRequest(contracts, requestId, kind, RequestType::OrderBookList);
}

void SendEmptyCodeLists()
{
    PackRequestBatch({}, ConnectionKind::Quote, {}, true);
}

void SendPushCancel()
{
    constexpr quint16 kBodyUnits = 2;
    constexpr std::uint16_t kPushSubtype = 0xF200;
    constexpr quint16 kCancel = 1;
    ByteWriter out;
    RequestHead{.type = RequestType::PushRegistration, .count = kBodyUnits}.Write(out);
    // The body is 4 + 2 + 2 + 8 = 16 bytes, two stock codes long, matching the count in the head.
    out.U32(0).U16(kPushSubtype).U16(kCancel).Zeros(StockCode::kSize);
    for (ConnectionKind kind : kQuoteKinds)
        SendToServer(out.Data(), 0, kind);
}

bool& BatchTimingSwitch()
{
    static bool on = false;
    return on;
}

} // namespace kav
