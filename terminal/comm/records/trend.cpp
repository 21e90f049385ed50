/*
 * Converts the minute-by-minute packets of a trading day, and the call auction points, to structs
 * and back. Today's series share one parser and one builder, both driven by kSeriesLayouts: the
 * packet's type word selects a row, and the row tells which quote comes along and which field
 * groups an item holds. The other packets have fixed layouts and a Parse and Build pair each.
 * Readers and writers must keep the same field order, since nothing on the wire names a field.
 */
#include "comm/records/trend.h"

#include <algorithm>

namespace kav {

namespace {

// Groups of fields that can be combined with |. All but kCommonBlock describe an item, and they
// lie in it in the order of their bits.
enum Carried : unsigned {
    kCommonBlock = 0x01,
    kPriceAndVolume = 0x02,
    kBookVolumes = 0x04,
    kOpenInterest = 0x08,
    kLeadAndCounts = 0x10,
    kAdl = 0x20,
};

// One row per answer type. The itemSize must equal the sum of the item groups in `carried`: 8
// bytes each for price and volume, book volumes, and lead and counts; 4 each for open interest and
// ADL. For 0x0704 that is 8 + 4 = 12. With another sum the parser would cut records at other
// places than the builder.
struct SeriesLayout {
    quint16 type;
    int quoteSize;
    int itemSize;
    unsigned carried;
};

constexpr int kIndexQuoteSize = sizeof(IndexQuoteRecord);
constexpr SeriesLayout kSeriesLayouts[] = {
    {0x0301, QuoteRecord::kSize, 8, kCommonBlock | kPriceAndVolume},
    {0x0302, QuoteRecord::kSize, 8, kCommonBlock | kPriceAndVolume},
    {0x0303, 0, 8, kBookVolumes},
    {0x060B, 0, 4, kOpenInterest},
    {0x0702, kIndexQuoteSize, 16, kPriceAndVolume | kLeadAndCounts},
    {0x0703, kIndexQuoteSize, 8, kPriceAndVolume},
    {0x0704, kIndexQuoteSize, 12, kPriceAndVolume | kAdl},
    {0x0705, kIndexQuoteSize, 16, kPriceAndVolume | kLeadAndCounts},
    {0x0706, kIndexQuoteSize, 16, kPriceAndVolume | kBookVolumes},
};
constexpr int kDayTrendBody = 12;

// Gives a pointer into the static table, valid for the whole run, or null for a type without a
// row.
const SeriesLayout* FindLayout(quint16 type)
{
    const auto found = std::ranges::find(kSeriesLayouts, type, &SeriesLayout::type);
    return found == std::end(kSeriesLayouts) ? nullptr : found;
}

// Overwrites just the groups in `carried`, so what the caller put into the other fields stays. The
// reader is a copy that covers one record, so the caller's position does not depend on how much is
// read here.
void ReadItem(ByteReader in, unsigned carried, MinuteItem& item)
{
    if (carried & kPriceAndVolume) {
        item.price = in.I32();
        item.volume = in.U32();
    }
    if (carried & kBookVolumes) {
        item.bidVolume = in.I32();
        item.askVolume = in.I32();
    }
    if (carried & kOpenInterest)
        item.openInterest = in.I32();
    // These are 6 of the group's 8 bytes. The last two stay unread, which works because no row of
    // the table has a group behind this one.
    if (carried & kLeadAndCounts) {
        item.lead = in.I16();
        item.buyCount = in.I16();
        item.sellCount = in.I16();
    }
    if (carried & kAdl)
        item.adl = in.I32();
}

void WriteItem(ByteWriter& out, unsigned carried, const MinuteItem& item)
{
    if (carried & kPriceAndVolume)
        out.I32(item.price).U32(item.volume);
    if (carried & kBookVolumes)
        out.I32(item.bidVolume).I32(item.askVolume);
    if (carried & kOpenInterest)
        out.I32(item.openInterest);
    // The closing 0 fills the group up to 8 bytes.
    if (carried & kLeadAndCounts)
        out.I16(item.lead).I16(item.buyCount).I16(item.sellCount).I16(0);
    if (carried & kAdl)
        out.I32(item.adl);
}

// Takes the count from the first two of four bytes and passes over the rest. It is signed, so
// 32767 is the largest count that can be read, although the builders fill all four bytes.
int ReadCount(ByteReader& in)
{
    const int count = in.I16();
    in.Skip(2);
    return count;
}

} // namespace

bool IsMinuteSeriesType(quint16 type)
{
    return FindLayout(type) != nullptr;
}

// A result of 0 does not prove the type unknown: 0x0303 and 0x060B have rows but carry no quote.
int MinuteSeriesQuoteSize(quint16 type)
{
    const SeriesLayout* layout = FindLayout(type);
    return layout ? layout->quoteSize : 0;
}

bool MinuteSeriesHasCommonBlock(quint16 type)
{
    const SeriesLayout* layout = FindLayout(type);
    return layout && (layout->carried & kCommonBlock);
}

std::optional<MinuteSeries> ParseMinuteSeries(QByteArrayView packet, std::span<const MinuteItem> known)
{
    const SeriesLayout* layout = FindLayout(PacketTypeWord(packet));
    if (!layout)
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    MinuteSeries series;
    int count = 0;
    // With a common block the count comes first; in the other answers it follows the quote.
    // BuildMinuteSeries branches in the same way.
    if (layout->carried & kCommonBlock) {
        count = ReadCount(in);
        series.common = QuoteCommonBlock::Read(in);
        series.quote = QuoteRecord::Read(in);
    } else {
        series.quote = QuoteRecord::Read(in, layout->quoteSize);
        count = ReadCount(in);
    }
    for (ByteReader record : in.Records(count, layout->itemSize)) {
        // The size before the new item is added is that item's index, and so its minute. For
        // 0x0303, item 5 starts as a copy of known[5] and keeps its price while the book volumes
        // are replaced. The result is as long as the packet's list: with 240 known minutes and 100
        // records it has 100 items.
        const std::size_t minute = series.items.size();
        ReadItem(record, layout->carried,
                 series.items.emplace_back(minute < known.size() ? known[minute] : MinuteItem()));
    }
    return IfComplete(in, std::move(series));
}

QByteArray BuildMinuteSeries(const RequestHead& head, const MinuteSeries& series)
{
    ByteWriter out = BeginPacket(head);
    // The type is taken from the head just written, so the layout fits the word that
    // ParseMinuteSeries will look up.
    const SeriesLayout* layout = FindLayout(PacketTypeWord(out.Data()));
    if (!layout)
        return {};
    const auto count = qint32(series.items.size());
    if (layout->carried & kCommonBlock) {
        series.common.Write(out.I32(count));
        series.quote.Write(out);
    } else {
        series.quote.Write(out, layout->quoteSize);
        out.I32(count);
    }
    for (const MinuteItem& item : series.items)
        WriteItem(out, layout->carried, item);
    return out.Take();
}

std::optional<DayTrendRequest> ParseDayTrendRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kDayTrendBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    return DayTrendRequest{StockCode::Read(in), in.I32()};
}

