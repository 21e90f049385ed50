/*
 * Checks the foundation helpers with small fixed inputs and known answers: digests, text and ini
 * parsing, dates, market tables, quote fields, data folders, stock items and buffers. Many tests
 * are tables of input and expected result walked by one loop, with the input streamed into the
 * message so that a failing row names itself. Tests that reach the profile or data files create a
 * TempHome first, and the paths they expect are built from it. The data option word and the
 * environment outlive a test, so the tests that change them work in a fixed order and set values
 * again at the end.
 */
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/quote_fields.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/settings/ini_text.h"
#include "foundation/system/md5.h"
#include "foundation/system/out_data.h"
#include "foundation/system/system_settings.h"
#include "foundation/system/text_utils.h"
#include "foundation/time/dates.h"
#include "foundation/time/periods.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace kav {
namespace {

// The digest can be read in the middle of a stream: reading it neither ends the stream nor
// disturbs what is added afterwards.
TEST(Md5, GivesTheKnownDigestsAndGoesOnAfterOne)
{
    for (const auto& [text, digest] : {std::pair{"", "d41d8cd98f00b204e9800998ecf8427e"},
                                       {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                                       {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}})
        EXPECT_EQ(CMD5(text).HexDigest(), digest) << text;
    // "a" followed by "bc" must give the digest of "abc" from the table above, although the digest
    // of "a" was read in between.
    CMD5 stream("a");
    EXPECT_EQ(stream.HexDigest(), "0cc175b9c0f1b6a831c399e269772661");
    stream.Update("bc");
    EXPECT_EQ(stream.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // The length 3 is given because the text holds a zero byte; without it the array would end
    // after "a" and the test would digest one byte.
    EXPECT_EQ(CMD5(QByteArray("a\0b", 3)).HexDigest(), "70350f6027bce3713f6b76473084309b");
}

TEST(TextHelpers, PiecesMarkersAndIniText)
{
    // Splitting at the commas gives five pieces, three of them empty; the empty ones are dropped,
    // at the ends as well as in the middle.
    EXPECT_EQ(SplitString(",a,,b,", ","), QStringList({"a", "b"}));
    // Markers match in either case, while the text between them is returned in its own case.
    EXPECT_EQ(ExtractBetweenMarkers("<B>Bold</b> rest", "<b>", "</B>"), "Bold");
    // Without an end marker the text runs to its end. Here the text has 18 characters against 11
    // for the two markers together; in the next check it has 8 against the same 11, and the result
    // is empty although the start marker is present.
    EXPECT_EQ(ExtractBetweenMarkers("x<b>the rest of it", "<B>", "</never>"), "the rest of it");
    EXPECT_EQ(ExtractBetweenMarkers("x<b>tail", "<B>", "</never>"), "") << "markers as long as the text";
    EXPECT_EQ(ExtractBetweenMarkers("<b>", "<b>", "</b>"), "");

    // The key x stands in both sections, so a look-up that ignored the section would give 1 for b.
    // The last lines end in a carriage return and have blanks around the equals sign, none of
    // which may reach the key or the value.
    const IniText text = ParseIniText("; note\n[a]\nx=1\n#x=3\nno equals\n[b]\r\nx = 2 \r\n");
    EXPECT_EQ(text.Value("b", "x"), "2");
    EXPECT_EQ(text.Value("A", "x"), "") << "names keep their case";
    EXPECT_EQ(text.SectionNames(), QStringList({"a", "b"}));
    // Neither the commented line nor the line without an equals sign leaves a key behind.
    EXPECT_EQ(text.Find("a")->Keys(), QStringList{"x"});
    // The first value that is not empty, of the first section of the name; "," and "$" start comments too; a section
    // without its closing bracket runs to the line's end, and one without a name leaves the keys where they were.
    const IniText more = ParseIniText("[c]\ny=\ny= 5\n,y=6\n$y=7\n[]\nz=1\n[c]\ny=8\n[open\nw=2");
    // In the first c the values of y are an empty one and then 5, whose leading blank is dropped;
    // the 8 of the second c is not reached.
    EXPECT_EQ(more.Value("c", "y"), "5");
    EXPECT_EQ(more.Value("c", "z"), "1");
    EXPECT_EQ(more.Value("open", "w"), "2");
}

TEST(DatesAndPeriods, NamesKindsAndTexts)
{
    // The argument may be a year or a whole date. 20240229 leaves a remainder of 1 when divided by
    // 4, so it passes only if it is first reduced to its year, 2024.
    for (const int year : {2000, 2024, 20240229})
        EXPECT_TRUE(IsLeapYear(year)) << year;
    // 1900 divides by 4 and by 100 but not by 400, so it is not a leap year. With the two joined
    // by "or", the check fails if either is taken for one.
    EXPECT_FALSE(IsLeapYear(1900) || IsLeapYear(2023));
    // Months count from zero, so 1 is February. Numbers outside 0 to 11 do not wrap round: 12
    // gives 30 days, not January's 31, and -1 further down gives 31.
    EXPECT_EQ(DaysInMonth(2024, 1), 29);
    EXPECT_EQ(DaysInMonth(2023, 12), 30);
    EXPECT_TRUE(IsValidPastDate(20240229));
    // The end of the range moves with the clock: tomorrow is refused here and today is accepted in
    // the next check.
    EXPECT_FALSE(IsValidPastDate(19700101) || IsValidPastDate(ToYyyymmdd(QDate::currentDate().addDays(1))));
    EXPECT_TRUE(IsValidPastDate(GetTodayYyyymmdd()));
    EXPECT_EQ(DaysInMonth(2023, -1), 31);
    // A day up to 31 may run past the end of its month, and month 0 is December of the year
    // before. 20240231 is two days after 29 February, so 2 March, a Saturday, and the weekday
    // before it is Friday 1 March. Day 0, day 32, month 13 and the year 1899 give -1 instead of
    // rolling over.
    for (const auto& [date, previous] : {std::pair{20240108, 20240105}, // Monday
                                         {20240107, 20240105},          // Sunday
                                         {20240110, 20240109},          // Wednesday
                                         {20240231, 20240301},          // 2 March, a Saturday
                                         {20240001, 20231130},          // 1 December, a Friday
                                         {18991231, -1},
                                         {20241301, -1},
                                         {20240132, -1},
                                         {20240100, -1}})
        EXPECT_EQ(GetPreviousWeekday(date), previous) << date;
    // Built without a time zone, so the expected seconds are those of local midnight.
    const QDateTime midnight(QDate(2024, 1, 5), QTime(0, 0));
    EXPECT_EQ(YyyymmddToTime(20240105), midnight.toSecsSinceEpoch());
    // A shorter number is month, day, hour and minute in the current year: 1051430 reads as 01 05
    // 14 30, its leading zero lost because it is a number.
    EXPECT_EQ(YyyymmddToTime(1051430),
              QDateTime(QDate(QDate::currentDate().year(), 1, 5), QTime(14, 30)).toSecsSinceEpoch());
    EXPECT_EQ(YyyymmddToTime(0), 0);
    // The time is a number too, so 93000 has lost its leading zero and must be padded back to
    // 09:30:00.
    EXPECT_EQ(FormatDateTimeText(20240105, 93000), "2024年01月05日09:30:00");
    EXPECT_EQ(FormatDateTimeText(0, -1), "");

    // The home comes before the period look-ups because the multi-period is read from the profile,
    // as the rows at the end of this test show.
    const TempHome home;
    const std::optional<PeriodInfo> multi = GetPeriodName(Period::Multi);
    ASSERT_TRUE(multi);
    EXPECT_EQ(std::tuple(multi->name, multi->dataKind, multi->multiplier), std::tuple("10日线", BarKind::Day, 10));
    // The multiplier counts bars of the data kind: six 5-minute bars make one of 30 minutes.
    EXPECT_EQ(GetPeriodName(Period::Minute30)->multiplier, 6);
    EXPECT_EQ(GetPeriodName(Period::Minute180)->dataKind, BarKind::Minute5);
    // A number that names no period gives no value rather than a default, so callers have to test
    // the result before they use it.
    EXPECT_EQ(GetPeriodName(static_cast<Period>(11)), std::nullopt);
    // The unit of the multi-period, row by row: 2 seconds, 1 minutes, any other days.
    for (const auto& [unit, name, kind] : {std::tuple{2, "3秒钟线", BarKind::Second},
                                           {1, "3分钟线", BarKind::Minute1},
                                           {0, "10日线", BarKind::Day},
                                           {7, "10日线", BarKind::Day}}) {
        // If this write failed, the unit of the row before would still apply and the look-up below
        // would be judged against the wrong row, so the test stops here.
        ASSERT_TRUE(WriteProfileInt("多日线天数", "多周期类型", unit));
        const std::optional<PeriodInfo> period = GetPeriodName(Period::Multi);
        ASSERT_TRUE(period);
        EXPECT_EQ(std::tuple(period->name, period->dataKind), std::tuple(name, kind)) << unit;
    }
}

TEST(MarketValues, SizesLotsStepsAndDecimals)
{
    const TempHome home;
    const SampleMarkets markets;
    // The size follows the whole type and not just its leading digits: 0x1101 takes 112 bytes,
    // while 0x1100 and 0x110E take 80. A type without a record gives 0.
    for (const auto& [type, size] : {std::pair{0x1101, 112},
                                     {0x1100, 80},
                                     {0x110E, 80},
                                     {0x1001, 112},
                                     {0x8100, 24},
                                     {0x2100, 108},
                                     {0x4100, 96},
                                     {0x3000, 0}})
        EXPECT_EQ(GetRealTimeRecordSize({static_cast<MarketType>(type), "1"}), size) << type;
    // A configured lot of 0 means that none is set and the type decides; a set one wins, so 0x1101
    // goes from 100 to 10.
    for (const auto& [type, configured, lot] :
         {std::tuple{0x110A, 0, 1}, {0x120A, 0, 100}, {0x1103, 0, 1}, {0x1101, 0, 100}, {0x1101, 10, 10}})
        EXPECT_EQ(GetLotSizeOfStock({static_cast<MarketType>(type), "1"}, configured), lot) << type;
    // Under the lot settings: futures 5, indexes 6, stocks 7; and without them.
    const LotSettings lots{.futuresLot = 5, .indexLot = 6, .stockLot = 7};
    const LotSettings none{};
    // The settings count only for some types: 0x110A, 0x2101 and 0x8100 stay at 1 and 0x6000 at
    // 100 even with the lots given. Settings left at their defaults act like a null pointer for
    // 0x1101, and both give 100.
    for (const auto& [type, settings, lot] : {std::tuple{0x110A, &lots, 1},
                                              {0x1100, &lots, 6},
                                              {0x1101, &lots, 7},
                                              {0x1101, &none, 100},
                                              {0x1103, &none, 1},
                                              {0x4100, &lots, 5},
                                              {0x5402, &lots, 5},
                                              {0x2101, &lots, 1},
                                              {0x8100, &lots, 1},
                                              {0x6000, &lots, 100},
                                              {0x1101, static_cast<const LotSettings*>(nullptr), 100},
                                              {0x4100, static_cast<const LotSettings*>(nullptr), 1}})
        EXPECT_EQ(GetLotSizeWithSettings({static_cast<MarketType>(type), "1"}, settings), lot) << type;
    // Each bound of the steps, a price just above it, and a price that cannot be compared.
    for (const auto& [price, step] : {std::pair{0.25f, 0.001f},
                                      {0.26f, 0.005f},
                                      {0.5f, 0.005f},
                                      {0.51f, 0.01f},
                                      {2.f, 0.01f},
                                      {2.01f, 0.025f},
                                      {5.f, 0.025f},
                                      {5.01f, 0.05f},
                                      {30.f, 0.05f},
                                      {30.1f, 0.1f},
                                      {50.f, 0.1f},
                                      {50.1f, 0.25f},
                                      {100.f, 0.25f},
                                      {100.5f, 0.5f},
                                      {200.f, 0.5f},
                                      {201.f, 1.f},
                                      {1000.f, 1.f},
                                      {1001.f, 2.5f},
                                      {9995.f, 2.5f},
                                      {10000.f, 0.001f},
                                      {std::numeric_limits<float>::quiet_NaN(), 0.001f}})
        EXPECT_FLOAT_EQ(GetHKPriceSpread(price, 0x2101), step) << price;
    // For 0x2103 the price plays no part: 1 and 5000 both give 0.05, where the steps above for
    // 0x2101 would give 0.01 and 2.5.
    EXPECT_FLOAT_EQ(GetHKPriceSpread(1, 0x2103), 0.05f);
    EXPECT_FLOAT_EQ(GetHKPriceSpread(5000, 0x2103), 0.05f);
    // 0x5402 takes the word of 0x4100 although it lies in another range, and 0x6000, which has no
    // word of its own, falls back to the one for stocks.
    for (const auto& [type, word] : {std::pair{0x4100, "合约"},
                                     {0x5402, "合约"},
                                     {0x8100, "货币"},
                                     {0x1101, "股票"},
                                     {0x2101, "股票"},
                                     {0x6000, "股票"}})
        EXPECT_EQ(GetMarketKindWord(static_cast<MarketType>(type)), word) << type;
    // Single types differ from their neighbours, so a range cannot stand for all its types: 0x5401
    // has 3 decimals and 0x5402 has 4, yet 0x5902 has 3 again.
    for (const auto& [type, decimals] : {std::pair{0x1102, 3},
                                         {0x1209, 3},
                                         {0x1104, 4},
                                         {0x1208, 4},
                                         {0x1101, 2},
                                         {0x2000, 3},
                                         {0x4100, 0},
                                         {0x8000, 4},
                                         {0x5401, 3},
                                         {0x5900, 3},
                                         {0x5902, 3},
                                         {0x5402, 4},
                                         {0x5403, 4},
                                         {0x5100, 2},
                                         {0x6000, 2}})
        EXPECT_EQ(GetDefaultDecimals(static_cast<MarketType>(type)), decimals) << type;
    // The code counts as well as the type: the default for 0x1101 is 2, as the table above shows,
    // but this code gets 3.
    EXPECT_EQ(GetPriceDecimals({0x1101, "500001"}), 3);
    // A rate's decimals follow its size in price units of ten thousand.
    for (const auto& [close, decimals] :
         {std::pair{123'456, 3}, {56'000, 4}, {1'000'000, 2}, {10'000'000, 1}, {100'000'000, 0}}) {
        // 123456 stands for 12.3456 and gets 3 decimals. Each row from there on that is ten times
        // larger in scale gives one up: 100 has 2, 1000 has 1 and 10000 has none, while 5.6 keeps
        // all 4.
        const StockRecord rate{.stockCode = SampleMarkets::kForex, .prevClose = close};
        EXPECT_EQ(GetPriceDecimalsOfRecord(&rate), decimals) << close;
    }
    EXPECT_EQ(GetStockPageKind(SampleMarkets::kShanghaiIndex), index_kind::kShanghaiComposite);
    EXPECT_EQ(GetStockPageKind(SampleMarkets::kPufa), index_kind::kNotAnIndex);
    // A number outside the known index kinds gives no code, so it cannot be mistaken for an index.
    EXPECT_EQ(GetIndexKindCode(35), std::nullopt);
    EXPECT_EQ(GetIndexKindCode(25), (StockCode{0x1200, "2C01  "}));
    StockCode padded{0x1200, "2C01"};
    // Both bytes are set by hand, so that zeros follow the four characters whatever the
    // constructor put there.
    padded.code[4] = padded.code[5] = '\0';
    // The code ends at a zero byte: zeros in the text would end up inside file names and labels.
    EXPECT_EQ(padded.GetCode(), "2C01");
    EXPECT_EQ((StockCode{0x1200, "2C01  "}).GetCode(), "2C01  ") << "blanks are the code's own";
}

TEST(QuoteFields, EachPlainColumnShowsItsFieldOfTheRealTimeRecord)
{
    // Several columns may show one field, as 10055, 10061 and 10102 do with field 6, and the
    // numbers do not rise together, so the mapping cannot be computed by an offset. No row leads
    // to field 26.
    const std::vector<std::pair<int, int>> rows = {
        {10048, 0},  {10053, 1},  {10054, 2},  {10049, 3},  {10051, 4},  {10067, 5},  {10055, 6},
        {10061, 6},  {10102, 6},  {10062, 7},  {10103, 7},  {10104, 8},  {10105, 9},  {10106, 10},
        {10107, 11}, {10108, 12}, {10109, 13}, {10110, 14}, {10111, 15}, {10056, 16}, {10063, 16},
        {10112, 16}, {10064, 17}, {10113, 17}, {10114, 18}, {10115, 19}, {10116, 20}, {10117, 21},
        {10118, 22}, {10119, 23}, {10120, 24}, {10121, 25}, {10126, 27}, {10127, 27}};
    for (const auto& [column, field] : rows)
        EXPECT_EQ(GetRealTimeFieldIndex(column), field) << column;
    // These numbers lie between or beside the listed ones; they must give no field instead of that
    // of a neighbour.
    for (const int column : {10050, 10052, 10101, 10122, 10125, 10128})
        EXPECT_EQ(GetRealTimeFieldIndex(column), std::nullopt) << column;
}

// Two conditions have to hold together: the kind is one of the listed ones, and the option word
// has the bit 0x2000.
TEST(QuoteFields, ReadyMadeBarsOfTheListedKindsOnlyWhenTheServerOffersThem)
{
    SetDataOptionWord(0);
    EXPECT_FALSE(IsDataKindEnabled(1));
    SetDataOptionWord(0x2000);
    for (const int kind : {1, 3, 6, 7, 12, 24, 30, 90, 360})
        EXPECT_TRUE(IsDataKindEnabled(kind)) << kind;
    // The bit is still set here, so these are refused because of their kind alone.
    for (const int kind : {0, 2, 5, 60, 361})
        EXPECT_FALSE(IsDataKindEnabled(kind)) << kind;
    // 0xDFFF is 0xFFFF without 0x2000: every other bit of the sixteen is set, and the kind must
    // still be off.
    SetDataOptionWord(0xDFFF);
    EXPECT_FALSE(IsDataKindEnabled(1));
    // The word outlives this test, so it is put back to 0 for whatever runs next in the process.
    SetDataOptionWord(0);
}

TEST(QuoteFields, MasksAndFuturesTrades)
{
    // 0x41 has bits 0 and 6 set, which makes two fields of four bytes each.
    EXPECT_EQ(MaskedFieldsSize(0x41), 8);
    MaskedQuote quote{.fields = {}};
    // Field 1 is not in the mask 0x5 used below, so this value must survive the unpacking.
    quote.fields[1] = 77;
    // A reader keeps a view of its bytes, which must outlive it.
    const QByteArray whole = ByteWriter().U16(0x1101).Bytes("600000").I32(5).I32(6).Take();
    ByteReader in(whole);
    // The mask 0x5 names fields 0 and 2. The bytes hold only the named fields, one after another,
    // so the second number, 6, goes to field 2 and not to field 1.
    ASSERT_TRUE(UnpackMaskedFields(in, 0x5, 0, quote));
    // Two bytes of type, six of code and two fields of four make 16, so the reader stands right
    // behind the record.
    EXPECT_EQ(in.Position(), 16);
    EXPECT_EQ(std::tuple(quote.fields[0], quote.fields[1], quote.fields[2]), std::tuple(5, 77, 6));
    const QByteArray cut = ByteWriter().U16(0x1101).Bytes("600000").I32(9).Take();
    ByteReader shortData(cut);
    // The mask asks for two fields and the bytes hold one. The record is refused before anything
    // is stored, which is why field 0 keeps its 5 and does not become 9.
    EXPECT_FALSE(UnpackMaskedFields(shortData, 0x5, 0, quote));
    EXPECT_EQ(quote.fields[0], 5);

    // A change equal to the volume, none at all, a fall and a smaller rise are told apart first,
    // and for the last two the buyer flag picks the side. With both numbers 0 the first two cases
    // would fit as well, yet the answer is a third one, so the order of the tests matters.
    for (const auto& [volume, change, buyer, text] : {std::tuple{0, 0, true, "双平仓"},
                                                      {5, 5, false, "双开仓"},
                                                      {5, 0, true, "换手"},
                                                      {5, -3, true, "空平仓"},
                                                      {5, -3, false, "多平仓"},
                                                      {5, 3, true, "多开仓"},
                                                      {5, 3, false, "空开仓"}})
        EXPECT_EQ(GetFuturesTradeKindText(volume, change, buyer), text) << volume << ' ' << change;
}

TEST(FoldersAndNames, AFileOfAKindsFolderIsFoundAsOnDiskAndItsMissingFolderIsMade)
{
    const TempHome home;
    home.Write("Setting/Kav.ini", "x");
    home.Write("memo/600000/600000.IDX", "x");
    // The path in found is relative to the home; missing tells whether the look-up should report
    // that no such file exists.
    struct Case {
        DataPathKind kind;
        QString name;
        QString found;
        bool missing;
    };
    const Case cases[] = {
        {DataPathKind::Setting, "Kav.ini", "Setting/Kav.ini", false},               // as it is named
        {DataPathKind::Setting, "kav.INI", "Setting/Kav.ini", false},               // in another case
        {DataPathKind::Memo, "600000/600000.idx", "memo/600000/600000.IDX", false}, // its folder in another case
        {DataPathKind::InfoData, "Stenvik", "InfoData/Stenvik", true},              // its folder made
        {DataPathKind::UserDefineIndex, "a.dat", "UserDefineIndex/a.dat", true},
    };
    for (const Case& c : cases) {
        // A path comes back even when the file is missing, so that the caller can create it there;
        // the flag is what tells the two apart.
        const PathLookUp found = LookUpDataFile(c.kind, c.name);
        EXPECT_EQ(std::pair(found.path, found.missing), std::pair(home.Path(c.found), c.missing)) << qPrintable(c.name);
        EXPECT_EQ(GetDataFile(c.kind, c.name), found.path);
    }
    EXPECT_TRUE(QFileInfo(home.Path("InfoData")).isDir());
    // The look-up settled on the existing "memo"; a second folder that differs only in case would
    // split the files between the two on a case-sensitive disk.
    EXPECT_FALSE(QFileInfo::exists(home.Path("Memo")));
}

TEST(FoldersAndNames, KindsPrefixesAndCleanNames)
{
    const TempHome home;
    EXPECT_EQ(GetDataPath(DataPathKind::Setting), home.Path("Setting/"));
    EXPECT_TRUE(QFileInfo(home.Path("Setting")).isDir());
    // Numbers without a folder of their own share the default one, negative ones included.
    for (const int kind : {9, 27, -1})
        EXPECT_EQ(GetDataPath(static_cast<DataPathKind>(kind)), home.Path("Default/")) << kind;
    // This kind leads to a file and not to a folder, and asking for its path does not create the
    // file.
    EXPECT_EQ(GetDataPath(DataPathKind::UserDefineIndex), home.Path("UserDefineIndex/UserDefineIndex.dat"));
    EXPECT_FALSE(QFile::exists(home.Path("UserDefineIndex/UserDefineIndex.dat")));
    // For this kind the market type picks the folder, and a type without one, such as 0x5000, gets
    // the same folder as 0.
    for (const auto& [type, folder] : {std::pair{0, "Block/"},
                                       {0x1101, "HQBlock/"},
                                       {0x2101, "GGBlock/"},
                                       {0x4101, "QHBlock/"},
                                       {0x8100, "WHBlock/"},
                                       {0x5000, "Block/"}})
        EXPECT_EQ(GetDataPath(DataPathKind::Block, type), home.Path(folder)) << type;

    EXPECT_TRUE(CreateDirectories(home.Path("a/b/c")));
    EXPECT_FALSE(CreateDirectories(home.Path("x/y/z"), false)) << "without its parents the folder cannot be made";
    // Unlike the settings folder above, this one is only named and not made. The name is the one
    // used while the profile holds no other; the end of this test sets one.
    EXPECT_EQ(GetDataPath(DataPathKind::CurrentInfoData), home.Path("InfoData/qorn/"));
    EXPECT_FALSE(QFileInfo::exists(home.Path("InfoData/qorn")));

    // Files at three depths, so that the deletion succeeds only if it empties the inner folders
    // before the outer ones.
    home.Write("a/b/c/file", "x");
    home.Write("a/d/file", "x");
    home.Write("a/file", "x");
    EXPECT_TRUE(DeleteDirectoryTree(home.Path("a")));
    EXPECT_FALSE(QFileInfo::exists(home.Path("a")));
    // A tree that is already gone counts as deleted, so the call can be repeated.
    EXPECT_TRUE(DeleteDirectoryTree(home.Path("a")));
    EXPECT_FALSE(DeleteDirectoryTree(""));
    // The name is cut at its first forbidden character, not just stripped of it: "na*me" becomes
    // "na". The folder and the extension are kept.
    EXPECT_EQ(MakeValidFileName("dir/na*me.txt"), "dir/na.txt");
    EXPECT_EQ(MakeValidFileName("dir/name.txt"), "dir/name.txt");
    EXPECT_EQ(MakeValidFileName("dir/a|b\"c.t?t"), "dir/a.t?t") << "the extension stays as it is";
    // A tab is not among the forbidden characters, so this name passes unchanged.
    EXPECT_EQ(MakeValidFileName("dir/a\tb.txt"), "dir/a\tb.txt");
    EXPECT_FALSE(InitProgramDirectory());
    EXPECT_EQ(GetProgramDirectory(), home.Path());

    // A second home starts with a profile of its own, so the folder name written below cannot mix
    // with what the first home held.
    const TempHome other;
    ASSERT_TRUE(WriteProfileString("数据读取路径", "当前缺省资讯数据路径", "abc/"));
    EXPECT_EQ(GetDataPath(DataPathKind::CurrentInfoData), other.Path("InfoData/abc/")) << "one slash at the end";
}

TEST(ProfileHelpers, HelpTextsAndPathValues)
{
    const TempHome home;
    const QString help = home.WriteText("HelpID.cfg", "[dlg-ok]\r\n确定按钮\r\n[dlg-x]\r\n");
    EXPECT_EQ(ReadHelpText(help, "[dlg-ok]"), "确定按钮\r\n");
    // An unknown id gets the stock text, and its marker is appended to the file as a place for a
    // text to be filled in. The second look-up finds that marker with nothing after it and must
    // answer the same.
    EXPECT_EQ(ReadHelpText(help, "[dlg-new]"), "这是什么?");
    EXPECT_TRUE(home.ReadText("HelpID.cfg").endsWith("[dlg-new]\r\n"));
    EXPECT_EQ(ReadHelpText(help, "[dlg-new]"), "这是什么?");

    // "plain" is a file, so no ini file can be created beneath it and the write is bound to fail.
    home.Write("plain", "x");
    EXPECT_FALSE(WriteIniString("节", "键", "值", home.Path("plain/a.ini"))) << "a write that fails says so";
    EXPECT_TRUE(WriteIniInt("节", "键", 7, home.Path("a.ini")));
    EXPECT_EQ(ReadIniInt("节", "键", home.Path("a.ini")), 7);

    const QString folder = home.Path("data/");
    home.Write("data/day.dat", "x");
    // The value belongs to the file day.dat, while the store lies in the same folder and holds the
    // values by file name.
    ASSERT_TRUE(WritePathValue16("0123456789abcdef", folder, "day.dat", "store.ini"));
    EXPECT_EQ(ReadPathValue16(folder, "day.dat", "store.ini"), "0123456789abcdef");
    QFile::remove(folder + "day.dat");
    // With its file gone the value is no longer valid: this read reports none and also removes the
    // section from the store, which the next check relies on.
    EXPECT_EQ(ReadPathValue16(folder, "day.dat", "store.ini"), std::nullopt);
    EXPECT_TRUE(ReadIniSectionNames(folder + "store.ini").isEmpty());

    // The entries of a section are added to what the lists hold, in file order; without a value list, keys only.
    const QString ini = home.WriteText("pairs.ini", "[合约]\r\nIF=0.1;2\r\nCU=0.05;5\r\n[其它]\r\nx=1\r\n");
    QStringList keys{"kept"};
    QStringList values;
    // The result is the length of the key list and not the number of entries added: one kept and
    // two new make 3. The value list started empty, so the two lists do not share their indexes.
    EXPECT_EQ(ReadIniSectionEntries(ini, "合约", keys, &values), 3);
    EXPECT_EQ(keys, QStringList({"kept", "IF", "CU"}));
    EXPECT_EQ(values, QStringList({"0.1;2", "0.05;5"}));
    EXPECT_EQ(ReadIniSectionEntries(ini, "其它", keys), 4);
    // A missing file adds nothing and is no error, so the count stays at 4.
    EXPECT_EQ(ReadIniSectionEntries(home.Path("missing.ini"), "合约", keys, &values), 4);
    EXPECT_EQ(values.size(), 2);
}

TEST(SystemSettings, TheEnvironmentsProxy)
{
    const QByteArray http = qgetenv("http_proxy");
    const QByteArray socks = qgetenv("socks_proxy");
    qputenv("http_proxy", "http://proxy.local:8080");
    qunsetenv("socks_proxy");
    qunsetenv("all_proxy");
    const std::optional<ProxySettings> proxy = ReadSystemProxy(ProxyKind::Http);
    ASSERT_TRUE(proxy);
    // The address is split into its host and a numeric port, without the scheme in front.
    EXPECT_EQ(std::tuple(proxy->host, proxy->port), std::tuple("proxy.local", 8080));
    // The proxy set for http must not be handed out for sockets.
    EXPECT_EQ(ReadSystemProxy(ProxyKind::Socket), std::nullopt);
    qputenv("http_proxy", http);
    qputenv("socks_proxy", socks);
}

TEST(StockItems, CopyAndStoreTheirKeyTextsAndValues)
{
    StockItemEx item;
    item.stockCode = StockCode(0x1401, "880001");
    item.name = "银行";
    item.pinyin = {'Y', 'H', 'B', 'K'};
    item.prevClose = 7;
    item.avgVolume5 = 9;
    item.longName = "上海浦东发展银行股份有限公司";
    EXPECT_EQ(item.GetName(), item.longName) << "the long name is the one shown";
    EXPECT_EQ(item.GetSecondText(), "YHBK");

    StockItemEx copy;
    // A null source is allowed and leaves the item empty.
    copy.Copy(nullptr);
    EXPECT_TRUE(copy.stockCode.IsEmpty());
    copy.Copy(&item);
    EXPECT_EQ(copy, item);

    ArchiveWriter out;
    item.Serialize(out);
    ArchiveWriter expected;
    // The layout is spelled out by hand, because stored data depends on it: type, code, shown
    // name, pinyin, the two numbers, then the long name once more. The short name is not written,
    // since the shown name is the long one here.
    expected.U16(0x1401);
    expected.RawString("880001").String(item.longName).String(u"YHBK");
    expected.I32(7).U32(9);
    expected.String(item.longName);
    ASSERT_EQ(out.Data(), expected.Data());

    // Loading cuts the shown name to the short name's sixteen bytes, and takes the long one from the last string.
    StockItemEx loaded;
    ArchiveReader in(out.Data());
    loaded.Serialize(in);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(loaded.stockCode, item.stockCode);
    // Eight characters of two bytes each fill the sixteen bytes, so the cut falls between
    // characters.
    EXPECT_EQ(loaded.name, "上海浦东发展银行");
    EXPECT_EQ(loaded.GetSecondText(), "YHBK");
    EXPECT_EQ(std::tuple(loaded.prevClose, loaded.avgVolume5), std::tuple(7, 9u));
    EXPECT_EQ(loaded.longName, item.longName);

    // A plain item stores its own name once.
    StockItem plain;
    plain.Copy(&loaded);
    plain.stockCode = StockCode(0x1101, "600000");
    // Without a long name the item shows its short one, and that is what gets stored.
    plain.longName.clear();
    ArchiveWriter shorter;
    plain.Serialize(shorter);
    // Type 2, code 1 + 6, name 1 + 16, pinyin 1 + 4 and two numbers of 4 make 39 bytes. Each text
    // has one byte of length in front, and no long name follows.
    EXPECT_EQ(shorter.Data().size(), 2 + 1 + 6 + 1 + 16 + 1 + 4 + 4 + 4);
}

TEST(Buffers, RecordsAndOutsideRequests)
{
    DataBuffer bars;
    // Freeing a buffer that holds nothing is allowed.
    bars.Free();
    EXPECT_FALSE(bars.IsValid());
    bars.Resize(10);
    bars.records[3].close = 5;
    const KLineRecord* array = bars.records.data();
    // The same count keeps the array and clears every record.
    bars.Resize(10);
    EXPECT_EQ(bars.records.data(), array);
    EXPECT_EQ(bars.Count(), 10);
    EXPECT_EQ(bars.records[3].close, 0);
    // A filler that produced fewer records lowers the count; a resize to the old size differs from the count, so it
    // gives a new array of ten cleared records.
    bars.records[1].close = 7;
    bars.records.resize(3);
    bars.Resize(10);
    EXPECT_EQ(bars.Count(), 10);
    EXPECT_NE(bars.records.data(), array);
    EXPECT_TRUE(
        std::all_of(bars.records.begin(), bars.records.end(), [](const KLineRecord& r) { return r == KLineRecord(); }));
    // 0 or a negative count frees the array, as Free does.
    for (const int empty : {0, -1}) {
        // Filled again in each round, so that the second count also has an array to free.
        bars.Resize(4);
        bars.Resize(empty);
        EXPECT_FALSE(bars.IsValid());
        EXPECT_EQ(bars.Count(), 0);
        // A vector that is merely cleared may keep its memory; a capacity of 0 shows that it was
        // given back.
        EXPECT_EQ(bars.records.capacity(), 0u);
    }

    OutDataRequest request;
    request.Resize(10);
    const char* kept = request.buffer;
    request.Resize(10);
    // The record is packed: its members are compared by value, since a reference to one may be misaligned.
    const char* const buffer = request.buffer;
    EXPECT_EQ(buffer, kept);
    // Keeping the same buffer does not keep its bytes: they are cleared for the next use.
    EXPECT_TRUE(std::all_of(request.buffer, request.buffer + 10, [](char c) { return c == 0; }));
    ASSERT_TRUE(request.SetText(""));
    EXPECT_EQ(request.length, 1);
    request.Resize(0);
    EXPECT_FALSE(request.HasData());
    EXPECT_EQ(AllocByKind(0), nullptr);
    EXPECT_EQ(AllocByKind(-1, 4), nullptr);
    OutDataRequest input;
    // A library that cannot be loaded yields 0 instead of an error.
    EXPECT_EQ(OutDataDll("NoSuchLibrary").GetOutData(input, request, 257), 0);
}

TEST(Buffers, TwoBarsAreEqualWhenEveryMemberIsAndOnlyThen)
{
    // The volume is above 2147483647, so it would not fit a signed 32-bit number. The address in
    // marks is compared but never followed.
    const KLineRecord bar{.date = 20240102,
                          .open = 1,
                          .high = 2,
                          .low = -3,
                          .close = 4,
                          .amount = 5,
                          .volume = 4'000'000'000u,
                          .extra = 6,
                          .flags = kBarMemo,
                          .marks = reinterpret_cast<BarMarks*>(std::uintptr_t(0x40))};
    // What lies between the members does not count: the copy starts from other bytes.
    alignas(KLineRecord) unsigned char storage[sizeof(KLineRecord)];
    // The fill gives the gaps between members bytes of their own. The record is then created
    // without parentheses, as value-initialising it could clear the gaps and the test would prove
    // nothing.
    std::memset(storage, 0xA5, sizeof storage);
    auto* copy = new (storage) KLineRecord;
    // Members are assigned one by one, since assigning the whole record could copy the gaps along
    // with them.
    copy->date = bar.date;
    copy->open = bar.open;
    copy->high = bar.high;
    copy->low = bar.low;
    copy->close = bar.close;
    copy->amount = bar.amount;
    copy->volume = bar.volume;
    copy->extra = bar.extra;
    copy->flags = bar.flags;
    copy->marks = bar.marks;
    // A comparison of raw bytes would fail here wherever the record has gaps.
    EXPECT_TRUE(*copy == bar);

    // One row for each member, changing that member and nothing else. A member added to the record
    // needs a row here and a line in the copy above, or leaving it out of the comparison would go
    // unnoticed.
    const std::pair<const char*, void (*)(KLineRecord&)> changes[] = {
        {"date", [](KLineRecord& b) { ++b.date; }},
        {"open", [](KLineRecord& b) { ++b.open; }},
        {"high", [](KLineRecord& b) { ++b.high; }},
        {"low", [](KLineRecord& b) { ++b.low; }},
        {"close", [](KLineRecord& b) { ++b.close; }},
        {"amount", [](KLineRecord& b) { ++b.amount; }},
        {"volume", [](KLineRecord& b) { ++b.volume; }},
        {"extra", [](KLineRecord& b) { ++b.extra; }},
        {"flags", [](KLineRecord& b) { b.flags |= kBarInfoItem; }},
        {"marks", [](KLineRecord& b) { b.marks = nullptr; }},
    };
    for (const auto& [member, change] : changes) {
        // Every row starts from the unchanged record, so a difference can come only from the
        // member it names.
        KLineRecord other = bar;
        change(other);
        EXPECT_FALSE(other == bar) << member;
        EXPECT_TRUE(other != bar) << member;
    }
}

} // namespace
} // namespace kav
