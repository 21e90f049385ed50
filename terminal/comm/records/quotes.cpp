/*
 * Converts the quote packets: real-time entries, masked quote fields, sorted pages, rankings,
 * limit prices, order book levels and short quotes. Requests over a selection of stocks share one
 * pair of helpers for its members, so a list or a block name looks alike in each of them. Parsers
 * of requests check the promised body size first, whereas answers are read from offset 16 onward.
 * Fields are read and written strictly in wire order, so a change to one side of a pair needs the
 * same change on the other.
 */
#include "comm/records/quotes.h"

#include "comm/request_type.h"

#include <algorithm>
#include <bit>

namespace kav {

namespace {

constexpr int kBlockNameSize = 32;
constexpr int kQuoteFieldsBody = 20;
constexpr int kSortedPageBody = 24;
constexpr int kRankingsBody = 8;
constexpr int kLimitPricesOffset = 28;
// One bit for each field that a record has. Masks are cut to these before writing, as a bit beyond
// them has no value to send.
constexpr quint32 kKnownFields = (1u << QuoteRecord::kFieldCount) - 1;
constexpr quint32 kKnownCommonFields = (1u << QuoteCommonBlock::kFieldCount) - 1;

// `selection.kind` must be set before this call, since it decides what follows. A block name may
// be shorter than 32 bytes where the packet ends early; kinds other than list and block have no
// members, and nothing is read.
void ReadSelectionMembers(ByteReader& in, StockSelection& selection, int listedCount)
{
    if (selection.kind == StockSelection::kList)
        selection.stocks = ReadRecords<StockCode>(in, listedCount);
    else if (selection.kind == StockSelection::kBlock)
        selection.blockName = in.Skip(4).Text(std::min<qsizetype>(kBlockNameSize, in.Remaining()));
}

void WriteSelectionMembers(ByteWriter& out, const StockSelection& selection)
{
    if (selection.kind == StockSelection::kList)
        WriteRecords(out, selection.stocks);
    else if (selection.kind == StockSelection::kBlock)
        out.U32(0).FullText(selection.blockName, kBlockNameSize);
}

// Bit i stands for field i, and the chosen values follow each other without gaps: mask 0x5 writes
// fields 0 and 2, 8 bytes in all.
void WriteMasked(ByteWriter& out, quint32 mask, std::span<const qint32> fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (mask >> i & 1)
            out.I32(fields[i]);
    }
}

} // namespace

std::vector<RealTimeEntry> ParseRealTimeAnswer(QByteArrayView packet)
{
    // A big-trade push has a layout of its own, so it must be turned away before its bytes are
    // taken for entries.
    if (IsBigTradePush(packet))
        return {};
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const std::size_t count = in.U16();
    const StockCode answerStock = PacketStock(packet);
    in.Seek(kBodyOffset);
    std::vector<RealTimeEntry> entries;
    // The count is only an upper limit: when an entry cannot be read, those before it are still
    // returned.
    while (entries.size() < count) {
        const auto entry = RealTimeEntry::Read(in, answerStock);
        if (!entry)
            break;
        entries.push_back(*entry);
    }
    // Slots without a stock keep their place in the middle; at the end they are padding.
    while (!entries.empty() && entries.back().code == StockCode())
        entries.pop_back();
    return entries;
}

QByteArray BuildRealTimeAnswer(const RequestHead& head, std::span<const RealTimeEntry> entries, int listTotal)
{
    ByteWriter out = BeginPacket(head);
    WriteRecords(out.U16(quint16(entries.size())).U16(quint16(listTotal)), entries);
    return out.Take();
}

int ParseSortedListTotal(QByteArrayView packet)
{
    // This is the second word behind the echoed head, the place where the real-time answer stores
    // `listTotal`.
    return ByteReader(packet).At(kEchoedHeadSize + 2).U16();
}

bool IsBigTradePush(QByteArrayView packet)
{
    ByteReader in(packet);
    const quint16 type = in.U16();
    return type == quint16(RequestType::CodeList) && in.At(4).U32() == type && in.Ok();
}

QByteArray BuildBigTradePush(std::span<const BigTradePushRecord> records)
{
    const auto count = std::min<std::size_t>(records.size(), 0xFFFF);
    ByteWriter out;
    // The type stands at offset 0 and again, as 32 bits, at offset 4, which is how such a push is
    // recognised. With the empty stock these words fill 16 bytes, so the count falls at the usual
    // offset, but the records follow it directly at 18.
    out.U16(quint16(RequestType::CodeList)).U16(0).U32(quint16(RequestType::CodeList)).Zeros(StockCode::kSize);
    out.U16(quint16(count));
    for (const BigTradePushRecord& record : records.first(count)) {
        record.code.Write(out);
        out.Zeros(2).I16(record.minute).I32(record.price).U32(record.shares);
    }
    return out.Take();
}

