/*
 * Reads and writes the DDE packets, which share one request type and are told apart by a kind word
 * behind a mask. List and push registrations go through one common builder once the codes without
 * DDE records are filtered out, while sorted pages have a body layout of their own. Answers of the
 * three kinds hold the same fixed-size records, so one parser takes them.
 */
#include "comm/records/dde.h"

#include "comm/records/packet_body.h"

#include <algorithm>
#include <cstring>

namespace kav {
namespace {

/// Mask, kind and the number of codes, after the head.
constexpr int kRegistrationBody = 8;
constexpr int kBlockNameBytes = 32;

// `codes` must not be empty, because its first code also becomes the head's stock; both callers
// return early when the filter leaves nothing. With 20 codes for 30 rows the count word says 20,
// but the body is zero-filled to 8 + 30 * 8 = 248 bytes.
QByteArray Registration(const RequestHead& head, std::uint32_t mask, DdeKind kind, int rowCount,
                        std::span<const StockCode> codes)
{
    ByteWriter body;
    body.U32(mask).U16(std::uint16_t(kind)).U16(std::uint16_t(codes.size()));
    for (const StockCode& code : codes)
        code.Write(body);
    // Room for every row asked, whether or not it has DDE records.
    body.PadTo(std::max<qsizetype>(body.Size(), kRegistrationBody + StockCode::kSize * qsizetype(rowCount)));
    RequestHead own = head;
    own.type = RequestType::PushRegistration;
    own.stock = codes.front();
    return BuildRequest(own, body);
}

} // namespace

// Offsets count from the start of the whole record, so the 8 bytes of the code are taken off to
// index `block`: offset 32 is block byte 24. Offset 612 is the last that fits (604 + 4 = 608); one
// outside the block gives 0. The bytes are copied because a char array need not be aligned for a
// float.
float DdeRecord::Float(int offset) const
{
    float value = 0;
    const int at = offset - StockCode::kSize;
    if (at >= 0 && at + int(sizeof value) <= kBlockSize)
        std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

// An offset outside the block leaves the record unchanged.
void DdeRecord::SetFloat(int offset, float value)
{
    const int at = offset - StockCode::kSize;
    if (at >= 0 && at + int(sizeof value) <= kBlockSize)
        std::memcpy(block.data() + at, &value, sizeof value);
}

DdeRecord DdeRecord::Read(ByteReader& in)
{
    DdeRecord record{StockCode::Read(in)};
    // The block is copied only if it came whole; otherwise it keeps its zeros, and the copy cannot
    // run past a shorter view.
    const QByteArrayView bytes = in.Bytes(kBlockSize);
    if (bytes.size() == kBlockSize)
        std::memcpy(record.block.data(), bytes.data(), kBlockSize);
    record.minute = in.U16();
    record.latest = in.I32();
    record.volume = in.U32();
    return record;
}

void DdeRecord::Write(ByteWriter& out) const
{
    code.Write(out);
    out.Bytes(QByteArrayView(block.data(), kBlockSize)).U16(minute).I32(latest).U32(volume);
}

std::optional<DdeAnswer> ParseDdeAnswer(QByteArrayView packet)
{
    if (PacketTypeWord(packet) != std::uint16_t(RequestType::PushRegistration))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    DdeAnswer answer{in.U32(), in.U16()};
    const qint16 count = in.I16();
    // Big-order pushes use the same request type and the same kind, 0xF200, so a push is taken for
    // DDE only under its own mask. The other two kinds pass with any mask.
    const bool known = answer.kind == std::uint16_t(DdeKind::List) ||
                       answer.kind == std::uint16_t(DdeKind::SortedPage) ||
                       (answer.kind == std::uint16_t(DdeKind::Push) && answer.mask == kDdePushMask);
    if (!in.Ok() || !known)
        return std::nullopt;
    for (ByteReader item : in.RecordsUpTo(std::max<qint16>(count, 0), DdeRecord::kSize))
        answer.records.push_back(DdeRecord::Read(item));
    return answer;
}

QByteArray BuildDdeAnswer(const RequestHead& head, std::uint32_t mask, DdeKind kind, std::span<const DdeRecord> records)
{
    ByteWriter out = BeginPacket(head);
    // The count word is a signed 16-bit number, which limits an answer to 0x7FFF records; the loop
    // below stops at the same number, so that count and content agree.
    const auto count = std::min<qsizetype>(std::ssize(records), 0x7FFF);
    out.U32(mask).U16(std::uint16_t(kind)).I16(qint16(count));
    for (const DdeRecord& record : records.first(count))
        record.Write(out);
    return out.Take();
}

bool HasDdeRecords(const StockCode& code)
{
    // This digit of the type holds the exchange: 0x0100 and 0x0200 pass, while a type with both
    // bits set (0x0300) does not.
    const MarketType exchange = code.marketType & 0x0F00;
    return GetMarketGroup(code.marketType) == kGroupDomestic && (exchange == 0x0100 || exchange == 0x0200);
}

QByteArray BuildDdeListRequest(const RequestHead& head, int rowCount, std::span<const StockCode> codes)
{
    std::vector<StockCode> own;
    std::ranges::copy_if(codes, std::back_inserter(own), HasDdeRecords);
    return own.empty() ? QByteArray() : Registration(head, 0, DdeKind::List, rowCount, own);
}

QByteArray BuildDdePushRegistration(const RequestHead& head, int rowCount, std::vector<StockCode> codes,
                                    const StockCode& first)
{
    std::erase_if(codes, [](const StockCode& code) { return !HasDdeRecords(code); });
    if (codes.empty())
        return {};
    // The two codes trade places and the rest stay put: A, B, C with C as `first` becomes C, B, A.
    // The front code matters twice, as it is also written into the head.
    if (const auto at = std::ranges::find(codes, first); at != codes.end())
        std::iter_swap(codes.begin(), at);
    return Registration(head, kDdePushMask, DdeKind::Push, rowCount, codes);
}

// The tail is built first because the body opens with the number of units it fills. The fixed
// words take 8 + 16 bytes, so three listed stocks make 24 + 24 = 48 bytes, or 6 units; the packet
// is then built with at least 7, which leaves one zero unit at its end.
QByteArray BuildDdeSortedRequest(const RequestHead& head, const SortedPageRequest& request)
{
    const StockSelection& selection = request.selection;
    const bool listed = selection.kind == StockSelection::kList;
    const bool block = selection.kind == StockSelection::kBlock;
    // One word counts either the stocks of a list or the row figures; figures given along with a
    // list are neither counted nor written.
    const qsizetype listSize = listed ? qsizetype(selection.stocks.size()) : qsizetype(request.rowFigures.size());
    ByteWriter tail;
    tail.U16(selection.kind).U16(std::uint16_t(std::clamp(request.first, 0, 0xFFFF)));
    tail.U16(std::uint16_t(std::clamp(request.rowCount, 0, 0xFFFF)));
    // Unlike 0x0203, the byte says whether the order ascends.
    tail.U8(!request.descending).U8(0).I32(request.columnId).U16(std::uint16_t(std::min<qsizetype>(listSize, 0xFFFF)));
    tail.U16(0);
    if (listed) {
        for (const StockCode& code : selection.stocks)
            code.Write(tail);
    } else if (block) {
        tail.U32(0).FullText(selection.blockName, kBlockNameBytes);
        for (float figure : request.rowFigures)
            tail.F32(figure);
    }
    // Everything is written behind the words that count it, so that nothing overlaps.
    const qsizetype units = (8 + tail.Size() + kBodyUnit - 1) / kBodyUnit;
    ByteWriter body;
    body.U32(0).U16(std::uint16_t(DdeKind::SortedPage)).U16(std::uint16_t(std::min<qsizetype>(units, 0xFFFF)));
    body.Bytes(tail.Data());
    RequestHead own = head;
    own.type = RequestType::PushRegistration;
    if (listed && !selection.stocks.empty())
        own.stock = selection.stocks.front();
    // A selection by block name goes to the quote connection, whatever the head said.
    if (block)
        own.kind = ConnectionKind::Quote;
    return BuildRequest(own, body, int(units) + 1);
}

// The mask and the unit count are passed over, and the order byte is inverted back. The figures
// behind a block name are not read, so `rowFigures` stays empty.
std::optional<SortedPageRequest> ParseDdeSortedRequest(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    in.Skip(4);
    if (in.U16() != std::uint16_t(DdeKind::SortedPage))
        return std::nullopt;
    in.Skip(2);
    // Braced initialisers are evaluated from left to right, so the reads follow the order on the
    // wire.
    SortedPageRequest request{{.kind = in.U16()}, in.U16(), in.U16()};
    request.descending = in.U8() == 0;
    request.columnId = in.Skip(1).I32();
    const int listSize = in.U16();
    in.Skip(2);
    if (request.selection.kind == StockSelection::kList)
        request.selection.stocks = ReadRecords<StockCode>(in, listSize);
    else if (request.selection.kind == StockSelection::kBlock)
        request.selection.blockName = in.Skip(4).Text(kBlockNameBytes);
    return IfComplete(in, std::move(request));
}

} // namespace kav
