/*
 * Hands packets built in memory to the K-line and big-order feeds and checks the requests, merged
 * bars and files that result. In the fixture an answer goes through TakeAnswer into the raw
 * records, the shown records are derived from those, and requests are built and parsed back to see
 * what the feed would ask for next. Later tests use KLineDataSet without a feed, then the helpers
 * for run compression, dates, the data window and the region layout. The option word and the
 * ex-rights list are set through free functions, so their values outlast a single feed.
 */
#include "chart/kline/data/big_order_feed.h"
#include "chart/kline/data/compress_series.h"
#include "chart/kline/data/kline_feed.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/region_layout.h"
#include "comm/answer.h"
#include "datastore/kline_files.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"
#include "foundation/settings/app_profile.h"
#include "platform/files.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

namespace kav {
namespace {

constexpr StockCode kStock = SampleMarkets::kPufa;
using Bars = std::vector<KLineRecord>;

// Bars are compared by their closes, so an expected list such as {1, 20, 40} also tells which
// source a bar came from.
std::vector<int> Closes(const Bars& bars)
{
    std::vector<int> closes;
    for (const KLineRecord& bar : bars)
        closes.push_back(bar.close);
    return closes;
}

// The temporary home is declared first, so it exists before the feed and is removed after it. The
// ex-rights list lives outside the feed and would reach the next test if the destructor did not
// clear it.
class KLineFeedTest : public testing::Test {
protected:
    KLineFeedTest() { feed.Restart(kStock, Period::Day); }
    ~KLineFeedTest() override { ClearExRightsMap(); }

    // The local flag marks the bars as coming from the store instead of the server, which decides
    // whose bars win in the merge. The result tells whether the feed took the packet.
    bool Receive(const Bars& bars, bool local = false, StockCode code = kStock)
    {
        const QByteArray packet = BuildKLineAnswer({.type = RequestType::KLineHistory, .stock = code}, bars);
        return feed.TakeAnswer(Answer(packet, local));
    }
    // Set 0 is the main stock and set 1 the first overlay. Building does not use a request up, so
    // a test may call this several times in a row. The feed must have a request for the set.
    KLineRequestBlock Request(int set = 0) { return *ParseKLineRequest(feed.BuildRequests(1, 2).at(set)); }
    const Bars& Shown() const { return feed.Main().records; }

