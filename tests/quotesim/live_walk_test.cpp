/*
 * Checks how the simulated live market carries on from its stored sample: the pace and size of its
 * trades, its close, the move to the next weekday and a price change set in advance. The tests
 * drive LiveMarket by passing moments in seconds to Advance, and read the results through Today,
 * Day and Bars. PaceOf and WidestStretch reduce a day's trades to figures, so that the walked
 * minutes can be held against the stored ones. The market tables are global, so the tests destroy
 * them when done.
 */
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/markets/market_subtype.h"
#include "foundation/time/dates.h"
#include "tests/support/temp_home.h"
#include "tools/market/instruments.h"
#include "tools/market/sample_writer.h"
#include "tools/quotesim/live_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// Ten minutes of the server's clock, which runs three times as fast as the wall's.
constexpr int kStretchMinutes = 30;

// The first match wins and a share is whatever is left, so a new kind must be tested before the
// end. The names are also the keys of the list that closes the first test, and have to agree with
// it.
QString MarketOf(MarketType type)
{
    if (IsForex(type))
        return "forex";
    if (IsHongKong(type))
        return "Hong Kong";
    if (IsFuturesOrForeign(type))
        return "futures";
    if (IsIndexType(type))
        return "index";
    if (IsDomesticSubtype(type, kSubtypeBond))
        return "bond";
    if (IsDomesticSubtype(type, kSubtypeFund) || GetMarketKey(type) == kMarketOpenFund || IsDomesticSubtype(type, 0x8))
        return "fund";
    return "share";
}

/// What a stretch of minutes looks like.
struct Pace {
    // Averaged over the whole stretch, with the minutes that had no trade.
    double ticksPerMinute = 0;
    int busiestMinute = 0;
    double minuteMove = 0; ///< the root mean square of the relative change from minute to minute
    double minuteLots = 0;
};

/// Of the minutes [from, to) of a day's trades; `perTrade` holds each trade's own lots.
Pace PaceOf(const std::vector<TickRecord>& ticks, const std::vector<double>& perTrade, int from, int to)
{
    std::map<int, int> counts;
    // The last price of each minute, since a later trade overwrites an earlier one. Minutes
    // without trades have no entry.
    std::map<int, int> closes;
    double lots = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i].minute < from || ticks[i].minute >= to)
            continue;
        ++counts[ticks[i].minute];
        closes[ticks[i].minute] = ticks[i].price;
        lots += perTrade[i];
    }
    Pace pace;
    // Besides leaving the figures at zero, this protects the loop below, which steps past the
    // first entry of closes.
    if (counts.empty())
        return pace;
    pace.ticksPerMinute = 0;
    for (const auto& [_, count] : counts) {
        pace.ticksPerMinute += count;
        pace.busiestMinute = std::max(pace.busiestMinute, count);
    }
    // Divides by the length of the stretch, not by the minutes that traded: counts of 3, 0 and 3
    // make 2 a minute.
    pace.ticksPerMinute /= to - from;
    pace.minuteLots = lots / (to - from);
    double squares = 0;
    int moves = 0;
    for (auto at = std::next(closes.begin()); at != closes.end(); ++at) {
        // Compares with the previous minute that traded, so a gap counts as one move. Closes of
        // 1000, 1010 and 1000 give 0.01 and about -0.0099, a root mean square near 0.00995.
        const double change = double(at->second - std::prev(at)->second) / std::prev(at)->second;
        squares += change * change;
        ++moves;
    }
    // A single minute with trades has nothing to compare with and counts as no move.
    pace.minuteMove = moves ? std::sqrt(squares / moves) : 0;
    return pace;
}

