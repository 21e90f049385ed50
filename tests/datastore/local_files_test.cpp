/*
 * Exercises the local data store on files in a temporary home: trades, day packages, rankings,
 * installs, exports and history days go in and are compared with byte counts and values spelled
 * out in the tests. The fixture supplies that home and the sample markets, from which the tests
 * take the code kPufa. Finance and ex-rights records sit in maps outside the fixture, so the tests
 * that fill them clear them at the end. Many expected numbers follow from literals a few lines
 * above them, so both have to change together.
 */
#include "comm/records/ticks.h"
#include "comm/request_head.h"
#include "datastore/answers/side_files.h"
#include "datastore/answers/sorted_report.h"
#include "datastore/disk_comm.h"
#include "datastore/exchange/day_files.h"
#include "datastore/exchange/dfx_builder.h"
#include "datastore/exchange/install.h"
#include "datastore/files/history_file.h"
#include "datastore/files/mass_data_file.h"
#include "datastore/info/info_records.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDate>

#include <gtest/gtest.h>

#include <bit>
#include <numeric>

namespace kav {
namespace {

constexpr StockCode kPufa = SampleMarkets::kPufa;

class LocalFiles : public testing::Test {
protected:
    // Members are built in this order, so the home exists before the sample markets are set up and
    // outlasts them.
    TempHome home;
    SampleMarkets markets;
};

QByteArray MassHeader(qint32 date)
{
    // Four 32-bit words, 16 bytes in all. A file is kept when read if its header equals the one
    // for the market's current date.
    return ByteWriter().I32(20031005).I32(date).I32(2003).I32(0).Take();
}

TEST_F(LocalFiles, FileSizeIsZeroForAMissingFile)
{
    EXPECT_EQ(GetFileSize(home.Path("none.dat")), 0);
    ASSERT_TRUE(SaveFile(home.Path("five.dat"), "12345"));
    EXPECT_EQ(GetFileSize(home.Path("five.dat")), 5);
}

TEST_F(LocalFiles, EachRunOfOneMarketStartsItsMassFileAnew)
{
    const StockCode shenzhen{0x1201, "000001"};
    // Three runs: minutes 1 and 2 for Shanghai, 3 for Shenzhen, 4 for Shanghai again. The last run
    // empties the Shanghai file before it writes, so minute 4 alone is left there.
    const std::vector<MassTrade> trades{{.minute = 1, .code = kPufa},
                                        {.minute = 2, .code = kPufa},
                                        {.minute = 3, .code = shenzhen},
                                        {.minute = 4, .code = kPufa}};
    ASSERT_TRUE(WriteMassDataItems(trades));
    const auto shanghai = ReadMassDataFile(kPufa.marketType);
    ASSERT_EQ(shanghai.size(), 1u);
    EXPECT_EQ(shanghai.front().minute, 4);
    ASSERT_EQ(ReadMassDataFile(shenzhen.marketType).size(), 1u);
    EXPECT_FALSE(WriteMassDataItems({}));
}

TEST_F(LocalFiles, AMassFileOfAnotherHeaderIsEmptiedWhenRead)
{
    const QString path = MassDataFileName(kPufa.marketType, DataFileKind::MassData);
    const qint32 today = GetMarketDate(kPufa.marketType);
    ByteWriter record;
    MassTrade{.minute = 5, .code = kPufa}.Write(record);
    // Three headers that do not match: a date lower by one, another first word, and two bytes
    // where sixteen are due. The record behind each is lost, and the file is left with a fresh
    // header for today.
    for (const QByteArray& header :
         {MassHeader(today - 1), ByteWriter().I32(1).I32(today).I32(2003).I32(0).Take(), QByteArray("\x1d\xa6")}) {
        ASSERT_TRUE(SaveFile(path, header + record.Data()));
        EXPECT_TRUE(ReadMassDataFile(kPufa.marketType).empty());
        EXPECT_EQ(ReadFile(path).ValueOr({}), MassHeader(today));
    }
    // Only the header: no data.
    EXPECT_TRUE(ReadMassDataFile(kPufa.marketType).empty());
    ASSERT_TRUE(SaveFile(path, MassHeader(today) + record.Data()));
    EXPECT_EQ(ReadMassDataFile(kPufa.marketType).size(), 1u);
    // 0x8101 has its top bit set, so the name shows the value sign-extended from 16 to 32 bits.
    EXPECT_TRUE(MassDataFileName(0x8101, DataFileKind::Rankings).endsWith("/OTHER/FFFF8101.GEN"));
}

/// A .dad block: its header, then one record per price, each opening at that price.
QByteArray DadBlock(const char* name, std::initializer_list<float> prices)
{
    ByteWriter out;
    // The block head is padded to 32 bytes, and a record adds one I32 and seven F32, another 32. A
    // block with two prices is therefore 96 bytes long.
    out.I32(-1).Bytes(name).PadTo(32);
    for (float price : prices)
        out.I32(1704412800).F32(price).F32(price).F32(price).F32(price).F32(5).F32(6).F32(0);
    return out.Take();
}

TEST_F(LocalFiles, DayPackageReadersIndexTheirBlocks)
{
    CDadDayFile dad;
    const QString dadPath =
        home.Write("a.dad", DadBlock("SH600000", {9}) + DadBlock("SZ1234", {7, 8}) + DadBlock("SH600000", {1}));
    ASSERT_TRUE(dad.Open(dadPath));
    // Followed at once by the next block: one record. The first block of a code wins.
    const auto pufa = dad.ReadDayRecords(kPufa, 1000);
    ASSERT_EQ(pufa.size(), 1u);
    // The package holds prices as floats and a day record holds them as integers times 1000, so
    // 9.0 becomes 9000. The raw read below keeps the bits of the float instead.
    EXPECT_EQ(pufa[0].open, 9000);
    EXPECT_EQ(dad.ReadDayRecords({0x1201, "001234"}, 1).size(), 2u);
    EXPECT_EQ(dad.ReadRawRecords({0x1201, "001234"}).at(1).open, std::bit_cast<qint32>(8.0f));
    // The blocks start at 0, 64 and 160. The four digits 1234 are filled up to six, and the stock
    // comes back with market type 0x1200, although the lookups above find the same block by
    // 0x1201.
    EXPECT_EQ(dad.ReadBlockStock(64), StockCode(0x1200, "001234"));
    // Offset 4 lies inside the first block's head, past the -1 that opens a block.
    EXPECT_FALSE(dad.ReadBlockStock(4));
    qint64 offset = 64;
    // The length counts the records without their head: 2 * 32 = 64. The offset moves past both,
    // 64 + 32 + 64 = 160, which is the start of the third block.
    EXPECT_EQ(dad.NextBlockLength(offset), 64);
    EXPECT_EQ(offset, 160);
    EXPECT_FALSE(dad.ReadBlockData({0x1101, "600001"}));

    ByteWriter dfx;
    dfx.I32(12344321).Zeros(12).I32(-1);
    kPufa.Write(dfx);
    // The argument is evaluated before Write runs, so the twelve zeros and the record length of 30
    // bytes land in front of the record, behind the stock code.
    DfxRecord{.date = 20240105, .open = 5, .closingState = 3}.Write(dfx.Zeros(12).U32(30));
    const QByteArray dfxFile = dfx.Data() + QByteArray::fromHex("ffffffff00000000");
    CDfxDayFile reader;
    ASSERT_TRUE(reader.Open(home.Write("a.dfx", dfxFile)));
    const auto bars = reader.ReadDayRecords(kPufa, 1);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].open, 5);
    // The conversion to a day record drops the closing state and marks the field as unset; the raw
    // read on the next line still has the 3.
    EXPECT_EQ(bars[0].extra, KLineRecord::kNoExtra);
    EXPECT_EQ(reader.ReadRawRecords(kPufa).at(0).closingState, 3);

