/*
 * Checks the datastore from end to end in a temporary program folder: answers and bars are saved,
 * then asked for again, and the result is compared with what went in, often byte for byte. The
 * usual path runs from a builder through SaveReceivedAnswer or SaveKLineFile to the files, and
 * back through AnswerLocalRequest or ReadLocalData. CloseAllIntradayFiles stands between the two
 * where a test wants the answer to come from disk rather than from an open file. Settings, market
 * tables and open intraday files are shared by the whole process, so tests undo or close what they
 * change. Several tests also cut files and packets short to pin down what damaged input gives.
 */
#include "comm/containers.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "datastore/answers/local_answers.h"
#include "datastore/answers/received_answers.h"
#include "datastore/answers/stored_type.h"
#include "datastore/disk_comm.h"
#include "datastore/exchange/install.h"
#include "datastore/files/history_file.h"
#include "datastore/files/intraday_file.h"
#include "datastore/files/mass_data_file.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_index.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/quote_fields.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/damaged_files.h"
#include "foundation/time/dates.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <bit>
#include <chrono>
#include <functional>
#include <map>

#include <sys/stat.h>

#include <minizip/zip.h>
#include <ranges>
#include <thread>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kPufa = SampleMarkets::kPufa;

// Builds the head by writing its bytes and reading them back, so it is formed as a received one
// would be. The layout is 2 bytes of type, 6 zeros, the stock code and 4 zeros. Other tests lean
// on the same offsets: the six digits of the code start at 10 and the count at 16.
RequestHead Head(RequestType type, const StockCode& stock = kPufa)
{
    ByteWriter out;
    stock.Write(out.U16(quint16(type)).Zeros(6));
    ByteReader in(out.Zeros(4).Data());
    return RequestHead::Read(in);
}

// The minute and the volume are fixed and not zero, so two quotes of one code differ in the latest
// price alone, and comparing entries also covers the common part in front of the quote.
RealTimeEntry Quote(const StockCode& code, int latest)
{
    return {code, {.minute = 7}, QuoteRecord::Of(StockQuoteRecord{.latest = latest, .volume = 500})};
}

// Opens and closes at the given price, with the high one above and the low one below, so a
// positive price gives a bar that passes the checks for impossible bars. A price of 10 gives open
// 10, high 11, low 9, close 10 and amount 5. Prices of 0 and -1 serve as bad bars further down.
KLineRecord Bar(quint32 date, int price, quint32 volume = 10)
{
    return {date, price, price + 1, price - 1, price, 5, volume, KLineRecord::kNoExtra};
}

class Store : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the intraday files are closed while the
    // temporary home and the markets still exist.
    ~Store() override { CloseAllIntradayFiles(); }

    // Declared before the markets, so it is set up first and goes last: the sample markets never
    // exist without a home.
    TempHome home;
    SampleMarkets markets;
};

TEST_F(Store, EachKindOfDataHasItsFolderAndExtensionUnderTheMarketsFolder)
{
    // Taken from the root as it is now. The root setting is changed at the end of the test for
    // that reason, since the rows below would no longer match otherwise.
    const QString shanghai = GetDataRoot() + "国内股票-上证证券/";
    using K = DataFileKind;
    // Each row gives a kind, a multiplier and the path expected below the market's folder. The
    // multiplier picks the folder: 5-minute bars times 3 go to min15 and times 24 to min120, while
    // times 4, which has no folder of its own, falls back to min with the extension nmn. Trend and
    // RateTrend share one file, and Rankings and MassData give a folder without a file name.
    const std::vector<std::tuple<K, int, QString>> rows = {{K::Day, 7, "week/600000.week"},
                                                           {K::Day, 30, "month/600000.month"},
                                                           {K::Day, 90, "season/600000.season"},
                                                           {K::Day, 360, "year/600000.year"},
                                                           {K::Day, 1, "day/600000.day"},
                                                           {K::Minute5, 3, "min15/600000.15"},
                                                           {K::Minute5, 6, "min30/600000.30"},
                                                           {K::Minute5, 12, "min60/600000.60"},
                                                           {K::Minute5, 24, "min120/600000.120"},
                                                           {K::Minute5, 4, "min/600000.nmn"},
                                                           {K::Minute1, 1, "min1/600000.1"},
                                                           {K::Trend, 1, "tend/600000.ten"},
                                                           {K::RateTrend, 1, "tend/600000.ten"},
                                                           {K::Ticks, 1, "TICK/600000.tik"},
                                                           {K::OrderHistory, 1, "tend/600000.bso"},
                                                           {K::Finance, 1, "FINANCE/600000.fin"},
                                                           {K::BaseInfo, 1, "BASE/600000.txt"},
                                                           {K::Rankings, 1, "OTHER/"},
                                                           {K::MassData, 1, "OTHER/"}};
    for (const auto& [kind, multiplier, rest] : rows)
        EXPECT_EQ(BuildDataFilePath(kPufa, kind, {.multiplier = multiplier}), shanghai + rest) << rest.toStdString();
    // These kinds lie directly in the data root: neither the market nor the code of the stock
    // passed in shows in the path.
    for (const auto& [kind, name] : {std::pair{K::Notice, "notice.txt"},
                                     {K::ShanghaiNews, "shNew.txt"},
                                     {K::ShenzhenNews, "szNew.txt"},
                                     {K::VendorNews, "xaNew.txt"},
                                     {K::BrokerNews, "qsNew.txt"},
                                     {K::OtherNews, "qtNew.txt"}})
        EXPECT_EQ(BuildDataFilePath(kPufa, kind), GetDataRoot() + name) << name;
    // A caller's root: the kind's folder only with the form that asks for it; Shenzhen's short names.
    EXPECT_EQ(BuildDataFilePath(kPufa, K::Day, {.root = home.Path("own")}), home.Path("own/600000.day"));
    EXPECT_EQ(BuildDataFilePath(kPufa, K::Day, {.form = CodeForm::WithFolder, .root = home.Path("own")}),
              home.Path("own/day/600000.day"));
    // In a file name the code 000001 of this market loses its first two digits, while the six
    // digits of kPufa stay whole.
    EXPECT_EQ(GetCodeFileText({0x1201, "000001"}), "0001");
    EXPECT_EQ(GetCodeFileText(kPufa), "600000");
    ASSERT_TRUE(WriteProfileString("数据读取路径", "盘后数据", home.Path("elsewhere")));
    EXPECT_EQ(GetDataRoot(), home.Path("elsewhere/")) << "a root without its separator gets one";
}

TEST_F(Store, AClosedStoreRefusesWithItsTextAndAnUnanswerableRequestIsNoFailureAndDeliversNothing)
{
    CQXDiskComm store;
    int delivered = 0;
    QObject::connect(&store, &CQXDiskComm::Answered, [&](const QByteArray&) { ++delivered; });
    // The same bytes are sent before Connect, after it and after Disconnect, so the connection
    // alone accounts for the different results. The type is one that the store has no answer for.
    ByteWriter request;
    RequestHead{.type = RequestType(0x0F7F), .count = 0}.Write(request);
    EXPECT_FALSE(store.SendData(request.Data()));
    EXPECT_EQ(store.GetLastError(), "非法的通讯句柄");
    store.Connect();
    EXPECT_TRUE(store.SendData(request.Data()));
    // A request that is accepted clears the error left by the refused one before it; a stale text
    // here would be taken for a new failure.
    EXPECT_EQ(store.GetLastError(), "");
    EXPECT_EQ(delivered, 0) << "an answer of no bytes is never delivered";
    store.Disconnect();
    EXPECT_FALSE(store.SendData(request.Data()));
    EXPECT_EQ(store.GetLastError(), "非法的通讯句柄");
}

TEST_F(Store, TheRecordsKindSaysWhetherAnAnswerIsKeptOrARequestAnswered)
{
    CQXDiskComm store;
    std::vector<QByteArray> delivered;
    QObject::connect(&store, &CQXDiskComm::Answered, [&](const QByteArray& answer) { delivered.push_back(answer); });
    // The minute series below carries the common part and the quote of this same entry. The entry
    // is saved too, so the series that the store puts together from its files can equal the one
    // handed in, byte for byte.
    const std::vector quotes{Quote(kPufa, 10'100)};
    const QByteArray minutes =
        BuildMinuteSeries(Head(RequestType::Trend), {quotes[0].common, quotes[0].quote, {{1, 2}, {3, 4}}});
    const QByteArray request = BuildStockRequest(Head(RequestType::Trend));
    // To keep an answer, the mode has to repeat the length of the data. Passing the mode
    // separately lets the test give one that does not match.
    const auto keep = [&](std::int32_t mode) {
        return store.SendData(
            {.kind = DiskRequest::kStoreAnswer, .length = std::int32_t(minutes.size()), .data = minutes, .mode = mode});
    };
    const auto ask = [&](std::uint16_t kind, std::int32_t mode) {
        return store.SendData({.kind = kind, .length = std::int32_t(request.size()), .data = request, .mode = mode});
    };
    store.Connect();
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), quotes));

    // The mode is one less than the length, so nothing may be kept. The read that follows can
    // still deliver some answer, which is why the test looks for these very minutes instead of
    // expecting no delivery.
    EXPECT_FALSE(keep(std::int32_t(minutes.size()) - 1));
    ask(DiskRequest::kReadLocal, 1);
    EXPECT_TRUE(std::ranges::find(delivered, minutes) == delivered.end())
        << "an answer whose mode is not its length is not kept";
    delivered.clear();
    // Here the mode matches and the minutes are kept, although the call returns false and sets the
    // general error. The proof that they were kept comes below, when a read delivers them.
    EXPECT_FALSE(keep(std::int32_t(minutes.size())));
    EXPECT_EQ(store.GetLastError(), "一般性错误") << "keeping an answer reports no success";
    EXPECT_FALSE(ask(DiskRequest::kNoOperation, 1));
    EXPECT_EQ(store.GetLastError(), "一般性错误");
    EXPECT_TRUE(delivered.empty());
    // Closes the files that the save left open, so the reads below have to open them again and
    // find the minutes on disk.
    CloseAllIntradayFiles();

    EXPECT_TRUE(ask(DiskRequest::kReadLocal, 1));
    EXPECT_EQ(store.GetLastError(), "");
    // The mode is 0 and the files are read all the same. For kReadLocal, by contrast, mode 0
    // delivers nothing, as checked a few lines below.
    EXPECT_TRUE(ask(0x0C20, 0)) << "a kind not listed reads the files";
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[0] == minutes);
    EXPECT_TRUE(delivered[1] == minutes);
    delivered.clear();
    ask(DiskRequest::kReadLocal, 0);
    EXPECT_TRUE(delivered.empty()) << "mode 0 leaves the files alone";
    // The length given is checked against the data before anything is read, so a record that
    // claims 64 bytes for this shorter request delivers nothing.
    store.SendData({.kind = DiskRequest::kReadLocal, .length = 64, .data = request, .mode = 1});
    EXPECT_TRUE(delivered.empty()) << "a length beyond the data reads nothing";
}