/// The widest high-to-low of any stretch of that many minutes that ends before `to`, relative to the price.
double WidestStretch(const std::vector<TickRecord>& ticks, int from, int to, int minutes)
{
    double widest = 0;
    // Slides the window a minute at a time. From 1 to 61 with 30 minutes, the starts run from 1 to
    // 31.
    for (int start = from; start + minutes <= to; ++start) {
        int high = 0;
        int low = std::numeric_limits<int>::max();
        for (const TickRecord& tick : ticks) {
            if (tick.minute >= start && tick.minute < start + minutes) {
                high = std::max(high, tick.price);
                low = std::min(low, tick.price);
            }
        }
        // A window without trades leaves low at its largest value and is passed over. Otherwise
        // the span is taken relative to the low: 1030 over 1000 is 0.03.
        if (high > 0)
            widest = std::max(widest, double(high - low) / low);
    }
    return widest;
}

TEST(LiveWalk, EachMarketGoesOnAtThePaceAndSizeOfItsStoredDay)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 6, .dayCount = 20}));
    LiveMarket market;
    // The clock goes on second by second, so that trades fall due one after another as they would
    // in a running server.
    for (int second = 1; second <= kStretchMinutes * 60; ++second)
        market.Advance(second);

    std::map<QString, int> checked;
    for (const StockCode& code : market.Codes()) {
        const TradingDay& day = *market.Today(code);
        const MarketSubtype subtype = *GetMarketSubtype(code.marketType);
        // The border between the two halves: trades of earlier minutes come from the sample, those
        // from this minute on from Advance.
        const int live = subtype.currentMinute + 1;
        // The stretch ends with the day. With 240 minutes and the sample at 225, live is 226 and
        // end is 241, which leaves 15 minutes, just enough not to be skipped below.
        const int end = std::min(live + kStretchMinutes, subtype.dayMinutes + 1);
        if (day.DayBar().volume == 0 || end - live < kStretchMinutes / 2)
            continue;
        const std::vector<TickRecord> ticks = day.Ticks();
        std::vector<double> lots;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const bool own = IsHongKong(code.marketType);
            // Hong Kong trades hold their own volume, the others the day's running total. Totals
            // of 500, 800 and 1200 become 500, 300 and 400, the first being its own.
            lots.push_back(double(own || i == 0 ? ticks[i].volume : ticks[i].volume - ticks[i - 1].volume));
        }
        const QString name = MarketOf(code.marketType) + ' ' + code.GetCode();
        // The stored hour before the stretch, against the stretch.
        const Pace stored = PaceOf(ticks, lots, std::max(live - 60, 1), live);
        const Pace walked = PaceOf(ticks, lots, live, end);
        // The stored day is searched for its widest window of the same length as the walked
        // stretch, because a longer window would naturally span more.
        const double storedWidest = WidestStretch(ticks, 1, live, end - live);
        const double walkedWidest = WidestStretch(ticks, live, end, end - live);
        std::printf("%-16s ticks/min %.1f -> %.1f (busiest %d -> %d), move/min %.5f -> %.5f, lots/min %.0f -> %.0f, "
                    "range %.4f (stored at most) / %.4f\n",
                    qPrintable(name), stored.ticksPerMinute, walked.ticksPerMinute, stored.busiestMinute,
                    walked.busiestMinute, stored.minuteMove, walked.minuteMove, stored.minuteLots, walked.minuteLots,
                    storedWidest, walkedWidest);

        // An exact average: no walked minute may lose a trade without another gaining one.
        EXPECT_DOUBLE_EQ(walked.ticksPerMinute, TradingDay::kTradesPerMinute) << qPrintable(name);
        // A terminal counts a forex tick where the price moves, so each of the three must move it.
        if (IsForex(code.marketType)) {
            // Goes through all trades so that the first walked one is compared with the last
            // stored one.
            for (size_t i = 1; i < ticks.size(); ++i) {
                if (ticks[i].minute >= live)
                    EXPECT_NE(ticks[i].price, ticks[i - 1].price) << qPrintable(name) << " at " << i;
            }
        }
        EXPECT_LE(walked.busiestMinute, stored.busiestMinute) << qPrintable(name);
        // Without stored movement there is no ratio to hold to. Otherwise the walk may differ by a
        // factor of 2.5 either way: 0.0010 allows from 0.0004 to 0.0025.
        if (stored.minuteMove > 0) {
            EXPECT_GT(walked.minuteMove, stored.minuteMove / 2.5) << qPrintable(name);
            EXPECT_LT(walked.minuteMove, stored.minuteMove * 2.5) << qPrintable(name);
        }
        EXPECT_GT(walked.minuteLots, stored.minuteLots / 2.5) << qPrintable(name);
        EXPECT_LT(walked.minuteLots, stored.minuteLots * 2.5) << qPrintable(name);
        // Within what a stretch of the same length of its own day has spanned, with room for chance.
        EXPECT_LE(walkedWidest, 1.5 * storedWidest + 2.0 * PriceStep(code.marketType) / day.DayBar().close)
            << qPrintable(name);
        ++checked[MarketOf(code.marketType)];
    }
    // Instruments may be skipped above, so this makes sure that no kind dropped out altogether. A
    // kind that never came up reads as 0.
    for (const QString kind : {"share", "index", "fund", "bond", "futures", "Hong Kong", "forex"})
        EXPECT_GT(checked[kind], 0) << qPrintable(kind);
    DestroyAllMarketTables();
}

