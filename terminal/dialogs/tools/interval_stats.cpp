/*
 * Turns the bars or ticks of a chosen interval into the texts of a statistics view. Bars are
 * picked by date key and ticks by clock time; both paths format prices through PriceStyle and sums
 * through FormatVolumeText, and both return nothing when no record is left to count. For ticks,
 * one function builds the request packet and another turns the answer into the records that the
 * tick statistics take. No state is kept between calls, so the caller holds the records and passes
 * them in again for another interval.
 */
#include "dialogs/tools/interval_stats.h"

#include "comm/request_type.h"
#include "foundation/codes/market_info.h"
#include "foundation/markets/market_type.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {
namespace {

// Offsets count from the first byte of the packet, header included. Tick answers start their
// records at 20, where book answers have a flag, followed by the count at 24 and the records at
// 28.
constexpr int kTickRecordsOffset = 20;
constexpr int kBookCountOffset = 24;
constexpr int kBookFlagOffset = 20;
constexpr int kBookRecordsOffset = 28;
constexpr int kBookRecordSize = 96;
constexpr std::int64_t kVolumeScaleLimit = std::numeric_limits<std::int32_t>::max();

/// The number shown, rounded to two decimals, times its unit.
double ShownValue(float shown, double unit)
{
    // Adding half a hundredth and taking the floor rounds non-negative numbers: 1.237 with a unit
    // of 10000 gives 124 hundredths, so 12400. The result is the value as the reader sees it, not
    // the exact one.
    return std::floor((double(shown) + 0.005) * 100 + 1e-15) * unit * 0.01;
}

QString Clock(int hhmm)
{
    // The leading space lets the result be appended directly to a date: 935 gives " 09:35".
    return QString::asprintf(" %02d:%02d", hhmm / 100, hhmm % 100);
}

int ClockMinutes(int hhmm)
{
    // Clock numbers cannot be subtracted as they are, since 1000 - 959 is 41 and not 1. As minutes
    // since midnight, 1430 is 870.
    return hhmm / 100 * 60 + hhmm % 100;
}

/// A sum kept in thousands once it no longer fits 32 bits, as the volume texts expect.
struct ScaledSum {
    std::int64_t sum = 0;

    // Value and Scale switch at the same limit and belong together: a sum of 3000000000 gives
    // 3000000 with scale 1000. The sum itself stays exact for other calculations.
    double Value() const { return sum > kVolumeScaleLimit ? double(sum / 1000) : double(sum); }
    int Scale() const { return sum > kVolumeScaleLimit ? 1000 : 1; }
};

bool IsShanghaiOrShenzhen(MarketType type)
{
    return IsShanghai(type) || IsShenzhen(type);
}

} // namespace

// The real quantity is value times scale. Amounts are counted in thousands of yuan and volumes in
// single units, which is why the two kinds have different limits. Next to the text comes the
// number that the text stands for after rounding, for totals that must agree with what is shown.
VolumeText FormatVolumeText(double value, int scale, VolumeKind kind)
{
    scale = std::max(scale, 1);
    const auto v = float(value);
    // The limits are divided by the scale, so that the value can be compared without being
    // multiplied up. These whole-number divisions are exact for the scales 1 and 1000 used here.
    const float t = float(100000000 / scale);
    const float u = float(100000 / scale);
    const float m = float(10000 / scale);
    const float w = scale == 1 ? v : v * float(scale);
    const auto make = [](const char* format, float shown, double unit) {
        return VolumeText{QString::asprintf(format, double(shown)), ShownValue(shown, unit)};
    };
    if (kind == VolumeKind::Amount) {
        if (v >= t)
            return make("%.2f千亿", v / t, 1e11);
        if (v >= u)
            return make("%.2f亿", v / u, 1e8);
        // Ten thousands of yuan make one 万, so 25 is shown as "2.50万" and returned as 25000.
        // Smaller amounts are written out in yuan.
        if (w >= 10)
            return make("%.2f万", w * 0.1f, 1e4);
        return make("%.2f", w * 1000, 1);
    }
    if (v >= t)
        return make("%.2f亿", v / t, 1e8);
    // At scale 1, a volume of 123456 is shown as "12.35万" and returned as 123500.
    if (v >= m)
        return make("%.2f万", v / m, 1e4);
    if (scale == 1)
        return make("%.f", v, 1);
    if (w >= 10000)
        return make("%.2f万", w * 0.0001f, 1e4);
    return make("%.f", w, 1);
}

