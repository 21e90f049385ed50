#pragma once

#include "watch/export.h"

#include "foundation/markets/stock_code.h"

#include <QString>

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The records that both alarm engines share: one hit, one watched stock, and the price and time helpers.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

/// One alarm hit.
struct AlarmHit {
    StockCode stock{};
    std::int32_t time = 0;   ///< clock time HHMM
    double price = 0;        ///< yuan
    std::int32_t volume = 0; ///< lots
    QString text{};          ///< the names of the tests that fired, joined by "|"

    /// Same time, stock bytes, price, volume and text.
    friend bool operator==(const AlarmHit&, const AlarmHit&) = default;
};

/// One watched stock with its own settings.
struct AlarmStockItem {
    StockCode stock{};
    double upBreak = 0;           ///< "上破价", yuan
    double downBreak = 0;         ///< "下破价", yuan
    std::int32_t highMark = 0;    ///< highest price seen, price units
    std::int32_t lowMark = 0;     ///< lowest price seen, price units
    std::int32_t lastVolume = -1; ///< the day's total volume at the last record seen
    std::int32_t spare = -1;

    /// A 5 % band around the previous close; both marks start at the previous close in the market's price units.
    static AlarmStockItem FromPreviousClose(const StockCode& stock, std::int32_t previousClose);
};

/// Offsets of the fields of a real-time record (a 32-byte head and the body of its market) that the alarms read.
namespace quote_offset {
enum : int {
    kMinutes = 8,
    kTradeVolume = 12,
    kBody = 32,
    kOpen = 32,
    kHigh = 36,
    kLow = 40,
    kLast = 44,
    kTotalVolume = 48,
    kAmount = 52,
    kLot = 136,
    kValue = 140,
};
} // namespace quote_offset

/// Hands each whole record of a real-time answer (count at 16, records from 20) to `take`; the walk ends at the first
/// record whose length is unknown or that is cut short.
void ForEachRealTimeRecord(QByteArrayView answer, const std::function<void(QByteArrayView record)>& take);

/// A hash of the fields that `AlarmHit`'s comparison takes, so that a busy market's hits are told from repeats without
/// a walk over all of them.
std::size_t HashAlarmHit(const AlarmHit& hit);

/// The hits of an engine in the order they came, each once. A new hit is compared only with the stored hits of the
/// same hash, so that taking one costs the same however many a busy day has stored.
class AlarmHitList {
public:
    /// False, and nothing added, for a hit the same as a stored one.
    bool Add(const AlarmHit& hit);
    void Clear();
    const std::vector<AlarmHit>& Hits() const { return m_hits; }

private:
    std::vector<AlarmHit> m_hits;
    /// Each stored hit's index under its hash.
    std::unordered_multimap<std::size_t, std::size_t> m_byKey;
};

/// Decimal digits of the market's price unit (1000 gives 3).
int PriceDecimals(const StockCode& code);
/// 10 to the power of PriceDecimals.
double PriceScale(const StockCode& code);
/// The last trade's volume of a real-time record in lots: its shares over the record's lot size, 100 where the record
/// holds none or one not above 0.
std::int32_t VolumeInHands(QByteArrayView record);
/// The clock time HHMM of a count of minutes since the market opened.
int ClockTimeHHMM(const StockCode& code, int minutesSinceOpen);

} // namespace kav
KAV_WATCH_END_EXPORTS
