/*
 * Makes alert, capital flow and big trade packets from the ticks of simulated trading days. Where
 * trades are needed, a day's ticks are walked in order: the volume of a trade is the rise of the
 * running total since the tick before, and its side follows from the price of that tick. AlertsOf
 * feeds both snapshots and pushes, which differ in how many of the newest ticks count, and
 * BuildAlertPacket writes both. Nothing is kept between calls.
 */
#include "tools/quotesim/alert_answers.h"

#include "comm/records/packet_body.h"
#include "foundation/codes/market_info.h"

#include <QDateTime>

namespace kav {
namespace {

constexpr std::uint16_t kPushKind = 0xF200;
constexpr quint32 kBigBuy = 0x10;
constexpr quint32 kBigSell = 0x20;
constexpr quint32 kHugeVolume = 0x01;
/// A trade counts as big from this many lots.
constexpr quint32 kBigLots = 50;
constexpr int kLimitOffset = 36;

struct Alert {
    StockCode code;
    quint32 kind;
    qint32 time;
    // Lots of the trade, or for kHugeVolume a made-up figure from 2.5 to 6.5.
    float value;
};

// Packs the time as HHMMSS in decimal: 10:05 and second 7 give 100507. A minute that has no time
// in the market falls back to 9:30.
qint32 ClockOfMinute(const StockCode& code, int minute, int second)
{
    const std::optional<QDateTime> at = MinuteIndexToTime(code.marketType, minute);
    const QTime time = at ? at->time() : QTime(9, 30);
    return time.hour() * 10000 + time.minute() * 100 + std::clamp(second, 0, 59);
}

/// The big trades of a day, in order; a trade of ten times the day's average is also a burst of volume.
std::vector<Alert> AlertsOf(const TradingDay& day, std::size_t newest)
{
    std::vector<Alert> alerts;
    const std::vector<TickRecord> ticks = day.Ticks();
    const int lot = std::max(1, GetLotSizeOfStock(day.Stock()));
    quint32 before = 0;
    int previousPrice = day.PrevClose();
    const std::size_t from = ticks.size() > newest ? ticks.size() - newest : 0;
    // Starts at the first tick even when just the newest count, since before and previousPrice
    // must be current when tick `from` is reached.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const TickRecord& tick = ticks[i];
        // A running total that falls counts as no trade; the unsigned difference would wrap.
        const quint32 volume = tick.volume > before ? tick.volume - before : 0;
        before = tick.volume;
        const int price = std::exchange(previousPrice, tick.price);
        if (i < from || volume / lot < kBigLots)
            continue;
        // A big trade whose index is a multiple of 7 is marked as huge volume in place of a buy or
        // sell: tick 7 gets the value 4.5. Otherwise an unchanged price counts as a buy.
        const quint32 kind = i % 7 == 0 ? kHugeVolume : tick.price >= price ? kBigBuy : kBigSell;
        alerts.push_back({day.Stock(), kind, ClockOfMinute(day.Stock(), tick.minute, tick.second),
                          kind == kHugeVolume ? 2.5f + float(i % 5) : float(volume / lot)});
    }
    return alerts;
}

QByteArray BuildAlertPacket(const RequestHead& head, quint32 mask, quint16 kind, std::span<const Alert> alerts)
{
    ByteWriter out = BeginPacket(head);
    out.U32(mask).U16(kind).I16(qint16(alerts.size()));
    for (const Alert& alert : alerts) {
        alert.code.Write(out);
        out.U32(alert.kind).I32(alert.time).U32(0).F32(alert.value);
    }
    return out.Take();
}

} // namespace

bool IsAlertSnapshotKind(quint16 kind)
{
    return kind == kAllAlertsSnapshot || kind == kStockAlertsSnapshot;
}

QByteArray BuildAlertSnapshot(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(24);
    const quint16 kind = in.U16();
    in.Seek(kLimitOffset);
    // The packet's count is a signed 16-bit number, so the limit may not exceed 32767.
    const int limit = std::clamp<int>(in.U16(), 0, std::numeric_limits<qint16>::max());
    std::vector<Alert> alerts;
    if (kind == kStockAlertsSnapshot) {
        if (const TradingDay* day = market.Today(head.stock))
            alerts = AlertsOf(*day, std::numeric_limits<std::size_t>::max());
    } else {
        // Any kind but the single stock's comes this way and looks at the last three ticks of each
        // domestic stock.
        for (const StockCode& code : market.Codes()) {
            if (const TradingDay* day = market.Today(code); day && GetMarketGroup(code.marketType) == kGroupDomestic) {
                for (const Alert& alert : AlertsOf(*day, 3))
                    alerts.push_back(alert);
            }
        }
        std::ranges::stable_sort(alerts, {}, &Alert::time);
    }
    // The oldest alerts stand in front in both cases, so they go first: ten alerts and a limit of
    // 4 lose the first six.
    if (int(alerts.size()) > limit)
        alerts.erase(alerts.begin(), alerts.end() - limit);
    return BuildAlertPacket(head, 0, kind, alerts);
}

