#pragma once

#include "comm/export.h"

#include "foundation/markets/stock_code.h"
#include "platform/bytes.h"

#include <optional>
#include <span>
#include <vector>

// What the parsers and builders of this folder share. A parser takes the whole packet and gives nothing when it is cut
// short. A builder takes the head, of which it uses the first 16 bytes, and gives the whole packet.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

struct RequestHead;

/// Type, request id, connection kind, owner and stock: what an answer repeats of its request.
inline constexpr int kEchoedHeadSize = 16;
inline constexpr int kBodyOffset = 20;
/// A request's count word counts its body in units of this many bytes.
inline constexpr int kBodyUnit = 8;

/// A writer that holds the head's first 16 bytes.
ByteWriter BeginPacket(const RequestHead& head);
/// The head, the count of units and the body, zero-filled to whole units and to at least `minimumUnits`.
QByteArray BuildRequest(const RequestHead& head, const ByteWriter& body, int minimumUnits = 0);

quint16 PacketTypeWord(QByteArrayView packet);
StockCode PacketStock(QByteArrayView packet);
/// Whether the request's count word promises that many body bytes and the packet really holds them.
bool HasEnoughBody(QByteArrayView request, int bytes);

template <typename Record>
std::vector<Record> ReadRecords(ByteReader& in, qint64 count, qsizetype size = Record::kSize)
{
    const RecordRange range = in.Records(count, size);
    std::vector<Record> records;
    records.reserve(range.size());
    for (ByteReader item : range)
        records.push_back(Record::Read(item));
    return records;
}

template <typename Records>
void WriteRecords(ByteWriter& out, const Records& records)
{
    for (const auto& record : records)
        record.Write(out);
}

template <typename Value>
std::optional<Value> IfComplete(const ByteReader& in, Value value)
{
    return in.Ok() ? std::optional(std::move(value)) : std::nullopt;
}

/// The commonest answer: a count at offset 16, then records of one size.
template <typename Record>
std::optional<std::vector<Record>> ParseRecordList(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const qint32 count = in.I32();
    return IfComplete(in, ReadRecords<Record>(in, count));
}

template <typename Record>
QByteArray BuildRecordList(const RequestHead& head, const std::vector<Record>& records)
{
    ByteWriter out = BeginPacket(head);
    WriteRecords(out.I32(qint32(records.size())), records);
    return out.Take();
}

/// A request whose body is a list of stocks: real-time quotes, pushes, and with one stock most trend and tick requests.
QByteArray BuildStockRequest(const RequestHead& head, std::span<const StockCode> stocks);
/// For the head's own stock.
QByteArray BuildStockRequest(const RequestHead& head);
std::optional<std::vector<StockCode>> ParseStockRequest(QByteArrayView packet);
/// The stock that the body of a request begins with.
std::optional<StockCode> ParseRequestStock(QByteArrayView packet);

} // namespace kav
KAV_COMM_END_EXPORTS