TEST(LiveWalk, AClosedMarketTradesNoMore)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 2, .dayCount = 20}));
    LiveMarket market;
    // Long enough for every market to have closed.
    constexpr int kDay = 24 * 60 * 60;
    // A single call has to cover the whole day and still stop each market at its last minute.
    market.Advance(kDay);
    for (const StockCode& code : market.Codes()) {
        const MarketSubtype subtype = *GetMarketSubtype(code.marketType);
        EXPECT_LE(market.Today(code)->LastTrade().minute, subtype.dayMinutes) << qPrintable(code.GetCode());
    }
    // A minute later there must be nothing left to trade.
    EXPECT_TRUE(market.Advance(kDay + 60).empty());
    DestroyAllMarketTables();
}

TEST(LiveWalk, AClosedMarketMovesOnToItsNextWeekdayFromTheLastClose)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 2, .dayCount = 20, .closed = true}));
    constexpr StockCode kShare{0x1101, "600000"};
    constexpr int kWait = 30;
    LiveMarket market;
    const std::vector<KLineRecord> history = market.Bars(kShare, BarKind::Day);
    ASSERT_EQ(history.back().date, 20250805u);
    EXPECT_TRUE(market.Advance(kWait - 1).empty()) << "the day is over";
    // The wait is counted in full: one second short of it, no market moves.
    EXPECT_TRUE(market.MoveToNextDay(kWait - 1, kWait).empty());

    // Two days of the clock apart, every market closes in between; a Friday is followed by a Monday.
    constexpr int kTwoDays = 2 * 24 * 60 * 60;
    // The sample ends on Tuesday 5 August 2025, so these are Wednesday to Friday and then Monday
    // the 11th.
    const int dates[] = {20250806, 20250807, 20250808, 20250811};
    int moment = kWait;
    for (size_t day = 0; day < std::size(dates); ++day, moment += kTwoDays) {
        // Read before the move, after which Today is the new day and this close is the previous
        // one.
        const int closed = market.Today(kShare)->DayBar().close;
        const std::vector<MarketType> moved = market.MoveToNextDay(moment, kWait);
        EXPECT_EQ(moved.size(), CollectMarketTables().size() - 2) << "all but the two reserved markets";
        EXPECT_EQ(GetMarketDate(kShare.marketType), dates[day]);
        EXPECT_EQ(GetStockRecord(kShare)->prevClose, closed);
        EXPECT_EQ(GetMarketSubtype(kShare.marketType)->currentMinute, 0);
        EXPECT_EQ(market.Today(kShare)->LastTrade().price, 0) << "not open yet";
        // The move alone adds no bar; the new day gets one with its first trade. On the first pass
        // the count is still that of the history.
        EXPECT_EQ(market.Bars(kShare, BarKind::Day).size(), history.size() + day);

        // The open's minute has the first trade, and then the day goes on three trades a minute.
        constexpr int kMinutes = 20;
        // It opens a quarter of a minute after the new code table.
        constexpr int kOpen = 15;
        // Advance returns the codes that traded, and up to the second before the open there are
        // none.
        EXPECT_TRUE(market.Advance(moment + kOpen - 1).empty());
        for (int second = kOpen; second < kOpen + kMinutes * 60; ++second)
            market.Advance(moment + second);
        const TradingDay& today = *market.Today(kShare);
        const std::vector<TickRecord> ticks = today.Ticks();
        // Three trades a minute for 20 minutes make 60, counting from the open itself.
        ASSERT_EQ(ticks.size(), size_t(TradingDay::kTradesPerMinute * kMinutes)) << dates[day];
        EXPECT_EQ(ticks.front().minute, 0);
        EXPECT_EQ(today.DayBar().date, quint32(dates[day]));
        EXPECT_EQ(today.DayBar().open, ticks.front().price);
        // The open may jump from the last close, but by no more than twelve usual trade moves and
        // one price step.
        EXPECT_LE(std::abs(today.DayBar().open - closed), 12 * today.TradeMove() + PriceStep(kShare.marketType));
        EXPECT_EQ(today.Minutes().size(), size_t(kMinutes));

        // The day before is one day back now, with its trades as they were.
        const std::vector<KLineRecord> bars = market.Bars(kShare, BarKind::Day);
        // One more than before the open, since the live day now has its bar at the end.
        ASSERT_EQ(bars.size(), history.size() + day + 1);
        EXPECT_EQ(bars.back(), today.DayBar());
        EXPECT_EQ(bars[bars.size() - 2].close, closed);
        const std::optional<TradingDay> before = market.Day(kShare, -1);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->DayBar(), bars[bars.size() - 2]);
        EXPECT_EQ(before->Ticks().back().price, closed);
        // A day can be asked for by its distance, as -1 above, or by its date, and both must lead
        // to the same one.
        EXPECT_EQ(market.Day(kShare, int(bars[bars.size() - 2].date))->DayBar(), before->DayBar());
        const std::vector<KLineRecord> minutes = market.Bars(kShare, BarKind::Minute5);
        // The five-minute bars have to reach into the new day as well and end at its latest price.
        EXPECT_EQ(DayOfBarKey(minutes.back().date), dates[day]);
        EXPECT_EQ(minutes.back().close, today.DayBar().close);
    }
    DestroyAllMarketTables();
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(LiveWalk, AScheduledChangeTradesAtItsPriceWhenDue)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 2, .dayCount = 20}));
    LiveMarket market;
    // The iterator is compared with the end from a second call, so Codes has to return the same
    // container each time. Suspended shares are left out because the change must show up as a
    // trade.
    const auto share = std::ranges::find_if(market.Codes(), [&market](const StockCode& code) {
        return IsDomestic(code.marketType) && !code.IsIndex() && !market.Today(code)->IsSuspended();
    });
    ASSERT_NE(share, market.Codes().end());
    const StockCode code = *share;
    // A code that the market does not have is refused.
    EXPECT_FALSE(market.ScheduleChange(StockCode(code.marketType, "999999"), 6, 10));
    // A rise of 6 percent over the previous close, due at second 10.
    ASSERT_TRUE(market.ScheduleChange(code, 6, 10));
    market.Advance(5);
    const int prevClose = market.Today(code)->PrevClose();
    // At second 5 the change is not due, so the price must still be below a rise of 5.5 percent.
    EXPECT_LT(market.Today(code)->LastTrade().price, prevClose * 1.055);
    const std::vector<StockCode> traded = market.Advance(10);
    // The share has to trade in the very call that reaches the due second, not in a later one.
    EXPECT_NE(std::ranges::find(traded, code), traded.end());
    // The tolerance is 0.2 percent of the previous close: from 1000, the trade must lie between
    // 1058 and 1062.
    EXPECT_NEAR(market.Today(code)->LastTrade().price, prevClose * 1.06, prevClose * 0.002);
    DestroyAllMarketTables();
}

} // namespace
} // namespace kav
