/*
 * Holds the framing that the other packets are built on: the echoed 16 bytes of a head, a word
 * that counts the body, and the body from offset 20. Builders start from the echoed head, and
 * parsers of requests check the count word and the real size before they read.
 */
#include "comm/records/packet_body.h"

#include "comm/request_head.h"

#include <algorithm>

namespace kav {

namespace {
constexpr int kHeadStockOffset = 8;
}

ByteWriter BeginPacket(const RequestHead& head)
{
    ByteWriter whole;
    head.Write(whole);
    ByteWriter out;
    out.Bytes(QByteArrayView(whole.Data()).first(kEchoedHeadSize));
    return out;
}

QByteArray BuildRequest(const RequestHead& head, const ByteWriter& body, int minimumUnits)
{
    // Rounds up to whole units: a body of 20 bytes takes 3 units, so it is filled to 24 bytes and
    // the packet is 44 long.
    const qsizetype units = std::max<qsizetype>((body.Size() + kBodyUnit - 1) / kBodyUnit, minimumUnits);
    return BeginPacket(head)
        .U16(quint16(units))
        .U16(0)
        .Bytes(body.Data())
        .PadTo(kBodyOffset + units * kBodyUnit)
        .Take();
}

quint16 PacketTypeWord(QByteArrayView packet)
{
    return ByteReader(packet).U16();
}

StockCode PacketStock(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kHeadStockOffset);
    return StockCode::Read(in);
}

bool HasEnoughBody(QByteArrayView request, int bytes)
{
    // A negative count is a size in bytes; 0 says nothing.
    const int count = ByteReader(request).At(kEchoedHeadSize).I16();
    // Both 3 and -24 promise 24 bytes. With a count of 0 only the packet's real size decides.
    const int promised = count > 0 ? count * kBodyUnit : -count;
    return (count == 0 || promised >= bytes) && request.size() >= kBodyOffset + bytes;
}

QByteArray BuildStockRequest(const RequestHead& head, std::span<const StockCode> stocks)
{
    ByteWriter body;
    WriteRecords(body, stocks);
    return BuildRequest(head, body);
}

QByteArray BuildStockRequest(const RequestHead& head)
{
    return BuildStockRequest(head, {&head.stock, 1});
}

std::optional<std::vector<StockCode>> ParseStockRequest(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const int count = in.I16();
    // The unit count serves as the number of stocks because a stock code fills exactly one 8-byte
    // unit.
    return IfComplete(in, ReadRecords<StockCode>(in.Seek(kBodyOffset), count));
}

std::optional<StockCode> ParseRequestStock(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, StockCode::kSize))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    return StockCode::Read(in);
}

} // namespace kav
