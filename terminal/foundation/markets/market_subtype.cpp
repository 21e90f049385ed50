/*
 * Converts a sub-type to and from its 80-byte form, and trading minutes to and from clock time.
 * The conversions walk the segments in order, taking off or adding up each Length, and
 * ClockInSegment turns the remaining offset into a time. The examples below use a day of 570 to
 * 690 and 780 to 900, that is 9:30 to 11:30 and 13:00 to 15:00.
 */
#include "foundation/markets/market_subtype.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

namespace kav {

namespace {

constexpr int kUnusedMinute = -1;
constexpr int kShownNameBytes = 18;

ClockMinute ClockInSegment(const MarketSubtype& subtype, int segment, int offset)
{
    const int open = subtype.segments[segment].open;
    const int minute = open + offset;
    // In a segment from 1260 to 150, offset 200 gives 1460, so minute 20 of the next day. Exactly
    // 1440 is kept as 24:00.
    if (minute > kMinutesPerDay)
        return {minute - kMinutesPerDay, true};
    const bool opensAfterMidnight =
        segment > 0 && (SessionCrossesMidnight(subtype, segment - 1) || open < subtype.segments[segment - 1].close);
    return {minute, opensAfterMidnight};
}

} // namespace

MarketSubtype MarketSubtype::Read(ByteReader& in)
{
    // Braced initialisers run from left to right, so the order of these fields is the byte order
    // of the form.
    MarketSubtype subtype{.name = in.Text(kNameBytes),
                          .type = in.U16(),
                          .count = in.I16(),
                          .first = in.I16(),
                          .priceUnit = in.U16(),
                          .dayMinutes = in.I16(),
                          .currentMinute = in.I16()};
    // A blank name stays, since an empty one marks a position that is not in use.
    if (const QString trimmed = subtype.name.trimmed(); !trimmed.isEmpty())
        subtype.name = CutToGbkLength(trimmed, kShownNameBytes);
    bool ended = false;
    // All eleven pairs are read even after the list has ended, or decimals would be taken from the
    // wrong place. A negative time or a 0/0 pair ends the list.
    for (int i = 0; i < kMaxSegments; ++i) {
        const TradingSegment segment{in.I16(), in.I16()};
        ended = ended || segment.open < 0 || segment.close < 0 || segment == TradingSegment();
        if (!ended)
            subtype.segments.push_back(segment);
    }
    subtype.decimals = in.Skip(2).I16();
    return subtype;
}

void MarketSubtype::Write(ByteWriter& out) const
{
    out.FullText(name, kNameBytes).U16(type).I16(count).I16(first).U16(priceUnit).I16(dayMinutes).I16(currentMinute);
    for (int i = 0; i < kMaxSegments; ++i) {
        const TradingSegment segment =
            i < std::ssize(segments) ? segments[i] : TradingSegment{kUnusedMinute, kUnusedMinute};
        out.I16(segment.open).I16(segment.close);
    }
    out.Zeros(2).I16(decimals);
}

bool SessionCrossesMidnight(const MarketSubtype& subtype, int lastSegment)
{
    // Starting at -1 lets a first segment open at minute 0 without counting as a crossing.
    int previousClose = -1;
    for (int i = 0; i <= lastSegment && i < std::ssize(subtype.segments); ++i) {
        const TradingSegment& segment = subtype.segments[i];
        if (segment.open < previousClose || segment.close < segment.open)
            return true;
        previousClose = segment.close;
    }
    return false;
}

bool IsNextDayMinute(const MarketSubtype& subtype, int offset)
{
    const int count = static_cast<int>(subtype.segments.size());
    int segment = 0;
    for (; segment < count; ++segment) {
        const int length = subtype.segments[segment].Length();
        if (offset < length)
            return SessionCrossesMidnight(subtype, segment);
        offset -= length;
    }
    // Past the last segment, the whole session is judged.
    return SessionCrossesMidnight(subtype, std::min(segment, MarketSubtype::kMaxSegments - 1));
}

ClockMinute MinuteOffsetToClockEx(const MarketSubtype& subtype, int offset)
{
    const int count = static_cast<int>(subtype.segments.size());
    for (int i = 0; i < count; ++i) {
        const int length = subtype.segments[i].Length();
        // The last segment takes whatever is left, cut to its length: offset 300 leaves 180, cut
        // to 120, which gives 900.
        if (offset < length || i == count - 1)
            return ClockInSegment(subtype, i, std::min(offset, length));
        offset -= length;
    }
    return {};
}

std::optional<ClockMinute> MinuteIndexToClock(const MarketSubtype& subtype, int index)
{
    for (int i = 0; i < std::ssize(subtype.segments); ++i) {
        const int length = subtype.segments[i].Length();
        // With `<=`, index 120 stays in the first segment as 690, and 121 becomes 781.
        if (index <= length)
            return ClockInSegment(subtype, i, index);
        index -= length;
    }
    return std::nullopt;
}

std::optional<int> ClockToMinuteIndex(const MarketSubtype& subtype, int minute)
{
    int before = 0;
    for (const TradingSegment& segment : subtype.segments) {
        // A time before the open is taken as the next day's: minute 60 in a segment from 1260 to
        // 150 is offset 240. In the example day both 690 and 780 give index 120.
        const int offset = minute - segment.open + (minute < segment.open ? kMinutesPerDay : 0);
        if (offset >= 0 && offset <= segment.Length())
            return before + offset;
        before += segment.Length();
    }
    return std::nullopt;
}

} // namespace kav