TEST_F(Store, AnswersAfterARestartWhatItWasGivenUntilTheDateChanges)
{
    const std::vector quotes{Quote(kPufa, 10'100)};
    const QByteArray minutes =
        BuildMinuteSeries(Head(RequestType::Trend), {quotes[0].common, quotes[0].quote, {{1, 2}, {3, 4}}});
    const QByteArray day = BuildDayTrend(Head(RequestType::HistoryTrend), {20240104, 9'900, {}, {{1, 2}}});
    const QByteArray ticks =
        BuildRecordList(Head(RequestType::Ticks), std::vector<TickRecord>{{.minute = 3, .price = 9}});
    // The quote goes in with the first answer and the minutes after it, as a server would send
    // them. Each answer ends up in storage that the requests below read separately.
    for (const QByteArray& answer : {BuildRealTimeAnswer(Head(RequestType::RealTime), quotes), minutes, day, ticks})
        SaveReceivedAnswer(answer);
    // A code that the market does not list. Its minutes must not end up at a listed stock: the
    // trend of kPufa has to come back unchanged after this.
    SaveReceivedAnswer(BuildMinuteSeries(Head(RequestType::Trend, {0x1101, "699999"}), {.items = {{8, 8}}}));
    CloseAllIntradayFiles();

    const QByteArray realTime = AnswerLocalRequest(BuildStockRequest(Head(RequestType::RealTime)));
    EXPECT_EQ(realTime.size(), 296 + 316);
    EXPECT_TRUE(ParseRealTimeAnswer(realTime) == quotes);
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Trend))) == minutes);
    // The request gives -1 in place of a date and gets the one stored day, 20240104.
    EXPECT_TRUE(AnswerLocalRequest(BuildDayTrendRequest(Head(RequestType::HistoryTrend), {kPufa, -1})) == day);
    // No summary was stored, so the answer is empty. It is asked for before the ticks on purpose:
    // if looking for the missing summary harmed the stored trades, the next line would show it.
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::TickSummary))).isEmpty());
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Ticks))) == ticks);
    SaveReceivedAnswer(
        BuildMassDataAnswer(Head(RequestType::MassData), {QByteArray(128, 0), {{.minute = 5, .code = kPufa}}}));
    const QByteArray massRequest =
        BuildMassDataRequest(Head(RequestType::MassData), {.serverBlock = QByteArray(128, 0), .markets = {0x1101}});
    // Counts an answer that is empty or cannot be parsed as one without trades, so 0 means that no
    // trade came back, whatever the reason.
    const auto massTrades = [&] {
        return ParseMassDataAnswer(AnswerLocalRequest(massRequest)).value_or(MassDataAnswer()).trades.size();
    };
    EXPECT_EQ(massTrades(), 1u);

    // The same list of stocks with a later date. Only the date changes, so the loss of the quotes
    // and minutes below comes from the new day and not from a changed list.
    MarketBlock nextDay = SampleMarkets::Blocks().front();
    nextDay.head.date = 20240108;
    InstallMarketBlock(nextDay);
    EXPECT_EQ(ReadStoredQuote(kPufa)->quote.Latest(), 0);
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Trend))).isEmpty());
    // The big trades of the day before are gone once they are read, and the file starts the new day.
    EXPECT_EQ(massTrades(), 0u);
    // Read after the second call of massTrades, because it is the reading of the old day's trades
    // that starts the file anew. The new file is a head of four 32-bit values, 16 bytes, with the
    // new date as the second.
    const QByteArray mass = ReadFile(home.Path("data/国内股票-上证证券/OTHER/901.MSS")).ValueOr({});
    EXPECT_EQ(mass, ByteWriter().I32(20031005).I32(20240108).I32(2003).I32(0).Data());
}

TEST_F(Store, ARenewedListOfTheSameDayKeepsTheQuotesOfTheStocksItStillLists)
{
    constexpr StockCode kMoutai = SampleMarkets::kMoutai;
    constexpr StockCode kNew{0x1101, "603999"};
    const std::vector quotes{Quote(kPufa, 10'100), Quote(kMoutai, 1'700'500)};
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), quotes));
    const QByteArray minutes =
        BuildMinuteSeries(Head(RequestType::Trend), {quotes[0].common, quotes[0].quote, {{1, 2}, {3, 4}}});
    SaveReceivedAnswer(minutes);

    // Beer is gone, a new stock comes in front of Moutai, and the count changes.
    MarketBlock renewed = SampleMarkets::Blocks().front();
    // Taking one stock out and adding another changes the positions in the list. A quote carried
    // over by position instead of by code would now turn up at the wrong stock; the prices 10'100,
    // 1'700'500 and 0 are all different, so the checks below would see it.
    std::erase_if(renewed.records, [](const StockRecord& stock) { return stock.stockCode == SampleMarkets::kBeer; });
    renewed.records.push_back(SampleMarkets::Stock(kNew, "新股"));
    renewed = SampleMarkets::Block("上证", renewed.records);
    InstallMarketBlock(renewed);
    UpdateMarketCodeTable(*FindMarketTableExact(kMarketShanghai), false);
    EXPECT_EQ(ReadStoredQuote(kPufa)->quote.Latest(), 10'100);
    EXPECT_EQ(ReadStoredQuote(kMoutai)->quote.Latest(), 1'700'500);
    EXPECT_EQ(ReadStoredQuote(kNew)->quote.Latest(), 0);
    // Asked once with the intraday file open and once after it was closed, so both the state in
    // memory and the one on disk must have followed the new list.
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Trend))) == minutes);
    CloseAllIntradayFiles();
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Trend))) == minutes);
    // The stock that has just joined the list must also have room for a quote of its own, not
    // merely read as zero.
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kNew, 20'000)}));
    EXPECT_EQ(ReadStoredQuote(kNew)->quote.Latest(), 20'000);
}

