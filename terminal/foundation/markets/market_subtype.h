#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_type.h"

#include <QString>

#include <optional>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ByteReader;
class ByteWriter;

inline constexpr int kMinutesPerDay = 1440;

/// One stretch of trading, in minutes after midnight.
struct TradingSegment {
    int open = 0;
    int close = 0;

    /// Trading minutes; a segment that closes before it opens runs over midnight.
    constexpr int Length() const { return close >= open ? close - open : close - open + kMinutesPerDay; }
    friend bool operator==(const TradingSegment&, const TradingSegment&) = default;
};

/// What the securities of one kind in a market share: price scale, trading hours, place in the list.
struct MarketSubtype {
    static constexpr int kSize = 80; ///< on disk and wire
    static constexpr int kNameBytes = 20;
    static constexpr int kMaxSegments = 11;

    QString name{};
    MarketType type = 0;
    int count = 0;                          ///< records of this sub-type
    int first = 0;                          ///< position of its first record in the market
    int priceUnit = 0;                      ///< divisor of its prices; 0 means 1
    int dayMinutes = 0;                     ///< a full day has one point more
    int currentMinute = 0;                  ///< the market's minute index now
    std::vector<TradingSegment> segments{}; ///< those in use
    int decimals = 0;                       ///< of shown prices; 0 or less means the market's default
    int commandId = 0;                      ///< its menu command (AssignSubtypeIds); not part of the 80 bytes

    static MarketSubtype Read(ByteReader& in);
    void Write(ByteWriter& out) const;

    friend bool operator==(const MarketSubtype&, const MarketSubtype&) = default;
};

/// A time of the trading day.
struct ClockMinute {
    int minute = 0;       ///< after midnight
    bool nextDay = false; ///< midnight has passed since the open

    constexpr int Hhmm() const { return minute / 60 * 100 + minute % 60; }
    friend bool operator==(const ClockMinute&, const ClockMinute&) = default;
};

/// Whether midnight passes between the open and the end of segment `lastSegment`.
bool SessionCrossesMidnight(const MarketSubtype& subtype, int lastSegment);
/// Whether the session, up to the segment that holds the minute `offset` trading minutes after the open, runs over
/// midnight: so also every minute of a segment that crosses it. The clock of the minute is MinuteOffsetToClockEx's.
bool IsNextDayMinute(const MarketSubtype& subtype, int offset);
/// The time `offset` trading minutes after the open. A break belongs to the later segment
/// (120 is 13:00); past the end of the day the answer is the close.
ClockMinute MinuteOffsetToClockEx(const MarketSubtype& subtype, int offset);
/// The time of a minute index. A break belongs to the earlier segment (120 is 11:30).
std::optional<ClockMinute> MinuteIndexToClock(const MarketSubtype& subtype, int index);
/// The minute index of a time in minutes after midnight; nothing outside trading hours.
std::optional<int> ClockToMinuteIndex(const MarketSubtype& subtype, int minute);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
