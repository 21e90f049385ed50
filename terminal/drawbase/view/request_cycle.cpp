/*
 * Collects packets and stock codes under one request id and passes them to the batcher in a single
 * call. Next and Continue open a cycle, the Add methods fill it, and Send empties its packets.
 * SendPageRequests wraps ready-made packets in the same structure, so that the host can add to
 * them before they go out. The information request builder is shared by all cycles.
 */
#include "drawbase/view/request_cycle.h"

#include "comm/request_batch.h"
#include "drawbase/view/main_host.h"
#include "platform/bytes.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

constexpr std::uint32_t kAlsoLocal = 0x1;
// SendPageRequests tests this bit too: a batch that carries it goes out without the host's
// requests.
constexpr std::uint32_t kIncremental = 0x800;

InfoRequestBuilder infoRequestBuilder;

} // namespace

RequestCycle RequestCycle::Next()
{
    return {.id = static_cast<std::uint8_t>(NextRequestId(1)), .flags = kAlsoLocal};
}

RequestCycle RequestCycle::Continue()
{
    return {.id = static_cast<std::uint8_t>(NextRequestId(0)), .flags = kAlsoLocal | kIncremental};
}

void RequestCycle::Add(QByteArray packet)
{
    if (!packet.isEmpty())
        packets.push_back(std::move(packet));
}

void RequestCycle::AddStock(const StockCode& code)
{
    // Compared by IsSameStockCode; the first entry stays, in the order of adding.
    if (std::ranges::none_of(stocks, [&](const StockCode& listed) { return IsSameStockCode(listed, code); }))
        stocks.push_back(code);
}

void RequestCycle::AddInfoRequest(const StockCode& code, const QString& pathKey)
{
    // An unset std::function tests false, and calling it would throw. If the builder returns
    // nothing, Add drops the empty packet.
    if (infoRequestBuilder)
        Add(infoRequestBuilder(code, pathKey, id));
}

void RequestCycle::Send()
{
    // Taking the packets out means a second Send does not repeat them; the id, stocks and flags
    // stay.
    SendRequestBatch(id, std::exchange(packets, {}), stocks, flags);
}

void SendPageRequests(std::uint8_t requestId, std::vector<QByteArray> packets, std::vector<StockCode> stocks,
                      std::uint32_t flags)
{
    RequestCycle cycle{.id = requestId, .flags = flags, .packets = std::move(packets), .stocks = std::move(stocks)};
    // Only a batch with requests of its own cancels the pushes; one of quotes alone leaves them.
    if (!cycle.packets.empty() && !(flags & kIncremental)) {
        if (CWekMainHost* host = GetMainHost())
            host->AddHostRequests(cycle);
    }
    cycle.Send();
}

InfoRequestBuilder SetInfoRequestBuilder(InfoRequestBuilder builder)
{
    // Returns the builder that was set before, so a caller can put it back.
    return std::exchange(infoRequestBuilder, std::move(builder));
}

// Sends one packet of fixed size; a null `code` stands for the domestic group with an empty stock
// code.
void RequestRestrictedMarket(const StockCode* code, std::int32_t value)
{
    constexpr std::uint16_t kRequestType = 0x0F01;
    constexpr std::uint16_t kCountWord = 0x22;
    constexpr int kStockOffset = 8;
    constexpr int kValueOffset = 280;
    constexpr int kRequestSize = 297;

    // These requests count their own ids, so that they make no chart's answers stale.
    static std::uint8_t lastId = 0;
    RequestCycle cycle{.id = ++lastId, .flags = kAlsoLocal};
    ByteWriter out;
    // The type takes bytes 0 and 1 and the id byte 2. The paddings then fix the stock at 8, the
    // value at 280 to 283 and the end at 297, so the offsets hold however long the stock's bytes
    // are, up to the value.
    out.U16(kRequestType).U8(cycle.id).PadTo(kStockOffset);
    (code ? *code : StockCode(kGroupDomestic, "")).Write(out);
    out.U16(kCountWord).PadTo(kValueOffset).I32(value).PadTo(kRequestSize);
    cycle.Add(out.Take());
    cycle.Send();
}

} // namespace kav