int TickMinuteToClock(int index)
{
    // The result is in minutes since midnight, not hhmm. Index 0 is 09:30 and 121 is 11:31; the
    // second offset then skips the lunch break, so 122 is 13:01.
    return index <= 121 ? 570 + index : 659 + index;
}

// Counts trading minutes with both ends included. A begin of 0 or less stands for the whole day.
int CountIntervalMinutes(int beginClock, int endClock, int dayMinutes)
{
    if (beginClock <= 0)
        return dayMinutes + 1;
    if (endClock < beginClock)
        beginClock = 930;
    const int b = ClockMinutes(beginClock);
    const int e = ClockMinutes(endClock);
    if (e < 691)
        return b > 690 ? 0 : e - b + 1;
    // An interval across lunch loses the 90 minutes between 11:30 and 13:00: 930 to 1500 is 900 -
    // 570 - 89 = 241. One that begins after 11:30 has no break to take out, so 1301 to 1500 is
    // 120.
    return b > 690 ? e - b + 1 : e - b - 89;
}

int DateKeyToYyyymmdd(std::uint32_t date)
{
    // A minute key is (year - 1990) x 10^8 + mmddhhmm; a day's date is below 10^8 from year 1 on.
    constexpr std::uint32_t kMinuteKeyFloor = 100000000;
    if (date < kMinuteKeyFloor)
        return int(date);
    // The key 3401151430 gives year 1990 + 34 = 2024 and month and day 115, so 20240115. Such a
    // key exceeds a signed 32-bit number, so the arithmetic has to stay unsigned.
    const std::uint32_t year = 1990 + date / 100000000;
    const std::uint32_t monthDay = date / 10000 % 10000;
    return int(year * 10000 + monthDay);
}

PriceStyle PriceStyle::Of(const StockCode& code)
{
    // Format divides by the unit, so it is kept at 1 or more.
    return {std::max(GetPriceUnit(code), 1), GetPriceDecimals(code)};
}

QString PriceStyle::Format(double price) const
{
    // The inner call writes the format itself, "%.2f" for two decimals, and the outer one applies
    // it. A price of 12345 with unit 100 becomes "123.45".
    return QString::asprintf(QString::asprintf("%%.%df", decimals).toLatin1().constData(), price / unit);
}

QString PriceStyle::Change(double from, double to, double base) const
{
    // The base is a raw price like the other two, so the unit cancels out of the percentage: 1000
    // to 1050 on a base of 1000 with unit 100 and two decimals reads "0.50(5.00%)". A base of 0
    // shows 0 per cent.
    const double percent = base == 0 ? 0 : (to - from) * 100 / base;
    return Format(to - from) + QString::asprintf("(%.2f%%)", percent);
}

