/*
 * Helpers that turn raw quote records into the values alarms work with, and a hit list that
 * refuses duplicates. Prices in a record are whole numbers, which PriceScale converts with the
 * number of decimals found by PriceDecimals. AlarmHitList keeps the hits in order of arrival, with
 * a hash index beside them.
 */
#include "watch/alarms/alarm_records.h"

#include "drawbase/view/main_host.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"

#include <QHashFunctions>

#include <cmath>

namespace kav {

AlarmStockItem AlarmStockItem::FromPreviousClose(const StockCode& stock, std::int32_t previousClose)
{
    // With 3 decimals, a close of 10000 gives the reference 10.0 and breaks at 10.5 and 9.5. The
    // two marks keep the raw 10000, so they must not be compared with the breaks unscaled.
    const double reference = previousClose / PriceScale(stock);
    return {.stock = stock,
            .upBreak = reference * 1.05,
            .downBreak = reference - reference * 0.05,
            .highMark = previousClose,
            .lowMark = previousClose};
}

void ForEachRealTimeRecord(QByteArrayView answer, const std::function<void(QByteArrayView record)>& take)
{
    constexpr int kCountOffset = 16;
    constexpr int kRecordsOffset = 20;
    ByteReader in(answer);
    const std::int64_t count = in.At(kCountOffset).U32();
    in.Seek(kRecordsOffset);
    for (std::int64_t i = 0; i < count && in.Ok(); ++i) {
        // Record sizes depend on the stock, so a copy of the reader looks at the code while the
        // real one stays at the record's start. An unknown size or a cut-off record ends the walk,
        // whatever the count says.
        ByteReader peek = in;
        const int body = GetRealTimeRecordSize(StockCode::Read(peek));
        if (body <= 0 || in.Remaining() < quote_offset::kBody + body)
            break;
        take(in.Bytes(quote_offset::kBody + body));
    }
}

std::size_t HashAlarmHit(const AlarmHit& hit)
{
    return qHashMulti(0, hit.time, QByteArrayView(hit.stock.code.data(), hit.stock.code.size()), hit.stock.marketType,
                      hit.price, hit.volume, hit.text);
}

bool AlarmHitList::Add(const AlarmHit& hit)
{
    const std::size_t key = HashAlarmHit(hit);
    const auto [first, last] = m_byKey.equal_range(key);
    // Different hits can share a hash, so only a full comparison decides. The index stores
    // positions, which stay valid when the vector grows.
    for (auto it = first; it != last; ++it) {
        if (m_hits[it->second] == hit)
            return false;
    }
    m_byKey.emplace(key, m_hits.size());
    m_hits.push_back(hit);
    return true;
}

void AlarmHitList::Clear()
{
    m_hits.clear();
    m_byKey.clear();
}

int PriceDecimals(const StockCode& code)
{
    // Without a chart host the prices are taken in thousandths.
    if (!GetMainHost())
        return 3;
    int decimals = 0;
    // A unit of 1000 passes through 100, 10 and 1, which gives 3 decimals; a unit of 1 gives none.
    for (int unit = GetPriceUnit(code) / 10; unit > 0; unit /= 10)
        ++decimals;
    return decimals;
}

double PriceScale(const StockCode& code)
{
    return std::pow(10.0, PriceDecimals(code));
}

std::int32_t VolumeInHands(QByteArrayView record)
{
    constexpr std::int32_t kDefaultLot = 100;
    ByteReader in(record);
    std::int32_t lot = kDefaultLot;
    if (record.size() >= quote_offset::kLot + 4) {
        // A stored lot of zero or less keeps the default, which also avoids a division by zero.
        // With 100 to the lot, 25050 gives 250, as the remainder is dropped.
        if (const std::int32_t stored = in.At(quote_offset::kLot).I32(); stored > 0)
            lot = stored;
    }
    return in.At(quote_offset::kTradeVolume).I32() / lot;
}

int ClockTimeHHMM(const StockCode& code, int minutesSinceOpen)
{
    return MinuteOffsetToClock(code.marketType, minutesSinceOpen).Hhmm();
}

} // namespace kav