QByteArray BuildDayTrendRequest(const RequestHead& head, const DayTrendRequest& request)
{
    ByteWriter body;
    request.code.Write(body);
    return BuildRequest(head, body.I32(request.day));
}

// Starts wherever the reader stands and moves it past the day, so it does not depend on a packet
// head; ParseDayTrend sets the position for a whole packet.
std::optional<DayTrend> DayTrend::Read(ByteReader& in)
{
    DayTrend day{in.I32(), in.I32(), QuoteRecord::Read(in)};
    const int count = ReadCount(in);
    day.points = ReadRecords<DayTrendPoint>(in, count);
    return IfComplete(in, std::move(day));
}

// A day with 2 points takes 124 + 2 x 20 = 164 bytes.
void DayTrend::Write(ByteWriter& out) const
{
    quote.Write(out.I32(date).I32(prevClose));
    WriteRecords(out.I32(qint32(points.size())), points);
}

std::optional<DayTrend> ParseDayTrend(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    return DayTrend::Read(in);
}

QByteArray BuildDayTrend(const RequestHead& head, const DayTrend& day)
{
    ByteWriter out = BeginPacket(head);
    day.Write(out);
    return out.Take();
}

std::optional<std::vector<PreOpenPoint>> ParsePreOpenPoints(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    // This count is 16 bits wide with no filler behind it, so ReadCount would swallow the first
    // two bytes of the first point.
    const int count = in.I16();
    return IfComplete(in, ReadRecords<PreOpenPoint>(in, count));
}

QByteArray BuildPreOpenPoints(const RequestHead& head, std::span<const PreOpenPoint> points)
{
    ByteWriter out = BeginPacket(head);
    WriteRecords(out.I16(qint16(points.size())), points);
    return out.Take();
}

} // namespace kav
