#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "datastore/answers/local_answers.h"
#include "datastore/answers/received_answers.h"
#include "datastore/exchange/install.h"
#include "datastore/files/history_file.h"
#include "datastore/files/intraday_file.h"
#include "datastore/info/info_files.h"
#include "datastore/kline_files.h"
#include "foundation/dates.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kPufa = SampleMarkets::kPufa;

RequestHead Head(quint16 type, const StockCode& stock = kPufa)
{
    ByteWriter out;
    stock.Write(out.U16(type).Zeros(6));
    ByteReader in(out.Zeros(4).Data());
    return RequestHead::Read(in);
}

RealTimeEntry Quote(const StockCode& code, int latest)
{
    return {code, {.minute = 7}, QuoteRecord::Of(StockQuoteRecord{.latest = latest, .volume = 500})};
}

KLineRecord Bar(quint32 date, int price, quint32 volume = 10)
{
    return {date, price, price + 1, price - 1, price, 5, volume, KLineRecord::kNoExtra};
}

class Store : public testing::Test {
protected:
    ~Store() override { CloseAllIntradayFiles(); }

    TempHome home;
    SampleMarkets markets;
};

TEST_F(Store, AnswersAfterARestartWhatItWasGivenUntilTheDateChanges)
{
    const std::vector quotes{Quote(kPufa, 10'100)};
    const QByteArray minutes = BuildMinuteSeries(Head(0x0301), {quotes[0].common, quotes[0].quote, {{1, 2}, {3, 4}}});
    const QByteArray day = BuildDayTrend(Head(0x0304), {20240104, 9'900, {}, {{1, 2}}});
    const QByteArray ticks = BuildRecordList(Head(0x0601), std::vector<TickRecord>{{.minute = 3, .price = 9}});
    for (const QByteArray& answer : {BuildRealTimeAnswer(Head(0x0201), quotes), minutes, day, ticks})
        SaveReceivedAnswer(answer);
    SaveReceivedAnswer(BuildMinuteSeries(Head(0x0301, {0x1101, "699999"}), {.items = {{8, 8}}}));
    CloseAllIntradayFiles();

    const QByteArray realTime = AnswerLocalRequest(BuildStockRequest(Head(0x0201)));
    EXPECT_EQ(realTime.size(), 296 + 316);
    EXPECT_TRUE(ParseRealTimeAnswer(realTime) == quotes);
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(0x0301))) == minutes);
    EXPECT_TRUE(AnswerLocalRequest(BuildDayTrendRequest(Head(0x0304), {kPufa, -1})) == day);
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(0x0605))).isEmpty());
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(0x0601))) == ticks);

    MarketBlock nextDay = SampleMarkets::Blocks().front();
    nextDay.head.date = 20240108;
    InstallMarketBlock(nextDay);
    EXPECT_EQ(ReadStoredQuote(kPufa)->quote.Latest(), 0);
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(0x0301))).isEmpty());
}

