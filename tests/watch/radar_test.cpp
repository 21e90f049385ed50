#include "drawbase/view/main_host.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "watch/alarms/hq_alarm_data.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>

namespace kav {
namespace {

/// One real-time record of a Shanghai or Shenzhen stock: a 32-byte head and the 112-byte body.
struct Quote {
    StockCode code = SampleMarkets::kPufa;
    int minutes = 30;
    int tradeVolume = 100;
    int open = 10'000;
    int high = 10'000;
    int low = 10'000;
    int last = 10'000;
    int totalVolume = 100'000;
    float amount = 1e7f;
    int buy = 0;
    int sell = 0;
    int lot = 100;

    QByteArray Bytes() const
    {
        ByteWriter out;
        code.Write(out);
        out.U16(quint16(minutes)).U16(0).I32(tradeVolume).PadTo(32);
        out.I32(open).I32(high).I32(low).I32(last).I32(totalVolume).F32(amount);
        for (int level = 0; level < 5; ++level)
            out.I32(last).I32(buy);
        for (int level = 0; level < 5; ++level)
            out.I32(last).I32(sell);
        out.I32(lot).I32(0);
        return out.Take();
    }
};

QByteArray Answer(const std::vector<Quote>& quotes, int count = -1)
{
    ByteWriter out;
    out.U16(0x0A03).PadTo(16).I32(count < 0 ? int(quotes.size()) : count);
    for (const Quote& quote : quotes)
        out.Bytes(quote.Bytes());
    return out.Take();
}

/// The market's table again, as a new day's table comes, with the stock's record changed.
void RenewRecord(const StockCode& code, const std::function<void(StockRecord&)>& change)
{
    const MarketTable& table = *FindMarketTable(code.marketType);
    MarketBlock next{table.Head()};
    for (const StockRecord* record : table.Records()) {
        next.records.push_back(*record);
        if (record->stockCode == code)
            change(next.records.back());
    }
    ASSERT_TRUE(InstallMarketBlock(std::move(next)));
}

class Radar : public testing::Test {
protected:
    Radar()
    {
        radar.SetTestSwitches(0x7FF & ~kRadarSuspension);
        radar.AddStock(*GetStockRecord(SampleMarkets::kPufa));
    }