TEST_F(Store, ADamagedMarketFileLeavesTheIntradayFileUntilAGoodTableComes)
{
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kPufa, 10'100)}));
    CloseAllIntradayFiles();
    // The market file is written while the table is still good; it is then damaged on disk, and
    // the tables are loaded from it again as at a start of the program.
    ASSERT_TRUE(SaveMarketFile(*FindMarketTableExact(kMarketShanghai)));
    const QByteArray fen = home.Read("FenshiDat/4352.fen");
    // Puts 20241305 in the place of the date. Its month is 13, so the table cannot be taken as it
    // is, while the rest of the file stays intact.
    home.Write("InitDat/4352.int", home.Read("InitDat/4352.int").replace(30, 4, ByteWriter().I32(20241305).Data()));

    DestroyAllMarketTables();
    LoadMarketFiles();
    OpenAllIntradayFiles();
    // Opening the intraday files without a good table must not clear or rewrite them: a file
    // emptied here could not give back its quotes once the table arrives.
    EXPECT_EQ(home.Read("FenshiDat/4352.fen"), fen);
    // A good table of the same day arrives. The quote saved before the damage is found again,
    // which shows that the intraday file was kept and is matched to the new table.
    InstallMarketBlock(SampleMarkets::Blocks().front());
    UpdateMarketCodeTable(*FindMarketTableExact(kMarketShanghai), false);
    EXPECT_EQ(ReadStoredQuote(kPufa)->quote.Latest(), 10'100);
}

TEST_F(Store, BarsThatCannotBeRightAreDroppedAndTheFileIsNamedOnce)
{
    const KLineRequestBlock block{.barCount = 100, .code = kPufa};
    // The swap leaves a high of 9 below a low of 11.
    KLineRecord upsideDown = Bar(20240103, 10);
    std::swap(upsideDown.high, upsideDown.low);
    const auto changed = [](quint32 date, auto change) {
        KLineRecord bar = Bar(date, 10'000);
        change(bar);
        return bar;
    };
    // Of these fifteen bars, five stay. Ten go: high below low, a price of 0, a date that is none,
    // a second bar of 20240108, a date that goes back, a price of -1, a close above the high, an
    // open below the low, a huge high, and a low of 999 under prices of 10'000. The last bar
    // stays, since its high of 99'000 is less than ten times its open, while 10'000 is more than
    // ten times 999.
    const std::vector stored{Bar(20240102, 10),
                             upsideDown,
                             Bar(20240104, 0),
                             Bar(20240105, 11),
                             Bar(0x7FFFFFFF, 12),
                             Bar(20240108, 12),
                             Bar(20240108, 13),
                             Bar(20240105, 14),
                             Bar(20240109, -1),
                             Bar(20240110, 15),
                             changed(20240111, [](KLineRecord& bar) { bar.close = bar.high + 1; }),
                             changed(20240112, [](KLineRecord& bar) { bar.open = bar.low - 1; }),
                             changed(20240115, [](KLineRecord& bar) { bar.high = 1'275'084'660; }),
                             changed(20240116, [](KLineRecord& bar) { bar.low = 999; }),
                             changed(20240117, [](KLineRecord& bar) { bar.high = 99'000; })};
    ASSERT_TRUE(SaveKLineFile(block, stored));
    // Kept to show later that reading leaves the damaged file as it is; the bad bars are left out
    // of the result, not taken out of the file.
    const QByteArray file = ReadFile(GetKLineFilePath(block)).ValueOr({});
    QStringList told;
    // The hook is in place for the rest of this test and collects what a user would be told.
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });

    const std::vector expected{Bar(20240102, 10), Bar(20240105, 11), Bar(20240108, 12), Bar(20240110, 15),
                               stored.back()};
    // Both reads must give the same bars, but the file is logged once and the listener called
    // once. Without that rule each view of a damaged stock would tell the user again.
    for (int read = 0; read < 2; ++read)
        EXPECT_TRUE(ReadLocalData(block, KLineReadMode::Whole) == expected);
    // Lets waiting events run before the message is counted, so a notice that is delivered through
    // the event loop has arrived by then.
    ProcessEvents();
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("600000.day"), 1);
    ASSERT_EQ(told.size(), 1);
    // The text names the file and the number of bars dropped, which is 10: fifteen stored less
    // five kept.
    EXPECT_TRUE(told[0].contains("600000.day") && told[0].contains("10")) << qPrintable(told[0]);
    EXPECT_EQ(ReadFile(GetKLineFilePath(block)).ValueOr({}), file);
    // Bars that passed once pass again unchanged, so filtering a list twice does no harm.
    EXPECT_TRUE(DropImpossibleBars(expected) == expected);
    // Possible bars whose dates do not rise throughout keep the longest run that does.
    EXPECT_TRUE(DropImpossibleBars({Bar(20240102, 10), Bar(20240104, 11), Bar(20240103, 12)}) ==
                (std::vector{Bar(20240102, 10), Bar(20240103, 12)}));
    // Of two bars with the same date the first one stays.
    EXPECT_TRUE(DropImpossibleBars({Bar(20240102, 10), Bar(20240102, 11)}) == std::vector{Bar(20240102, 10)});
    // So are those of a file whose bars are all possible but for their dates.
    const KLineRequestBlock unordered{.barCount = 100, .code = SampleMarkets::kVanke};
    // Dates 0102, 0104, 0103 hold two rising runs of the same length, 0102 with 0104 and 0102 with
    // 0103. The run that ends with the smaller date is kept, so the bar of 0104 goes, although it
    // comes first in the file.
    ASSERT_TRUE(SaveKLineFile(unordered, std::vector{Bar(20240102, 10), Bar(20240104, 11), Bar(20240103, 12)}));
    EXPECT_TRUE(ReadLocalData(unordered, KLineReadMode::Whole) == (std::vector{Bar(20240102, 10), Bar(20240103, 12)}));
    ASSERT_TRUE(SaveKLineFile(unordered, std::vector{Bar(20240102, 10), Bar(20240102, 11)}));
    EXPECT_TRUE(ReadLocalData(unordered, KLineReadMode::Whole) == std::vector{Bar(20240102, 10)});
}

TEST_F(Store, RanksByRiseWithUntradedStocksLast)
{
    // The third stock, kBeer, gets no quote and so counts as untraded.
    SaveReceivedAnswer(BuildRealTimeAnswer(
        Head(RequestType::RealTime), std::vector{Quote(kPufa, 10'100), Quote(SampleMarkets::kMoutai, 1'870'000)}));
    const auto order = [](bool descending) {
        std::vector<StockCode> codes;
        const QByteArray request =
            BuildSortedPageRequest(Head(RequestType::SortedReport), {{.kind = 0x1101}, 0, 50, descending, 10057});
        for (const RealTimeEntry& row : ParseRealTimeAnswer(AnswerLocalRequest(request)))
            codes.push_back(row.code);
        return codes;
    };
    EXPECT_TRUE((order(true) == std::vector{SampleMarkets::kMoutai, kPufa, SampleMarkets::kBeer}));
    // The ascending order is not simply the descending one reversed: the two traded stocks change
    // places, while the untraded one stays last both times.
    EXPECT_TRUE((order(false) == std::vector{kPufa, SampleMarkets::kMoutai, SampleMarkets::kBeer}));
}

TEST_F(Store, MergesMissingPeriodsFromTheBaseFile)
{
    // There is no week or month file, so both have to be merged from these days. 20240104 and
    // 20240105 are Thursday and Friday of one week and 20240108 is the Monday after, which makes
    // three weeks. January 2023 and January 2024 are two months, so the year counts as well as the
    // month.
    SaveKLineFile({.code = kPufa}, std::vector{Bar(20230105, 9), Bar(20240104, 10, 3'000'000'000),
                                               Bar(20240105, 20, 3'000'000'000), Bar(20240108, 15)});
    const auto weeks = ReadLocalData({.multiplier = 7, .code = kPufa});
    ASSERT_EQ(weeks.size(), 3u);
    // Open 10 comes from the Thursday and close 20 from the Friday, high 21 and low 9 are the
    // extremes, the amount is 5 + 5 and the date is that of the last day. The volumes add up to
    // 6'000'000'000, more than 32 bits hold, so the sum stops at 0xFFFFFFFF instead of wrapping
    // round.
    EXPECT_TRUE((weeks[1] == KLineRecord{20240105, 10, 21, 9, 20, 10, 0xFFFFFFFF, KLineRecord::kNoExtra}));
    EXPECT_EQ(ReadLocalData({.multiplier = 30, .code = kPufa}).size(), 2u);

    std::vector<KLineRecord> bars;
    // Minutes since midnight: 570 is 9:30 and 780 is 13:00. Each session of 120 minutes gives 24
    // bars, stamped with their end. The first is 575, which becomes 575 / 60 * 100 + 575 % 60 =
    // 935.
    for (int open : {570, 780}) {
        for (int minute = open + 5; minute <= open + 120; minute += 5)
            bars.push_back(Bar(MakeMinuteKey(20240105, minute / 60 * 100 + minute % 60), 10));
    }
    SaveKLineFile({.baseKind = BarKind::Minute5, .code = kPufa}, bars);
    // The 48 bars of the day give 16, 8 and 4 merged ones. The break at noon must not add a bar or
    // leave one half filled.
    for (int multiplier : {3, 6, 12})
        EXPECT_EQ(std::ssize(ReadLocalData({.multiplier = multiplier, .baseKind = BarKind::Minute5, .code = kPufa})),
                  48 / multiplier);
}

TEST_F(Store, HistoryFileKeepsTheNewest250DaysAndSurvivesCuts)
{
    const QString path = BuildDataFilePath(kPufa, DataFileKind::Ticks);
    const CHisDataBaseFile file(path, HistoryVersion::Ticks);
    // Day i counted from 2025-01-01, so dates run on over the ends of months and rise with i.
    const auto date = [](int i) { return ToYyyymmdd(QDate(2025, 1, 1).addDays(i)); };
    // This writes 251 days, one more than the file keeps, so the last write pushes out day 0. Each
    // day's records are filled with its own number, and a mix-up between days would show in the
    // bytes.
    for (int i = 0; i <= 250; ++i)
        ASSERT_TRUE(file.WriteEntry({.date = date(i), .records = QByteArray(24, char(i))}));
    // Writes a stored day again with 72 bytes instead of 24. It has to replace its entry without
    // pushing out another day and without moving the records of its neighbours.
    ASSERT_TRUE(file.WriteEntry({.date = date(5), .records = QByteArray(72, 5)}));
    // The tick summary of the same stock is kept apart, so asking for it leaves the trades alone.
    AnswerLocalRequest(BuildStockRequest(Head(RequestType::TickSummary)));
    EXPECT_FALSE(file.ReadEntry(date(0), 0));
    // Day 174 by its date written out, which checks the dates without going through the helper.
    EXPECT_TRUE(file.ReadEntry(20250624, 0));
    for (int i = 1; i <= 250; ++i)
        ASSERT_TRUE(file.ReadEntry(date(i), 0).value().records == QByteArray(i == 5 ? 72 : 24, char(i))) << date(i);

    const QByteArray whole = ReadFile(path).ValueOr({});
    // Cuts the file at every 97th byte. Even where the cut lies behind the entry of day 5 nothing
    // is read, and the size stays as it was, so a failed read neither repairs nor empties the
    // file.
    for (qsizetype size = 0; size < whole.size(); size += 97) {
        ASSERT_TRUE(SaveFile(path, whole.first(size)));
        EXPECT_FALSE(file.ReadEntry(date(5), 0));
        EXPECT_EQ(FileSize(path), size);
    }
}

TEST_F(Store, InstallingKeepsOlderHistoryAndAnExportComesBack)
{
    SaveKLineFile({.code = kPufa}, std::vector{Bar(20240104, 10)});
    // Four prices, the amount, the volume and a spare value.
    const auto dad = [](const QDate& day, const char* code = "SH600000") {
        // One stock with one day: a marker of -1, the code in a padded field and the time of local
        // midnight in seconds, followed by the floats.
        ByteWriter out;
        out.I32(-1).Bytes(code).PadTo(32).I32(qint32(day.startOfDay().toSecsSinceEpoch()));
        return out.F32(9.99f).F32(10).F32(9).F32(9.5f).F32(66'000.7f).F32(70.9f).F32(0).Take();
    };
    const QString package = home.Write("a.dad", dad(QDate(2024, 1, 5)));
    // With a token stopped beforehand, the text of the stop follows the opening text at once: no
    // stock was begun.
    std::stop_source stopped;
    stopped.request_stop();
    // Stopped before the first stock, and after it.
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{package}, {}, stopped.get_token())
                    .contains("数据开始!!!\r\n\r\n被用户强制终止!!!\r\n\r\n提示信息终止"));
    std::stop_source stopLater;
    // The callback gets the package's own name while that is being read and another name once the
    // stocks are being installed. Stopping at the first other name lets one stock begin, so the
    // report must hold the stop text, but not right after the opening text.
    const TransferProgress stopAfterOne = [&](qint64, qint64, const QString& name) {
        if (name != package) // past the reading of the package
            stopLater.request_stop();
    };
    const QString report = InstallDataPackage(DayDataPackage{package}, stopAfterOne, stopLater.get_token());
    EXPECT_TRUE(report.contains("\r\n\r\n被用户强制终止!!!\r\n\r\n提示信息终止"));
    EXPECT_FALSE(report.contains("数据开始!!!\r\n\r\n被用户")) << report.toStdString();
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{package}).contains(" 0001.股票 600000-浦发银行 数据成功安装!"));

    const QByteArray zipped = dad(QDate(2024, 1, 8));
    // Packs a second package, for 20240108, into a zip under a name ending in .dad. Installing the
    // zip must find and install what is inside it.
    zipFile zip = zipOpen(qPrintable(home.Path("a.zip")), APPEND_STATUS_CREATE);
    zipOpenNewFileInZip(zip, "b.dad", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
    zipWriteInFileInZip(zip, zipped.constData(), unsigned(zipped.size()));
    zipClose(zip, nullptr);
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{home.Path("a.zip")}).contains("数据成功安装!"));
    auto bars = ReadLocalDataToBlock(kPufa);
    // The floats as they are stored: prices times 1000, so 9.99 becomes 9'990, while the amount
    // 66'000.7 and the volume 70.9 lose their fractions. The bar of 20240104 that was there before
    // must still come first.
    const KLineRecord installed{20240105, 9'990, 10'000, 9'000, 9'500, 66'000, 70};
    KLineRecord later = installed;
    later.date = 20240108;
    EXPECT_TRUE((bars == std::vector{Bar(20240104, 10), installed, later}));

    // An index's volume keeps the bits of its float.
    InstallDataPackage(DayDataPackage{home.Write("i.dad", dad(QDate(2024, 1, 5), "SH1A0001"))});
    const auto indexBars = ReadLocalDataToBlock(SampleMarkets::kShanghaiIndex);
    ASSERT_EQ(indexBars.size(), 1u);
    // For a stock the float 70.9 became 70. For an index its 32 bits are copied as they are, so
    // the stored number is not a count to be added up or shown directly.
    EXPECT_EQ(indexBars[0].volume, std::bit_cast<quint32>(70.9f));
    // Removed before the export below, which names no stock, so that this file has no part in it.
    RemoveFile(GetKLineFilePath({.code = SampleMarkets::kShanghaiIndex}));

    InstallDataPackage(DfxBuildParams{.outputPath = home.Path("a.dfx")});
    EXPECT_TRUE(home.Read("a.dfx").endsWith(QByteArray::fromHex("ffffffff00000000")));
    // With the stock's file gone, the bars can come back from nowhere but the package.
    RemoveFile(GetKLineFilePath({.code = kPufa}));
    InstallDataPackage(DayDataPackage{home.Path("a.dfx")});
    // The two installed bars come back from the export with kNoExtra. The first bar is skipped
    // because Bar gave it that value from the start.
    for (KLineRecord& bar : bars | std::views::drop(1))
        bar.extra = KLineRecord::kNoExtra;
    EXPECT_TRUE(ReadLocalDataToBlock(kPufa) == bars);

    // A package cut anywhere adds what its whole blocks hold and takes nothing away.
    const QByteArray exported = home.Read("a.dfx");
    // The three bars are already stored, so installing a part of the same package must leave
    // exactly this list, whether the cut falls between two blocks or inside one.
    for (qsizetype size = 0; size < exported.size(); ++size) {
        InstallDataPackage(DayDataPackage{home.Write("cut.dfx", exported.first(size))});
        ASSERT_TRUE(ReadLocalDataToBlock(kPufa) == bars) << size;
    }
}

TEST_F(Store, KeepsInformationOnlyInsideItsFolders)
{
    // Passes on the result of the save, which is empty for a file that was not taken.
    const auto save = [](const char* path) {
        return SaveReceivedAnswer(BuildInfoAnswer(Head(RequestType::FileUpdate), {{.path = path}, "x"}));
    };
    // Refused are paths that leave the folder, by .. or from the root, and a list of names of the
    // program itself. Some are written here in mixed case, so the comparison cannot rest on the
    // exact spelling.
    for (const char* path : {"../a.ini", "/tmp/a.ini", "communication.INI", "Kavfrom.ini", "welcome.htm",
                             "SollenStar.ini", "ServiceTree.ini"})
        EXPECT_TRUE(save(path).isEmpty()) << path;
    save("dynnews.ini");
    EXPECT_TRUE(home.Read("Setting/dynnews.ini") == "x");

    // The provider's format is filled with the market's short name to find this key. In the value,
    // $jys becomes the folder shase and %s the code, so the request for kPufa asks for
    // shase/600000.txt.
    home.WriteText("Setting/infopath.ini", "[甲]\r\n上证F10资讯路径=$jys/%s.txt;%s;html\r\n");
    const QByteArray request =
        GetInfoFilePath({.type = RequestType::InfoIndex, .stock = kPufa, .provider = {"%sF10资讯路径", "甲"}});
    ASSERT_EQ(request.size(), 420);
    EXPECT_TRUE(ParseInfoRequest(request)->path == "shase/600000.txt");
    SaveReceivedAnswer(BuildInfoAnswer(Head(RequestType::InfoIndex), {*ParseInfoRequest(request), "text"}));
    // Information is still answered when the caller asks for information only, unlike quotes,
    // which that mode leaves out.
    EXPECT_TRUE(ParseInfoAnswer(AnswerLocalRequest(request, LocalReadMode::InformationOnly)).value().data == "text");
    // The section and key that the second provider names do exist, so an empty request there is a
    // refusal and not a failed search. The name is given in another case to show that this does
    // not get round it. The first provider tries to leave the folder through its section name.
    home.WriteText("Setting/Kavfrom.ini", "[system]\r\nuser=abc\r\n");
    for (const InfoProviderEntry& provider :
         {InfoProviderEntry{"%s", ".."}, InfoProviderEntry{"%s", "system", "user", "kavfrom.ini"}})
        EXPECT_TRUE(GetInfoFilePath({.type = RequestType::InfoIndex, .stock = kPufa, .provider = provider}).isEmpty());
}

TEST_F(Store, InformationBlocksGroupsAndIndexFilesKeepTheirEdges)
{
    const auto records = [](int count) {
        ByteWriter out;
        for (int record = 0; record < count; ++record)
            InfoTitleRecord{.date = 20060101 + record, .title = QString("第%1条").arg(record)}.Write(out);
        return out.Take();
    };
    // A tag of 16 bytes, the name and zeros up to that length. The records of a tagged block start
    // behind it, those of an untagged block at its first byte.
    const QByteArray header = QByteArray("InfoFeed").leftJustified(16, '\0');
    const auto tagged = GetInfoIndexRecords(header + records(3));
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[0].title, "第0条") << "from offset 16";
    // Five bytes too many mean that the rest is no whole number of records. Nothing is taken then,
    // not even the three whole records in front.
    EXPECT_TRUE(GetInfoIndexRecords(header + records(3) + "12345").empty());
    const auto untagged = GetInfoIndexRecords(records(2));
    ASSERT_EQ(untagged.size(), 2u);
    EXPECT_EQ(untagged[1].date, 20060102) << "from offset 0";

    // An answer of report information holds items of that kind only.
    const InfoRequest asked{.provider = {"%s报表资讯路径", "甲"}, .path = "a.txt"};
    // The provider's format decides the kind: this one is the report's, so asking for company
    // items finds none. GetStockInfoItems gives an empty list in that case, while
    // ReadStockInfoItems gives no value at all, so its caller can tell a foreign answer from an
    // empty one.
    const QByteArray answer = BuildInfoAnswer(Head(RequestType::InfoPath), {asked, records(2)});
    EXPECT_EQ(GetStockInfoItems(InfoKind::Report, answer).size(), 2u);
    EXPECT_TRUE(GetStockInfoItems(InfoKind::Company, answer).empty());
    EXPECT_FALSE(ReadStockInfoItems(InfoKind::Company, answer));

    // Groups follow the order: a date that comes back starts a group of its own; undated items stay out.
    const QString seventy(70, 'x');
    std::vector<InfoTitleRecord> items;
    // Five items make three groups: two items of 0101, one of 0102, one of 0101 again. The item
    // with date 0 is in no group.
    for (const qint32 date : {20060101, 20060101, 20060102, 20060101, 0})
        items.push_back({.date = date, .title = seventy});
    const std::vector<InfoDateGroup> groups = GroupInfoItemsByDate(items);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].items.size(), 2u);
    EXPECT_EQ(groups[1].items.size(), 1u);
    EXPECT_EQ(groups[2].date, 20060101);
    // Titles are cut to 62 characters in the groups alone.
    EXPECT_EQ(groups[0].items[0].title, QString(62, 'x'));
    EXPECT_EQ(items[0].title, seventy) << "the item list keeps the whole title";

    // For these types no path is built, even though stock and provider are filled in as for a type
    // that works.
    for (const RequestType type : {RequestType(0x0601), RequestType::FileUpdate, RequestType(0x0506)})
        EXPECT_TRUE(GetInfoFilePath({.type = type, .stock = kPufa, .provider = {"%sF10资讯路径", "甲"}}).isEmpty());

    const QString index = home.Path("index.fav");
    const InfoIndexRecord record{.item = {.date = 20060101, .time = 930, .title = "公告A"}, .stock = kPufa};
    EXPECT_TRUE(AddToInfoIndexFile(record, index));
    InfoIndexRecord again = record;
    again.item.title = "公告a"; // titles are the same without regard to case
    EXPECT_FALSE(AddToInfoIndexFile(again, index));
    EXPECT_EQ(LoadInfoIndexFile(index).size(), 1u);
    ByteWriter two;
    record.Write(two);
    // The same record twice. Adding refuses a duplicate, as shown above, but loading does not look
    // for one, so both come back.
    record.Write(two);
    ASSERT_EQ(two.Data().size(), 1040);
    ASSERT_TRUE(SaveFile(index, two.Data()));
    EXPECT_EQ(LoadInfoIndexFile(index).size(), 2u);
    // One byte short of two records of 520 bytes. The length must be a whole number of records or
    // nothing is loaded. Such a file is left in place, unlike the empty one below.
    ASSERT_TRUE(SaveFile(index, two.Data().chopped(1)));
    EXPECT_TRUE(LoadInfoIndexFile(index).empty());
    EXPECT_TRUE(FileExists(index)) << "a file of another length stays";
    ASSERT_TRUE(SaveFile(index, {}));
    EXPECT_TRUE(LoadInfoIndexFile(index).empty());
    EXPECT_FALSE(FileExists(index)) << "an empty one is deleted";
}

TEST_F(Store, EachKindOfInformationTakesTheAnswersOfItsOwnKeyFormat)
{
    ByteWriter titles;
    InfoTitleRecord{.date = 20060101, .title = "甲"}.Write(titles);
    const struct {
        InfoKind kind;
        const char* format;
    } kinds[] = {{InfoKind::Company, "%sF10资讯路径"},
                 {InfoKind::Intraday, "%s分时资讯路径"},
                 {InfoKind::Special, "%s特色资讯路径"},
                 {InfoKind::AfterClose, "%s盘后资讯路径"},
                 {InfoKind::Report, "%s报表资讯路径"}};
    for (const auto& [kind, format] : kinds) {
        // Lower case changes the company format, where F10 becomes f10; the other four have no
        // capital letters. The match has to ignore case for that one to be found.
        const InfoRequest asked{.provider = {QString(format).toLower(), "甲"}, .path = "a.txt"};
        for (const RequestType type : {RequestType::InfoIndex, RequestType::InfoPath}) {
            const QByteArray answer = BuildInfoAnswer(Head(type), {asked, titles.Data()});
            EXPECT_EQ(GetStockInfoItems(kind, answer).size(), 1u) << format << " compared without case";
            // Each answer is also offered to the four other kinds, so two kinds whose formats were
            // mixed up would be noticed.
            for (const auto& other : kinds)
                if (other.kind != kind)
                    EXPECT_TRUE(GetStockInfoItems(other.kind, answer).empty()) << format << ' ' << other.format;
        }
        // A text answer with the right format is still refused: lists of titles come with the
        // types InfoIndex and InfoPath.
        EXPECT_TRUE(
            GetStockInfoItems(kind, BuildInfoAnswer(Head(RequestType::InfoText), {asked, titles.Data()})).empty());
    }
    // A kind outside the five has no format. The provider of this answer is empty, and the two
    // must not be taken for a match.
    EXPECT_TRUE(
        GetStockInfoItems(InfoKind(81), BuildInfoAnswer(Head(RequestType::InfoIndex), {{}, titles.Data()})).empty());
}

TEST_F(Store, StoppedFiltersKeepWhatTheyFoundAndAFailedDeleteIsLogged)
{
    std::vector<InfoTitleRecord> records;
    // Gives the dates 20060101 to 20060103 and titles that end in 1 to 3.
    for (int day = 1; day <= 3; ++day)
        records.push_back({.date = 20060100 + day, .title = QString("公告%1").arg(day)});
    // Both ends of the range belong to it: from the 2nd to the 3rd gives two records.
    EXPECT_EQ(FilterInfoRecordsByDate(records, 20060102, 20060103).size(), 2u);
    // A record must hold every word. The first word is in all three titles and the 3 in one, so
    // one record is left.
    EXPECT_EQ(FilterInfoRecordsByWords(records, {"公告", "3"}).size(), 1u);
    // The stop is asked for before the filters start, so they return what they have found up to
    // then, which is nothing.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(FilterInfoRecordsByDate(records, 20060101, 20060103, stopped.get_token()).empty());
    EXPECT_TRUE(FilterInfoRecordsByWords(records, {"公告"}, stopped.get_token()).empty());

    // A folder that is no file cannot be deleted; the log names the place of the entry.
    const QString folder = home.Path("InfoData/占用");
    // A folder with another folder inside cannot be removed as a file, which gives a delete that
    // fails without depending on file permissions.
    ASSERT_TRUE(QDir().mkpath(folder + "/内"));
    EXPECT_FALSE(RemoveFileWithLog(folder, Removal::Delete));
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_TRUE(log.contains("模块：Foundation  文件：info_index.cpp 行：901")) << qPrintable(log);
    EXPECT_TRUE(log.contains(folder + "Cann't Remove!"));
    EXPECT_FALSE(RemoveFileWithLog({}, Removal::Delete));
}

TEST_F(Store, AFileRequestCarriesThePathAndTheStateOfTheLastDownload)
{
    const QString folder = home.Path("InfoData/甲/");
    const QString path = folder + "a.txt";
    ASSERT_TRUE(SaveFile(path, "x"));
    ByteWriter state;
    // Four different values, so the test can see which word of the request came from which word of
    // the state.
    state.U32(7).U32(8).U32(9).U32(10);
    ASSERT_TRUE(WritePathValue16(state.Data(), folder, "a.txt", "DownLoadCfg.cfg"));
    // Takes the four words that stand right behind the head of 20 bytes.
    const auto words = [](const QByteArray& request) {
        ByteReader in(QByteArrayView(request).sliced(20, 16));
        return std::array{in.U32(), in.U32(), in.U32(), in.U32()};
    };

    const QByteArray request = LoadDownloadConfig(path, 9);
    ASSERT_EQ(request.size(), InfoFileRequest::kSize);
    EXPECT_EQ(quint16(request[0] | request[1] << 8), 0x0505);
    EXPECT_EQ(quint8(request[2]), 9);
    EXPECT_EQ(request[16], 51);
    EXPECT_EQ(FromGbkField(QByteArrayView(request).sliced(228, 192)), path);
    // The first three words are the stored 7, 8, 9. The stored 10 is not sent: the fourth word is
    // 1 in its place.
    EXPECT_EQ(words(request), (std::array<quint32, 4>{7, 8, 9, 1})) << "the fourth word says the state was looked up";
    // The last argument, 5, takes the place of the first word and leaves the others as they were
    // stored.
    EXPECT_EQ(words(LoadDownloadConfig(path, 9, false, 5)), (std::array<quint32, 4>{5, 8, 9, 1}));
    // With this flag the state is not looked up, so the fourth word is 0 like the rest.
    EXPECT_EQ(words(LoadDownloadConfig(path, 9, true)), (std::array<quint32, 4>{}));
    EXPECT_EQ(request.right(16), QByteArray(16, '\0'));
    EXPECT_TRUE(LoadDownloadConfig({}, 9).isEmpty());

    // Once the file is gone its state is too.
    ASSERT_TRUE(RemoveFile(path));
    // The state file still had an entry for this name, but without the file it must not count: the
    // server would otherwise be told of a download that is no longer there. The state was looked
    // up and not found, hence 0, 0, 0, 1.
    EXPECT_EQ(words(LoadDownloadConfig(path, 9)), (std::array<quint32, 4>{0, 0, 0, 1}));
    ASSERT_TRUE(SaveFile(path, "x"));
    // A new file under the old name does not bring the old state back.
    EXPECT_EQ(words(LoadDownloadConfig(path, 9)), (std::array<quint32, 4>{0, 0, 0, 1}));
}

TEST_F(Store, ACommentaryItemIsAskedOfTheServerItCameFrom)
{
    // Reads the connection kind from the fourth byte of the request, where it fills the upper six
    // bits. It gives -1 when no request could be built, so that case cannot pass for kind 0.
    const auto kindOf = [](RequestType type, qint16 source, const QString& iniFile = {},
                           const QString& section = "实时解盘") {
        const InfoTitleRecord item{.title = "早评", .fileName = "1.cnt", .sourceServer = source};
        const QByteArray request = GetInfoFilePath(
            {.type = type, .stock = kPufa, .provider = {"%s特色资讯路径", section, "甲", iniFile}, .item = item});
        return request.isEmpty() ? -1 : quint8(request[3]) >> 2;
    };
    const struct {
        qint16 source;
        // Each source and the kind expected for it. The last two, 0x0105 and 0, have no kind of
        // their own and give 0.
        int kind;
    } sources[] = {{0x0102, 1}, {0x0108, 2}, {0x010B, 3}, {0x0109, 4}, {0x0107, 5}, {0x010A, 6}, {0x0105, 0}, {0, 0}};
    for (const auto& [source, kind] : sources) {
        EXPECT_EQ(kindOf(RequestType::InfoText, source), kind) << source;
        EXPECT_EQ(kindOf(RequestType::InfoAttachment, source), kind) << source;
    }
    // Only the commentary's own items without a settings file follow their source; a user file never does.
    EXPECT_EQ(kindOf(RequestType::InfoText, 0x0108, {}, "公告"), 1);
    EXPECT_EQ(kindOf(RequestType::InfoUserFile, 0x0108), 1);

    // One byte shorter than the request below. The fourth byte does exist here, but it must stay
    // as it is because the request as a whole is too short.
    QByteArray shortRequest(27, '\x01');
    SetRequestConnectionKind(shortRequest, 0x0108);
    EXPECT_EQ(shortRequest, QByteArray(27, '\x01')) << "shorter than a request";
    QByteArray request(28, '\xff');
    SetRequestConnectionKind(request, 0x0108);
    // From 0xFF the upper six bits become 2 and the lower two stay 3, so the byte is 2 * 4 + 3 =
    // 11.
    EXPECT_EQ(quint8(request[3]), 2 << 2 | 3) << "the two low bits stay";
}

TEST_F(Store, MergesARealHistoryLikeAPlainRecomputation)
{
    // The first row holds the column names. The test is skipped when the file has no rows, so it
    // also runs through where the market data is not installed.
    const QList<QStringList> rows = ReadMarketData("600000-day.csv").mid(1);
    if (rows.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    for (const QStringList& row : rows) {
        // Prices are kept in thousandths. Rounding matters here: a decimal such as 9.99 has no
        // exact binary form, and cutting off the fraction could lose one thousandth.
        const auto price = [&](int column) { return qRound(row[column].toDouble() * 1000); };
        bars.push_back({row[0].toUInt(), price(1), price(2), price(3), price(4), qint32(row[6].toLongLong() / 1000),
                        row[5].toUInt(), KLineRecord::kNoExtra});
    }
    ASSERT_EQ(bars.size(), 6'119u);
    ASSERT_TRUE(SaveKLineFile({.code = kPufa}, bars));
    // Real bars must pass the check for impossible ones untouched; otherwise the comparison below
    // would work with fewer days than the recomputation.
    ASSERT_TRUE(ReadLocalDataToBlock(kPufa) == bars) << "no real bar is dropped as impossible";

    using Period = std::function<int(const QDate&)>;
    // Weeks are numbered by ISO 8601, where the year of a week can differ from that of the day.
    // 2024-12-30 is in week 1 of 2025 and gives 202501, like 2025-01-02, so a week across the turn
    // of the year stays in one piece.
    const Period week = [](const QDate& day) {
        int year = 0;
        const int number = day.weekNumber(&year);
        return year * 100 + number;
    };
    const Period month = [](const QDate& day) { return day.year() * 100 + day.month(); };
    for (const auto& [multiplier, periodOf] : {std::pair{7, week}, std::pair{30, month}}) {
        SCOPED_TRACE(multiplier);
        std::vector<KLineRecord> expected;
        // The volumes are added up in 64 bits beside the bars, because the 32-bit field of a bar
        // could wrap round and hide the very case to be checked.
        std::vector<qint64> volumes;
        int current = 0;
        for (const KLineRecord& bar : bars) {
            const int period = periodOf(ToQDate(int(bar.date)));
            // A new period takes the whole first bar, and with it the open. The volume starts at
            // 0, since the same bar is added right below.
            if (expected.empty() || period != current) {
                expected.push_back(bar);
                volumes.push_back(0);
                current = period;
            }
            KLineRecord& merged = expected.back();
            merged.high = std::max(merged.high, bar.high);
            merged.low = std::min(merged.low, bar.low);
            merged.close = bar.close;
            merged.date = bar.date;
            volumes.back() += bar.volume;
        }
        const auto merged = ReadLocalData({.multiplier = multiplier, .code = kPufa});
        ASSERT_EQ(merged.size(), expected.size());
        EXPECT_EQ(DropImpossibleBars(expected).size(), expected.size()) << "no real week or month is dropped";
        bool saturated = false;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            ASSERT_EQ(merged[i].date, expected[i].date);
            EXPECT_EQ(merged[i].high, expected[i].high) << merged[i].date;
            EXPECT_EQ(merged[i].low, expected[i].low) << merged[i].date;
            EXPECT_EQ(merged[i].close, expected[i].close) << merged[i].date;
            EXPECT_EQ(merged[i].volume, quint32(std::min<qint64>(volumes[i], 0xFFFFFFFF))) << merged[i].date;
            saturated = saturated || volumes[i] > 0xFFFFFFFF;
        }
        // Shows that the data reaches the limit at all: at least one month goes beyond 32 bits and
        // no week does. Otherwise the check of the clamped volume would pass without being put to
        // use.
        EXPECT_EQ(saturated, multiplier == 30);
    }
}

TEST_F(Store, MergedBarsGiveTheFileOfAWholeSaveAndTouchOnlyItsEnd)
{
    const KLineRequestBlock block{.code = kPufa};
    const QString path = GetKLineFilePath(block);
    // The inode tells whether the path still leads to the same file. A file written beside it and
    // renamed into its place has another one, and writing in place keeps it. It gives 0 when the
    // path cannot be read.
    const auto inode = [&] {
        struct stat status{};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const std::vector stored{Bar(20240102, 10), Bar(20240104, 12), Bar(20240108, 14)};
    struct Case {
        const char* what;
        std::vector<KLineRecord> given;
        bool sameFile; ///< written over at its end, or not at all, rather than replaced
    };
    // Against the stored days 0102, 0104 and 0108, what counts is where the first real change
    // lies. A bar of 0105 lies behind 0104, so the end is written over from there. A changed 0104
    // or a bar before all replaces the file. In the row with bars out of order, 0104 is given
    // unchanged and so does not count as a change.
    const Case cases[] = {
        {"the same bars", stored, true},
        {"some of the same bars", {Bar(20240104, 12), Bar(20240108, 14)}, true},
        {"the newest bar changed and a later one", {Bar(20240108, 13), Bar(20240109, 15)}, true},
        {"later bars only", {Bar(20240109, 15), Bar(20240110, 16)}, true},
        {"a bar before the newest", {Bar(20240105, 20)}, true},
        {"an older bar changed", {Bar(20240104, 9)}, false},
        {"a bar before all", {Bar(20231229, 8)}, false},
        {"bars out of order", {Bar(20240110, 16), Bar(20240109, 15), Bar(20240104, 12)}, true},
        {"a date twice", {Bar(20240109, 15), Bar(20240109, 17)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same three bars, since the one before has changed the file.
        ASSERT_TRUE(SaveKLineFile(block, stored));
        const ino_t before = inode();
        ASSERT_TRUE(MergeIntoKLineFile(block, c.given));
        EXPECT_EQ(inode() == before, c.sameFile);
        // Read now, because the save that produces the expected bytes writes to the same path.
        const QByteArray merged = ReadFile(path).ValueOr({});

        // The expected result worked out on its own: given bars take the place of stored ones with
        // the same date, and the later of two given ones wins. For the date given twice, 20240109,
        // the price 17 stays. The map also puts the dates in order.
        std::map<quint32, KLineRecord> byDate;
        for (const std::vector<KLineRecord>& bars : {stored, c.given}) {
            for (const KLineRecord& bar : bars)
                byDate[bar.date] = bar;
        }
        const auto whole = std::views::values(byDate);
        ASSERT_TRUE(SaveKLineFile(block, std::vector(whole.begin(), whole.end())));
        EXPECT_EQ(merged, ReadFile(path).ValueOr({}));
        // The mark is there while the end of the file is being written. One left behind would make
        // the next reader take a whole file for an interrupted one.
        EXPECT_FALSE(FileExists(path + ".writing"));
    }
}

TEST_F(Store, AWriteOverTheEndCutShortLosesOnlyTheRecordItWasWriting)
{
    const KLineRequestBlock block{.barCount = 100, .code = kPufa};
    const QString path = GetKLineFilePath(block);
    const std::vector stored{Bar(20240102, 10), Bar(20240104, 12), Bar(20240108, 14)};
    ASSERT_TRUE(SaveKLineFile(block, stored));
    const QByteArray whole = ReadFile(path).ValueOr({});
    const QByteArray request = BuildKLineRequest(Head(RequestType::DayKLine), block);
    // The answer from the whole file, kept to compare with the one after the repair.
    const QByteArray answer = AnswerLocalRequest(request);
    ASSERT_FALSE(answer.isEmpty());

    // The newest bar is being written again when the program stops: the file was cut before it, and only part of
    // the new record came.
    const QByteArray torn = whole.first(2 * KLineRecord::kFileSize) + whole.sliced(2 * KLineRecord::kFileSize, 13);
    ASSERT_TRUE(SaveFile(path, torn));
    // The mark that such a write leaves beside the file. Its content does not matter; here it is
    // empty.
    ASSERT_TRUE(SaveFile(path + ".writing", {}));
    EXPECT_EQ(ReadKLineFile(path), std::optional(std::vector(stored.begin(), stored.end() - 1)));

    // The next save of the stock's bars makes the file whole again.
    ASSERT_TRUE(MergeIntoKLineFile(block, std::vector{Bar(20240108, 14)}));
    // Saving the lost bar again gives the same bytes as before the break, and the mark is gone
    // with it.
    EXPECT_EQ(ReadFile(path).ValueOr({}), whole);
    EXPECT_FALSE(FileExists(path + ".writing"));
    EXPECT_EQ(AnswerLocalRequest(request), answer);

    // Without the mark such a file is damaged, and answers nothing.
    ASSERT_TRUE(SaveFile(path, torn));
    EXPECT_EQ(ReadKLineFile(path), std::nullopt);
    EXPECT_TRUE(AnswerLocalRequest(request).isEmpty());
}

TEST_F(Store, AFileChangedSinceItWasLastReadIsReadAgain)
{
    const std::vector first{Bar(20240102, 10), Bar(20240104, 12), Bar(20240108, 14)};
    const std::vector second{Bar(20240102, 11), Bar(20240104, 13), Bar(20240108, 15)};
    // Writes the bars as the file holds them, so a test can change a file behind the back of the
    // functions that save bars.
    const auto encode = [](const std::vector<KLineRecord>& bars) {
        ByteWriter out;
        for (const KLineRecord& bar : bars)
            bar.WriteFile(out);
        return out.Data();
    };
    struct Case {
        const char* what;
        StockCode code;
        std::function<void(const QString& path)> change;
        std::vector<KLineRecord> read; ///< after the change
    };
    const Case cases[] = {
        {"replaced by a file of the same size", kPufa,
         [&](const QString& path) { ASSERT_TRUE(SaveFile(path, encode(second))); }, second},
        {"written over in place, keeping its size", SampleMarkets::kBeer,
         [&](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.write(encode(second)) == file.size());
         },
         second},
        {"grown in place",
         SampleMarkets::kMoutai,
         [&](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append) && file.write(encode({Bar(20240109, 16)})) > 0);
         },
         {Bar(20240102, 10), Bar(20240104, 12), Bar(20240108, 14), Bar(20240109, 16)}},
    };
    // Each case has a stock of its own, so one wait is enough for all three files.
    for (const Case& c : cases)
        ASSERT_TRUE(SaveKLineFile({.code = c.code}, first));
    // Only a file that has not changed for a while is taken from an earlier read.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = GetKLineFilePath({.code = c.code});
        ASSERT_EQ(ReadKLineFile(path), std::optional(first));
        // The second read may be served from the first, which puts the kept copy in place before
        // the file changes.
        ASSERT_EQ(ReadKLineFile(path), std::optional(first));
        c.change(path);
        EXPECT_EQ(ReadKLineFile(path), std::optional(c.read));
        EXPECT_EQ(ReadLocalDataToBlock(c.code), c.read);
    }

    // A merge looks at the file as it is now, not as it was read: bars that another writer changed are merged
    // with, and the file is written.
    const KLineRequestBlock block{.code = SampleMarkets::kVanke};
    const QString path = GetKLineFilePath(block);
    ASSERT_TRUE(SaveKLineFile(block, first));
    // A kept read of a file with a bar that cannot be right gives the possible bars each time, and a merge of
    // those very bars still writes the file without it.
    const KLineRequestBlock damaged{.code = SampleMarkets::kPingan};
    const QString damagedPath = GetKLineFilePath(damaged);
    KLineRecord impossible = Bar(20240103, 11);
    // Puts the low above the high: 13 over 12.
    impossible.low = impossible.high + 1;
    const std::vector withImpossible{Bar(20240102, 10), impossible, Bar(20240104, 12), Bar(20240108, 14)};
    ASSERT_TRUE(SaveFile(damagedPath, encode(withImpossible)));
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ASSERT_EQ(ReadKLineFile(path), std::optional(first));
    // The kept read holds the first bars while the file now holds the second. Merging the first
    // bars would look like no change at all against the kept read, and the file would wrongly stay
    // as it is.
    ASSERT_TRUE(SaveFile(path, encode(second)));
    ASSERT_TRUE(MergeIntoKLineFile(block, first));
    EXPECT_EQ(ReadFile(path).ValueOr({}), encode(first));
    ASSERT_TRUE(MergeIntoKLineFile(block, std::vector{Bar(20240109, 16)}));
    EXPECT_EQ(ReadKLineFile(path),
              std::optional(std::vector{Bar(20240102, 10), Bar(20240104, 12), Bar(20240108, 14), Bar(20240109, 16)}));

    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(ReadKLineFile(damagedPath), std::optional(first)) << read;
    // The given bars are the same as those a read gives, yet the file still holds the impossible
    // one. The merge has to compare with what the file really contains, so it writes it anew.
    ASSERT_TRUE(MergeIntoKLineFile(damaged, first));
    EXPECT_EQ(ReadFile(damagedPath).ValueOr({}), encode(first));
}

TEST_F(Store, AWholeFileIsAnsweredAsItsBarsAreSent)
{
    // The records move up in place, over one another for the first few.
    const KLineRequestBlock block{.barCount = 0xFFFF, .code = kPufa};
    // The small counts are the ones where the moved records overlap, and 300 takes the loop far
    // beyond them.
    for (const int count : {1, 2, 3, 4, 5, 9, 300}) {
        SCOPED_TRACE(count);
        std::vector<KLineRecord> bars;
        for (int i = 0; i < count; ++i)
            bars.push_back(Bar(quint32(ToYyyymmdd(QDate(2020, 1, 1).addDays(i))), 1'000 + i * 7, quint32(i)));
        // Date, price and volume all change with i, so a record moved to the wrong place or
        // written over too early shows in the comparison. The bar count asked for, 0xFFFF, is
        // above every count here, so the whole file is wanted.
        ASSERT_TRUE(SaveKLineFile(block, bars));
        // The answer does not carry the type of the request: DayKLine is asked for and
        // KLineHistory comes back.
        EXPECT_EQ(AnswerLocalRequest(BuildKLineRequest(Head(RequestType::DayKLine), block)),
                  BuildKLineAnswer(Head(RequestType::KLineHistory), bars));
    }
}

TEST_F(Store, TheRootsFollowTheirSettings)
{
    const QString standard = home.Path("data/");
    EXPECT_EQ(GetDataRoot(), standard);
    ASSERT_TRUE(WriteProfileString("数据读取路径", "盘后数据", home.Path("elsewhere")));
    EXPECT_EQ(GetDataRoot(), home.Path("elsewhere/"));
    EXPECT_EQ(GetMarketDataFolder(0x1101), home.Path("elsewhere/国内股票-上证证券/"));
    // The intraday root has a setting of its own. Backslashes become slashes and the missing one
    // at the end is added.
    ASSERT_TRUE(WriteProfileString("数据读取路径", "盘中数据", "D:\\lond"));
    EXPECT_EQ(GetIntradayRoot(), "D:/lond/");
    {
        // While the snapshot lives, the roots stay as they were when it was made, even though the
        // setting is cleared in the next line. The standard root is back as soon as the block
        // ends.
        const StoreRootsSnapshot snapshot;
        ASSERT_TRUE(WriteProfileString("数据读取路径", "盘后数据", {}));
        EXPECT_EQ(GetDataRoot(), home.Path("elsewhere/"));
    }
    EXPECT_EQ(GetDataRoot(), standard);

    // A profile written by another program counts once it has been read again.
    ASSERT_TRUE(SaveFile(GetAppProfilePath(), ToGbk("[数据读取路径]\r\n盘后数据=" + home.Path("third") + "\r\n")));
    // This read comes first for a reason: it makes the new profile count, and the data root
    // follows it in the next line.
    EXPECT_EQ(GetProfileString("数据读取路径", "盘后数据"), home.Path("third"));
    EXPECT_EQ(GetDataRoot(), home.Path("third/"));

    // Another program folder has roots of its own.
    const TempHome other;
    EXPECT_EQ(GetDataRoot(), other.Path("data/"));
}

TEST_F(Store, DamagedFilesGiveNoAnswerAndAreLeftAsTheyWere)
{
    const KLineRequestBlock block{.barCount = 100, .code = kPufa};
    SaveKLineFile(block, std::vector{Bar(20240104, 10), Bar(20240105, 11)});
    SaveReceivedAnswer(
        BuildMassDataAnswer(Head(RequestType::MassData), {QByteArray(128, 0), {{.minute = 5, .code = kPufa}}}));
    const QString kline = GetKLineFilePath(block);
    const QString mass = home.Path("data/国内股票-上证证券/OTHER/901.MSS");
    // Each file goes with the request that is answered from it, so both run through the same cuts.
    const std::vector<std::pair<QString, QByteArray>> files{
        {kline, BuildKLineRequest(Head(RequestType::DayKLine), block)},
        {mass,
         BuildMassDataRequest(Head(RequestType::MassData), {.serverBlock = QByteArray(128, 0), .markets = {0x1101}})},
    };
    for (const auto& [path, request] : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray whole = ReadFile(path).ValueOr({});
        ASSERT_FALSE(whole.isEmpty());
        // The whole file does give an answer, so the empty ones below are owed to the cut.
        ASSERT_FALSE(AnswerLocalRequest(request).isEmpty());
        for (qsizetype size = 1; size < whole.size(); size += 7) {
            ASSERT_TRUE(SaveFile(path, whole.first(size)));
            const QByteArray answer = AnswerLocalRequest(request);
            // A cut file of big trades may still give an answer, but one without trades. The cuts
            // at 1, 8 and 15 bytes lie inside the head of 16, and the file comes back with 16
            // bytes; longer ones keep their size. A cut file of bars gives no answer and keeps its
            // size.
            if (path == mass)
                EXPECT_EQ(ParseMassDataAnswer(answer).value_or(MassDataAnswer()).trades.size(), 0u) << size;
            else
                EXPECT_TRUE(answer.isEmpty()) << size;
            // A big-trade file without a whole header starts the day anew.
            EXPECT_EQ(FileSize(path), path == mass && size < 16 ? 16 : size);
        }
    }

    // An intraday file whose stock count claims more than the file holds.
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kPufa, 10'100)}));
    CloseAllIntradayFiles();
    const QString intraday = home.Path("FenshiDat/4352.fen");
    QByteArray fen = ReadFile(intraday).ValueOr({});
    ASSERT_GT(fen.size(), 16);
    // Sets the count at offset 12 to the largest positive 32-bit number, far more stocks than the
    // file has room for.
    fen.replace(12, 4, ByteWriter().U32(0x7FFFFFFF).Data());
    // The sizes run from the bare head to the whole file, each with the false count. The answers
    // are not compared: the point is that opening and reading such a file come to an end. Closing
    // it lets the next round open the new bytes.
    for (qsizetype size : {qsizetype(16), qsizetype(17), qsizetype(400), fen.size() - 1, fen.size()}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(SaveFile(intraday, fen.first(size)));
        AnswerLocalRequest(BuildStockRequest(Head(RequestType::RealTime)));
        AnswerLocalRequest(BuildStockRequest(Head(RequestType::Trend)));
        CloseAllIntradayFiles();
    }
}

TEST_F(Store, AnswersABatchInOrderAndOnlyInformationWhenAskedSo)
{
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kPufa, 10'100)}));
    const std::vector requests{BuildStockRequest(Head(RequestType::RealTime)),
                               BuildStockRequest(Head(RequestType::Commentary)),
                               BuildStockRequest(Head(RequestType::DetailValues))};
    const QByteArray batch = BuildBatch(requests);
    // Collects the types of the answers in the order they are delivered. A batch that is refused
    // gives the single value 0xFFFF, so it differs from one that is accepted and has no answers.
    const auto answers = [&](QByteArrayView packet, LocalReadMode mode) {
        std::vector<quint16> types;
        const bool done = DispatchLocalRequest(packet, mode, [&](const QByteArray& answer) {
            types.push_back(quint16(TypeOfPacket(answer)));
            if (types.back() == 0x0606)
                EXPECT_EQ(answer.size(), 68);
        });
        return done ? types : std::vector<quint16>{0xFFFF};
    };
    // Three requests and two answers: nothing is stored for the commentary, so it is passed over,
    // and the others keep their order.
    EXPECT_TRUE((answers(batch, LocalReadMode::Everything) == std::vector<quint16>{0x0201, 0x0606}));
    EXPECT_TRUE(answers(batch, LocalReadMode::InformationOnly).empty());
    // One byte is missing at the end, and the whole batch counts as failed.
    EXPECT_TRUE((answers(batch.chopped(1), LocalReadMode::Everything) == std::vector<quint16>{0xFFFF}));
}

TEST_F(Store, FilesReceivedAgainAsTheyWereKeepTheirTimes)
{
    // A day back, so that any new write of a file would show as a changed time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    const auto receive = [](const char* name, const QByteArray& data) {
        return SaveReceivedAnswer(BuildInfoAnswer(Head(RequestType::FileUpdate), {{.path = name}, data}));
    };
    ByteWriter finance;
    kPufa.Write(finance.Zeros(16));
    finance.I32(7).F32(1.5f).Zeros(152);
    ByteWriter exRights;
    kPufa.Write(exRights);
    exRights.Zeros(8).U32(2024u << 20 | 6u << 16 | 3u << 11).F32(0.3f).F32(0).F32(0).F32(0.5f).U32(0xFFFFFFFF);
    exRights.U32(0xFFFFFFFF);

    struct Case {
        const char* name;
        QByteArray data;
        QString kept;
    };
    const Case cases[] = {
        {"broker.ini", "[broker]\r\n1=甲\r\n", home.Path("Setting/broker.ini")},
        {"hkstatic.dat", "static", home.Path("Setting/hkstatic.dat")},
        {"curfinance.fin", finance.Data(), GetFinanceFilePath()},
        {"exright.dat", exRights.Data(), GetExRightsFilePath()},
    };
    for (const Case& c : cases) {
        receive(c.name, c.data);
        {
            // Setting the time needs an open file. The inner block closes it again before the same
            // data is received a second time.
            QFile file(c.kept);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime))
                << c.name;
        }
        receive(c.name, c.data);
        EXPECT_EQ(QFileInfo(c.kept).lastModified(), old) << c.name;
    }
    // The received tables were also loaded into memory, which the temporary home does not undo.
    // Clearing them keeps them out of later tests.
    ClearFinanceMap();
    ClearExRightsMap();

    // An information file, as a report's text is.
    home.WriteText("Setting/infopath.ini", "[甲]\r\n上证报表资讯路径=$jys/report.txt;;txt\r\n");
    const QByteArray request =
        GetInfoFilePath({.type = RequestType::InfoIndex, .stock = kPufa, .provider = {"%s报表资讯路径", "甲"}});
    const auto answer = BuildInfoAnswer(Head(RequestType::InfoIndex), {*ParseInfoRequest(request), "report"});
    SaveReceivedAnswer(answer);
    // Looks for the file by its name, so the test does not depend on the folder that the path
    // leads to.
    QDirIterator found(home.Path(), {"report.txt"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString report = found.next();
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    SaveReceivedAnswer(answer);
    EXPECT_EQ(QFileInfo(report).lastModified(), old);
}

TEST_F(Store, TakesReceivedFinanceAndExRightsTablesWhateverTheCaseOfTheirNames)
{
    const auto receive = [](const char* name, const QByteArray& data) {
        SaveReceivedAnswer(BuildInfoAnswer(Head(RequestType::FileUpdate), {{.path = name}, data}));
    };
    ByteWriter finance;
    finance.Zeros(16);
    // Two records for the same code with different first values. The name it is sent under,
    // CurFinance.fin, differs in case from the one used elsewhere.
    for (float value : {1.5f, 2.5f}) {
        kPufa.Write(finance);
        finance.I32(7).F32(value).Zeros(152);
    }
    receive("CurFinance.fin", finance.Data());
    EXPECT_EQ(GetFinanceRecord(kPufa).value_or(FinanceRecord()).values[0], 1.5f); // the first of a code wins

    ByteWriter exRights;
    kPufa.Write(exRights);
    // 2024-06-03: year in bits 20-31, month in 16-19, day in 11-15.
    exRights.Zeros(8).U32(2024u << 20 | 6u << 16 | 3u << 11).F32(0.3f).F32(0).F32(0).F32(0.5f).U32(0xFFFFFFFF);
    receive("EXRIGHT.DAT", exRights.U32(0xFFFFFFFF).Data());
    const ExRightsList events = GetExRightsList(kPufa);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].date, 20240603);
    // The dividend is the fourth of the floats, 0.5, and not the first, 0.3.
    EXPECT_EQ(events[0].dividend, 0.5f);
    EXPECT_EQ(GetProfileInt("LastUpdated", "exright.dat"), SampleMarkets::kDate);

    // A table cut inside its first record changes nothing.
    receive("exright.dat", exRights.Data().first(20));
    EXPECT_EQ(GetExRightsList(kPufa).size(), 1u);
    EXPECT_TRUE(home.Read("Setting/exright.dat").isEmpty());
}

TEST_F(Store, KeepsTheDaysCommentaryOfEachSourceOnce)
{
    // The code stands in two sections; 263 is searched first.
    home.WriteText("Setting/serversetting.ini", "[实时解盘-264]\r\n7=乙\r\n[实时解盘-263]\r\n7= 甲 ;x\r\n");
    // The first item has a title and no text, the second a text and no title, so both ways of
    // keeping an item are covered.
    const CommentaryAnswer pushed{7, {{20240105, 930, "开盘", 2, {}}, {20240105, 931, "", 1, ToGbk(u"短评")}}};
    const QByteArray answer = BuildCommentaryAnswer(Head(RequestType::Commentary), pushed);
    // Sends every beginning of the answer and the whole one twice. Two records in the index at the
    // end show that a cut answer leaves no broken item and a repeated one adds no second copy.
    for (qsizetype size = 0; size <= answer.size(); ++size)
        SaveReceivedAnswer(answer.first(size));
    SaveReceivedAnswer(answer);
    const QString index = GetCommentaryIndexPath("甲");
    const std::vector<InfoIndexRecord> records = LoadInfoIndexFile(index);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].item.sourceServer, 263);
    // The name is made of date and time: 20240105 and 930. The item without a title has no such
    // name; its text itself stands in the field.
    EXPECT_TRUE(records[0].item.fileName == "20240105930.cnt");
    EXPECT_TRUE(FileExists(home.Path("InfoData/实时解盘/甲/20240105930.cnt")));
    EXPECT_TRUE(records[1].item.fileName == "短评");
    EXPECT_TRUE(records[1].provider.key == "甲");
    // The next day's first item starts the index anew.
    SaveReceivedAnswer(BuildCommentaryAnswer(Head(RequestType::Commentary), {7, {{20240108, 930, "次日", 2, "x"}}}));
    EXPECT_EQ(LoadInfoIndexFile(index).size(), 1u);
}

// One kind of answer on its way through the store: what is saved, what is asked and what must come
// back. The order of the stored answers matters, because the last one is the default for the
// expected result.
struct RoundTrip {
    const char* name;
    std::vector<QByteArray> stored; ///< answers as a server sends them
    QByteArray request;
    QByteArray expected; ///< empty: the last stored answer comes back as it was
};

TEST_F(Store, AnswersEachKindOfRequestAsItWasReceived)
{
    const StockCode index = SampleMarkets::kShanghaiIndex;
    const RealTimeEntry quote = Quote(kPufa, 10'100);
    const RealTimeEntry indexQuote{index, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 3'000'000})};
    const RealTimeEntry shenzhenIndex{
        SampleMarkets::kShenzhenIndex, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 9})};
    const std::vector<MinuteItem> minutes{{.price = 1, .volume = 2}, {.price = 3, .volume = 4}};
    const std::vector<TickRecord> ticks{{.minute = 3, .price = 9, .volume = 100}, {.minute = 4, .price = 8}};
    const std::vector<IndexMinute> summary{{.value = 5, .volume = 6}};
    const std::vector<HisOrderRecord> books{{.minute = 1, .volume = 7, .price = 9}};
    const std::vector finance{FinanceRecord{.values = {1.5f, 2.5f}}};
    const auto withItems = [](RequestType type, const RealTimeEntry& entry, std::vector<MinuteItem> items) {
        return BuildMinuteSeries(Head(type, entry.code), {entry.common, entry.quote, std::move(items)});
    };
    const QByteArray stockTicks = BuildRecordList(Head(RequestType::Ticks), ticks);
    // Rows with an expected answer of their own are those where the store changes the form. 0x0101
    // saves full quotes of two indexes and gets them back as a short list, and 0x0604 saves the
    // day's ticks and gets them under the type of the history ticks. 0x0605 saves ticks before its
    // summary, to show that the summary is found beside them.
    const std::vector<RoundTrip> cases{
        {"0x0101",
         {BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{indexQuote, shenzhenIndex})},
         BuildStockRequest(Head(RequestType::CodeTable, {})),
         BuildRecordList(Head(RequestType::ShortCodeList, {}),
                         std::vector{ShortQuote::Of(indexQuote), ShortQuote::Of(shenzhenIndex)})},
        {"0x0202",
         {BuildQuoteFieldsAnswer(Head(RequestType::QuoteFields), {0x0018, 0x0003, {quote}})},
         BuildQuoteFieldsRequest(Head(RequestType::QuoteFields), {0x0018, 0x0003, {.stocks = {kPufa}}})},
        {"0x0302",
         {withItems(RequestType::OverlayTrend, quote, minutes)},
         BuildStockRequest(Head(RequestType::OverlayTrend))},
        {"0x0303",
         {withItems(RequestType::TrendVolumes, quote, {{.bidVolume = 5, .askVolume = 6}})},
         BuildStockRequest(Head(RequestType::TrendVolumes))},
        {"0x060B",
         {withItems(RequestType::OpenInterestTrend, quote, {{.openInterest = 9}, {.openInterest = 10}})},
         BuildStockRequest(Head(RequestType::OpenInterestTrend))},
        {"0x0702",
         {withItems(RequestType::IndexTrend, indexQuote, {{.price = 1, .volume = 2, .lead = 3, .buyCount = 4}})},
         BuildStockRequest(Head(RequestType::IndexTrend, index))},
        {"0x0703",
         {withItems(RequestType::IndexMinutes, indexQuote, minutes)},
         BuildStockRequest(Head(RequestType::IndexMinutes, index))},
        {"0x0704",
         {withItems(RequestType::IndexAdl, indexQuote, {{.price = 1, .volume = 2, .adl = -7}})},
         BuildStockRequest(Head(RequestType::IndexAdl, index))},
        {"0x0706",
         {withItems(RequestType::IndexBuySell, indexQuote,
                    {{.price = 1, .volume = 2, .bidVolume = 3, .askVolume = 4}})},
         BuildStockRequest(Head(RequestType::IndexBuySell, index))},
        {"0x0603",
         {BuildRecordList(Head(RequestType::LatestTicks), ticks)},
         BuildLatestTicksRequest(Head(RequestType::LatestTicks), {kPufa, 40})},
        {"0x0305",
         {BuildTickTrend(Head(RequestType::TickTrend), {quote.common, quote.quote, ticks})},
         BuildStockRequest(Head(RequestType::TickTrend))},
        {"0x0604",
         {stockTicks},
         BuildDayDetailRequest(Head(RequestType::HistoryTicks), {kPufa, {}, SampleMarkets::kDate}),
         BuildRecordList(Head(RequestType::HistoryTicks), ticks)},
        {"0x0605",
         {stockTicks, BuildRecordList(Head(RequestType::TickSummary), summary)},
         BuildStockRequest(Head(RequestType::TickSummary))},
        {"0x0602",
         {BuildOrderHistory(Head(RequestType::LargeOrders), {{}, SampleMarkets::kDate, books})},
         BuildDayDetailRequest(Head(RequestType::LargeOrders), {kPufa, {}, SampleMarkets::kDate})},
        {"0x0802",
         {BuildRecordList(Head(RequestType::FinanceHistory), finance)},
         BuildStockRequest(Head(RequestType::FinanceHistory))},
        {"0x0901",
         {BuildMassDataAnswer(Head(RequestType::MassData),
                              {QByteArray(128, 'b'), {{.minute = 5, .code = kPufa, .price = 9}}})},
         BuildMassDataRequest(Head(RequestType::MassData), {.serverBlock = QByteArray(128, 'b'), .markets = {0x1101}})},
        {"0x0205",
         {BuildRankingsAnswer(Head(RequestType::StoredRanking, {0x1101, ""}),
                              {0x0001, 2, 5, {{kPufa, 9, 1}, {SampleMarkets::kBeer, 8, 2}}})},
         BuildRankingsRequest(Head(RequestType::StoredRanking, {0x1101, ""}), {0x1101, 2, 0x0001, 5})},
    };
    for (const RoundTrip& each : cases) {
        SCOPED_TRACE(each.name);
        // An answer cut short is stored no further than it reaches, and the whole one then takes its place.
        for (const QByteArray& answer : each.stored) {
            // Every third length from 0 up is saved before the whole answer. If a cut one left
            // wrong lengths or counts in the file, the whole one could not come back byte for
            // byte.
            for (qsizetype size = 0; size < answer.size(); size += 3)
                SaveReceivedAnswer(answer.first(size));
            SaveReceivedAnswer(answer);
        }
        // The same answer about a code that the market does not list must leave the listed stock alone.
        SaveReceivedAnswer(QByteArray(each.stored.back()).replace(10, 6, "699999"));
        CloseAllIntradayFiles();
        const QByteArray answer = AnswerLocalRequest(each.request);
        const QByteArray& expected = each.expected.isEmpty() ? each.stored.back() : each.expected;
        // Compared as hex text, so a failure shows which bytes differ.
        EXPECT_EQ(answer.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        // Cut short or with a count that overstates the body, a request gets no answer that reaches past it.
        for (qsizetype size = 0; size < each.request.size(); ++size)
            AnswerLocalRequest(each.request.first(size));
        // The counts lie at the edges of 16 bits: 0, the largest positive one, and two that are
        // negative when read as signed. They are written to offset 16 of the request. What comes
        // back is not compared.
        for (quint16 count : {quint16(0), quint16(0x7FFF), quint16(0x8000), quint16(0xFFFF)}) {
            QByteArray overstated = each.request;
            overstated.replace(16, 2, ByteWriter().U16(count).Data());
            AnswerLocalRequest(overstated);
        }
    }
}

