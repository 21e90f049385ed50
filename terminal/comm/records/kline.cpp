/*
 * Converts K-line requests and answers between structs and packets. The request body is one fixed
 * block; the answer is a bar count, an extra start word under one request type only, and then the
 * bars.
 */
#include "comm/records/kline.h"

#include "comm/request_type.h"

namespace kav {

std::optional<KLineRequestBlock> ParseKLineRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, KLineRequestBlock::kSize))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    // The fields take 2 + 2 + 4 + 2 + 2 + 8 = 20 bytes, exactly the size checked above, so these
    // reads need no check of their own.
    return KLineRequestBlock{in.I16(), in.U16(), in.I32(), in.U16(), BarKind(in.U16()), StockCode::Read(in)};
}

QByteArray BuildKLineRequest(const RequestHead& head, const KLineRequestBlock& request)
{
    ByteWriter body;
    body.I16(qint16(request.multiplier)).U16(quint16(request.localCount)).I32(request.start);
    request.code.Write(body.U16(quint16(request.barCount)).U16(quint16(request.baseKind)));
    return BuildRequest(head, body);
}

std::optional<KLineAnswer> ParseKLineAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const qint32 count = in.I32();
    KLineAnswer answer;
    // The extra word moves the bars from offset 20 to 24, so it must be read before them. Under
    // other types `newStart` stays unset.
    if (RequestType(PacketTypeWord(packet)) == RequestType::KLineWithStart)
        answer.newStart = in.I32();
    // A count that the packet cannot hold, or a negative one, fails the read.
    answer.bars = KLineRecord::ReadWireRecords(in.Bytes(qsizetype(count) * KLineRecord::kWireSize));
    return IfComplete(in, std::move(answer));
}

QByteArray BuildKLineAnswer(const RequestHead& head, std::span<const KLineRecord> bars, qint32 newStart)
{
    ByteWriter out = BeginPacket(head);
    out.Reserve(kBodyOffset + 4 + qsizetype(bars.size()) * KLineRecord::kWireSize);
    out.I32(qint32(bars.size()));
    // The type is read back from the bytes already written, the same word that the parser will go
    // by.
    if (RequestType(PacketTypeWord(out.Data())) == RequestType::KLineWithStart)
        out.I32(newStart);
    for (const KLineRecord& bar : bars)
        bar.WriteWire(out);
    return out.Take();
}

} // namespace kav