std::optional<KLineStatistics> ComputeKLineStatistics(std::span<const KLineRecord> bars, std::uint32_t begin,
                                                      std::uint32_t end, const StockCode& code,
                                                      std::optional<double> capital)
{
    const int n = int(bars.size());
    if (n == 0)
        return std::nullopt;
    // A begin of 0 selects all bars, whatever end was passed. The searches below rely on the bars
    // being in ascending date order.
    if (begin == 0) {
        begin = bars.front().date;
        end = bars.back().date;
    }
    KLineStatistics stats;
    // A begin after every bar starts at the first bar; an end before every bar runs to the last one and ends at
    // its open.
    const auto firstIn = std::ranges::find_if(bars, [begin](const KLineRecord& bar) { return bar.date >= begin; });
    stats.first = firstIn == bars.end() ? 0 : int(firstIn - bars.begin());
    const std::int32_t startPrice = bars[stats.first].open;
    stats.end = n;
    std::int32_t endPrice = bars.back().open;
    for (int i = n - 1; i >= 0; --i) {
        if (bars[i].date <= end) {
            // The end is one past the last bar counted, so end minus first is the number of bars.
            stats.end = i + 1;
            endPrice = bars[i].close;
            break;
        }
    }
    // An end before the begin leaves no bar to count, and a high of 0 over a low of 999999999 would be shown.
    if (stats.end <= stats.first)
        return std::nullopt;

    std::int32_t high = 0;
    std::int32_t low = 999999999;
    ScaledSum volume;
    ScaledSum amount;
    for (const KLineRecord& bar : bars.subspan(stats.first, stats.end - stats.first)) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
        volume.sum += bar.volume;
        amount.sum += bar.amount;
    }
    const PriceStyle price = PriceStyle::Of(code);
    stats.countText = QString::asprintf("%d个", stats.end - stats.first);
    stats.texts[0] = price.Format(startPrice);
    stats.texts[1] = price.Format(high);
    stats.texts[2] = price.Format(low);
    stats.texts[3] = price.Format(endPrice);
    // The unscaled sum must not be passed with Scale, or a large volume would be multiplied by
    // 1000 twice over.
    stats.texts[4] = FormatVolumeText(volume.Value(), volume.Scale(), VolumeKind::Volume).text;
    stats.texts[5] = FormatVolumeText(amount.Value(), amount.Scale(), VolumeKind::Amount).text;

    const MarketType market = code.marketType;
    int lot = GetLotSizeOfStock(code);
    if (lot < 1)
        lot = 100;
    const auto trueVolume = double(volume.sum);
    if (!code.IsIndex()) {
        // Amounts are in thousands and volumes in lots: 1500 over 1000 lots of 100 shares gives
        // 15. This is already a price in currency, so it is formatted with the price's decimals
        // but not divided by its unit.
        double average = trueVolume == 0 ? 0 : 1000.0 * double(amount.sum) / (lot * trueVolume);
        if (IsHongKong(market))
            average *= 0.001;
        else if (IsShanghaiOrShenzhen(market) && (market & 0xF) == 3)
            average *= 0.1;
        else if (IsShanghaiOrShenzhen(market) && (market & 0xF) == 0xA)
            average *= 0.0001;
        stats.texts[6] = QString::asprintf(QString::asprintf("%%.%df", price.decimals).toLatin1().constData(), average);
    }
    stats.texts[7] = price.Change(startPrice, endPrice, startPrice);
    stats.texts[8] = price.Change(low, high, low);
    if (!code.IsIndex() && capital) {
        // The volume is cut to whole thousands first, so 1234567 counts as 1234000 and less than
        // 1000 gives a rate of 0. A capital of 0 shows "0.00%", while an absent one leaves the
        // text unset.
        const double k = double(volume.sum / 1000 * 1000);
        const double c = *capital;
        double rate = 0;
        if (c > 10000)
            rate = k / (lot * c * 0.0001);
        else if (c != 0)
            rate = k / (lot * c);
        stats.texts[9] = QString::asprintf("%.2f%%", rate);
    }
    return stats;
}