TEST_F(Store, LeavesUnansweredWhatItHasNoAnswerFor)
{
    // The day trend is kept beside the history trend but is not among the requests answered here.
    SaveReceivedAnswer(BuildDayTrend(Head(RequestType::DayTrend), {20240103, 9'900, {}, {{1, 2}, {3, 4}}}));
    ASSERT_TRUE(FileExists(BuildDataFilePath(kPufa, DataFileKind::Trend)));
    // The file exists, and the same stock and date are answered under the type of the history
    // trend. The empty answer therefore comes from the type of the request alone.
    EXPECT_TRUE(AnswerLocalRequest(BuildDayTrendRequest(Head(RequestType::DayTrend), {kPufa, 20240103})).isEmpty());
    EXPECT_FALSE(
        AnswerLocalRequest(BuildDayTrendRequest(Head(RequestType::HistoryTrend), {kPufa, 20240103})).isEmpty());

    // A period is answered from its own file only, never merged from the days.
    const KLineRequestBlock days{.barCount = 100, .code = kPufa};
    ASSERT_TRUE(SaveKLineFile(days, std::vector{Bar(20240102, 10), Bar(20240103, 11), Bar(20240104, 12)}));
    const KLineRequestBlock weeks{.multiplier = KLineRequestBlock::kWeek, .barCount = 100, .code = kPufa};
    ASSERT_FALSE(FileExists(GetKLineFilePath(weeks)));
    EXPECT_FALSE(AnswerLocalRequest(BuildKLineRequest(Head(RequestType::DayKLine), days)).isEmpty());
    // ReadLocalData would merge the missing weeks from the days; a request for weeks does not go
    // that way and stays empty. The request for days just above shows that the bars are there.
    EXPECT_TRUE(AnswerLocalRequest(BuildKLineRequest(Head(RequestType::DayKLine), weeks)).isEmpty());
}

/// A folder in the place of the market's intraday file: the market has no open file.
void BlockIntradayFile(MarketType market)
{
    // Closed first, so that no open file is handed out any more and the path can be taken by a
    // folder. Opening a folder as a file fails, and so GetIntradayFile gives null for the market
    // from here on.
    CloseAllIntradayFiles();
    const MarketTable* table = FindMarketTable(market);
    ASSERT_NE(table, nullptr);
    const QString path = ResolvePath(table->GetDataFilePath("fen"));
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    // An ASSERT in a helper ends the helper only, and the calling test goes on. This last one
    // makes sure the failure is at least reported here, where the block did not work.
    ASSERT_EQ(GetIntradayFile(market), nullptr);
}

TEST_F(Store, MarketIndexesLeaveOutAnIndexWhoseMarketHasNoFile)
{
    const RealTimeEntry shenzhen{SampleMarkets::kShenzhenIndex, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 9})};
    // Of the two indexes only Shenzhen's gets a quote. Shanghai's is left out on purpose for the
    // first of the cases below.
    SaveReceivedAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kPufa, 10'100), shenzhen}));
    CloseAllIntradayFiles();
    const QByteArray request = BuildStockRequest(Head(RequestType::CodeTable, {}));
    const auto answered = [](std::vector<ShortQuote> quotes) {
        return BuildRecordList(Head(RequestType::ShortCodeList, {}), quotes).toHex(' ').toStdString();
    };
    // The Shanghai index has no entry yet: it keeps its place with its code alone.
    EXPECT_EQ(AnswerLocalRequest(request).toHex(' ').toStdString(),
              answered({ShortQuote{.code = SampleMarkets::kShanghaiIndex}, ShortQuote::Of(shenzhen)}));
    // Without Shanghai's file, the Shenzhen index moves up into the first place.
    BlockIntradayFile(SampleMarkets::kShanghaiIndex.marketType);
    // The answer keeps its two places: the one that became free at the end is filled with an empty
    // quote.
    EXPECT_EQ(AnswerLocalRequest(request).toHex(' ').toStdString(), answered({ShortQuote::Of(shenzhen), {}}));
    // Without the index's market table nothing is answered at all.
    ASSERT_TRUE(RemoveMarketTable(SampleMarkets::kShenzhenIndex.marketType));
    EXPECT_TRUE(AnswerLocalRequest(request).isEmpty());
}

TEST_F(Store, TheTickTrendNeedsItsMarketsIntradayFile)
{
    // Ticks have a file of their own, so they can still be answered without the intraday file. The
    // tick trend also carries the quote, which comes from the intraday file, and so gets no
    // answer.
    SaveReceivedAnswer(BuildRecordList(Head(RequestType::Ticks), std::vector{TickRecord{.minute = 3, .price = 9}}));
    BlockIntradayFile(kPufa.marketType);
    ASSERT_FALSE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::Ticks))).isEmpty());
    EXPECT_TRUE(AnswerLocalRequest(BuildStockRequest(Head(RequestType::TickTrend))).isEmpty());
}

