/*
 * Reads and writes the fixed head of a packet and works out which connection should carry it. The
 * connection kind shares a byte with two flag bits, so reading and writing must split that byte
 * alike. GetRequestMarketKind takes the kind from the head and falls back on the market of a
 * stock, found in the table that also serves the mask test. A file-wide counter gives out the
 * request ids.
 */
#include "comm/request_head.h"

namespace kav {
namespace {

constexpr int kFlagBits = 2;
constexpr int kFlagMask = 0x03;

struct MarketKind {
    MarketType group;
    ConnectionKind kind;
    // One bit per market group, so a mask of 0x09 means domestic and futures.
    std::uint16_t maskBit;
};

constexpr MarketKind kMarketKinds[] = {
    {kGroupDomestic, ConnectionKind::Quote, 0x01},  {kGroupHongKong, ConnectionKind::HongKong, 0x02},
    {kGroupForeign, ConnectionKind::Foreign, 0x04}, {kGroupFutures, ConnectionKind::Futures, 0x08},
    {kGroupForex, ConnectionKind::Forex, 0x10},
};

std::uint8_t currentRequestId = 0;

} // namespace

RequestHead RequestHead::ReadEchoed(ByteReader& in)
{
    RequestHead head;
    head.type = RequestType(in.U16());
    head.requestId = in.U8();
    // Read as signed so that the shift keeps a negative kind: 0x17 gives kind 5 and flags 3, 0xFC
    // gives kind -1 and flags 0.
    const std::int8_t flagsAndKind = in.I8();
    head.flags = flagsAndKind & kFlagMask;
    head.kind = ConnectionKind(flagsAndKind >> kFlagBits);
    head.owner = in.U32();
    head.stock = StockCode::Read(in);
    return head;
}

RequestHead RequestHead::Read(ByteReader& in)
{
    RequestHead head = ReadEchoed(in);
    head.count = in.U16();
    head.reserved = in.U16();
    return head;
}

void RequestHead::Write(ByteWriter& out) const
{
    out.U16(quint16(type)).U8(requestId).U8(quint8(int(kind) << kFlagBits | (flags & kFlagMask))).U32(owner);
    stock.Write(out);
    out.U16(count).U16(reserved);
}

ConnectionKind GetMarketKindOfCode(const StockCode& code)
{
    for (const MarketKind& market : kMarketKinds) {
        if (market.group == GetMarketGroup(code.marketType))
            return market.kind;
    }
    return ConnectionKind::Unknown;
}

ConnectionKind ConnectionKindOfOpening(std::uint16_t type)
{
    constexpr std::pair<RequestType, ConnectionKind> kKinds[] = {
        {RequestType::ConnectQuote, ConnectionKind::Quote},
        {RequestType::ConnectFutures, ConnectionKind::Futures},
        {RequestType::ConnectInformation, ConnectionKind::Information},
        {RequestType::ConnectForex, ConnectionKind::Forex},
        {RequestType::ConnectHongKong, ConnectionKind::HongKong},
        {RequestType::ConnectForeign, ConnectionKind::Foreign}};
    for (const auto& [opening, kind] : kKinds) {
        if (quint16(opening) == type)
            return kind;
    }
    return ConnectionKind::NotSet;
}

void SetRequestConnectionKind(QByteArray& request, std::uint16_t sourceServer)
{
    constexpr qsizetype kShortest = 28;
    constexpr int kKindByte = 3;
    constexpr char kLowBits = 0x03;
    if (request.size() < kShortest)
        return;
    const int kind = int(ConnectionKindOfOpening(sourceServer));
    // For source 0x0107 the kind is 5, so a byte of 0x06 becomes 0x16.
    request[kKindByte] = char((request[kKindByte] & kLowBits) | (kind << 2));
}

ConnectionKind GetRequestMarketKind(QByteArrayView packet)
{
    ByteReader in(packet);
    const RequestHead head = RequestHead::ReadEchoed(in);
    if (!in.Ok())
        return ConnectionKind::Unknown;
    if (head.kind != ConnectionKind::NotSet)
        return head.kind;

    // A packet that names no kind needs 28 bytes here, 20 of head and 8 of stock, even when its
    // head stock would settle the market.
    const StockCode firstListed = StockCode::Read(in.Seek(RequestHead::kSize));
    if (!in.Ok() || head.type == RequestType::Batch)
        return ConnectionKind::Unknown;
    return GetMarketKindOfCode(head.stock.marketType != 0 ? head.stock : firstListed);
}

bool IsKindServedByMask(ConnectionKind kind, std::uint16_t mask)
{
    for (const MarketKind& market : kMarketKinds) {
        if (market.kind == kind)
            return (mask & market.maskBit) != 0;
    }
    // Kinds without a table row, such as Information, are never served.
    return false;
}

std::uint8_t NextRequestId(int step)
{
    // The counter is one byte and wraps: a step of 1 after 255 gives 0.
    return currentRequestId += step;
}

void ReleaseRequestId(int step)
{
    // The next call hands these ids out again, so give back just the latest ones, before another
    // is taken.
    currentRequestId -= step;
}

} // namespace kav