std::optional<TickStatistics> ComputeTickStatistics(std::span<const TickRecord> ticks, int beginClock, int endClock,
                                                    const StockCode& code, int threshold, const TickDay& day)
{
    // The same rule as in CountIntervalMinutes, applied here first so that the filter, the begin
    // text and the minute count agree on one interval.
    if (beginClock > 0 && endClock < beginClock)
        beginClock = 930;
    const int beginMinute = ClockMinutes(beginClock);
    const int endMinute = ClockMinutes(endClock);
    const bool hongKong = IsHongKong(code.marketType);
    int lot = GetLotSizeOfStock(code);
    if (lot < 1)
        lot = 100;
    const PriceStyle price = PriceStyle::Of(code);
    const QString date = QString::asprintf("%02d/%02d", day.date.month(), day.date.day());

    TickStatistics stats;
    std::int32_t start = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t last = 0;
    std::int64_t total = 0;
    double amount = 0;
    std::int64_t smallBuy = 0;
    std::int64_t smallSell = 0;
    std::int64_t bigBuy = 0;
    std::int64_t bigSell = 0;
    int bigBuyCount = 0;
    int bigSellCount = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const TickRecord& tick = ticks[i];
        const int clock = TickMinuteToClock(tick.minute);
        if (beginClock > 0 && (clock < beginMinute || clock > endMinute))
            continue;
        ++stats.count;
        // 0 means that no price has been seen yet, for the start as well as for the low, so ticks
        // priced 0 at the front do not fix the start.
        if (start == 0)
            start = tick.price;
        high = std::max(high, tick.price);
        if (low == 0 || tick.price < low)
            low = tick.price;
        // A domestic tick carries the volume of the day so far: the trade is what came since the tick before,
        // also for the first tick of a window that begins after the open.
        std::int64_t shares = tick.volume;
        // The tick before is taken from the whole list, not from the window: 5000 after 4200 is a
        // trade of 800 shares, 8 lots of 100. A running volume that falls counts as 0 instead of a
        // negative trade.
        if (!hongKong && i > 0)
            shares = std::max<std::int64_t>(std::int64_t(tick.volume) - std::int64_t(ticks[i - 1].volume), 0);
        const std::int64_t v = shares / lot;
        total += v;
        // Price units times lots, so dividing by the total lots gives a weighted average that
        // Format can take directly.
        amount += double(v) * tick.price;
        last = tick.price;

        const bool buy = tick.price == tick.bid;
        // A trade equal to the threshold is already a big one. Small trades enter the sums but not
        // the list of big orders or its counts.
        if (v < threshold) {
            (buy ? smallBuy : smallSell) += v;
            continue;
        }
        (buy ? bigBuy : bigSell) += v;
        ++(buy ? bigBuyCount : bigSellCount);
        // Back from minutes to hhmm, which Clock expects: 875 becomes 1435.
        const int hhmm = clock / 60 * 100 + clock % 60;
        stats.bigOrders.push_back({.direction = buy ? "主买" : "主卖",
                                   .price = tick.price,
                                   .volume = v,
                                   .priceUnit = price.unit,
                                   .date = date,
                                   .time = Clock(hhmm)});
    }
    // Besides reporting an empty interval, this keeps the average per tick below from dividing by
    // zero.
    if (stats.count == 0)
        return std::nullopt;

    const auto volumeText = [](std::int64_t value) { return FormatVolumeText(double(value), 1, VolumeKind::Volume); };
    auto& texts = stats.texts;
    texts[0] = date + Clock(beginClock > 0 ? beginClock : day.openClock);
    texts[1] = date + Clock(beginClock > 0 ? endClock : day.closeClock);
    texts[2] = QString::asprintf("%d个", CountIntervalMinutes(beginClock, endClock, day.dayMinutes));
    texts[3] = price.Format(start);
    texts[4] = price.Format(high);
    texts[5] = price.Format(low);
    texts[6] = price.Format(last);
    // Without any volume there is nothing to weight by, so the start price stands in for the
    // average.
    texts[7] = price.Format(amount > 0 && total > 0 ? amount / double(total) : start);
    texts[8] = QString::asprintf("%lld", static_cast<long long>(total / stats.count));
    texts[9] = price.Change(start, last, start);
    texts[10] = price.Change(low, high, low);
    const VolumeText inner = volumeText(smallBuy + bigBuy);
    const VolumeText outer = volumeText(smallSell + bigSell);
    texts[11] = inner.text;
    texts[12] = outer.text;
    texts[13] = QString::asprintf("%d", stats.count);
    // The total adds the two rounded values, so it matches the texts beside it: 123456 and 50000
    // add up to 173500, not 173456.
    const double sum = inner.shown + outer.shown;
    texts[14] = sum > 1e8 ? FormatVolumeText(std::trunc(sum * 0.001), 1000, VolumeKind::Volume).text
                          : FormatVolumeText(sum, 1, VolumeKind::Volume).text;
    texts[15] = volumeText(bigBuy + bigSell).text + QString::asprintf("[%d个]", bigBuyCount + bigSellCount);
    texts[16] = volumeText(bigBuy).text + QString::asprintf("[%d个]", bigBuyCount);
    texts[17] = volumeText(bigSell).text + QString::asprintf("[%d个]", bigSellCount);

    if (total > 0) {
        // Percentages are cut to whole numbers, so the four can fall short of 100. Three equal
        // parts give 33 each, and the last slice takes the missing 1 to fill the pie.
        const auto percent = [total](std::int64_t part) { return int(part * 100 / total); };
        stats.percents = {percent(bigBuy), percent(smallBuy), percent(bigSell), percent(smallSell), 0};
        stats.percents[4] =
            std::max(100 - stats.percents[0] - stats.percents[1] - stats.percents[2] - stats.percents[3], 0);
    } else {
        // Trades without volume cannot be told apart: the whole pie is of unknown side.
        stats.percents = {0, 0, 0, 0, 100};
    }
    return stats;
}