TEST_F(Store, AStoredRankingFileIsAnsweredByItsLengthAlone)
{
    const QByteArray request = BuildRankingsRequest(Head(RequestType::StoredRanking, {0x1101, ""}), {0x1101, 2, 1, 5});
    const QString path = GetRankingsFilePath(0x1101, 5);
    // 16 + 8: a head and the four words, whatever rows they promise.
    const QByteArray stored = QByteArray(16, 'h') + ByteWriter().U16(1).I16(2).U16(0).I16(5).Take();
    ASSERT_TRUE(SaveFile(path, stored));
    const QByteArray answer = AnswerLocalRequest(request);
    EXPECT_EQ(answer.size(), 24);
    // The head comes from the request and the rest from the file; the 16 letters stored as a head
    // are not sent.
    EXPECT_EQ(answer.first(16), request.first(16));
    EXPECT_EQ(answer.sliced(16), stored.sliced(16));

    // 32 bytes are a length that a ranking file cannot have, so it is refused before its content
    // matters, and the log names the path.
    ASSERT_TRUE(SaveFile(path, QByteArray(32, 'h')));
    EXPECT_TRUE(AnswerLocalRequest(request).isEmpty());
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("81文件长度不合法:" + path + "失败"));
}

TEST_F(Store, BarsThatCannotBeKeptAreLoggedAndWriteNothing)
{
    struct Case {
        const char* what;
        KLineRequestBlock block;
        std::vector<KLineRecord> bars;
        quint16 options;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"a period without a file of its own",
         {.multiplier = 5, .code = kPufa},
         {Bar(20240104, 10)},
         0x2000,
         "盘后数据保存:类型错误"},
        {"seconds are never kept",
         {.baseKind = BarKind::Second, .code = kPufa},
         {Bar(20240104, 10)},
         0,
         "盘后数据保存:类型错误"},
        {"a code that names no file",
         {.code = {0x1101, "6/0000"}},
         {Bar(20240104, 10)},
         0,
         "盘后数据保存:行情数据没有初始化或代码不存在"},
        {"no bars", {.code = kPufa}, {}, 0, "盘后数据保存:数据为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The option word holds for the whole process. It is set before the path is built, since
        // it can have a say in that, and set back right after the save. The check between is an
        // EXPECT, which goes on after a failure, so the word is reset in that case too.
        SetDataOptionWord(c.options);
        const QString path = GetKLineFilePath(c.block);
        EXPECT_FALSE(SaveKLineFile(c.block, c.bars));
        SetDataOptionWord(0);
        EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains(c.logged));
        // A block may have no path at all or one where no file was written; both count as nothing
        // written.
        EXPECT_TRUE(path.isEmpty() || !FileExists(path));
        // Each case starts with an empty log; the text found could otherwise come from the case
        // before.
        ASSERT_TRUE(RemoveFile(home.Path("Setting/runlog.dat")));
    }
}