    QByteArray wrongMagic = dfxFile;
    wrongMagic[0] = 0;
    struct Case {
        const char* name;
        QByteArray content;
        bool dfxOpens;
        bool dadOpens;
    };
    const Case cases[] = {
        {"b.dfx", wrongMagic, false, false},
        {"short.dfx", dfxFile.first(12), false, false},
        {"c.txt", DadBlock("SH600000", {9}), false, false},
        {"c.DAD", DadBlock("SH600000", {9}), false, true},
    };
    // Both readers try each file. c.txt and c.DAD hold the same bytes, so the extension decides
    // there, and its case does not matter. short.dfx ends within the 16-byte header, and b.dfx
    // differs from a good file in one byte of its magic.
    for (const Case& c : cases) {
        const QString path = home.Write(c.name, c.content);
        EXPECT_EQ(CDfxDayFile().Open(path), c.dfxOpens) << c.name;
        EXPECT_EQ(CDadDayFile().Open(path), c.dadOpens) << c.name;
    }
    EXPECT_FALSE(CDadDayFile().Open(home.Path("missing.dad")));
    // An empty path opens nothing and succeeds.
    EXPECT_TRUE(CDfxDayFile().Open(""));
    EXPECT_TRUE(CDadDayFile().Open(""));
}

TEST_F(LocalFiles, SortKeysOfEachComputedColumn)
{
    RealTimeEntry traded{.code = kPufa, .common = {.currentVolume = 77}};
    auto& word = traded.quote.fields;
    // The assignment replaces the whole array, so the order book has to be filled in after it.
    // Words 0 to 3 are used below as open, high, low and last price, word 4 as the volume, and
    // word 5 holds the amount as the bits of a float.
    word = {10'100, 10'300, 9'900, 10'200, 1'200'000, std::bit_cast<qint32>(12'240'000.0f)};
    for (int level = 0; level < 5; ++level) {
        word[7 + 2 * level] = 100 * (level + 1); // bids: 1500 in all
        word[17 + 2 * level] = 50;               // asks: 250
    }
    RealTimeEntry untraded = traded;
    // Last price and volume go to 0 while the order book and the last trade's volume stay. Columns
    // 10071 and 10072 must then report no value in spite of the bids and asks.
    untraded.quote.fields[3] = 0;
    untraded.quote.fields[4] = 0;
    // This can be 0; the expected value of column 10060 then uses 1, which keeps its divisor above
    // zero.
    const int minutes = GetSubtypeWord31(kMarketShanghai);
    // Pufa's previous close is 10000 and its five-day volume 24000000; it has no finance record.
    constexpr auto none = std::nullopt;
    struct Case {
        int column;
        std::optional<qint32> traded;
        std::optional<qint32> untraded;
    };
    // Worked from the words above: 10057 is 10200 - 10000 = 200; 10070 is 10300 - 9900 = 400;
    // 10069 is 12240000 / 1200000 = 10.2, times 10000; 10071 is (1500 - 250) / (1500 + 250) =
    // 0.71428, times 10000 and cut to 7142; 10072 is 1500 - 250 = 1250. A column with none lacks
    // something it needs, which is not the same as having the value 0.
    const Case cases[] = {
        {10050, 2'000'000, none},
        {10052, 77, 77},
        {10175, 0, 0},
        {10057, 200, none},
        {10059, 10'000, 10'000},
        {10155, 0, 0},
        {10060, qint32(1'200'000 / (24'000'000.0 * (minutes ? minutes : 1) / 24000)), none},
        {10065, 0, 0},
        {10066, 0, 0},
        {10069, 102'000, none},
        {10070, 400, none},
        {10071, 7142, none},
        {10072, 1250, none},
        {10122, none, none},
        {10123, 24'000'000, 24'000'000},
        {10124, none, none},
    };
    const std::vector rows{traded, untraded};
    for (const Case& c : cases) {
        for (const bool descending : {true, false}) {
            // The key for a missing value depends on the sort direction, so each column is checked
            // in both.
            const qint32 noValue = NoValueKey(descending);
            std::vector<qint32> keys(2);
            ASSERT_TRUE(ComputeSortKeys(c.column, 0, 2, rows, keys, noValue)) << c.column;
            EXPECT_EQ(keys[0], c.traded.value_or(noValue)) << c.column;
            EXPECT_EQ(keys[1], c.untraded.value_or(noValue)) << c.column;
        }
    }
    std::vector<qint32> keys(2);
    // An unknown column is reported by the return value, so a caller must check it before using
    // the keys.
    EXPECT_FALSE(ComputeSortKeys(12345, 0, 2, rows, keys, 0));

    // With a finance record: volume over the capital (in ten thousands above 10000), price over the earnings.
    FinanceRecord finance;
    finance.values.fill(2.5f);
    SetFinanceRecord(kPufa, finance);
    const double capital = finance.GetCapital(kPufa);
    // The capital is a divisor below, so the test stops here if it is not positive.
    ASSERT_GT(capital, 0);
    ASSERT_TRUE(ComputeSortKeys(10122, 0, 1, rows, keys, 0));
    EXPECT_EQ(keys[0], qint32(1'200'000 / (capital > 10000 ? capital / 10000 : capital)));
    ASSERT_TRUE(ComputeSortKeys(10124, 0, 1, rows, keys, 0));
    EXPECT_EQ(keys[0], qint32(10'200 / finance.GetFieldById(11195)));
    // The record would otherwise stay for later tests in the same process, and 10122 and 10124
    // would have values where none are expected.
    ClearFinanceMap();
}

TEST_F(LocalFiles, QuickSortKeyIndexMovesPositionsWithTheirKeys)
{
    const std::vector<qint32> original{5, -3, 9, 5, 0, 12, -3, 7, 1, 9, 2};
    for (const bool descending : {false, true}) {
        std::vector<qint32> keys = original;
        std::vector<int> positions(keys.size());
        // Positions start as 0, 1, 2 and so on, so after the sort positions[i] names the place
        // where keys[i] stood before. The sort takes its last index inclusively, hence size - 1.
        std::iota(positions.begin(), positions.end(), 0);
        QuickSortKeyIndex(0, int(keys.size()) - 1, positions, keys, descending);
        EXPECT_TRUE(descending ? std::ranges::is_sorted(keys, std::greater()) : std::ranges::is_sorted(keys));
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], original[positions[i]]);
    }
    std::vector<qint32> two{4, 1};
    std::vector<int> where{0, 1};
    QuickSortKeyIndex(0, 1, where, two, false);
    EXPECT_EQ(where, (std::vector{1, 0}));
}

TEST_F(LocalFiles, QuickSortKeyIndexOrdersEqualKeysByItsPartitions)
{
    // Equal keys are not kept in their order: the partitions leave them where their swaps put them, and a page of a
    // ranking with many equal values shows the stocks in this order.
    for (const bool descending : {false, true}) {
        std::vector<qint32> keys{3, 1, 3, 2, 3, 1, 2, 3, 0, 2};
        std::vector<int> positions(keys.size());
        std::iota(positions.begin(), positions.end(), 0);
        QuickSortKeyIndex(0, int(keys.size()) - 1, positions, keys, descending);
        // In descending order the four 3s, found at 0, 2, 4 and 7, come out as 0, 7, 2, 4, where a
        // stable sort would give 0, 2, 4, 7. Another choice of pivot or swaps can break this list
        // while the keys are still sorted correctly.
        const std::vector<int> expected =
            descending ? std::vector{0, 7, 2, 4, 3, 9, 6, 1, 5, 8} : std::vector{8, 1, 5, 3, 9, 6, 2, 7, 0, 4};
        EXPECT_EQ(positions, expected);
    }

    // A large market with few distinct values sorts at once: each partition is one pass over its keys.
    std::vector<qint32> keys(300'000);
    // Unsigned arithmetic wraps by definition, so the keys are the same on each run. They fall
    // into at most 2000 values, about 150 rows for each.
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = qint32(quint32(i * 2'654'435'761u) % 2'000);
    std::vector<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    const std::vector<qint32> original = keys;
    QuickSortKeyIndex(0, int(keys.size()) - 1, positions, keys, true);
    EXPECT_TRUE(std::ranges::is_sorted(keys, std::greater()));
    EXPECT_EQ(keys[1'000], original[positions[1'000]]);
}

TEST_F(LocalFiles, ASortedPageHoldsTheWantedPositions)
{
    std::vector<RealTimeEntry> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({.code = {0x1101, QString::number(600100 + i)}, .common = {.currentVolume = quint32(i)}});
    // Column 10052 sorts by the last trade's volume.
    const auto page = RankQuotes(rows, {.first = 10, .rowCount = 50, .descending = true, .columnId = 10052});
    // Sorted descending, the 30 rows hold the volumes 29 down to 0. Ten are skipped, so the page
    // starts at 19 and has 20 rows, fewer than the 50 asked for.
    ASSERT_EQ(page.rows.size(), 20u);
    EXPECT_EQ(page.rows.front().common.currentVolume, 19u);
    EXPECT_EQ(page.rows.back().common.currentVolume, 0u);
    // This is the first row of the input, not of the page: 600100 has volume 0 and is ranked last.
    EXPECT_EQ(page.firstCollected, rows.front().code);
    // The last position is 29, so a page from 30 is empty. A column without keys gives an empty
    // page too, not an unsorted one.
    EXPECT_TRUE(RankQuotes(rows, {.first = 30, .rowCount = 5, .columnId = 10052}).rows.empty());
    EXPECT_TRUE(RankQuotes(rows, {.first = 0, .rowCount = 5, .columnId = 12345}).rows.empty());

    // A row without a value comes with its code only.
    std::vector<RealTimeEntry> quotes{{.code = kPufa, .common = {.currentVolume = 3}}};
    // The row has a volume but no last price is set, so the rise cannot be computed. The row is
    // still returned, but its last trade's volume of 3 is gone.
    quotes[0].quote.fields[4] = 100;
    const auto rise = RankQuotes(quotes, {.first = 0, .rowCount = 5, .columnId = 10057});
    ASSERT_EQ(rise.rows.size(), 1u);
    EXPECT_TRUE(rise.rows[0] == RealTimeEntry{.code = kPufa});
}

TEST_F(LocalFiles, InstallSourcesAreTakenByTheirKind)
{
    const QString text = home.Write("notes.txt", "hello");
    EXPECT_TRUE(InstallDataPackage(DayDataPackage{text}).endsWith("无法识别的数据格式!!!\r\n\r\n提示信息终止\r\n\r\n"));

    int kind = 0;
    // Without a list the call tells whether the source is known. In both calls with a list it
    // returns false although the source is good, and the list carries the result.
    EXPECT_FALSE(ClassifyInstallSource(text, kind, nullptr));
    EXPECT_EQ(kind, 0x6010);
    // No a.DAD is written in this test: the name is enough to classify it, in upper case as well.
    EXPECT_TRUE(ClassifyInstallSource(home.Path("a.DAD"), kind, nullptr));
    EXPECT_EQ(kind, 16);
    QStringList files;
    EXPECT_FALSE(ClassifyInstallSource(home.Path("a.dfx"), kind, &files));
    EXPECT_EQ(files, QStringList{home.Path("a.dfx")});

    // A folder named DATA installs from the day folders of both exchanges in it.
    const QString data = home.Path("pack/DATA");
    ByteWriter bars;
    KLineRecord{20240105, 9'000, 9'100, 8'900, 9'050, 5, 7'000}.WriteFile(bars);
    home.Write("pack/DATA/shase/DAY/600000.day", bars.Data());
    home.Write("pack/DATA/sznse/DAY/000001.day", bars.Data());
    EXPECT_TRUE(ClassifyInstallSource(data, kind, nullptr));
    // The 16 of a single package is 0x10, a bit that 0x2010 and 0x6010 contain as well, so kinds
    // are told apart by the whole value.
    EXPECT_EQ(kind, 0x2010);
    // Drops the a.dfx from the earlier call, so that the comparison sees the two folders alone.
    files.clear();
    EXPECT_FALSE(ClassifyInstallSource(data, kind, &files));
    EXPECT_EQ(files, (QStringList{data + "/shase/DAY/", data + "/sznse/DAY/"}));
    const QString report = InstallDataPackage(DayDataPackage{data});
    EXPECT_TRUE(report.contains("):安装文件 " + data + "/shase/DAY/ 数据开始!!!")) << report.toStdString();
    EXPECT_TRUE(report.contains("600000-浦发银行 数据成功安装!"));
    EXPECT_TRUE(report.contains("000001-")) << report.toStdString();
    // Reads the bar back from the store, so the success line in the report is backed by data.
    EXPECT_EQ(ReadLocalDataToBlock(kPufa).size(), 1u);
}

TEST_F(LocalFiles, VolumesAreScaledByTruncation)
{
    std::vector<KLineRecord> bars{{.volume = 1999}, {.volume = 2000}, {.volume = 999}};
    ScaleKLineVolume(bars, 1000);
    // Integer division by 1000: 1999 gives 1, and 999 gives 0, so a small volume disappears.
    EXPECT_EQ(bars[0].volume, 1u);
    EXPECT_EQ(bars[1].volume, 2u);
    EXPECT_EQ(bars[2].volume, 0u);
}

int Yyyymmdd(const QDate& date)
{
    // 5 January 2024 becomes 2024 * 10000 + 1 * 100 + 5 = 20240105, the form in which the builder
    // takes its dates.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

TEST_F(LocalFiles, ExportDatesRunUpToToday)
{
    const QDate today = QDate::currentDate();
    CDfxFileBuilder builder;
    // The second argument is a number of days when small and an end date when it looks like one. A
    // count is cut off at today, so starting yesterday leaves two dates of three, whereas an end
    // date after today gives no dates at all.
    EXPECT_EQ(builder.BuildDateList(Yyyymmdd(today.addDays(-2)), 3).size(), 3u);
    EXPECT_EQ(builder.BuildDateList(Yyyymmdd(today.addDays(-1)), 3).size(), 2u);
    // 6 and 7 January 2024 are a weekend: the list holds calendar days, not trading days.
    EXPECT_EQ(builder.BuildDateList(20240105, 20240108), (std::vector{20240105, 20240106, 20240107, 20240108}));
    EXPECT_TRUE(builder.BuildDateList(20240105, 20240104).empty());
    EXPECT_TRUE(builder.BuildDateList(20240105, Yyyymmdd(today.addDays(1))).empty());
    EXPECT_TRUE(builder.BuildDateList(20240105, -1).empty());
    // The dates of the first input file, when there is one; else the start date.
    EXPECT_EQ(builder.BuildDateList(20240105, 0), std::vector{20240105});

    CDfxFileBuilder other;
    other.SetPaths("", home.Path("x.dfx"));
    std::vector<int> none;
    // An output path is set here, so it is the empty list of dates that brings this message,
    // before a file is created.
    EXPECT_EQ(other.BuildDates(none, false),
              "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n");
    EXPECT_FALSE(FileExists(home.Path("x.dfx")));

    struct Name {
        const char* path;
        const char* part;
    };
    // A slash takes precedence: with one present, a backslash behind it stays part of the name.
    // Without a slash the last backslash separates. A lone slash comes back unchanged.
    for (const Name& c : {Name{"a/b\\c.day", "b\\c.day"}, Name{"a\\b\\c.day", "c.day"}, Name{"c.day", "c.day"},
                          Name{"/", "/"}, Name{"", ""}})
        EXPECT_EQ(CDfxFileBuilder::FileNamePart(c.path), c.part) << c.path;
}

TEST_F(LocalFiles, ExportReadsTheBarsOfEachDate)
{
    ByteWriter day;
    for (quint32 date : {20240105u, 20240108u})
        KLineRecord{date, 10, 11, 9, 10, 5, 7, 3}.WriteFile(day);
    const QString path = home.Write("data/shase/day/600000.day", day.Data());
    CDfxFileBuilder builder;
    QByteArray records = builder.ReadDayFileRecords(20240108, path, false, nullptr);
    // One matching bar gives one record of 30 bytes. The eighth value of the bar, 3, arrives as
    // the closing state.
    ASSERT_EQ(records.size(), 30);
    ByteReader in(records);
    const DfxRecord record = DfxRecord::Read(in);
    EXPECT_EQ(record.date, 20240108u);
    EXPECT_EQ(record.closingState, 3);

    // A file of 41 bytes: only the date of its first record.
    const QString cut = home.Write("cut.day", day.Data().first(41));
    EXPECT_EQ(builder.ReadDayFileRecords(20240105, cut, false, nullptr).size(), 30);
    EXPECT_TRUE(
        builder.ReadDayFileRecords(20240108, home.Write("cut2.day", day.Data().first(41)), false, nullptr).isEmpty());

    // Minute bars match by month and day, whatever their time.
    ByteWriter minutes;
    // The keys read as month, day, hour and minute: 1081030 is 8 January, 10:30. Two of the three
    // fall on that day, hence 2 * 30 = 60 bytes.
    for (quint32 key : {1081030u, 1081500u, 1091030u})
        KLineRecord{key, 10, 11, 9, 10, 5, 7}.WriteFile(minutes);
    EXPECT_EQ(builder.ReadDayFileRecords(20240108, home.Write("m.day", minutes.Data()), true, nullptr).size(), 60);
}

TEST_F(LocalFiles, AnExportTakesTheRangeAndEndsWithItsMarker)
{
    ByteWriter bars;
    KLineRecord{20240105, 10, 11, 9, 10, 5, 7}.WriteFile(bars);
    home.Write("data/shase/day/600000.day", bars.Data());
    ByteWriter other;
    KLineRecord{20230105, 10, 11, 9, 10, 5, 7}.WriteFile(other);
    home.Write("data/shase/day/600001.day", other.Data());
    home.Write("data/sznse/day/000001.day", bars.Data());

    const QString output = home.Path("range.dfx");
    CDfxFileBuilder builder;
    const QString result = builder.BuildDfxFile({.startDate = 20240104,
                                                 .dayCountOrEndDate = 20240106,
                                                 .outputPath = output,
                                                 .stocks = {kPufa, {0x1101, "600001"}}});
    EXPECT_EQ(result, "^_^ 数据生成成功,结果文件:" + output + "\r\n\r\n");
    // Both Shanghai files count, though one lacks the dates; no Shenzhen file is taken.
    EXPECT_EQ(builder.Header().fileCount, 2);
    const QByteArray file = home.Read("range.dfx");
    // Header 16, block head 28, one record 30 and end marker 8 make 82 bytes. The stock 600001 has
    // no bar in the range and does not get even a block head.
    EXPECT_EQ(file.size(), 16 + 28 + 30 + 8);
    EXPECT_TRUE(file.endsWith(QByteArray::fromHex("ffffffff00000000")));
    CDfxDayFile reader;
    ASSERT_TRUE(reader.Open(output));
    EXPECT_EQ(reader.ReadDayRecords(kPufa, 1).size(), 1u);

    // Without data: a single date deletes the file, a list of dates keeps its header.
    struct Case {
        int endDate;
        bool kept;
    };
    // An end equal to the start is a single date; one day later makes a list of two. The kept file
    // is 16 bytes long, so it has no end marker behind its header.
    for (const Case& c : {Case{20230101, false}, Case{20230102, true}}) {
        const QString empty = home.Path("empty.dfx");
        const QString text = CDfxFileBuilder().BuildDfxFile(
            {.startDate = 20230101, .dayCountOrEndDate = c.endDate, .outputPath = empty, .stocks = {kPufa}});
        EXPECT_EQ(text, ":-( 没有找到任何数据,生成 " + empty + " 失败!\r\n\r\n");
        EXPECT_EQ(FileExists(empty), c.kept);
        if (c.kept)
            EXPECT_EQ(GetFileSize(empty), 16);
        RemoveFile(empty);
    }

    // Dates from the first file: a later file adds the dates that the list lacks as it is read.
    const auto dayFile = [&](const char* name, std::initializer_list<quint32> days) {
        ByteWriter out;
        for (quint32 day : days)
            KLineRecord{day, 10, 11, 9, 10, 5, 7}.WriteFile(out);
        home.Write(QString("data/shase/day/") + name, out.Data());
    };
    // These replace the two day files from above. With no dates given, the list begins with the
    // days of 600000, the 5th and the 8th, and reading 600001 adds the 9th.
    dayFile("600000.day", {20240105, 20240108});
    dayFile("600001.day", {20240105, 20240109});
    const QString fromFiles = home.Path("files.dfx");
    CDfxFileBuilder listed;
    EXPECT_EQ(listed.BuildDfxFile({.outputPath = fromFiles, .stocks = {kPufa, {0x1101, "600001"}}}),
              "^_^ 数据生成成功,结果文件:" + fromFiles + "\r\n\r\n");
    CDfxDayFile both;
    ASSERT_TRUE(both.Open(fromFiles));
    const auto second = both.ReadDayRecords({0x1101, "600001"}, 1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].date, 20240109u);
    EXPECT_EQ(both.ReadDayRecords(kPufa, 1).size(), 2u);

    // A stop before a stock deletes the file.
    std::stop_source stop;
    // The stop is requested before the build begins, while output still holds the finished export
    // from the start of this test. Giving up removes that file too.
    stop.request_stop();
    CDfxFileBuilder stopped;
    stopped.SetProgressTarget({}, stop.get_token());
    EXPECT_EQ(stopped.BuildDfxFile({.startDate = 20240105, .dayCountOrEndDate = 2, .outputPath = output}),
              "O_O 用户终止生成" + output + "\r\n\r\n");
    EXPECT_FALSE(FileExists(output));
}

TEST_F(LocalFiles, AHistoryDayThatGrowsMovesToTheEndAndTheDaysBehindItMoveDown)
{
    const QString path = home.Path("h.tik");
    const CHisDataBaseFile file(path, HistoryVersion::Ticks);
    const auto records = [](int count, char fill) { return QByteArray(24 * count, fill); };
    // Directory entry i: key at 4, offset at 8, count at 12, room at 14.
    const auto entry = [&](int i) {
        const QByteArray bytes = ReadFile(path).ValueOr({});
        ByteReader in(bytes);
        in.Seek(24 + 16 * i + 4);
        // The braces matter: they guarantee evaluation from left to right, so the four reads
        // follow the order of the fields. With parentheses the order would be unspecified.
        return std::tuple{in.I32(), in.U32(), in.U16(), in.U16()};
    };
    ASSERT_TRUE(file.WriteEntry({.date = 20050112, .records = records(2, 'a')}));
    // Records start at 4024: 24 bytes of file header and 4000 bytes before the data for the
    // 16-byte directory entries.
    EXPECT_EQ(entry(0), std::tuple(20050112, 4024u, 2, 2));
    ASSERT_TRUE(file.WriteEntry({.date = 20050110, .records = records(2, 'b')}));
    ASSERT_TRUE(file.WriteEntry({.date = 20050114, .records = records(1, 'c')}));
    // The earlier key first, whatever the order of writing.
    EXPECT_EQ(entry(0), std::tuple(20050110, 4024u + 48, 2, 2));
    EXPECT_EQ(entry(1), std::tuple(20050112, 4024u, 2, 2));

    // Before this write the data lies as 12th (48 bytes), 10th (48), 14th (24). The 12th now needs
    // 72 bytes, so the others close the gap: the 10th moves to 4024, the 14th to 4072, and the
    // 12th goes behind them at 4024 + 72 = 4096.
    ASSERT_TRUE(file.WriteEntry({.date = 20050112, .records = records(3, 'A')}));
    EXPECT_EQ(entry(0), std::tuple(20050110, 4024u, 2, 2));
    EXPECT_EQ(entry(1), std::tuple(20050112, 4024u + 72, 3, 3));
    EXPECT_EQ(entry(2), std::tuple(20050114, 4024u + 48, 1, 1));
    EXPECT_EQ(GetFileSize(path), 4024 + 72 + 72);
    // Correct offsets are not enough; the bytes of the moved days must have come along with them.
    EXPECT_EQ(file.ReadEntry(20050110, 0)->records, records(2, 'b'));
    EXPECT_EQ(file.ReadEntry(20050114, 0)->records, records(1, 'c'));
    EXPECT_EQ(file.ReadEntry(20050112, 0)->records, records(3, 'A'));

    // A day that shrinks stays in its place and keeps its room.
    ASSERT_TRUE(file.WriteEntry({.date = 20050112, .records = records(1, 'x')}));
    EXPECT_EQ(entry(1), std::tuple(20050112, 4024u + 72, 1, 3));
    EXPECT_EQ(GetFileSize(path), 4024 + 72 + 72);
    // Counting back from a later day starts with the newest.
    EXPECT_EQ(file.ReadEntry(-1, 20050120)->date, 20050114);
    // The given day itself is excluded, so stepping back from the 14th yields the 12th.
    EXPECT_EQ(file.ReadEntry(-1, 20050114)->date, 20050112);

    // Skip 10, take 20 of 25: the start, 25 - 10 - 20, is raised to 0.
    QByteArray numbered;
    for (int i = 0; i < 25; ++i)
        numbered += QByteArray(24, char(i));
    ASSERT_TRUE(file.WriteEntry({.date = 20050117, .records = numbered}));
    // Raising the start does not shorten the page: it holds records 0 to 19, not the 15 that are
    // left after skipping 10.
    EXPECT_EQ(file.ReadEntry(20050117, 0, {.skip = 10, .take = 20})->records, numbered.first(20 * 24));
}

TEST_F(LocalFiles, AnExRightsItemWithoutBonusOrRightsHasTheFactorOne)
{
    ByteWriter data;
    kPufa.Write(data);
    // The date is packed with the year from bit 20, the month from bit 16 and the day from bit 11.
    // Of the four floats just the last is non-zero, and it must not change the factor.
    data.Zeros(8).U32(2024u << 20 | 6u << 16 | 3u << 11).F32(0).F32(0).F32(0).F32(0.5f).U32(0xFFFFFFFF);
    ASSERT_TRUE(ApplyReceivedSideFile(data.U32(0xFFFFFFFF).Data(), "exright.dat"));
    const ExRightsList events = GetExRightsList(kPufa);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Factor(), 1.0f);
    // These are the same bytes that were accepted above, so the refusal comes from the file name.
    EXPECT_FALSE(ApplyReceivedSideFile(data.Data(), "other.dat"));
    ClearExRightsMap();
}

TEST_F(LocalFiles, SystemBlocksAreConvertedOnceBothHalvesHaveCome)
{
    CQXDiskComm store;
    store.Connect();
    int conversions = 0;
    // A lambda connected without a receiver object runs directly inside the emission, so the
    // counter can be checked as soon as SendData returns.
    QObject::connect(&store, &CQXDiskComm::SystemBlocksChanged, [&] { ++conversions; });
    const auto receive = [&](const char* name, const QByteArray& data) {
        ByteWriter head;
        // The inner calls run first: request type and six zeros, then the stock, and four more
        // zeros in the next statement. RequestHead::Read expects the fields in this order.
        kPufa.Write(head.U16(quint16(RequestType::FileUpdate)).Zeros(6));
        ByteReader in(head.Zeros(4).Data());
        const QByteArray answer = BuildInfoAnswer(RequestHead::Read(in), {{.path = name}, data});
        // A kept answer is no answer to a request: the store says false for it.
        EXPECT_FALSE(store.SendData(DiskRequest{.kind = DiskRequest::kStoreAnswer,
                                                .length = std::int32_t(answer.size()),
                                                .data = answer,
                                                .mode = std::int32_t(answer.size())}));
    };
    ByteWriter items;
    kPufa.Write(items);
    items.Zeros(4);
    receive("sysblock.ini", "[行业]\r\nbank=0,1\r\n");
    EXPECT_EQ(conversions, 0);
    receive("sysblock.dat", items.Data());
    EXPECT_EQ(conversions, 1);
    // The name of the block file comes from the key bank in the ini half.
    EXPECT_TRUE(FileExists(GetDataPath(DataPathKind::Block) + "bank.blk"));
    // The flag was cleared: one half again starts nothing.
    receive("sysblock.dat", items.Data());
    EXPECT_EQ(conversions, 1);
}

} // namespace
} // namespace kav