// The order of the writes is the packet layout: type, request id, a zero byte and the owner, then
// the code twice, each time followed by its own numbers.
QByteArray BuildIntervalTickRequest(std::uint32_t owner, std::uint8_t requestId, const StockCode& code)
{
    constexpr std::uint16_t kWholeDay = 0xFFF0;
    constexpr std::uint16_t kAllTicks = 0xFFFF;
    ByteWriter out;
    out.U16(quint16(RequestType::Ticks)).U8(requestId).U8(0).U32(owner);
    code.Write(out);
    out.U16(kWholeDay).U16(0);
    code.Write(out);
    out.U16(kAllTicks).U16(0).U32(0);
    return out.Take();
}

// Nothing means an answer of another type, a cut one or one with a count below 1. An empty list is
// a different result and comes only from a book answer whose flag is set.
std::optional<std::vector<TickRecord>> ParseIntervalTicks(QByteArrayView packet)
{
    ByteReader head(packet);
    const auto type = RequestType(head.U16());
    if (type == RequestType::Ticks) {
        ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
        const qint32 count = in.I32();
        ByteReader records = ByteReader(packet).At(kTickRecordsOffset);
        // A count that the answer's bytes do not hold is a cut answer, which changes nothing.
        if (!in.Ok() || count < 1 || records.Remaining() < qint64(count) * TickRecord::kSize)
            return std::nullopt;
        return ReadRecords<TickRecord>(records, count);
    }
    if (type != RequestType::LargeOrders && type != RequestType::HKOrders)
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBookCountOffset);
    const qint32 count = in.I32();
    const qint32 flag = ByteReader(packet).At(kBookFlagOffset).I32();
    if (!in.Ok() || count < 1)
        return std::nullopt;
    std::vector<TickRecord> ticks;
    if (flag != 0)
        return ticks;
    ByteReader records = ByteReader(packet).At(kBookRecordsOffset);
    // The count comes from the packet, so it is widened to 64 bits before multiplying; a huge
    // count then cannot overflow and slip past the length check.
    if (records.Remaining() < qint64(count) * kBookRecordSize)
        return std::nullopt;
    // Records lie 96 bytes apart however much of each TickRecord::Read consumes, so each is read
    // through its own reader.
    for (ByteReader item : records.Records(count, kBookRecordSize))
        ticks.push_back(TickRecord::Read(item));
    return ticks;
}

} // namespace kav
