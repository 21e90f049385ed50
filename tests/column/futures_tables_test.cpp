/*
 * Checks the two futures tables of the right column, the quote table above and the position table
 * in the tab below, by sending them made-up quotes and reading the cell texts back. The fixture
 * switches the page to a futures contract before a test starts; its helpers wrap a record into an
 * entry that is delivered alone or packed into an answer. The position table compares a quote with
 * the one before it, so the order of deliveries in its test matters.
 */
#include "column/quote/futures_info.h"
#include "comm/records/trend.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

class FuturesTablesTest : public ColumnTest {
protected:
    FuturesTablesTest() { SwitchTo(M::kFuture); }

    static RealTimeEntry FutureQuote(FuturesQuoteRecord quote, QuoteCommonBlock common = {})
    {
        return {M::kFuture, common, QuoteRecord::Of(quote)};
    }
    // The prices lie below the previous settlement of 69'000, so the cells show them with a
    // leading minus: 68'500 reads -68500. The open interest is 1'000 above the previous one, and
    // 300 bids face 100 asks.
    static FuturesQuoteRecord Day()
    {
        return {.open = 68'200,
                .high = 68'900,
                .low = 68'100,
                .latest = 68'500,
                .volume = 12'000,
                .openInterest = 50'000,
                .bid = {68'490, 300},
                .ask = {68'500, 100},
                .prevSettlement = 69'000,
                .settlement = 68'600,
                .prevOpenInterest = 49'000};
    }
    // Looks the table up in the bottom tab on each call; the cast gives null when that tab holds a
    // panel of another class.
    CDrawRFuturesPosition& Position()
    {
        EXPECT_TRUE(ShowsTab(RightTab::LongShort));
        auto* table = dynamic_cast<CDrawRFuturesPosition*>(Bottom().GetTabPanel());
        EXPECT_TRUE(table);
        return *table;
    }
};

TEST_F(FuturesTablesTest, TheCellsOfTheQuoteTable)
{
    ASSERT_TRUE(dynamic_cast<CDrawRFuturesInfo*>(&Upper()));
    EXPECT_EQ(Upper().GetName(), "[期货-右小图基本信息]");
    EXPECT_EQ(Upper().GetRowsInUse(), 20);
    EXPECT_TRUE(Upper().GetItemDef(19).flags & ItemFlag::Line) << "a rule under \" 内盘\"";
    EXPECT_FALSE(Upper().TestStyle(TableStyle::TopBorder)) << "borders only in framed tables";

    FuturesQuoteRecord day = Day();
    DeliverQuote(FutureQuote(day));
    // 委比 is (300 - 100) / (300 + 100) = 50%, 日增 is 50'000 - 49'000 and 涨跌 is 68'500 - 69'000.
    EXPECT_EQ(Value(Upper(), "委比"), "+50.00%");
    EXPECT_EQ(Value(Upper(), "日增"), "+1000");
    EXPECT_EQ(Value(Upper(), "涨跌"), "-500");

    struct Case {
        const char* what;
        std::int32_t latest;
        std::uint32_t bids;
        std::vector<std::pair<QString, QString>> cells;
    };
    const Case cases[] = {
        {"no latest price: the change, the latest and the rise are empty, the other prices stay",
         0,
         300,
         {{"涨跌", " －"}, {"最新价", " －"}, {"涨幅", " －"}, {"最高价", "-68900"}, {"开盘", "-68200"}}},
        {"as many bids as asks: no imbalance", 68'500, 100, {{"委比", " －"}, {"委差", " －"}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Both fields are set for each case, because day carries over from one case to the next.
        day.latest = each.latest;
        day.bid.volume = each.bids;
        DeliverQuote(FutureQuote(day));
        for (const auto& [caption, text] : each.cells)
            EXPECT_EQ(Value(Upper(), caption), text) << caption.toStdString();
    }
}

TEST_F(FuturesTablesTest, OnlyTheFirstEntryOfARealTimeAnswerCountsAndOnlyWithAFuturesRecord)
{
    // The share entry stands first, so the futures entry behind it does not count. The refused
    // answers come before the accepted one: once the cell held a price, it could no longer show by
    // being empty that an answer was dropped.
    const RealTimeEntry entries[] = {ShareQuote(), FutureQuote(Day())};
    Deliver(BuildRealTimeAnswer(Head(RequestType::RealTime, M::kFuture), entries));
    EXPECT_EQ(Value(Upper(), "最新价"), " －");
    // A trend answer of an index is no quote for these tables.
    Deliver(BuildRealTimeAnswer(Head(RequestType::IndexBuySell, M::kFuture), {&entries[1], 1}));
    EXPECT_EQ(Value(Upper(), "最新价"), " －");
    Deliver(BuildRealTimeAnswer(Head(RequestType::RealTime, M::kFuture), {&entries[1], 1}));
    EXPECT_EQ(Value(Upper(), "最新价"), "-68500");
}

TEST_F(FuturesTablesTest, ThePositionTableCountsTheInterestAddedSinceTheLastQuote)
{
    CDrawRFuturesPosition& table = Position();
    EXPECT_EQ(table.GetRowsInUse(), 14);
    EXPECT_EQ(table.GetRowsPerGroup(), 7);
    EXPECT_TRUE(table.GetItemDef(6).flags & ItemFlag::Line);
    EXPECT_TRUE(table.GetItemDef(13).flags & ItemFlag::Line);
    FuturesQuoteRecord day = Day();
    DeliverQuote(FutureQuote(day, {.openedToday = 700, .closedToday = 500}));
    EXPECT_EQ(Value(table, "增仓"), " －") << "the first quote after a change adds nothing";
    EXPECT_EQ(Value(table, "今开仓"), "+700");
    EXPECT_EQ(Value(table, "现结"), "-68600");
    // The interest goes from 50'000 to 50'002: 2 more than in the last quote and 1'002 more than
    // the previous day's 49'000.
    day.openInterest += 2;
    DeliverQuote(FutureQuote(day));
    EXPECT_EQ(Value(table, "增仓"), "+2");
    EXPECT_EQ(Value(table, "日增"), "+1002");
    page.Shot("column_future_position");
    // The lot comes from the market with the record's lot word.
    day.lot = 10;
    // 20 more contracts in lots of 10 count as 2.
    day.openInterest += 20;
    DeliverQuote(FutureQuote(day));
    EXPECT_EQ(Value(table, "增仓"), "+2");
    SwitchTo(M::kForex);
    SwitchTo(M::kFuture);
    DeliverQuote(FutureQuote(day));
    EXPECT_EQ(Value(Position(), "增仓"), " －");
}

TEST_F(FuturesTablesTest, APastDayTakesOnlyItsOwnAnswers)
{
    page.SetPanelMode(PanelMode::History);
    page.RelayoutAll();
    // The live quote goes out before the day's own answer, so the empty cell shows that it was
    // dropped.
    DeliverQuote(FutureQuote(Day()));
    EXPECT_EQ(Value(Upper(), "最新价"), " －");
    Deliver(BuildDayTrend(Head(RequestType::HistoryTrend, M::kFuture), {20240102, 69'000, QuoteRecord::Of(Day())}));
    EXPECT_EQ(Value(Upper(), "最新价"), "-68500");
}

} // namespace
} // namespace kav