    TempHome home;
    SampleMarkets markets;
    KLineFeed feed;
};

TEST_F(KLineFeedTest, RequestsAskForEnoughBaseBars)
{
    // 120 day bars are raised to a least count of 400. A 60-minute bar takes 12 base bars, so 120
    // of them need 1440. For 2200 months the count stops at 32000.
    const std::tuple<Period, int, int, int> cases[] = {{Period::Day, 120, 1, 400},
                                                       {Period::Minute60, 120, 12, 1440},
                                                       {Period::Week, 100, 1, 700},
                                                       {Period::Month, 2200, 1, 32000}};
    for (const auto& [period, shown, multiplier, count] : cases) {
        feed.Restart(kStock, period);
        feed.StartCycle(shown);
        EXPECT_EQ(feed.BuildRequests(1, 2).front().size(), 44);
        EXPECT_EQ(Request().multiplier, multiplier);
        EXPECT_EQ(Request().barCount, count);
    }
}

TEST_F(KLineFeedTest, OlderHistoryIsAskedForOnceAndAnOverlayCatchesUp)
{
    Receive(SampleDayBars(900));
    ASSERT_TRUE(feed.ContinueHistory());
    // The second call is refused while the first step has no answer.
    EXPECT_FALSE(feed.ContinueHistory());
    feed.AddOverlay(SampleMarkets::kBeer);
    const KLineRequestBlock overlay = Request(1);
    // The new overlay starts from 0 and asks for all that the main stock is about to hold, 900
    // bars plus the next 450. The main stock asks only for the 450 beyond its 900.
    EXPECT_EQ(std::pair(overlay.start, overlay.barCount), std::pair(0, 1350));
    EXPECT_EQ(std::pair(Request().start, Request().barCount), std::pair(900, 450));
    // An empty answer adds nothing to the start, one of 0x0409 puts it where it says; only "no data" ends the history.
    Receive({});
    EXPECT_EQ(Request().start, 900);
    // Even an empty answer ends the wait, so the history can be continued again.
    ASSERT_TRUE(feed.ContinueHistory());
    const RequestHead withStart{.type = RequestType::KLineWithStart, .stock = kStock};
    feed.TakeAnswer(Answer(BuildKLineAnswer(withStart, Bars{}, 1200), false));
    EXPECT_EQ(Request().start, 1200);
    ASSERT_TRUE(feed.ContinueHistory());
    feed.TakeAnswer(Answer(BuildKLineAnswer({.type = RequestType::NoData, .stock = kStock}, Bars{}), false));
    EXPECT_FALSE(feed.ContinueHistory());
}

TEST_F(KLineFeedTest, MoreHistoryStepsByThePeriodsRatioOnce)
{
    // An answer without bars that only moves the start, so a test can put the feed at a chosen
    // position.
    const auto withStart = [&](int start) {
        const RequestHead head{.type = RequestType::KLineWithStart, .stock = kStock};
        feed.TakeAnswer(Answer(BuildKLineAnswer(head, Bars{}, start), false));
    };
    // On 15-minute bars from a start of 900 the ratio count 300 is raised to half the start.
    feed.Restart(kStock, Period::Minute15);
    withStart(900);
    EXPECT_EQ(feed.GetMoreHistoryCount(), 450);
    // The step has been taken by the call before, and until another answer arrives there is
    // nothing more to ask for.
    EXPECT_EQ(feed.GetMoreHistoryCount(), 0);

    // Period::Multi has no size of its own, so it is set before the table runs.
    ASSERT_TRUE(SetMultiPeriod(MultiPeriodUnit::Minutes, 5));
    ASSERT_TRUE(WriteProfileInt("多日线天数", "多日线天数", 0));
    // For the fixed periods the count is 100 times the base bars in one bar: 3 five-minute bars in
    // 15 minutes, 12 in 60, 36 in 180, 5 days in a week, 30 in a month. Half the start of 10 is
    // only 5 and does not raise them.
    const std::pair<Period, int> ratios[] = {
        {Period::Minute1, 100},   {Period::Minute5, 100},   {Period::Minute15, 300}, {Period::Minute30, 600},
        {Period::Minute60, 1200}, {Period::Day, 100},       {Period::Week, 500},     {Period::Month, 3000},
        {Period::Multi, 1000},    {Period::Minute180, 3600}};
    for (const auto& [period, count] : ratios) {
        feed.Restart(kStock, period);
        withStart(10);
        EXPECT_EQ(feed.GetMoreHistoryCount(), count) << int(period);
    }
    feed.Restart(kStock, Period::Day);
    // Half of 70000 would be 35000, which is cut to 32000. A negative start gives no count at all.
    withStart(70000);
    EXPECT_EQ(feed.GetMoreHistoryCount(), 32000);
    feed.Restart(kStock, Period::Day);
    withStart(-1);
    EXPECT_EQ(feed.GetMoreHistoryCount(), 0);
}

TEST_F(KLineFeedTest, TheServerRulesItsRangeAndTheStoreOnlyFillsGaps)
{
    Receive({FlatBar(20240102, 1), FlatBar(20240103, 2), FlatBar(20240104, 3), FlatBar(20240105, 4)}, true);
    // The server's bars span 3 to 5 January and have none for the 4th, so the stored one goes. The
    // 2nd lies outside the span and stays. The bar of the 8th has a price of 0 and is not taken.
    Receive({FlatBar(20240103, 20), FlatBar(20240105, 40), FlatBar(20240108, 0)});
    EXPECT_EQ(Closes(Shown()), (std::vector{1, 20, 40}));
    // A later local answer only fills 29 December; the 5th keeps the server's 40.
    Receive({FlatBar(20231229, 9), FlatBar(20240105, 9)}, true);
    EXPECT_EQ(Closes(Shown()), (std::vector{9, 1, 20, 40}));

    // A packet one byte short is refused, and so are bars of a stock that is neither the main one
    // nor an overlay.
    const QByteArray cut = BuildKLineAnswer({.type = RequestType::KLineHistory, .stock = kStock}, SampleDayBars(3));
    EXPECT_FALSE(feed.TakeAnswer(Answer(cut.chopped(1))));
    EXPECT_FALSE(Receive(SampleDayBars(3), false, SampleMarkets::kBeer));
}

TEST_F(KLineFeedTest, OnlyRawBaseBarsReachTheFiles)
{
    // One bonus share per share doubles the number of shares, so forward adjustment halves the
    // closes before 4 January.
    SetExRightsList(kStock, {{.date = 20240104, .bonusShares = 1}});
    const Bars bars = SampleDayBars(10);
    feed.SetOptions({.exRights = ExRightsMode::Forward});
    Receive(bars);
    EXPECT_EQ(Shown().front().close, bars.front().close / 2);
    // The adjusted closes are for display only; the file holds the bars as they were received.
    EXPECT_EQ(Closes(ReadLocalDataToBlock(kStock)), Closes(bars));
    feed.SetOptions({});
    // Prepares the shown bars again from the raw ones, which the adjustment has left as they were.
    feed.PrepareDisplayData();
    EXPECT_EQ(Closes(Shown()), Closes(bars));

    const QString path = GetKLineFilePath({.code = kStock});
    const QByteArray before = *ReadFile(path);
    feed.Restart(kStock, Period::Week);
    Receive(SampleDayBars(20));
    EXPECT_EQ(Shown().size(), 4U);
    feed.UpdateLastBar(SampleQuote(kStock, 10'000, 100));
    feed.UpdateLastBar(SampleQuote(kStock, 12'345, 200));
    EXPECT_EQ(Shown().back().close, 12'345);
    // The twenty day bars joined into four weeks, and the quote on the last of them, must not
    // reach the day file. The restart comes before the comparison, so a save made on leaving the
    // period would show as well.
    feed.Restart(kStock, Period::Day);
    EXPECT_EQ(*ReadFile(path), before);
}

// The bars that came from the file and the server's replace the file, so a day that the server's range no longer
// holds leaves the file too; where the file gave nothing, the server's bars go into it and the file keeps its days.
TEST_F(KLineFeedTest, TheBarsReplaceTheFileTheyWereReadFrom)
{
    const KLineRequestBlock day{.code = kStock};
    ASSERT_TRUE(SaveKLineFile(
        day, Bars{FlatBar(20240102, 1), FlatBar(20240103, 2), FlatBar(20240104, 3), FlatBar(20240105, 4)}));
    // The feed gets the file's bars first, as local ones. The merged result may therefore replace
    // the file, and 4 January, which the server's span lacks, disappears from it.
    Receive(*ReadKLineFile(GetKLineFilePath(day)), true);
    Receive({FlatBar(20240103, 20), FlatBar(20240105, 40)});
    EXPECT_EQ(Closes(Shown()), (std::vector{1, 20, 40}));
    EXPECT_EQ(Closes(*ReadKLineFile(GetKLineFilePath(day))), (std::vector{1, 20, 40}));

    ASSERT_TRUE(SaveKLineFile(day, SampleDayBars(10)));
    feed.Restart(kStock, Period::Day);
    // No local bars came before this answer, so the feed has not seen the file's ten days and must
    // not drop them: ten and one make 11.
    Receive({FlatBar(21000101, 7)});
    EXPECT_EQ(ReadKLineFile(GetKLineFilePath(day))->size(), 11u);
}

// A period without a name asks for nothing; 15, 30 and 60 minute bars come from the files only while the files keep
// them ready-made.
TEST_F(KLineFeedTest, AnUnknownPeriodAsksNothingAndMinuteFilesNeedReadyMadeBars)
{
    feed.Restart(kStock, Period(11));
    EXPECT_TRUE(feed.BuildRequests(1, 2).empty());
    EXPECT_FALSE(feed.IsPeriodCurrent());

    for (const Period period : {Period::Minute15, Period::Minute30, Period::Minute60}) {
        for (const std::uint16_t options : {std::uint16_t(0), std::uint16_t(0x2000)}) {
            // The option is set before the restart, so the feed begins the period under it.
            SetDataOptionWord(options);
            feed.Restart(kStock, period);
            EXPECT_EQ(Receive(SampleDayBars(5), true), options != 0) << int(period) << " " << options;
            EXPECT_EQ(Shown().empty(), options == 0) << int(period) << " " << options;
            EXPECT_TRUE(Receive(SampleDayBars(5))) << "the server's bars always count";
        }
    }
    // The word is shared with other tests and has to be put back. The checks above are EXPECTs, so
    // a failed one still lets the run reach this line.
    SetDataOptionWord(0);
}

TEST_F(KLineFeedTest, TheSecondQuoteBeginsOrChangesTheDay)
{
    Receive(SampleDayBars(5, 20240104));
    // The first quote only gives the totals that later ones are measured against, so no bar
    // changes and the result is false. The second begins 5 January and the third changes that same
    // bar, which makes six bars and not seven.
    EXPECT_FALSE(feed.UpdateLastBar(SampleQuote(kStock, 10'100, 50'000)));
    EXPECT_TRUE(feed.UpdateLastBar(SampleQuote(kStock, 10'100, 60'000)));
    EXPECT_TRUE(feed.UpdateLastBar(SampleQuote(kStock, 10'300, 80'000)));
    ASSERT_EQ(Shown().size(), 6U);
    EXPECT_EQ(Shown().back(), (KLineRecord{20240105, 10'000, 10'300, 9'900, 10'300, 800, 800}));
    // The formula source follows the changed bar too: 10300 in units of 1000.
    EXPECT_EQ(feed.Main().source.GetSeries(DayField::Close)->Values().back(), 10.3);
}

TEST_F(KLineFeedTest, AReadyMadeBarOfSeveralDaysTakesTheQuotesPricesAndKeepsItsDateAndTotals)
{
    SetDataOptionWord(0x2000);
    ASSERT_TRUE(SetMultiPeriod(MultiPeriodUnit::Days, 3));
    feed.Restart(kStock, Period::Multi);
    Receive(SampleDayBars(4, 20240101));
    // A copy, because the update changes the last record itself.
    const KLineRecord before = feed.Main().rawRecords.back();
    EXPECT_FALSE(feed.UpdateLastBar(SampleQuote(kStock, 10'100, 50'000)));
    // 500 above the old high, so the quote must move both close and high while the low stays.
    ASSERT_TRUE(feed.UpdateLastBar(SampleQuote(kStock, before.high + 500, 60'000)));
    SetDataOptionWord(0);

    ASSERT_EQ(feed.Main().rawRecords.size(), 4U);
    const KLineRecord& bar = feed.Main().rawRecords.back();
    EXPECT_EQ(bar.date, before.date);
    EXPECT_EQ(bar.open, before.open);
    EXPECT_EQ(bar.close, before.high + 500);
    EXPECT_EQ(bar.high, before.high + 500);
    EXPECT_EQ(bar.low, before.low);
    // The quotes' total grew from 50000 to 60000, but none of that is added to a ready-made bar.
    EXPECT_EQ(bar.volume, before.volume);
    EXPECT_EQ(bar.amount, before.amount);
    EXPECT_EQ(Shown().back().close, before.high + 500);
}

TEST_F(KLineFeedTest, AMinuteBarEndsWithItsPeriodAndStartsWithoutVolume)
{
    feed.Restart(kStock, Period::Minute15);
    // The bars of 9:35 and 9:40 fall into the same 15-minute bar, so one bar is shown.
    Receive({FlatBar(MakeMinuteKey(20240105, 935), 10'000), FlatBar(MakeMinuteKey(20240105, 940), 10'000)});
    feed.UpdateLastBar(SampleQuote(kStock, 10'000, 20'000, 10));
    feed.UpdateLastBar(SampleQuote(kStock, 10'050, 25'000, 15));
    ASSERT_EQ(Shown().size(), 1U);
    // The two flat bars bring 100 each. The quotes' total grows from 20000 to 25000, which is 50
    // in units of 100, so the bar has 250.
    EXPECT_EQ(Shown().back().volume, 250U);
    // Minute 15 still belongs to the first bar and minute 16 begins the next. The total has not
    // grown, so the new bar has no volume, and it opens at the quote's price.
    feed.UpdateLastBar(SampleQuote(kStock, 10'070, 25'000, 16));
    ASSERT_EQ(Shown().size(), 2U);
    EXPECT_EQ(Shown().back().volume, 0U);
    EXPECT_EQ(Shown().back().open, 10'070);
}

TEST_F(KLineFeedTest, OverlaysFollowTheMainDatesAndReuseIds)
{
    Receive(SampleDayBars(3));
    // The reference is read again after more calls, so the set must stay at its address while bars
    // arrive and are prepared.
    const KLineDataSet& overlay = feed.AddOverlay(SampleMarkets::kBeer);
    Receive({FlatBar(20240104, 8000)}, false, SampleMarkets::kBeer);
    // The overlay gets one bar for each main bar. Where it has none of that date, the place is
    // filled with a close of 0 and kNoBarDate, so that equal indexes mean equal dates.
    EXPECT_EQ(Closes(overlay.records), (std::vector{0, 8000, 0}));
    EXPECT_EQ(overlay.records.front().date, kNoBarDate);
    feed.SetOptions({.inverseRate = true});
    feed.PrepareDisplayData();
    // 8000 stands for 8.000; its inverse 0.125 is 125 in the same unit. The empty places stay 0
    // and are not divided by.
    EXPECT_EQ(Closes(overlay.records), (std::vector{0, 125, 0}));

    feed.AddOverlay(SampleMarkets::kVanke);
    // Taking the overlay out frees its id, and the next overlay gets that id instead of a higher
    // one.
    feed.TakeOverlay(1);
    EXPECT_EQ(feed.AddOverlay(SampleMarkets::kMoutai).id, 1);
}

TEST_F(KLineFeedTest, ASetTakesTheLocalBarsOnlyWhenThereAreAny)
{
    // The server's bars are also written to the file, which is what the successful load below
    // reads.
    Receive(SampleDayBars(3));
    KLineRequestBlock block = feed.GetRequestBlock();
    KLineDataSet set(nullptr, 1, kStock);
    set.rawRecords = {FlatBar(20240104, 8000)};
    // Without a main set the load is refused, although bars of this stock are stored.
    EXPECT_FALSE(set.LoadLocalKLineData(block, nullptr));
    block.code = SampleMarkets::kMoutai; // nothing stored
    EXPECT_FALSE(set.LoadLocalKLineData(block, &feed.Main()));
    // Neither refused load has touched the bars the set already had.
    EXPECT_EQ(Closes(set.rawRecords), (std::vector{8000}));

    block.code = kStock;
    ASSERT_TRUE(set.LoadLocalKLineData(block, &feed.Main()));
    EXPECT_EQ(set.rawRecords.size(), 3U);
    // A successful load fills the shown bars as well as the raw ones.
    EXPECT_EQ(Closes(set.records), Closes(set.rawRecords));
}

TEST_F(KLineFeedTest, BigOrderDaysAreOfTheMainStockOnly)
{
    // The head and the leading fields take 24 bytes and a record adds 608, so a push without
    // records ends right after those fields.
    const auto push = [](const StockCode& code, int records) {
        ByteWriter out;
        RequestHead{.type = RequestType::PushRegistration, .stock = code, .count = 0x10}.Write(out);
        out.U16(0xF200).I16(1).PadTo(24 + 608 * records);
        return out.Take();
    };
    BigOrderFeed days;
    // The push names another stock than the main one and is refused.
    EXPECT_FALSE(days.TakeAnswer(Answer(push(SampleMarkets::kBeer, 1)), kStock));
    // A push without a record leaves the days as they are and has the figures worked out again.
    EXPECT_TRUE(days.TakeAnswer(Answer(push(kStock, 0)), kStock));
    EXPECT_TRUE(days.GetDays().empty());
    EXPECT_TRUE(days.TakeAnswer(Answer(push(kStock, 1)), kStock));
    EXPECT_EQ(BigOrderFeed::BuildHistoryRequest({.stock = kStock}, {}).size(), 44);
    EXPECT_EQ(BigOrderFeed::BuildPushRegistration({.stock = kStock}).size(), 36);
}

TEST_F(KLineFeedTest, APushedBigOrderDayTakesTheTradingDayAndTellsANewDay)
{
    // The expected dates are built from the market's own trading day, so the test does not depend
    // on the day it runs.
    const std::int32_t today = GetMarketDate(kStock.marketType);
    ASSERT_GT(today, 0);
    ExtendedRecord push{};
    push[1] = 7;
    // The date the record has before the push, and whether the merge should report a new day.
    struct Row {
        std::int32_t workDate;
        bool newDay;
    };
    // A date of 0 counts as another day, like the earlier ones. Subtracting from a yyyymmdd number
    // may give no real calendar date; here it only has to differ from today.
    for (const Row& row : {Row{0, true}, Row{today, false}, Row{today - 1, true}, Row{today - 100, true}}) {
        ExtendedRecord work{};
        // The first float of a record holds the date's bit pattern, not its value. A numeric
        // conversion would round it, as a float cannot hold all eight-digit numbers.
        work[0] = std::bit_cast<float>(row.workDate);
        EXPECT_EQ(BigOrderFeed::MergeBigOrderPush(work, push, kStock), row.newDay) << row.workDate;
        EXPECT_EQ(std::bit_cast<std::int32_t>(work[0]), today);
        EXPECT_EQ(work[1], 7);
    }
    ExtendedRecord work{};
    EXPECT_FALSE(BigOrderFeed::MergeBigOrderPush(work, push, {0x7F00, "X"})) << "a market without a trading day";
    EXPECT_EQ(work[1], 0);

    // The last day of the same day and month is replaced, under the market's date; any other gets a day after it.
    const auto history = [](std::int32_t date) {
        ByteWriter out;
        RequestHead{.type = RequestType::PushRegistration, .stock = kStock}.Write(out);
        // The chain up to I32 is evaluated before the argument of PadTo, so Size already includes
        // the date: 4 bytes and 604 of padding make a record of 608.
        out.U16(0x0105).I16(1).I32(date).PadTo(out.Size() + 604);
        return out.Take();
    };
    // Subtracting 10000 gives the same month and day a year earlier, so that day is replaced and
    // one remains. The other date differs in its day and stays beside the new one.
    for (const auto& [last, kept] : {std::pair{today - 10000, 1U}, std::pair{today - 1, 2U}}) {
        BigOrderFeed days;
        ASSERT_TRUE(days.TakeAnswer(Answer(history(last)), kStock));
        ASSERT_TRUE(days.UpdateBigOrderDay(&push, kStock));
        EXPECT_EQ(days.GetDays().size(), kept) << last;
        EXPECT_EQ(days.GetDays().rbegin()->first, std::uint32_t(today)) << last;
    }
}

TEST_F(KLineFeedTest, ARepeatedBigOrderDayKeepsTheFirstOfTheFirstAnswerAndTheLaterOfAnother)
{
    using Day = std::pair<std::int32_t, float>;
    // Date and value take 8 bytes, and 600 of padding fill the record up to 608.
    const auto history = [](std::initializer_list<Day> days) {
        ByteWriter out;
        RequestHead{.type = RequestType::PushRegistration, .stock = kStock}.Write(out);
        out.U16(0x0105).I16(std::int16_t(days.size()));
        for (const auto& [date, value] : days)
            out.I32(date).F32(value).PadTo(out.Size() + 600);
        return out.Take();
    };
    const auto valueOf = [](const BigOrderFeed& feed, std::uint32_t date) { return feed.GetDays().at(date)[1]; };
    BigOrderFeed days;
    // Into an empty feed the first entry of a date wins, so 2 January keeps 1 and not 2. The entry
    // dated 0 is dropped, which leaves two days.
    ASSERT_TRUE(days.TakeAnswer(Answer(history({{20240102, 1}, {20240102, 2}, {20240103, 3}, {0, 9}})), kStock));
    EXPECT_EQ(days.GetDays().size(), 2U);
    EXPECT_EQ(valueOf(days, 20240102), 1);
    // Once days are held, the later entry wins: 4 replaces the 3 held before, and 6 replaces the 5
    // of the same answer.
    ASSERT_TRUE(days.TakeAnswer(Answer(history({{20240103, 4}, {20240104, 5}, {20240104, 6}})), kStock));
    EXPECT_EQ(valueOf(days, 20240103), 4);
    EXPECT_EQ(valueOf(days, 20240104), 6);
    EXPECT_EQ(days.GetDays().size(), 3U);
}

TEST(KLineDataSetRecords, AppendInvertUpBarsAndTheCopiesBetweenRawAndShown)
{
    KLineDataSet set;
    // A record of the newest date replaces it; another date is appended.
    AppendChartKLineRecord(set.records, FlatBar(20240102, 9000));
    AppendChartKLineRecord(set.records, FlatBar(20240102, 9100));
    EXPECT_EQ(Closes(set.records), (std::vector{9100}));
    AppendChartKLineRecord(set.records, FlatBar(20240103, 9200));
    EXPECT_EQ(Closes(set.records), (std::vector{9100, 9200}));

    // A flat first bar is an up bar; a flat bar after it is up unless it closes below the close before it.
    struct UpCase {
        std::vector<std::int32_t> closes;
        bool lastIsUp;
    };
    // A flat bar has no direction of its own, so the close before it decides: 10 after 9 is up, 10
    // after 11 is not.
    for (const UpCase& row : {UpCase{{10}, true}, UpCase{{9, 10}, true}, UpCase{{11, 10}, false}}) {
        set.records.clear();
        for (std::size_t i = 0; i < row.closes.size(); ++i)
            set.records.push_back(FlatBar(20240102 + std::uint32_t(i), row.closes[i]));
        EXPECT_EQ(set.IsUpBar(set.Count() - 1), row.lastIsUp) << row.closes.size() << " bars";
    }
    // Count is one past the last index and gives false.
    EXPECT_FALSE(set.IsUpBar(set.Count()));

    // Inverse prices in units of 1000: 8.000 is 0.125, 3.000 is 0.333, and 0 stays 0.
    set.records = {FlatBar(20240102, 8000), FlatBar(20240103, 3000), KLineRecord{.date = 20240104}};
    set.InvertPrices(1000);
    EXPECT_EQ(Closes(set.records), (std::vector{125, 333, 0}));

    // The copies go one way or the other and leave the records alone when their source has none.
    set.rawRecords.clear();
    // With no raw bars the copy must not wipe the three shown ones.
    set.CopyRawToDisplay();
    EXPECT_EQ(set.Count(), 3);
    set.SaveDisplayAsRaw();
    EXPECT_EQ(Closes(set.rawRecords), (std::vector{125, 333, 0}));
    set.FreeChartKLineBuffers();
    EXPECT_TRUE(set.records.empty() && set.rawRecords.empty());
    set.SaveDisplayAsRaw();
    set.rawRecords = {FlatBar(20240105, 7000)};
    set.CopyRawToDisplay();
    EXPECT_EQ(Closes(set.records), (std::vector{7000}));
}

TEST(KLineDataSetRecords, MergedBarsAreOrderedByDateAndTheLastOfADateCounts)
{
    // The raw bars held before, the bars of the answer, whether they come from the store, and the
    // closes expected after the merge.
    struct MergeCase {
        const char* what;
        Bars raw;
        Bars bars;
        bool local;
        std::vector<int> closes;
    };
    // A server answer over 2 to 4 January drops the held 3rd and keeps the 1st and 5th outside its
    // span. Store bars leave the held 30 alone and fill in around it. Of two bars of one date the
    // later counts. Bars with a price of 0 are dropped, and if none is left, the held bars stay.
    const MergeCase cases[] = {
        {"unordered answer", {}, {FlatBar(20240104, 3), FlatBar(20240102, 1), FlatBar(20240103, 2)}, false, {1, 2, 3}},
        {"answer over its span",
         {FlatBar(20240101, 1), FlatBar(20240102, 2), FlatBar(20240103, 3), FlatBar(20240104, 4), FlatBar(20240105, 5)},
         {FlatBar(20240102, 20), FlatBar(20240104, 40)},
         false,
         {1, 20, 40, 5}},
        {"store under kept bars",
         {FlatBar(20240103, 30)},
         {FlatBar(20240102, 2), FlatBar(20240103, 3), FlatBar(20240104, 4)},
         true,
         {2, 30, 4}},
        {"two of a date", {}, {FlatBar(20240102, 1), FlatBar(20240103, 2), FlatBar(20240103, 22)}, false, {1, 22}},
        {"impossible bars", {FlatBar(20240101, 9)}, {FlatBar(20240102, 0), FlatBar(20240103, 3)}, false, {9, 3}},
        {"none possible", {FlatBar(20240101, 9)}, {FlatBar(20240102, 0)}, false, {9}},
    };
    for (const MergeCase& row : cases) {
        Bars bars = row.bars;
        for (KLineRecord& bar : bars) {
            bar.flags = kBarMemo;
            // The address is made up and is only compared, not followed. It lets the checks below
            // see that a merged bar arrives without the sender's pointer, and the flag set above
            // must go in the same way.
            bar.marks = reinterpret_cast<BarMarks*>(std::uintptr_t(0x40));
        }
        // The answer's own list and a view of bars kept elsewhere merge alike.
        KLineDataSet moved, viewed;
        moved.rawRecords = viewed.rawRecords = row.raw;
        // A copy is given away here, because the next call still needs the bars for its view.
        moved.MergeRaw(Bars(bars), row.local);
        viewed.MergeRaw(std::span<const KLineRecord>(bars), row.local);
        EXPECT_EQ(Closes(moved.rawRecords), row.closes) << row.what;
        EXPECT_EQ(moved.rawRecords, viewed.rawRecords) << row.what;
        for (const KLineRecord& bar : moved.rawRecords) {
            // Bars held before keep their empty flags. Bars new from the store are marked
            // kBarFromLocalStore, and those new from the server carry no flag.
            const bool kept = std::ranges::find(row.raw, bar) != row.raw.end();
            EXPECT_EQ(bar.flags, kept ? 0 : row.local ? kBarFromLocalStore : 0) << row.what << " " << bar.date;
            EXPECT_EQ(bar.marks, nullptr) << row.what << " " << bar.date;
        }
    }
}

TEST(KLineDataSetRecords, FormulasReadTheShownBarsOfTheirLastLoad)
{
    KLineDataSet set;
    set.records = SampleDayBars(40);
    // Gives one bar a value of its own in this field, so the comparison of DayField::Extra has
    // something to tell apart.
    set.records[7].extra = 12'345;
    const DataScale scale{.volume = 100, .amount = 10, .price = 1000};
    set.LoadSource(Period::Day, scale);
    // A second source is loaded straight from the records as the yardstick; the set's own source
    // has to give equal series for the fields below.
    CQXDataSource converted;
    converted.SetStockInfo(set.code, Period::Day);
    converted.LoadDayRecords(std::span<const KLineRecord>(set.records), scale);
    ASSERT_EQ(set.source.BarCount(), 40);
    for (const DayField field : {DayField::Open, DayField::High, DayField::Low, DayField::Close, DayField::Volume,
                                 DayField::Amount, DayField::Date, DayField::Extra}) {
        const SharedSeries ours = set.source.GetSeries(field);
        ASSERT_TRUE(ours) << int(field);
        EXPECT_TRUE(std::ranges::equal(ours->Values(), converted.GetSeries(field)->Values())) << int(field);
    }

    // Changed bars reach the formulas with the next load; a series read before keeps the values it had.
    const SharedSeries before = set.source.GetSeries(DayField::Close);
    set.records.back().close += 500;
    // Appending may move the records in memory, so the series read before must not depend on where
    // they were.
    set.records.push_back(FlatBar(20240108, 11'000));
    set.LoadSource(Period::Day, scale);
    ASSERT_EQ(set.source.BarCount(), 41);
    const SharedSeries after = set.source.GetSeries(DayField::Close);
    EXPECT_DOUBLE_EQ((*after)[39], (*before)[39] + 0.5);
    EXPECT_DOUBLE_EQ((*after)[40], 11.0);
    EXPECT_EQ(before->Count(), 40);
    // The record already has the 500 added, so 0.5 is taken off again to get the value the older
    // series should still show.
    EXPECT_DOUBLE_EQ((*before)[39], set.records[39].close / 1000.0 - 0.5);
}

TEST(KLineSeries, CompressionJoinsRunsOfOneDirection)
{
    // The first bar stands alone, 11 and 12 form the rise, and 11 with the flat 11 after it forms
    // the fall, since a flat step continues the run. A joined bar adds up the volumes, here twice
    // 100.
    const Bars runs =
        CompressKLineSeries(Bars{FlatBar(1, 10), FlatBar(2, 11), FlatBar(3, 12), FlatBar(4, 11), FlatBar(5, 11)});
    EXPECT_EQ(Closes(runs), (std::vector{10, 12, 11}));
    EXPECT_EQ(runs.back().volume, 200U);
    EXPECT_EQ(CompressKLineSeries(Bars{FlatBar(1, 10)}).size(), 1U);
}

TEST(KLineDates, KeysLabelsAndCalendar)
{
    const Bars bars{FlatBar(20240130, 1), FlatBar(20240201, 1), FlatBar(20240202, 1)};
    // The distance is counted in calendar days, one to either side. As plain numbers, 20240130
    // would be 1 away and 20240201 would be 70 away, and the earlier bar would win.
    EXPECT_EQ(FindNearestDateIndex(bars, 20240131, KeyForm::Day), 1); // equally near: the later
    EXPECT_EQ(FindNearestDateIndex(bars, 20240130, KeyForm::Day), 0);
    // No bars also give 0, so a caller has to check for bars before using the result as an index.
    EXPECT_EQ(FindNearestDateIndex({}, 20240130, KeyForm::Day), 0);
    // Minute keys pass 2^31 and are compared unsigned; before 2000 they have nine digits.
    EXPECT_EQ(GetDateKey(QDateTime({2024, 3, 5}, {9, 30}), KeyForm::Minute), 3403050930U);
    EXPECT_EQ(GetDateKey(QDateTime({1999, 12, 31}, {23, 59}), KeyForm::Minute), 912312359U);
    // The first bar of February carries the month's label on a day chart; on a week chart the same
    // bar has none.
    EXPECT_EQ(FindTimeLabel(bars, 1, Period::Day, KeyForm::Day)->text, "2024/02");
    EXPECT_FALSE(FindTimeLabel(bars, 1, Period::Week, KeyForm::Day));
    EXPECT_EQ(DateKeyText(MakeMinuteKey(20240305, 930), Period::Minute5, KeyForm::Minute), "2024/03/05/09:30,二");
    // After 15:00 on a Friday comes Monday's first slot, 9:35. The slot after 11:25 is 13:00 and
    // not 11:30, so the last morning bar has the afternoon's opening time. From 9:55 the step runs
    // over the hour to 10:00.
    EXPECT_EQ(NextMinuteSlot({{2024, 1, 5}, {15, 0}}, Period::Minute5), QDateTime({2024, 1, 8}, {9, 35}));
    EXPECT_EQ(NextMinuteSlot({{2024, 1, 5}, {11, 25}}, Period::Minute5), QDateTime({2024, 1, 5}, {13, 0}));
    EXPECT_EQ(NextMinuteSlot({{2024, 1, 5}, {9, 55}}, Period::Minute5), QDateTime({2024, 1, 5}, {10, 0}));
    EXPECT_EQ(AddTradingDays({2024, 1, 31}, 1), QDate(2024, 2, 1));
    EXPECT_EQ(AddMonths({2023, 12, 15}, 1), QDate(2024, 1, 15));
    // February has no 31st, so the day is cut to the month's last, the 29th in 2024.
    EXPECT_EQ(AddMonths({2024, 1, 31}, 1), QDate(2024, 2, 29));
    EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2024, 1), 31);
    // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
    // Weekdays count from Monday as 0.
    EXPECT_EQ(GetWeekdayNumber(2024, 3, 10), 6); // a Sunday
}

TEST(KLineDataWindow, TheRowsFollowTheMarket)
{
    SampleMarkets markets;
    constexpr StockCode kBlockIndex{0x4660, "880301"};
    // The extra value goes into the last bar; kind and rows are what the window should report for
    // that market. An empty seventh text means that it is not compared.
    struct Case {
        StockCode code;
        std::int32_t extra;
        std::uint32_t kind;
        int rows;
        QString seventh; ///< the text before the amplitude, when it is the seventh value; 0 shows as a dash
    };
    // The extra value is read in thousandths, so 1500 shows as 1.500, while 0 and -20 both show a
    // dash.
    const Case cases[] = {
        {SampleMarkets::kPufa, 0, DataWindowKind::Bars, 12, {}},
        {SampleMarkets::kFund, 0, DataWindowKind::NetValue, 13, " －"},
        {SampleMarkets::kFund, 1500, DataWindowKind::NetValue, 13, " 1.500"},
        {SampleMarkets::kFund, -20, DataWindowKind::NetValue, 13, " －"},
        {SampleMarkets::kBond, 2500, DataWindowKind::BondInterest, 13, " 2.500"},
        {SampleMarkets::kHongKong, 0, DataWindowKind::Bars | DataWindowKind::HongKong, 11, {}},
        {SampleMarkets::kFuture, 0, DataWindowKind::Bars | DataWindowKind::OpenInterest, 11, {}},
        {SampleMarkets::kForeign, 0, DataWindowKind::Bars | DataWindowKind::OpenInterest, 11, {}},
        {kBlockIndex, 0, DataWindowKind::Bars | DataWindowKind::NoAmount, 10, {}},
        {SampleMarkets::kForex, 0, DataWindowKind::Bars | DataWindowKind::Forex, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.marketType);
        KLineDataSet set(nullptr, 0, c.code);
        // The values are built for the second bar, so there is a bar before it to compare with.
        set.records = {FlatBar(20240104, 10'000), {20240105, 10'500, 12'000, 9'000, 11'000, 150'000, 2'000'000}};
        set.records.back().extra = c.extra;
        const DataWindowValues values = BuildDataWindow(set, 1, 1, "10.5");
        EXPECT_EQ(values.kind, c.kind);
        ASSERT_EQ(values.texts.size(), c.rows) << values.texts.join('|').toStdString();
        // The text passed in comes last, behind a blank. The value compared below stands two
        // places before it.
        EXPECT_EQ(values.texts.back(), " 10.5");
        if (!c.seventh.isEmpty())
            EXPECT_EQ(values.texts[c.rows - 3], c.seventh);
    }
}

TEST(KLineRegions, DefaultAndKeptShares)
{
    // Shares of 0 ask for the default division. Of three regions the first takes five eighths, 250
    // of 400 pixels, and the next ones start a pixel below the one before.
    EXPECT_EQ(LayOutRegions({0, 0, 9, 400}, std::vector(3, 0.0)),
              (std::vector<Rect>{{0, 0, 9, 250}, {0, 251, 9, 313}, {0, 314, 9, 400}}));
    // Shares count against their sum: 30 of 40 is three quarters of 400, which is 300.
    EXPECT_EQ(LayOutRegions({0, 0, 9, 400}, std::vector{30.0, 10.0}),
              (std::vector<Rect>{{0, 0, 9, 300}, {0, 300, 9, 400}}));
    // Kept shares are cut to whole pixels each, the middle regions touch, and the last one starts a pixel lower.
    EXPECT_EQ(LayOutRegions({0, 0, 9, 400}, std::vector{30.0, 10.0, 10.0}),
              (std::vector<Rect>{{0, 0, 9, 240}, {0, 240, 9, 320}, {0, 321, 9, 400}}));
    // A third of 401 is 133.67 and is cut to 133. The last region runs to the bottom edge and
    // takes up the pixels lost by cutting, so the height is filled.
    EXPECT_EQ(LayOutRegions({0, 0, 9, 401}, std::vector{1.0, 1.0, 1.0}),
              (std::vector<Rect>{{0, 0, 9, 133}, {0, 133, 9, 266}, {0, 267, 9, 401}}));
    EXPECT_EQ(LayOutRegions({0, 0, 9, 400}, std::vector(2, 0.0)),
              (std::vector<Rect>{{0, 0, 9, 250}, {0, 250, 9, 400}}));
    // Of four regions the first takes half and the two middle ones 100 each. The pixels between
    // them come off the last, which is only 97 high.
    EXPECT_EQ(LayOutRegions({0, 0, 9, 600}, std::vector(4, 0.0)),
              (std::vector<Rect>{{0, 0, 9, 300}, {0, 301, 9, 401}, {0, 402, 9, 502}, {0, 503, 9, 600}}));
}

} // namespace
} // namespace kav