TEST_F(Store, RawRecordsAnswerReplacesTheFileByItsSixteenBitCount)
{
    // The count in the head and the number of records that follow are given separately, so a test
    // can make them disagree.
    const auto answer = [](qint16 count, qint16 spare, int records) {
        ByteWriter out;
        kPufa.Write(out.U16(quint16(RequestType::FinanceHistory)).Zeros(6));
        out.I16(count).I16(spare);
        for (int i = 0; i < records; ++i)
            out.Bytes(QByteArray(FinanceRecord::kSize, char('a' + i)));
        return out.Take();
    };
    const QString path = BuildDataFilePath(kPufa, DataFileKind::Finance);
    // The word after the count is not part of it.
    SaveReceivedAnswer(answer(2, 1, 2));
    EXPECT_EQ(ReadFile(path).ValueOr({}), QByteArray(160, 'a') + QByteArray(160, 'b'));
    // A count of 0 is a valid answer: it empties the file and does not delete it.
    SaveReceivedAnswer(answer(0, 0, 0));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(FileSize(path), 0);
    // A count beyond the answer's end reads nothing past it.
    SaveReceivedAnswer(answer(3, 0, 1));
    EXPECT_EQ(FileSize(path), 0);
}

TEST_F(Store, AMissingAnswerIsLoggedAsTheWriterOfReceivedAnswers)
{
    EXPECT_EQ(GetAnswerStockRecord(QByteArrayView()), nullptr);
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_TRUE(log.contains("实时数据保存:数据头错误"));
    EXPECT_TRUE(log.contains("QXDiskLib") && log.contains("QXDiskWriteData")) << log.toStdString();
    EXPECT_EQ(GetAnswerStockRecord(BuildStockRequest(Head(RequestType::RealTime)))->stockCode, kPufa);
    // The intraday saver keeps only its own kinds.
    EXPECT_FALSE(SaveIntradayAnswer(BuildRealTimeAnswer(Head(RequestType::RealTime), std::vector{Quote(kPufa, 1)})));
    EXPECT_TRUE(SaveIntradayAnswer(BuildMinuteSeries(Head(RequestType::Trend), {.items = {{8, 8}}})));
}

} // namespace
} // namespace kav
