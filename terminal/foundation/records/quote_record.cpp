/*
 * Reads and writes real-time entries and picks market-dependent figures out of them. The quote is
 * held as plain 32-bit words, and the market type passed by the caller decides which struct those
 * words are copied into before a member is taken. An entry is its code, then the common block,
 * then a record whose length follows from the code, so the parts must be read in that order.
 */
#include "foundation/records/quote_record.h"

#include "foundation/codes/market_info.h"
#include "platform/bytes.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace kav {

// As and Of copy raw bytes between the words and these structs, so a member that moves would
// silently show another figure.
static_assert(sizeof(StockQuoteRecord) == 112 && offsetof(StockQuoteRecord, asks) == 64);
static_assert(sizeof(IndexQuoteRecord) == 80 && offsetof(IndexQuoteRecord, lead) == 42 &&
              offsetof(IndexQuoteRecord, totalMemberCount) == 58);
static_assert(sizeof(HKQuoteRecord) == 108 && offsetof(HKQuoteRecord, bidOrderCounts) == 86);
static_assert(sizeof(FuturesQuoteRecord) == 96 && offsetof(FuturesQuoteRecord, lot) == 68);
static_assert(sizeof(OpenFundQuoteRecord) == 96 && offsetof(OpenFundQuoteRecord, timeStamp) == 76);
static_assert(sizeof(ForexQuoteRecord) == 24);

std::int64_t TotalVolume(const BookSide& side)
{
    // Five 32-bit volumes can add up to more than 32 bits hold.
    std::int64_t total = 0;
    for (const BookLevel& level : side)
        total += level.volume;
    return total;
}

std::int32_t QuoteRecord::BestBid(MarketType market) const
{
    if (IsForex(market))
        return As<ForexQuoteRecord>().bid;
    if (IsHongKong(market))
        return As<HKQuoteRecord>().bid;
    if (IsFuturesOrForeign(market))
        return As<FuturesQuoteRecord>().bid.price;
    // An index record carries no bid price, so 0 stands for none.
    return IsIndexType(market) ? 0 : As<StockQuoteRecord>().bids[0].price;
}

std::int32_t QuoteRecord::BestAsk(MarketType market) const
{
    if (IsForex(market))
        return As<ForexQuoteRecord>().ask;
    if (IsHongKong(market))
        return As<HKQuoteRecord>().ask;
    if (IsFuturesOrForeign(market))
        return As<FuturesQuoteRecord>().ask.price;
    return IsIndexType(market) ? 0 : As<StockQuoteRecord>().asks[0].price;
}

int QuoteRecord::ConfiguredLot(MarketType market) const
{
    if (IsForex(market))
        return 0;
    if (IsHongKong(market))
        return As<HKQuoteRecord>().lot;
    if (IsFuturesOrForeign(market))
        return As<FuturesQuoteRecord>().lot;
    return IsIndexType(market) ? As<IndexQuoteRecord>().lot : As<StockQuoteRecord>().lot;
}

QuoteRecord QuoteRecord::Read(ByteReader& in, int size)
{
    QuoteRecord quote;
    // A size of 108 fills 27 words and leaves the last at zero; words beyond the 28th are not
    // taken from the reader.
    for (int i = 0; i < std::min(size / 4, kFieldCount); ++i)
        quote.fields[i] = in.I32();
    return quote;
}

void QuoteRecord::Write(ByteWriter& out, int size) const
{
    out.Bytes({reinterpret_cast<const char*>(fields.data()), std::clamp(size, 0, kSize)});
}

QuoteCommonBlock::Fields QuoteCommonBlock::ToFields() const
{
    // The first word packs minute, second and reserved: on a little-endian machine minute 570 and
    // second 5 make 0x0005023A.
    return std::bit_cast<Fields>(*this);
}

QuoteCommonBlock QuoteCommonBlock::FromFields(const Fields& fields)
{
    return std::bit_cast<QuoteCommonBlock>(fields);
}

QuoteCommonBlock QuoteCommonBlock::Read(ByteReader& in)
{
    // Braces fix the order of the reads from left to right; function arguments in parentheses
    // would not.
    return {in.U16(), in.U8(), in.U8(), in.U32(), in.U32(), in.U32(), in.U32(), in.U32()};
}

void QuoteCommonBlock::Write(ByteWriter& out) const
{
    for (std::int32_t field : ToFields())
        out.I32(field);
}

std::optional<RealTimeEntry> RealTimeEntry::Read(ByteReader& in, const StockCode& answerStock)
{
    RealTimeEntry entry{.code = StockCode::Read(in), .common = QuoteCommonBlock::Read(in)};
    int size = GetRealTimeRecordSize(entry.code);
    // An entry whose own code has no record size takes the length of the stock that was asked for.
    if (size == 0)
        size = GetRealTimeRecordSize(answerStock);
    entry.quote = QuoteRecord::Read(in, size);
    return size > 0 && in.Ok() ? std::optional(entry) : std::nullopt;
}

void RealTimeEntry::Write(ByteWriter& out) const
{
    code.Write(out);
    common.Write(out);
    quote.Write(out, GetRealTimeRecordSize(code));
}

} // namespace kav