// A kind that names one exchange covers just its own type, except that Shenzhen A shares take in
// the SME and growth boards. A kind for both exchanges covers Shanghai and Shenzhen types with the
// same subtype.
bool StockSelection::CoversMarket(MarketType type) const
{
    if (GetMarketExchange(kind) != kBothExchanges)
        return type == kind || (kind == (kMarketShenzhen | kSubtypeAShare) &&
                                (type == kMarketShenzhenSmeBoard || type == kMarketShenzhenGrowthBoard));
    return (IsShanghai(type) || IsShenzhen(type)) && GetMarketSubtypeIndex(type) == GetMarketSubtypeIndex(kind);
}

std::optional<QuoteFieldsRequest> ParseQuoteFieldsRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kQuoteFieldsBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    QuoteFieldsRequest request{in.U32(), in.U32(), {.kind = in.U16()}};
    const int listedCount = in.U16();
    ReadSelectionMembers(in, request.selection, listedCount);
    return IfComplete(in, std::move(request));
}

QByteArray BuildQuoteFieldsRequest(const RequestHead& head, const QuoteFieldsRequest& request)
{
    const StockSelection& selection = request.selection;
    ByteWriter body;
    body.U32(request.fieldMask).U32(request.commonMask).U16(selection.kind).U16(quint16(selection.stocks.size()));
    WriteSelectionMembers(body, selection);
    // The fixed words take only 12 bytes; a selection without members is filled up to the 20 that
    // the parser demands.
    return BuildRequest(head, body.PadTo(std::max<qsizetype>(body.Size(), kQuoteFieldsBody)));
}

std::optional<QuoteFieldsAnswer> ParseQuoteFieldsAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    QuoteFieldsAnswer answer{in.U32(), in.U32()};
    const qint64 length = in.I32();
    // The rows get a reader limited to the announced number of bytes, so unpacking cannot run on
    // into what lies behind them. There is no row count; rows are taken until one can no longer be
    // unpacked.
    ByteReader rows = in.Sub(length);
    MaskedQuote row;
    while (in.Ok() && UnpackMaskedFields(rows, answer.fieldMask, answer.commonMask, row))
        answer.rows.push_back({row.stockCode, QuoteCommonBlock::FromFields(row.extras), {row.fields}});
    return IfComplete(in, std::move(answer));
}

QByteArray BuildQuoteFieldsAnswer(const RequestHead& head, const QuoteFieldsAnswer& answer)
{
    const quint32 fieldMask = answer.fieldMask & kKnownFields;
    const quint32 commonMask = answer.commonMask & kKnownCommonFields;
    // Computed from the cut masks, because the length word must match what the loop writes. Two
    // quote fields and one common field give 8 + 8 + 4 = 20 bytes a row, so 50 rows announce 1000.
    const qsizetype rowSize = StockCode::kSize + MaskedFieldsSize(fieldMask) + MaskedFieldsSize(commonMask);
    ByteWriter out = BeginPacket(head);
    out.U32(fieldMask).U32(commonMask).U32(quint32(rowSize * qsizetype(answer.rows.size())));
    for (const RealTimeEntry& row : answer.rows) {
        row.code.Write(out);
        WriteMasked(out, fieldMask, row.quote.fields);
        WriteMasked(out, commonMask, row.common.ToFields());
    }
    return out.Take();
}

std::optional<SortedPageRequest> ParseSortedPageRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kSortedPageBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    SortedPageRequest request{{.kind = in.U16()}, in.I16(), in.I16(), in.U8() != 0, in.Skip(1).U16()};
    const int listedCount = in.Skip(2).U16();
    ReadSelectionMembers(in.Skip(2), request.selection, listedCount);
    // Without figures, one unit of padding follows the list.
    if (in.Remaining() > kBodyUnit && in.Remaining() >= 4 * listedCount) {
        // There is one figure for each counted row; what is left behind them is padding and stays
        // unread.
        for (ByteReader figure : in.Records(listedCount, 4))
            request.rowFigures.push_back(figure.F32());
    }
    return IfComplete(in, std::move(request));
}

QByteArray BuildSortedPageRequest(const RequestHead& head, const SortedPageRequest& request)
{
    const StockSelection& selection = request.selection;
    // The parser uses this one count for the stocks and again for the figures, so a list sent with
    // figures needs one for each stock.
    const std::size_t listedCount = std::max(selection.stocks.size(), request.rowFigures.size());
    ByteWriter body;
    body.U16(selection.kind).I16(qint16(request.first)).I16(qint16(request.rowCount)).U8(request.descending).U8(0);
    body.I32(request.columnId).U16(quint16(listedCount)).U16(0);
    WriteSelectionMembers(body, selection);
    for (float figure : request.rowFigures)
        body.F32(figure);
    // One zero unit closes the list; the figures with one word more take whole units of their own.
    const qsizetype figureBytes = 4 * qsizetype(request.rowFigures.size());
    // Five figures take 20 bytes and, with the extra word, 24 or 3 units. The zeros written are
    // then 8 + 24 - 20 = 12, which leaves 32 bytes behind the members. That is more than one unit,
    // and so the parser knows that figures are there.
    const qsizetype figureUnits = request.rowFigures.empty() ? 0 : (figureBytes + 4 + kBodyUnit - 1) / kBodyUnit;
    return BuildRequest(head, body.Zeros(kBodyUnit + figureUnits * kBodyUnit - figureBytes));
}

