/*
 * Checks how trend data turns minute answers and pushes into slots of price, volume and average,
 * and how the data beside it behaves: interval statistics, the big quote line, big trades, fund
 * items and index codes. The StockTrendData tests follow one order, Reset with a stock record,
 * then TakeMinutes, then pushes, since the record supplies the market and the reference price that
 * the later steps use. The fund item tests go from chosen items to request bytes, and from an
 * answer back to held values.
 */
#include "tests/trend/support/trend_fixture.h"
#include "trend/big_quote.h"
#include "trend/data/index_trend_data.h"
#include "trend/data/item_map.h"
#include "trend/data/trend_statistics.h"

namespace kav {
namespace {

using enum TrendSeries;
using TrendMerge = TrendTest;

TEST_F(TrendMerge, VolumesAndAveragesFollowTheMarket)
{
    // Price and volume pairs. A price of 0 is a minute without a trade, which repeats the price
    // before it or, at the start, the reference of 9000.
    const MinuteSeries day{.items = {{0, 0}, {10'000, 100}, {0, 0}, {12'000, 400}, {11'000, 300}}};
    // For kPufa the volumes are running totals, so 400 after 100 gives 300 and the drop to 300
    // gives 0; the average is (10'000 * 100 + 12'000 * 300) / 400 = 11'500. For kHongKong each
    // volume is the minute's own, and 9'100'000 / 800 = 11'375. For kForex the volume carries no
    // weight.
    const std::tuple<StockCode, TrendValues, int> cases[] = {{SampleMarkets::kPufa, {0, 100, 0, 300, 0}, 11'500},
                                                             {SampleMarkets::kHongKong, {0, 100, 0, 400, 300}, 11'375},
                                                             {SampleMarkets::kForex, {0, 100, 0, 400, 300}, 9000}};
    for (const auto& [code, volumes, average] : cases) {
        StockTrendData data;
        data.Reset(SampleMarkets::Stock(code, {}, 9000));
        data.TakeMinutes(day);
        const auto filled = [&](TrendSeries series) {
            // Cut at Filled, because the buffers may hold more slots than there are minutes.
            return TrendValues(data.Slots()[series].begin(), data.Slots()[series].begin() + data.Filled());
        };
        EXPECT_EQ(filled(Price), (TrendValues{9000, 10'000, 10'000, 12'000, 11'000}));
        EXPECT_EQ(filled(Volume), volumes);
        EXPECT_EQ(data.Slots().Value(Average, 4), average);
    }
}

TEST_F(TrendMerge, AContractIsMeasuredAgainstItsLastSettlement)
{
    // The answer's settlement, or else the first traded price, replaces the close that the code table gave.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{68'500, 68'500}, {0, 69'000}};
    for (const auto& [settlement, reference] : cases) {
        StockTrendData data;
        // The close of 68'000 differs from both expected references, so keeping it would fail
        // either case.
        data.Reset(SampleMarkets::Stock(SampleMarkets::kFuture, {}, 68'000));
        data.TakeMinutes({.quote = QuoteRecord::Of(FuturesQuoteRecord{.prevSettlement = settlement}),
                          .items = {{69'000, 10}, {69'100, 20}}});
        EXPECT_EQ(data.Reference(), reference) << settlement;
    }
}

TEST_F(TrendMerge, AForexAverageKeepsItsLevelWhenQuotesArePushed)
{
    // A pair trades without volume, so its average line stands at the day's first price, pushed minutes too.
    const auto quote = [](int latest) { return QuoteRecord::Of(ForexQuoteRecord{.open = 10'500, .latest = latest}); };
    StockTrendData data;
    data.Reset(SampleMarkets::Stock(SampleMarkets::kForex, {}, 9000));
    // Weighted by these volumes the average would be (10'500 * 3 + 10'600 * 2) / 5 = 10'540, which
    // the expected level rules out.
    data.TakeMinutes({.quote = quote(10'600), .items = {{10'500, 3}, {10'600, 2}}});
    ASSERT_EQ(data.Slots().Value(Average, 1), 10'500);
    data.TakeQuote({SampleMarkets::kForex, {.minute = 1}, quote(10'700)});
    // Minute 3 skips slot 2, which is filled as well, so four slots count afterwards.
    data.TakeQuote({SampleMarkets::kForex, {.minute = 3}, quote(10'400)});
    ASSERT_EQ(data.Filled(), 4);
    for (int slot = 0; slot < data.Filled(); ++slot)
        EXPECT_EQ(data.Slots().Value(Average, slot), 10'500) << "slot " << slot;
    EXPECT_EQ(data.Slots().Value(Price, 3), 10'400);
}

TEST_F(TrendMerge, TradePushesAndIntervalStatistics)
{
    StockTrendData data;
    data.Reset(*GetStockRecord(SampleMarkets::kHongKong));
    data.TakeMinutes({.items = {{40'000, 100}}});
    // Minutes outside the trading day are refused: 331 is past this market's last slot.
    EXPECT_FALSE(data.TakeMinutePush({.minute = -1, .price = 1}));
    EXPECT_FALSE(data.TakeMinutePush({.minute = 331, .price = 1}));
    data.TakeMinutePush({.minute = 2, .price = 42'000, .volume = 300});
    data.TakeMinutePush({.minute = 3, .price = 39'000, .volume = 100});
    // The range is cut to the filled slots 1 to 3. No push came for slot 1; it is filled on the
    // way to minute 2.
    const TrendIntervalStats stats = FillIntervalStats(data, 1, 200).value();
    EXPECT_EQ(stats.count, 3);
    EXPECT_EQ(stats.highest.time.time(), QTime(9, 32));
    EXPECT_EQ(stats.lowest.price, 39'000);
    // 42'000 * 300 + 39'000 * 100 = 16'500'000, which is given divided by 10'000.
    EXPECT_EQ(stats.amount, 1650);
    // Slots 4 to 9 lie past the last filled one, so there is no result.
    EXPECT_FALSE(FillIntervalStats(data, 4, 9));
}

TEST_F(TrendMerge, BigQuoteFollowsItsOwnStock)
{
    auto& quote = page.Open<CDrawRBigQuote>(Rect{});
    quote.OnStockChanged(*GetStockRecord(SampleMarkets::kPufa));
    quote.RequestData();
    ASSERT_EQ(Types(), "0201");
    // Before any quote the change is 0, in the stock's decimals.
    EXPECT_EQ(quote.GetChangeLine(), "Down  0.00 On The Day");
    // The other stock comes first in the answer, so taking the first entry without looking at its
    // code would show the wrong change.
    const std::vector entries{PushedQuote(SampleMarkets::kBeer, 1, 9000, 1),
                              PushedQuote(SampleMarkets::kPufa, 1, 10'120, 1)};
    Deliver(BuildRealTimeAnswer(Heads().front(), entries));
    Push({entries.front()});
    EXPECT_EQ(quote.GetChangeLine(), "Up +0.12 On The Day");
    page.Shot("trend_big_quote");
    // Against a reference of 10'000, 9'880 is 120 lower and shows as -0.12. No change counts as
    // Down, with a blank in place of the sign.
    for (const auto& [latest, line] : {std::pair{9'880, "Down -0.12 On The Day"}, {10'000, "Down  0.00 On The Day"}}) {
        Push({PushedQuote(SampleMarkets::kPufa, 2, latest, 1)});
        EXPECT_EQ(quote.GetChangeLine(), line) << latest;
    }
}

TEST_F(TrendMerge, APushForAnEarlierMinuteChangesTheLastFilledOne)
{
    StockTrendData data;
    data.Reset(*GetStockRecord(SampleMarkets::kPufa));
    data.TakeMinutes({.items = {{10'000, 100}, {10'010, 200}, {10'020, 300}, {10'030, 400}, {10'040, 500}}});
    ASSERT_EQ(data.Filled(), 5);
    // Slot 4 has 500 - 400 = 100 of its own and gains the pushed 50; slot 1 stays as it was.
    data.TakeMinutePush({.minute = 1, .price = 9'900, .volume = 50});
    EXPECT_EQ(data.Filled(), 5);
    EXPECT_EQ(data.Slots().Value(TrendSeries::Price, 1), 10'010);
    EXPECT_EQ(data.Slots().Value(TrendSeries::Price, 4), 9'900);
    EXPECT_EQ(data.Slots().Value(TrendSeries::Volume, 4), 150);
}

TEST(BigOrderMinutes, TheBreakFallsOnTheAfternoonsFirstMinute)
{
    // Times are written as HHMMSS. 11:30 and 13:00 share slot 120, so 13:01 is 121 and 15:00 is
    // 240; times in the break or outside the session give -1.
    const std::pair<int, int> cases[] = {{93000, 0},    {113000, 120}, {130000, 120}, {130100, 121},
                                         {150000, 240}, {120000, -1},  {92900, -1},   {150100, -1}};
    for (const auto& [time, slot] : cases)
        EXPECT_EQ(TradingMinuteIndex(time), slot) << time;
}

TEST(SlotBuffers, GrowOnlyWhenTheRoomRunsOut)
{
    TrendData data;
    data.ReallocSlotBuffers(10);
    EXPECT_EQ(data.Slots().Capacity(), 10);
    // Room for what is needed, or nothing to add: the buffers stay.
    const std::tuple<int, int, bool> refusals[] = {{5, 9, false}, {0, 10, false}, {-3, 20, false}};
    for (const auto& [add, needed, grown] : refusals) {
        EXPECT_EQ(data.GrowSlotBuffers(add, needed, -1), grown);
        EXPECT_EQ(data.Slots().Capacity(), 10);
    }
    // A need of 10 meets the capacity of 10, so the buffers grow by the 5 to add; the need of 9
    // above did not.
    EXPECT_TRUE(data.GrowSlotBuffers(5, 10, -1));
    EXPECT_EQ(data.Slots().Capacity(), 15);
    EXPECT_TRUE(data.GrowSlotBuffers(4, 15, 3));
    EXPECT_EQ(data.Slots().Capacity(), 19);
    data.ResizeSlotBuffers(19);
    EXPECT_EQ(data.Slots().Capacity(), 19);
    data.ResizeSlotBuffers(7);
    EXPECT_EQ(data.Slots().Capacity(), 7);
    // Changing the room does not make any slot count as filled.
    EXPECT_EQ(data.Filled(), 0);
}

TEST(BigTrades, TheLaterRecordOfATimeWins)
{
    BigTradeList list;
    // The record with time 0 is dropped, and within one batch the first of two equal times stays,
    // here a.
    list.AddBigTrades(std::vector<BigTradeRecord>{{0, "empty"}, {5, "a"}, {5, "b"}, {0x80000000, "c"}});
    // Added singly with a time before the last one held, this record does not get in.
    list.AddBigTrade({4, "late"});
    // The d of this later batch replaces c at the same time, and e is sorted in at the front.
    // 0x80000000 sorts as a large unsigned number, after 5.
    list.AddBigTrades(std::vector<BigTradeRecord>{{0x80000000, "d"}, {3, "e"}});
    QByteArray order;
    for (const BigTradeRecord& trade : list.Trades())
        order += trade.details;
    EXPECT_EQ(order, "ead");

    // One record at a time: the later of two equal keys stays.
    BigTradeList single;
    single.AddBigTrade({7, "first"});
    single.AddBigTrade({7, "second"});
    ASSERT_EQ(single.Trades().size(), 1U);
    EXPECT_EQ(single.Trades().front().details, "second");
}

TEST(FundItems, ARequestWithoutChosenItemsStillCarriesTheFixedOnes)
{
    const QByteArray request = TrendDataItemMap().BuildItemRequest({});
    EXPECT_EQ(request.size(), 36);
    // Little-endian 16-bit words from byte 28 on: a count of 2, then the items 1 and 0.
    EXPECT_EQ(request.mid(28).toHex(), "0200010000000000");
}

TEST(FundItems, RequestNamesTheChosenItemsAfterTheFixedOnes)
{
    TrendDataItemMap items;
    // Item 0 is fixed already, the second 26 is a duplicate and 29 is past the last id, so just 26
    // joins and the count becomes 3.
    items.AddItems({0, 26, 26, 29});
    const QByteArray request = items.BuildItemRequest({});
    EXPECT_EQ(request.size(), 44);
    EXPECT_EQ(request.mid(28, 8).toHex(), "0300010000001a00");
    EXPECT_EQ(items.BuildDefaultRequest({}).size(), 44);
}

TEST(FundItems, ItemsAreAddedOnceListedWithoutPriceAndVolumeAndSizedTogether)
{
    TrendDataItemMap items;
    items.AddItems({0, 26});
    items.AddItems({0, 26});
    EXPECT_EQ(items.Items().size(), 2u);
    items.RemoveAllItems();
    items.AddItems({0, 1, 27});
    // Items 0 and 1, the price and the volume, are held but not listed.
    EXPECT_EQ(items.GetItemIds(), std::vector<TrendDataItemMap::Id>{27});
    items.AddItems({26, 28});
    // The limit keeps the lowest ids, whatever order they were added in.
    EXPECT_EQ(items.GetItemIds(2), (std::vector<TrendDataItemMap::Id>{26, 27}));

    items.ResizeAll(240);
    items.ClearAll();
    for (const auto& [id, values] : items.Items()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(values, TrendValues(240, 0));
    }
}

TEST(FundItems, AnItemKeepsItsValuesWhenItsCountIsUnchangedAndFreesThemForNone)
{
    TrendDataItem item;
    EXPECT_TRUE(item.Resize(3));
    item[1] = 7;
    EXPECT_TRUE(item.Resize(3));
    EXPECT_EQ(item, (TrendValues{0, 7, 0}));
    EXPECT_TRUE(item.Resize(5));
    EXPECT_EQ(item.size(), 5u);
    // A count of 0 frees the values and, like a negative one, returns false.
    EXPECT_FALSE(item.Resize(0));
    EXPECT_TRUE(item.empty());
    EXPECT_FALSE(item.Resize(-4));
}

TEST(FundItems, EveryItemLineIsASolidThinPenOfItsOwnColour)
{
    const std::pair<const char*, std::uint32_t> lines[] = {
        {"成交价", 0xFFFFFF},     {"成交量", 0xFFFF00},     {"ETF买1", 0xFF00FF},    {"ETF买2", 0x00EAEA},
        {"ETF买3", 0xAE00AE},     {"ETF买4", 0xFFFF00},     {"ETF买5", 0xFF0000},    {"ETF卖1", 0x808080},
        {"ETF卖2", 0x008080},     {"ETF卖3", 0x000080},     {"ETF卖4", 0x808000},    {"ETF卖5", 0x800000},
        {"股份买1", 0xFF0000},    {"股份买2", 0xC07B7B},    {"股份买3", 0x666666},   {"股份买4", 0x0000FF},
        {"股份买5", 0x5BADFF},    {"股份卖1", 0x71B33C},    {"股份卖2", 0x00FFFF},   {"股份卖3", 0x00FF00},
        {"股份卖4", 0x8B8368},    {"股份卖5", 0xFFFFFF},    {"ETF卖自动", 0x008000}, {"ETF买自动", 0x00FF00},
        {"股份买自动", 0x32CD32}, {"股份卖自动", 0x6C6C6C}, {"IOPV", 0xD0C800},      {"成本线1", 0x6A6A6A},
        {"成本线2", 0x6E6E6E},
    };
    // The table is read by id, so its rows must stand in id order, with one for each id below
    // kItemCount.
    for (TrendDataItemMap::Id id = 0; id < TrendDataItemMap::kItemCount; ++id) {
        SCOPED_TRACE(id);
        const ColorProperty* line = TrendDataItemMap::GetLine(id);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->id, ColorId{0});
        EXPECT_EQ(line->penStyle, int(PenStyle::Solid));
        EXPECT_EQ(line->penWidth, 1);
        EXPECT_EQ(line->name, lines[id].first);
        EXPECT_EQ(line->color, Color(lines[id].second));
    }
    EXPECT_EQ(TrendDataItemMap::GetLine(TrendDataItemMap::kItemCount), nullptr);
}

TEST(FundItems, AnswersFillTheHeldItemsWithinTheirSlots)
{
    // Items 26 and 40 (unknown), three minutes each, after the head.
    ByteWriter answer;
    // The type word and 14 zero bytes, then the number of items and of minutes. Each item has its
    // id, a zero word and its values.
    answer.U16(quint16(RequestType::TrendItems)).Zeros(14).U16(2).U16(3);
    answer.U16(26).U16(0).I32(1500).I32(1510).I32(1520);
    answer.U16(40).U16(0).I32(7).I32(7).I32(7);
    const QByteArray packet = answer.Take();

    TrendDataItemMap items;
    items.AddItems({26, 2});
    // Two slots against three minutes: the third value, 1520, finds no room and is dropped.
    items.ResizeAll(2);
    ASSERT_TRUE(items.TakeAnswer(packet, 0));
    EXPECT_EQ(items.Items().at(26), (TrendValues{1500, 1510}));
    // Held but absent from the answer, item 2 keeps its zeros.
    EXPECT_EQ(items.Items().at(2), (TrendValues{0, 0}));

    items.ClearAll();
    // One byte short, the whole answer is refused; the check at the end shows that no value of it
    // was stored.
    EXPECT_FALSE(items.TakeAnswer(packet.first(packet.size() - 1), 0));
    QByteArray other = packet;
    other[0] = 0x01;
    EXPECT_FALSE(items.TakeAnswer(other, 0));
    EXPECT_EQ(items.Items().at(26), (TrendValues{0, 0}));
}

TEST(LeadIndexCode, OnlyTheTwoIndicesAreMapped)
{
    // Index kinds are 0 and 0xE of a domestic exchange; a stock keeps its code.
    const std::pair<StockCode, QString> cases[] = {
        {{0x1100, "1a0001"}, "000001"}, {{0x1200, "2A01  "}, "399001"}, {{0x110E, "1A0001"}, "000001"},
        {{0x1200, "399001"}, "399001"}, {{0x1101, "1A0001"}, "1A0001"}, {{0x1201, "2A01  "}, "2A01  "},
    };
    // Letter case and trailing blanks do not matter for an index, while a stock's code comes back
    // unchanged, blanks included.
    for (const auto& [code, mapped] : cases)
        EXPECT_EQ(MapLeadIndexCode(code).GetCode(), mapped) << code.GetCode().toStdString() << " " << code.marketType;
}

} // namespace
} // namespace kav