    TempHome home;
    SampleMarkets markets;
    CHQAlarmData radar;
};

TEST_F(Radar, RiseFiresOnceAndANewHighLater)
{
    // The day's high so far is no new high.
    Quote quote{.high = 10'600, .last = 10'600};
    EXPECT_EQ(radar.ProcessAnswer(Answer({quote})), 1);
    ASSERT_EQ(radar.Hits().size(), 1u);
    EXPECT_EQ(radar.Hits()[0].text, "涨幅预警");
    EXPECT_DOUBLE_EQ(radar.Hits()[0].price, 10.6);
    EXPECT_EQ(radar.Hits()[0].volume, 1);
    EXPECT_EQ(radar.Hits()[0].time, 1000); // 30 minutes after 09:30

    // The same record again adds nothing.
    EXPECT_EQ(radar.ProcessAnswer(Answer({quote})), 0);
    EXPECT_EQ(radar.Hits().size(), 1u);

    quote.last = quote.high = 10'700;
    EXPECT_EQ(radar.ProcessAnswer(Answer({quote})), 1);
    EXPECT_EQ(radar.Hits().back().text, "涨幅预警|创新高预警");
    quote.last = 10'650;
    radar.ProcessAnswer(Answer({quote}));
    EXPECT_EQ(radar.Hits().back().text, "涨幅预警");
}

TEST(AlarmHits, RepeatsAreFoundWithoutAWalkOverADay)
{
    // A busy day: tens of thousands of hits, then the early ones again, as a market that repeats its first records
    // sends them. Each repeat is told at once; a walk back through the day for each would take minutes.
    constexpr int kHits = 60'000;
    const auto hitAt = [](int i) {
        return AlarmHit{.stock = SampleMarkets::kPufa,
                        .time = 930 + i % 60,
                        .price = 10 + i * 0.001,
                        .volume = i,
                        .text = "量比预警"};
    };
    AlarmHitList hits;
    for (int i = 0; i < kHits; ++i)
        ASSERT_TRUE(hits.Add(hitAt(i)));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kHits; ++i)
        ASSERT_FALSE(hits.Add(hitAt(i)));
    EXPECT_LT(clock.elapsed(), 5'000);
    EXPECT_EQ(hits.Hits().size(), std::size_t(kHits));
    EXPECT_TRUE(hits.Add({.stock = SampleMarkets::kVanke, .time = 930, .price = 10, .volume = 0, .text = "量比预警"}));
    hits.Clear();
    EXPECT_TRUE(hits.Add(hitAt(0)));
}

TEST_F(Radar, TestsByTable)
{
    struct Case {
        const char* what;
        std::uint32_t switches;
        Quote quote;
        QString text;
    };
    const std::vector<Case> cases = {
        {"unchanged", 0x7FB, {}, ""},
        {"fall", 0x7FB, {.last = 9'400}, "跌幅预警|创新低预警"},
        {"suspension wins",
         0x7FF,
         {.tradeVolume = 0, .open = 0, .low = 0, .last = 0, .totalVolume = 0, .amount = 0},
         "停板预警"},
        {"no last price: no fall", 0x7FB, {.last = 0}, ""},
        // 1,000,000 shares after 31 of 240 minutes against 24,000,000 a day: ratio 32 (x 100), above 5; 100,000 give 3.
        {"volume ratio then rise",
         kRadarVolumeRatio | kRadarRise,
         {.last = 10'600, .totalVolume = 1'000'000},
         "量比预警|涨幅预警"},
        {"all but suspension: volume ratio then rise",
         0x7FB,
         {.high = 10'600, .last = 10'600, .totalVolume = 1'000'000},
         "量比预警|涨幅预警"},
        {"big trade", kRadarBigTradeLimit, {.tradeVolume = 60'000}, "大笔限值预警"},
        {"order ratio and difference",
         kRadarOrderRatio | kRadarOrderDifference,
         {.buy = 100'000, .sell = 0},
         "委差预警|委比预警"},
    };
    for (const Case& test : cases) {
        CHQAlarmData engine;
        engine.SetTestSwitches(test.switches);
        engine.AddStock(*GetStockRecord(SampleMarkets::kPufa));
        AlarmHit hit;
        const bool fired = engine.TestRecord(test.quote.Bytes(), hit);
        EXPECT_EQ(fired, !test.text.isEmpty()) << test.what;
        EXPECT_EQ(hit.text, test.text) << test.what;
    }
}

TEST_F(Radar, NoReferencePriceMakesAnyPriceARise)
{
    RenewRecord(SampleMarkets::kVanke, [](StockRecord& stock) {
        stock.prevClose = 0;
        stock.avgVolume5 = 0;
    });
    CHQAlarmData engine;
    engine.SetTestSwitches(kRadarRise | kRadarFall | kRadarVolumeRatio | kRadarBigTradeMove);
    engine.AddStock(*GetStockRecord(SampleMarkets::kVanke));
    AlarmHit hit;
    // The change is endless, so the rise fires; without a volume base neither volume test does, though the trade's
    // amount (600 lots at 9.00) is above the big-trade limit.
    ASSERT_TRUE(
        engine.TestRecord(Quote{.code = SampleMarkets::kVanke, .tradeVolume = 60'000, .last = 9'000}.Bytes(), hit));
    EXPECT_EQ(hit.text, "涨幅预警");
    EXPECT_FALSE(engine.TestRecord(Quote{.code = SampleMarkets::kVanke, .last = 0}.Bytes(), hit));
}

TEST_F(Radar, TheReferenceIsTheCodeTablesOfNowNotTheCopyOfWhenTheStockWasAdded)
{
    // The next day's table renews the previous close to 11.00: a last price of 11.00 is then no rise of 10 %.
    RenewRecord(SampleMarkets::kPufa, [](StockRecord& stock) { stock.prevClose = 11'000; });
    CHQAlarmData engine;
    engine.SetTestSwitches(kRadarRise);
    StockRecord added = *GetStockRecord(SampleMarkets::kPufa);
    added.prevClose = 10'000;
    engine.AddStock(added);
    AlarmHit hit;
    EXPECT_FALSE(engine.TestRecord(Quote{.last = 11'000}.Bytes(), hit));
    EXPECT_TRUE(engine.TestRecord(Quote{.last = 11'600}.Bytes(), hit));
}

TEST_F(Radar, UnwatchedAndDamagedAnswers)
{
    EXPECT_EQ(radar.ProcessAnswer(Answer({{.code = SampleMarkets::kVanke, .last = 9'000}})), 0);
    // A count larger than the records: the walk stops at the end of the answer.
    EXPECT_EQ(radar.ProcessAnswer(Answer({{.last = 10'600}}, 1'000'000)), 1);
    QByteArray cut = Answer({{.last = 9'000}});
    cut.chop(10);
    EXPECT_EQ(radar.ProcessAnswer(cut), 0);
    EXPECT_EQ(radar.Hits().size(), 1u);
}

TEST_F(Radar, RunStateGatesTheStockList)
{
    std::vector<StockCode> stocks;
    SetMarketRadarState(-1);
    EXPECT_EQ(radar.CollectStocks(stocks), 0);
    SetMarketRadarState(1);
    EXPECT_EQ(radar.CollectStocks(stocks), 1);
    EXPECT_EQ(stocks, std::vector<StockCode>{SampleMarkets::kPufa});
    SetMarketRadarState(-1);
}

TEST(RadarState, TakesTheValueAsWritten)
{
    for (const int value : {1, 0, 7, -1}) {
        SetMarketRadarState(value);
        EXPECT_EQ(GetMarketRadarState(), value);
    }
}

TEST_F(Radar, PricesAreInThousandthsWithoutAChartHost)
{
    ASSERT_EQ(GetMainHost(), nullptr);
    for (const StockCode& code : {SampleMarkets::kPufa, SampleMarkets::kHongKong, SampleMarkets::kForex}) {
        EXPECT_EQ(PriceDecimals(code), 3) << code.GetCode().toStdString();
        EXPECT_EQ(PriceScale(code), 1000.0);
    }
}

TEST_F(Radar, FileKeepsSettingsAndDropsStocksNoLongerInTheCodeTable)
{
    const QString path = CHQAlarmData::DefaultPath();
    radar.SetThreshold(RadarThreshold::Rise, 3.5);
    radar.SetTestSwitches(0x0FF);
    StockRecord unknown;
    unknown.stockCode = StockCode(0x1101, "603999");
    radar.AddStock(unknown);
    SetRadarPopUp(true);
    ASSERT_TRUE(radar.Save(path));

    SetRadarPopUp(false);
    CHQAlarmData loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Rise), 3.5);
    EXPECT_EQ(loaded.TestSwitches(), 0x0FFu);
    ASSERT_EQ(loaded.Stocks().size(), 1u);
    EXPECT_EQ(loaded.Stocks()[0].name, "浦发银行");
    EXPECT_TRUE(GetRadarPopUp());
    // The next save writes the shorter list.
    ASSERT_TRUE(loaded.Save(path));
    CHQAlarmData again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.Stocks().size(), 1u);

    // Before any code table has come, every stock stays under its code, and the next save keeps them.
    ASSERT_TRUE(radar.Save(path));
    DestroyAllMarketTables();
    CHQAlarmData early;
    ASSERT_TRUE(early.Load(path));
    ASSERT_EQ(early.Stocks().size(), 2u);
    EXPECT_EQ(early.Stocks()[1].stockCode, unknown.stockCode);
    SetRadarPopUp(false);
}

TEST_F(Radar, ANewEngineReadsTheUsersFile)
{
    // With no logged-in user the file lies in the user folder itself.
    EXPECT_EQ(CHQAlarmData::DefaultPath(), GetUserDir() + "HqAlarm.Dat");
    radar.SetThreshold(RadarThreshold::OrderRatio, 42.0);
    radar.SetTestSwitches(0x010);
    ASSERT_TRUE(radar.Save(CHQAlarmData::DefaultPath()));
    const CHQAlarmData engine;
    EXPECT_DOUBLE_EQ(engine.Threshold(RadarThreshold::OrderRatio), 42.0);
    EXPECT_EQ(engine.TestSwitches(), 0x010u);
    ASSERT_EQ(engine.Stocks().size(), 1u);
    SetRadarPopUp(false);
}

TEST_F(Radar, ATruncatedFileKeepsTheValuesReadBeforeTheCut)
{
    const QString path = CHQAlarmData::DefaultPath();
    ArchiveWriter out;
    out.F64(1.5).F64(2.5).F64(3.5);
    QByteArray cut = out.Take();
    cut.chop(3); // the third threshold cut short
    ASSERT_TRUE(SaveFile(path, cut).Ok());
    CHQAlarmData loaded;
    EXPECT_FALSE(loaded.Load(path));
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Rise), 1.5);
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Fall), 2.5);
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::VolumeRatio), 5.0);
    EXPECT_EQ(loaded.TestSwitches(), kDefaultRadarTests);
}

TEST_F(Radar, ADamagedFileIsSetAside)
{
    const QString path = CHQAlarmData::DefaultPath();
    ArchiveWriter out;
    for (int i = 0; i < 8; ++i)
        out.F64(1.0);
    out.I32(2'000'000'000).U32(0x7FB).I32(0); // a count no file of this size can hold
    const QByteArray damaged = out.Take();
    ASSERT_TRUE(SaveFile(path, damaged).Ok());
    CHQAlarmData loaded;
    EXPECT_FALSE(loaded.Load(path));
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFile(path + ".damaged").ValueOr({}), damaged);
    EXPECT_TRUE(loaded.Stocks().empty());
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Rise), 1.0);
}

} // namespace
} // namespace kav
