/*
 * Works out, for each trading day of a stock, how much volume and money large orders bought and
 * sold, and packs the days into binary answers. The figures are derived from the day's ticks: a
 * minute that closes higher counts as buying, one that closes lower as selling. A request for past
 * days and the pushes for the current day share the same calculation and the same record layout,
 * and differ in the words ahead of the records.
 */
#include "tools/quotesim/big_order_days.h"

#include "comm/records/packet_body.h"
#include "foundation/codes/market_info.h"
#include "tools/quotesim/detail_answers.h"
#include "tools/quotesim/live_market.h"

#include <algorithm>
#include <bit>

namespace kav {
namespace {

// The words of a record that carry a figure; the others stay 0.
enum DayWord : int {
    // These are indexes of four-byte words, so the buy volume in word 6 starts at byte 24 of the
    // record.
    kBuyVolumeWord = 6,
    kSellVolumeWord = 7,
    kNetVolumeWord = 8,
    kNetAmountWord = 12,
    kBuyAmountWord = 13,
    kSellAmountWord = 14,
    kRetailWord = 18,
    kWordCount = BigOrderDay::kSize / 4,
};

void WriteDays(ByteWriter& out, std::span<const BigOrderDay> days)
{
    out.I16(qint16(days.size()));
    for (const BigOrderDay& day : days)
        day.Write(out);
}

} // namespace

void BigOrderDay::Write(ByteWriter& out) const
{
    // Word 0 is the date, an integer, so it goes out by itself and the loop starts at 1. Unset
    // words are sent as 0.
    std::array<float, kWordCount> words{};
    words[0] = std::bit_cast<float>(date);
    words[kBuyVolumeWord] = float(buyVolume);
    words[kSellVolumeWord] = float(sellVolume);
    words[kNetVolumeWord] = float(buyVolume - sellVolume);
    words[kNetAmountWord] = float(buyAmount - sellAmount);
    words[kBuyAmountWord] = float(buyAmount);
    words[kSellAmountWord] = float(sellAmount);
    words[kRetailWord] = float(retailChange);
    out.U32(date);
    for (int word = 1; word < kWordCount; ++word)
        out.F32(words[word]);
}

BigOrderDay BigOrderDayOf(const TradingDay& day)
{
    const KLineRecord& bar = day.DayBar();
    BigOrderDay figures{.date = bar.date};
    MinuteItem before{.price = bar.open};
    double buyValue = 0;
    double sellValue = 0;
    double tradedValue = 0;
    // The minutes as `TradingDay::Minutes` gives them, without their books: a minute's last price and the volume of
    // the day so far. A minute without trades would add nothing.
    const std::vector<TickRecord> ticks = day.Ticks();
    for (std::size_t index = 0; index < ticks.size(); ++index) {
        // Only the last tick of a minute counts. Volume is cumulative, so the skipped ticks'
        // trades are still in the difference taken below.
        if (index + 1 < ticks.size() && ticks[index + 1].minute == ticks[index].minute)
            continue;
        const MinuteItem item{.price = ticks[index].price, .volume = ticks[index].volume};
        // The first minute is compared with the day's open. An unchanged price gives 0: its volume
        // goes to neither side but still enters the traded value.
        const int side = (item.price > before.price) - (item.price < before.price);
        const double volume = double(item.volume) - before.volume;
        const double big = volume / 3;
        if (side > 0) {
            figures.buyVolume += big;
            buyValue += big * item.price;
        } else if (side < 0) {
            figures.sellVolume += big;
            sellValue += big * item.price;
        }
        tradedValue += volume * item.price;
        before = item;
    }
    // This must come before the scaling to lots, as both volumes are still in shares here. With
    // 100 bought and 200 sold out of 900 shares, percent is about -11.1 and the retail change
    // about 22.2. The minimum of 1 avoids dividing by zero on a day without trades.
    const double percent = 100 * (figures.buyVolume - figures.sellVolume) / std::max<quint32>(before.volume, 1);
    figures.retailChange = -2 * percent;
    // The minutes count shares and the bar lots; prices times shares are brought to yuan by the bar's amount
    // (thousands of yuan).
    const double lots = before.volume > 0 ? double(bar.volume) / before.volume : 0;
    figures.buyVolume *= lots;
    figures.sellVolume *= lots;
    const double yuan = tradedValue > 0 ? double(bar.amount) * 1000 / tradedValue : 0;
    figures.buyAmount = buyValue * yuan;
    figures.sellAmount = sellValue * yuan;
    return figures;
}

QByteArray BuildBigOrderDays(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    // The registration's mask, kind and count word 2 stand before the K-line request block.
    ByteReader in = ByteReader(packet).At(kBodyOffset + 8);
    const qint32 start = in.I32();
    const int barCount = in.U16();
    const StockCode code = StockCode::Read(in.Skip(2));
    const TradingDay* today = in.Ok() ? market.Today(code) : nullptr;
    if (!today)
        return {};
    const std::vector<KLineRecord> bars = market.Bars(code, BarKind::Day);
    // The start counts back from the newest bar: with 100 bars, start 10 and count 20, the indexes
    // are 70 to 89. A start beyond the oldest bar leaves no days, and the answer then carries a
    // count of 0.
    const qsizetype end = std::ssize(bars) - std::clamp<qsizetype>(start, 0, bars.size());
    const qsizetype first = std::max<qsizetype>(end - barCount, 0);
    const int minutes = GetMarketSubtype(code.marketType).value_or(MarketSubtype()).dayMinutes;
    std::vector<BigOrderDay> days;
    for (qsizetype index = first; index < end; ++index) {
        const KLineRecord& bar = bars[index];
        // Today's figures come from the live day; an earlier day is rebuilt from its bar and the
        // previous close, or its own open for the oldest bar.
        if (bar.date == today->DayBar().date)
            days.push_back(BigOrderDayOf(*today));
        else
            days.push_back(
                BigOrderDayOf(TradingDay(today->Stock(), index > 0 ? bars[index - 1].close : bar.open, bar, minutes)));
    }
    ByteWriter out = BeginPacket(head);
    WriteDays(out.U32(0).U16(kBigOrderDaysKind), days);
    return out.Take();
}

std::vector<QByteArray> BuildBigOrderDayPushes(const RequestHead& head, std::span<const TradingDay* const> stocks)
{
    // A push names its one stock in the head.
    std::vector<QByteArray> pushes;
    for (const TradingDay* day : stocks) {
        // The head is copied for each stock, so the caller's stays unchanged.
        RequestHead own = head;
        own.stock = day->Stock();
        ByteWriter out = BeginPacket(own);
        const BigOrderDay figures = BigOrderDayOf(*day);
        WriteDays(out.U32(kBigOrderDayPushMask).U16(kRegistrationPush), std::span(&figures, 1));
        pushes.push_back(out.Take());
    }
    return pushes;
}

} // namespace kav
