#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/quote_fields.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/settings/ini_text.h"
#include "foundation/system/md5.h"
#include "foundation/system/out_data.h"
#include "foundation/system/system_settings.h"
#include "foundation/system/text_utils.h"
#include "foundation/time/dates.h"
#include "foundation/time/periods.h"
#include "platform/bytes.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Md5, GivesTheKnownDigestsAndGoesOnAfterOne)
{
    for (const auto& [text, digest] : {std::pair{"", "d41d8cd98f00b204e9800998ecf8427e"},
                                       {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                                       {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}})
        EXPECT_EQ(CMD5(text).HexDigest(), digest) << text;
    CMD5 stream("a");
    EXPECT_EQ(stream.HexDigest(), "0cc175b9c0f1b6a831c399e269772661");
    stream.Update("bc");
    EXPECT_EQ(stream.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(CMD5(QByteArray("a\0b", 3)).HexDigest(), CMD5("a").HexDigest());
}

TEST(TextHelpers, PiecesMarkersAndIniText)
{
    EXPECT_EQ(SplitString(",a,,b,", ","), QStringList({"a", "b"}));
    EXPECT_EQ(ExtractBetweenMarkers("<B>Bold</b> rest", "<b>", "</B>"), "Bold");
    EXPECT_EQ(ExtractBetweenMarkers("x<b>the rest of it", "<B>", "</never>"), "the rest of it");
    EXPECT_EQ(ExtractBetweenMarkers("x<b>tail", "<B>", "</never>"), "") << "markers as long as the text";
    EXPECT_EQ(ExtractBetweenMarkers("<b>", "<b>", "</b>"), "");

    const IniText text = ParseIniText("; note\n[a]\nx=1\n#x=3\nno equals\n[b]\r\nx = 2 \r\n");
    EXPECT_EQ(text.Value("b", "x"), "2");
    EXPECT_EQ(text.Value("A", "x"), "") << "names keep their case";
    EXPECT_EQ(text.SectionNames(), QStringList({"a", "b"}));
    EXPECT_EQ(text.Find("a")->Keys(), QStringList{"x"});
}

TEST(DatesAndPeriods, NamesKindsAndTexts)
{
    for (const int year : {2000, 2024, 20240229})
        EXPECT_TRUE(IsLeapYear(year)) << year;
    EXPECT_FALSE(IsLeapYear(1900) || IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 1), 29);
    EXPECT_EQ(DaysInMonth(2023, 12), 30);
    EXPECT_TRUE(IsValidPastDate(20240229));
    EXPECT_FALSE(IsValidPastDate(19700101) || IsValidPastDate(ToYyyymmdd(QDate::currentDate().addDays(1))));
    EXPECT_EQ(GetPreviousWeekday(20240107), 20240105);
    EXPECT_EQ(GetPreviousWeekday(18991231), -1);
    EXPECT_EQ(FormatDateTimeText(20240105, 93000), "2024年01月05日09:30:00");
    EXPECT_EQ(FormatDateTimeText(0, -1), "");

    const TempHome home;
    const std::optional<PeriodInfo> multi = GetPeriodName(Period::Multi);
    ASSERT_TRUE(multi);
    EXPECT_EQ(std::tuple(multi->name, multi->dataKind, multi->multiplier), std::tuple("10日线", BarKind::Day, 10));
    EXPECT_EQ(GetPeriodName(Period::Minute30)->multiplier, 6);
    EXPECT_EQ(GetPeriodName(Period::Minute180)->dataKind, BarKind::Minute5);
    EXPECT_EQ(GetPeriodName(static_cast<Period>(11)), std::nullopt);
}

TEST(MarketValues, SizesLotsStepsAndDecimals)
{
    const TempHome home;
    const SampleMarkets markets;
    for (const auto& [type, size] : {std::pair{0x1101, 112},
                                     {0x1100, 80},
                                     {0x110E, 80},
                                     {0x1001, 112},
                                     {0x8100, 24},
                                     {0x2100, 108},
                                     {0x4100, 96},
                                     {0x3000, 0}})
        EXPECT_EQ(GetRealTimeRecordSize({static_cast<MarketType>(type), "1"}), size) << type;
    for (const auto& [type, configured, lot] :
         {std::tuple{0x110A, 0, 1}, {0x120A, 0, 100}, {0x1103, 0, 1}, {0x1101, 0, 100}, {0x1101, 10, 10}})
        EXPECT_EQ(GetLotSizeOfStock({static_cast<MarketType>(type), "1"}, configured), lot) << type;
    for (const auto& [price, step] : {std::pair{0.25f, 0.001f}, {0.26f, 0.005f}, {9995.f, 2.5f}, {10000.f, 0.001f}})
        EXPECT_FLOAT_EQ(GetHKPriceSpread(price, 0x2101), step) << price;
    EXPECT_FLOAT_EQ(GetHKPriceSpread(1, 0x2103), 0.05f);
    for (const auto& [type, decimals] :
         {std::pair{0x1102, 3}, {0x1104, 4}, {0x4100, 0}, {0x5402, 4}, {0x6000, 2}, {0x2000, 3}, {0x8000, 4}})
        EXPECT_EQ(GetDefaultDecimals(static_cast<MarketType>(type)), decimals) << type;
    EXPECT_EQ(GetPriceDecimals({0x1101, "500001"}), 3);
    EXPECT_EQ(GetStockPageKind(SampleMarkets::kShanghaiIndex), index_kind::kShanghaiComposite);
    EXPECT_EQ(GetStockPageKind(SampleMarkets::kPufa), index_kind::kNotAnIndex);
    EXPECT_EQ(GetIndexKindCode(35), std::nullopt);
    EXPECT_EQ(GetIndexKindCode(25), (StockCode{0x1200, "2C01  "}));
}

TEST(QuoteFields, MasksAndFuturesTrades)
{
    EXPECT_EQ(MaskedFieldsSize(0x41), 8);
    MaskedQuote quote{.fields = {}};
    quote.fields[1] = 77;
    // A reader keeps a view of its bytes, which must outlive it.
    const QByteArray whole = ByteWriter().U16(0x1101).Bytes("600000").I32(5).I32(6).Take();
    ByteReader in(whole);
    ASSERT_TRUE(UnpackMaskedFields(in, 0x5, 0, quote));
    EXPECT_EQ(std::tuple(quote.fields[0], quote.fields[1], quote.fields[2]), std::tuple(5, 77, 6));
    const QByteArray cut = ByteWriter().U16(0x1101).Bytes("600000").I32(9).Take();
    ByteReader shortData(cut);
    EXPECT_FALSE(UnpackMaskedFields(shortData, 0x5, 0, quote));
    EXPECT_EQ(quote.fields[0], 5);

    for (const auto& [volume, change, buyer, text] : {std::tuple{0, 0, true, "双平仓"},
                                                      {5, 5, false, "双开仓"},
                                                      {5, 0, true, "换手"},
                                                      {5, -3, true, "空平仓"},
                                                      {5, -3, false, "多平仓"},
                                                      {5, 3, true, "多开仓"},
                                                      {5, 3, false, "空开仓"}})
        EXPECT_EQ(GetFuturesTradeKindText(volume, change, buyer), text) << volume << ' ' << change;
}

TEST(FoldersAndNames, KindsPrefixesAndCleanNames)
{
    const TempHome home;
    EXPECT_EQ(GetDataPath(DataPathKind::Setting), home.Path("Setting/"));
    EXPECT_TRUE(QFileInfo(home.Path("Setting")).isDir());
    for (const int kind : {9, 27, -1})
        EXPECT_EQ(GetDataPath(static_cast<DataPathKind>(kind)), home.Path("Default/")) << kind;
    EXPECT_EQ(GetDataPath(DataPathKind::UserDefineIndex), home.Path("UserDefineIndex/UserDefineIndex.dat"));
    EXPECT_FALSE(QFile::exists(home.Path("UserDefineIndex/UserDefineIndex.dat")));
    for (const auto& [type, folder] : {std::pair{0, "Block/"}, {0x1101, "HQBlock/"}, {0x8100, "WHBlock/"}})
        EXPECT_EQ(GetDataPath(DataPathKind::Block, type), home.Path(folder)) << type;

    EXPECT_TRUE(CreateDirectories(home.Path("a/b/c")));
    EXPECT_FALSE(CreateDirectories(home.Path("x/y/z"), false)) << "without its parents the folder cannot be made";
    EXPECT_EQ(GetDataPath(DataPathKind::CurrentInfoData), home.Path("InfoData/qorn/"));
    EXPECT_FALSE(QFileInfo::exists(home.Path("InfoData/qorn")));

    home.Write("a/b/c/file", "x");
    EXPECT_TRUE(DeleteDirectoryTree(home.Path("a")));
    EXPECT_FALSE(QFileInfo::exists(home.Path("a")));
    EXPECT_TRUE(DeleteDirectoryTree(home.Path("a")));
    EXPECT_FALSE(DeleteDirectoryTree(""));
    EXPECT_EQ(MakeValidFileName("dir/na*me.txt"), "dir/na.txt");
    EXPECT_EQ(MakeValidFileName("dir/name.txt"), "dir/name.txt");
}

TEST(ProfileHelpers, HelpTextsAndPathValues)
{
    const TempHome home;
    const QString help = home.WriteText("HelpID.cfg", "[dlg-ok]\r\n确定按钮\r\n[dlg-x]\r\n");
    EXPECT_EQ(ReadHelpText(help, "[dlg-ok]"), "确定按钮\r\n");
    EXPECT_EQ(ReadHelpText(help, "[dlg-new]"), "这是什么?");
    EXPECT_TRUE(home.ReadText("HelpID.cfg").endsWith("[dlg-new]\r\n"));
    EXPECT_EQ(ReadHelpText(help, "[dlg-new]"), "这是什么?");

    home.Write("plain", "x");
    EXPECT_FALSE(WriteIniString("节", "键", "值", home.Path("plain/a.ini"))) << "a write that fails says so";
    EXPECT_TRUE(WriteIniInt("节", "键", 7, home.Path("a.ini")));
    EXPECT_EQ(ReadIniInt("节", "键", home.Path("a.ini")), 7);

    const QString folder = home.Path("data/");
    home.Write("data/day.dat", "x");
    ASSERT_TRUE(WritePathValue16("0123456789abcdef", folder, "day.dat", "store.ini"));
    EXPECT_EQ(ReadPathValue16(folder, "day.dat", "store.ini"), "0123456789abcdef");
    QFile::remove(folder + "day.dat");
    EXPECT_EQ(ReadPathValue16(folder, "day.dat", "store.ini"), std::nullopt);
    EXPECT_TRUE(ReadIniSectionNames(folder + "store.ini").isEmpty());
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
    EXPECT_EQ(std::tuple(proxy->host, proxy->port), std::tuple("proxy.local", 8080));
    EXPECT_EQ(ReadSystemProxy(ProxyKind::Socket), std::nullopt);
    qputenv("http_proxy", http);
    qputenv("socks_proxy", socks);
}

TEST(Buffers, RecordsAndOutsideRequests)
{
    DataBuffer bars;
    bars.Free();
    EXPECT_FALSE(bars.HasData());
    bars.Resize(10);
    bars.records[3].close = 5;
    const KLineRecord* array = bars.records.data();
    // The same count keeps the array and clears every record.
    bars.Resize(10);
    EXPECT_EQ(bars.records.data(), array);
    EXPECT_EQ(bars.Count(), 10);
    EXPECT_EQ(bars.records[3].close, 0);
    // A filler that produced fewer records lowers the count; a resize to the old size then gives ten cleared ones.
    bars.records[1].close = 7;
    bars.records.resize(3);
    bars.Resize(10);
    EXPECT_EQ(bars.Count(), 10);
    EXPECT_TRUE(
        std::all_of(bars.records.begin(), bars.records.end(), [](const KLineRecord& r) { return r == KLineRecord(); }));
    for (const int empty : {0, -1}) {
        bars.Resize(4);
        bars.Resize(empty);
        EXPECT_FALSE(bars.HasData());
        EXPECT_EQ(bars.Count(), 0);
    }

    OutDataRequest request;
    request.Resize(10);
    const char* kept = request.buffer;
    request.Resize(10);
    // The record is packed: its members are compared by value, since a reference to one may be misaligned.
    const char* const buffer = request.buffer;
    EXPECT_EQ(buffer, kept);
    EXPECT_TRUE(std::all_of(request.buffer, request.buffer + 10, [](char c) { return c == 0; }));
    ASSERT_TRUE(request.SetText(""));
    EXPECT_EQ(request.length, 1);
    request.Resize(0);
    EXPECT_FALSE(request.HasData());
    EXPECT_EQ(AllocByKind(0), nullptr);
    OutDataRequest input;
    EXPECT_EQ(OutDataDll("NoSuchLibrary").GetOutData(input, request, 257), 0);
}

} // namespace
} // namespace kav