TEST_F(Store, RanksByRiseWithUntradedStocksLast)
{
    SaveReceivedAnswer(
        BuildRealTimeAnswer(Head(0x0201), std::vector{Quote(kPufa, 10'100), Quote(SampleMarkets::kMoutai, 1'870'000)}));
    const auto order = [](bool descending) {
        std::vector<StockCode> codes;
        const QByteArray request = BuildSortedPageRequest(Head(0x0203), {{.kind = 0x1101}, 0, 50, descending, 10057});
        for (const RealTimeEntry& row : ParseRealTimeAnswer(AnswerLocalRequest(request)))
            codes.push_back(row.code);
        return codes;
    };
    EXPECT_TRUE((order(true) == std::vector{SampleMarkets::kMoutai, kPufa, SampleMarkets::kBeer}));
    EXPECT_TRUE((order(false) == std::vector{kPufa, SampleMarkets::kMoutai, SampleMarkets::kBeer}));
}

TEST_F(Store, MergesMissingPeriodsFromTheBaseFile)
{
    SaveKLineFile({.code = kPufa}, std::vector{Bar(20230105, 9), Bar(20240104, 10, 3'000'000'000),
                                               Bar(20240105, 20, 3'000'000'000), Bar(20240108, 15)});
    const auto weeks = ReadLocalData({.multiplier = 7, .code = kPufa});
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_TRUE((weeks[1] == KLineRecord{20240105, 10, 21, 9, 20, 10, 0xFFFFFFFF, KLineRecord::kNoExtra}));
    EXPECT_EQ(ReadLocalData({.multiplier = 30, .code = kPufa}).size(), 2u);

    std::vector<KLineRecord> bars;
    for (int open : {570, 780}) {
        for (int minute = open + 5; minute <= open + 120; minute += 5)
            bars.push_back(Bar(MakeMinuteKey(20240105, minute / 60 * 100 + minute % 60), 10));
    }
    SaveKLineFile({.baseKind = BarKind::Minute5, .code = kPufa}, bars);
    for (int multiplier : {3, 6, 12})
        EXPECT_EQ(std::ssize(ReadLocalData({.multiplier = multiplier, .baseKind = BarKind::Minute5, .code = kPufa})),
                  48 / multiplier);
}

TEST_F(Store, HistoryFileKeepsTheNewest250DaysAndSurvivesCuts)
{
    const CHisDataBaseFile file(home.Path("a.tik"), HistoryVersion::Ticks);
    const auto date = [](int i) { return ToYyyymmdd(QDate(2025, 1, 1).addDays(i)); };
    for (int i = 0; i <= 250; ++i)
        ASSERT_TRUE(file.WriteEntry({.date = date(i), .records = QByteArray(24, char(i))}));
    ASSERT_TRUE(file.WriteEntry({.date = date(5), .records = QByteArray(72, 5)}));
    EXPECT_FALSE(file.ReadEntry(date(0), 0));
    for (int i = 1; i <= 250; ++i)
        ASSERT_TRUE(file.ReadEntry(date(i), 0).value().records == QByteArray(i == 5 ? 72 : 24, char(i))) << date(i);

    const QByteArray whole = home.Read("a.tik");
    for (qsizetype size = 0; size < whole.size(); size += 97) {
        home.Write("a.tik", whole.first(size));
        EXPECT_FALSE(file.ReadEntry(date(5), 0));
        EXPECT_EQ(FileSize(home.Path("a.tik")), size);
    }
}

TEST_F(Store, InstallingKeepsOlderHistoryAndAnExportComesBack)
{
    SaveKLineFile({.code = kPufa}, std::vector{Bar(20240104, 10)});
    ByteWriter dad;
    dad.I32(-1).Bytes("SH600000").PadTo(32).I32(qint32(QDate(2024, 1, 5).startOfDay().toSecsSinceEpoch()));
    const QString package =
        home.Write("a.dad", dad.F32(9.99f).F32(10).F32(9).F32(9.5f).F32(70).F32(66'000).F32(0).Data());
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{package}, {}, stopped.get_token()).contains("被用户强制终止"));
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{package}).contains(" 0001.股票 600000-浦发银行 数据成功安装!"));
    auto bars = ReadLocalDataToBlock(kPufa);
    EXPECT_TRUE((bars == std::vector{Bar(20240104, 10), {20240105, 9'990, 10'000, 9'000, 9'500, 66, 70}}));

    InstallDataPackage(DfxBuildParams{.outputPath = home.Path("a.dfx")});
    EXPECT_TRUE(home.Read("a.dfx").endsWith(QByteArray::fromHex("ffffffff00000000")));
    RemoveFile(GetKLineFilePath({.code = kPufa}));
    InstallDataPackage(DayDataPackage{home.Path("a.dfx")});
    bars.back().extra = KLineRecord::kNoExtra;
    EXPECT_TRUE(ReadLocalDataToBlock(kPufa) == bars);
}

TEST_F(Store, KeepsInformationOnlyInsideItsFolders)
{
    const auto save = [](const char* path) {
        return SaveReceivedAnswer(BuildInfoAnswer(Head(0x0505), {{.path = path}, "x"}));
    };
    for (const char* path : {"../a.ini", "/tmp/a.ini", "communication.INI", "Kavfrom.ini", "welcome.htm"})
        EXPECT_TRUE(save(path).isEmpty()) << path;
    save("dynnews.ini");
    EXPECT_TRUE(home.Read("Setting/dynnews.ini") == "x");

    home.WriteText("Setting/infopath.ini", "[甲]\r\n上证F10资讯路径=$jys/%s.txt;%s;html\r\n");
    const QByteArray request =
        GetInfoFilePath({.type = RequestType::InfoIndex, .stock = kPufa, .provider = {"%sF10资讯路径", "甲"}});
    ASSERT_EQ(request.size(), 420);
    EXPECT_TRUE(ParseInfoRequest(request)->path == "shase/600000.txt");
    SaveReceivedAnswer(BuildInfoAnswer(Head(0x0501), {*ParseInfoRequest(request), "text"}));
    EXPECT_TRUE(ParseInfoAnswer(AnswerLocalRequest(request, LocalReadMode::InformationOnly)).value().data == "text");
    EXPECT_TRUE(GetInfoFilePath({.type = RequestType::InfoIndex, .stock = kPufa, .provider = {"%s", ".."}}).isEmpty());
}

} // namespace
} // namespace kav