QByteArray BuildAlertPush(const LiveMarket& market, const RequestHead& head, quint32 mask,
                          const std::set<StockCode>& traded)
{
    std::vector<Alert> alerts;
    for (const StockCode& code : traded) {
        if (mask == kStockAlertsMask && !IsSameStockCode(code, head.stock))
            continue;
        if (const TradingDay* day = market.Today(code))
            for (const Alert& alert : AlertsOf(*day, 1))
                alerts.push_back(alert);
    }
    return alerts.empty() ? QByteArray() : BuildAlertPacket(head, mask, kPushKind, alerts);
}

QByteArray BuildCapitalFlow(const RequestHead& head, const TradingDay& day, bool push)
{
    // Shares bought and sold at the trades' own initiative, by the size of the trade in lots: small, medium, large
    // and extra large.
    std::array<double, 4> bought{};
    std::array<double, 4> sold{};
    const int lot = std::max(1, GetLotSizeOfStock(day.Stock()));
    quint32 before = 0;
    int previousPrice = day.PrevClose();
    for (const TickRecord& tick : day.Ticks()) {
        const double volume = tick.volume > before ? tick.volume - before : 0;
        before = tick.volume;
        const quint32 lots = quint32(volume) / lot;
        // The size is the index into the four sums: 12,000 shares at a lot of 100 are 120 lots,
        // hence index 2.
        const int size = lots >= 500 ? 3 : lots >= 100 ? 2 : lots >= 20 ? 1 : 0;
        (tick.price >= std::exchange(previousPrice, tick.price) ? bought : sold)[size] += volume;
    }
    ByteWriter out = BeginPacket(head);
    out.U32(push ? kCapitalFlowMask : 0).U16(push ? kPushKind : kCapitalFlowKind).U16(1);
    day.Stock().Write(out);
    for (const double shares : bought)
        out.F32(float(shares));
    // A zero stands between the four bought and the four sold figures.
    out.F32(0);
    for (const double shares : sold)
        out.F32(float(shares));
    return out.Take();
}

QByteArray BuildMassData(const LiveMarket& market, const RequestHead& head)
{
    struct BigTrade {
        qint32 minute;
        StockCode code;
        qint32 price;
        qint32 lots;
        qint32 deals;
    };
    std::vector<BigTrade> trades;
    // The high byte alone is compared, so the sub-types of an exchange count together.
    const MarketType exchange = head.stock.marketType & 0xFF00;
    for (const StockCode& code : market.Codes()) {
        const TradingDay* day = market.Today(code);
        if (!day || (code.marketType & 0xFF00) != exchange)
            continue;
        const int lot = std::max(1, GetLotSizeOfStock(code));
        quint32 before = 0;
        std::optional<BigTrade> minute;
        for (const TickRecord& tick : day->Ticks()) {
            const quint32 volume = tick.volume > before ? tick.volume - before : 0;
            before = tick.volume;
            // A change of minute closes the running entry, and the last one is closed after the
            // loop; this needs ticks in order of minute.
            if (minute && minute->minute != tick.minute) {
                trades.push_back(*minute);
                minute.reset();
            }
            if (!minute)
                minute = BigTrade{tick.minute, code, tick.price, 0, 0};
            minute->price = tick.price;
            // Each trade is cut to whole lots by itself: two trades of 150 at a lot of 100 add 2,
            // not 3.
            minute->lots += qint32(volume / lot);
            ++minute->deals;
        }
        if (minute)
            trades.push_back(*minute);
    }
    std::ranges::stable_sort(trades, {}, &BigTrade::minute);
    // Sorted by minute first, so the entries cut here are the earliest.
    if (trades.size() > std::size_t(kMaxBigTrades))
        trades.erase(trades.begin(), trades.end() - kMaxBigTrades);
    ByteWriter out = BeginPacket(head);
    out.Zeros(128).I32(qint32(trades.size()));
    for (const BigTrade& trade : trades) {
        out.I32(trade.minute);
        trade.code.Write(out);
        out.I32(trade.price).I32(trade.lots).I32(trade.deals);
    }
    return out.Take();
}

QByteArray BuildAlertsCleared(const RequestHead& head)
{
    return BuildAlertPacket(head, 0, kAlertsCleared, {});
}

} // namespace kav