std::optional<RankingsRequest> ParseRankingsRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kRankingsBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    return RankingsRequest{in.U16(), in.I16(), in.U16(), in.I16()};
}

QByteArray BuildRankingsRequest(const RequestHead& head, const RankingsRequest& request)
{
    ByteWriter body;
    body.U16(request.market).I16(qint16(request.rowsPerList)).U16(request.listMask).I16(qint16(request.minutes));
    // The body fills one unit, but two are sent, the second all zero.
    return BuildRequest(head, body, 2);
}

void RankingRow::Write(ByteWriter& out) const
{
    code.Write(out);
    out.I32(latest).I32(value);
}

// Lists are stored in the order of their mask bits, without gaps for absent ones, so the set bits
// below `bit` tell how many lists come first. With mask 0xB, bit 0x8 and 6 rows a list, two lists
// precede it and its rows are 12 to 17. `bit` must be a single bit; an absent list, or one that
// the rows do not fully hold, gives an empty span. The span points into `rows` and is valid only
// as long as they are unchanged.
std::span<const RankingRow> RankingsAnswer::List(quint16 bit) const
{
    const std::size_t first = std::size_t(std::popcount(quint16(listMask & (bit - 1)))) * rowsPerList;
    if (!(listMask & bit) || first + rowsPerList > rows.size())
        return {};
    return std::span(rows).subspan(first, rowsPerList);
}

std::optional<RankingsAnswer> ParseRankingsAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    RankingsAnswer answer{in.U16(), in.I16(), in.Skip(2).I16()};
    // The packet has no row count; it follows from the mask, so three set bits with 6 rows a list
    // mean 18 rows.
    answer.rows = ReadRecords<RankingRow>(in, std::popcount(answer.listMask) * answer.rowsPerList);
    return IfComplete(in, std::move(answer));
}

QByteArray BuildRankingsAnswer(const RequestHead& head, const RankingsAnswer& answer)
{
    ByteWriter out = BeginPacket(head);
    out.U16(answer.listMask).I16(qint16(answer.rowsPerList)).U16(0).I16(qint16(answer.minutes));
    WriteRecords(out, answer.rows);
    return out.Take();
}

QByteArray BuildLimitPrices(const RequestHead& head, const LimitPrices& limits)
{
    // Bytes 16 to 27 stay zero, and the two prices end the packet at 36 bytes.
    return BeginPacket(head).PadTo(kLimitPricesOffset).F32(limits.upper).F32(limits.lower).Take();
}

BookSide ReadBookSide(ByteReader& in)
{
    BookSide side;
    for (BookLevel& level : side)
        level = {in.I32(), in.U32()};
    return side;
}

void WriteBookSide(ByteWriter& out, const BookSide& side)
{
    for (const BookLevel& level : side)
        out.I32(level.price).U32(level.volume);
}

OrderBookLevels OrderBookLevels::Read(ByteReader& in)
{
    // Both sides are read by the same call, so only the order of these initialisers makes the
    // first one the bids.
    return {StockCode::Read(in), ReadBookSide(in), ReadBookSide(in)};
}

void OrderBookLevels::Write(ByteWriter& out) const
{
    code.Write(out);
    WriteBookSide(out, bids);
    WriteBookSide(out, asks);
}

ShortQuote ShortQuote::Of(const RealTimeEntry& entry)
{
    const auto index = entry.quote.As<IndexQuoteRecord>();
    // The view as an index record is used for both cases, but a stock that is no index takes only
    // the price, volume and amount from it. The member counts and the lead are copied for an index
    // alone, and otherwise keep their defaults.
    if (!entry.code.IsIndex())
        return {entry.code, index.latest, index.volume, index.amount};
    return {entry.code,         index.latest, index.volume,   index.amount,    index.risingCount,
            index.fallingCount, index.lead,   index.buyCount, index.sellCount, index.totalMemberCount};
}

ShortQuote ShortQuote::Read(ByteReader& in)
{
    // The record takes 8 + 3 * 4 + 6 * 2 = 32 bytes. Six reads in a row have the same type, so a
    // swap of two fields here or in `Write` would go unnoticed by the compiler.
    return {
        StockCode::Read(in), in.I32(), in.U32(), in.F32(), in.I16(), in.I16(), in.I16(), in.I16(), in.I16(), in.I16()};
}

void ShortQuote::Write(ByteWriter& out) const
{
    code.Write(out);
    out.I32(latest).U32(volume).F32(amount).I16(risingCount).I16(fallingCount);
    out.I16(lead).I16(buyCount).I16(sellCount).I16(memberCount);
}

} // namespace kav
