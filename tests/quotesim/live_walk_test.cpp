#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/market_subtype.h"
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
    if (IsDomesticSubtype(type, kSubtypeFund) || GetMarketKey(type) == kOpenFunds || IsDomesticSubtype(type, 0x8))
        return "fund";
    return "share";
}

/// What a stretch of minutes looks like.
struct Pace {
    double ticksPerMinute = 0;
    int busiestMinute = 0;
    double minuteMove = 0; ///< the root mean square of the relative change from minute to minute
    double minuteLots = 0;
};

/// Of the minutes [from, to) of a day's trades; `perTrade` holds each trade's own lots.
Pace PaceOf(const std::vector<TickRecord>& ticks, const std::vector<double>& perTrade, int from, int to)
{
    std::map<int, int> counts;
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
    if (counts.empty())
        return pace;
    pace.ticksPerMinute = 0;
    for (const auto& [_, count] : counts) {
        pace.ticksPerMinute += count;
        pace.busiestMinute = std::max(pace.busiestMinute, count);
    }
    pace.ticksPerMinute /= to - from;
    pace.minuteLots = lots / (to - from);
    double squares = 0;
    int moves = 0;
    for (auto at = std::next(closes.begin()); at != closes.end(); ++at) {
        const double change = double(at->second - std::prev(at)->second) / std::prev(at)->second;
        squares += change * change;
        ++moves;
    }
    pace.minuteMove = moves ? std::sqrt(squares / moves) : 0;
    return pace;
}

/// The widest high-to-low of any stretch of that many minutes that ends before `to`, relative to the price.
double WidestStretch(const std::vector<TickRecord>& ticks, int from, int to, int minutes)
{
    double widest = 0;
    for (int start = from; start + minutes <= to; ++start) {
        int high = 0;
        int low = std::numeric_limits<int>::max();
        for (const TickRecord& tick : ticks) {
            if (tick.minute >= start && tick.minute < start + minutes) {
                high = std::max(high, tick.price);
                low = std::min(low, tick.price);
            }
        }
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
    for (int second = 1; second <= kStretchMinutes * 60; ++second)
        market.Advance(second);

    std::map<QString, int> checked;
    for (const StockCode& code : market.Codes()) {
        const TradingDay& day = *market.Today(code);
        const MarketSubtype subtype = *GetMarketSubtype(code.marketType);
        const int live = subtype.currentMinute + 1;
        const int end = std::min(live + kStretchMinutes, subtype.dayMinutes + 1);
        if (day.DayBar().volume == 0 || end - live < kStretchMinutes / 2)
            continue;
        const std::vector<TickRecord> ticks = day.Ticks();
        std::vector<double> lots;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const bool own = IsHongKong(code.marketType);
            lots.push_back(double(own || i == 0 ? ticks[i].volume : ticks[i].volume - ticks[i - 1].volume));
        }
        const QString name = MarketOf(code.marketType) + ' ' + code.GetCode();
        // The stored hour before the stretch, against the stretch.
        const Pace stored = PaceOf(ticks, lots, std::max(live - 60, 1), live);
        const Pace walked = PaceOf(ticks, lots, live, end);
        const double storedWidest = WidestStretch(ticks, 1, live, end - live);
        const double walkedWidest = WidestStretch(ticks, live, end, end - live);
        std::printf("%-16s ticks/min %.1f -> %.1f (busiest %d -> %d), move/min %.5f -> %.5f, lots/min %.0f -> %.0f, "
                    "range %.4f (stored at most) / %.4f\n",
                    qPrintable(name), stored.ticksPerMinute, walked.ticksPerMinute, stored.busiestMinute,
                    walked.busiestMinute, stored.minuteMove, walked.minuteMove, stored.minuteLots, walked.minuteLots,
                    storedWidest, walkedWidest);

        EXPECT_DOUBLE_EQ(walked.ticksPerMinute, TradingDay::kTradesPerMinute) << qPrintable(name);
        // A terminal counts a forex tick where the price moves, so each of the three must move it.
        if (IsForex(code.marketType)) {
            for (size_t i = 1; i < ticks.size(); ++i) {
                if (ticks[i].minute >= live)
                    EXPECT_NE(ticks[i].price, ticks[i - 1].price) << qPrintable(name) << " at " << i;
            }
        }
        EXPECT_LE(walked.busiestMinute, stored.busiestMinute) << qPrintable(name);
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
    market.Advance(kDay);
    for (const StockCode& code : market.Codes()) {
        const MarketSubtype subtype = *GetMarketSubtype(code.marketType);
        EXPECT_LE(market.Today(code)->LastTrade().minute, subtype.dayMinutes) << qPrintable(code.GetCode());
    }
    EXPECT_TRUE(market.Advance(kDay + 60).empty());
    DestroyAllMarketTables();
}

} // namespace
} // namespace kav
