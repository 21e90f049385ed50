/*
 * Checks how download requests are laid out in bytes, how answers are parsed, and how the results
 * reach the disk. Small builders put together K-line records and answer packets by hand, with a
 * length field that can differ from the data that follows, so the tests can feed both whole and
 * broken input through the parser and on into the save functions. The disk tests each work in
 * their own TempHome and run as sequences, where a later step depends on the files an earlier one
 * left behind. The market name table matters to them too, because those names become folder and
 * file names.
 */
#include "comm/request_type.h"
#include "datastore/store_paths.h"
#include "download/protocol/download_files.h"
#include "download/protocol/download_packets.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kStock{0x1101, "600000"};

// Each date becomes one 40-byte record with all four prices equal to close. Equal prices keep a
// bar consistent, so a test that wants a bad bar has to break it on purpose.
QByteArray Bars(std::initializer_list<std::uint32_t> dates, std::int32_t close = 1000)
{
    ByteWriter out;
    for (std::uint32_t date : dates)
        KLineRecord{.date = date, .open = close, .high = close, .low = close, .close = close}.WriteFile(out);
    return out.Take();
}

// Reads only the date at the start of each 40-byte record. A tail shorter than a record is
// ignored, so a test that cares about stray bytes must compare the whole file instead.
std::vector<std::uint32_t> DatesOf(QByteArrayView records)
{
    std::vector<std::uint32_t> dates;
    for (qsizetype at = 0; at + 40 <= records.size(); at += 40)
        dates.push_back(ByteReader(records.sliced(at)).U32());
    return dates;
}

// The length is passed apart from the records so that a test can announce more bytes than it
// sends. The operation lands at offset 16, the length at 22 and the records at 26. Operation 8 is
// parsed as Merge, while the tests send 1 for an answer that goes through SaveKLine.
QByteArray KLineAnswer(const StockCode& code, std::uint16_t operation, const QByteArray& records, std::uint32_t length)
{
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(7);
    code.Write(out);
    out.U16(operation).U16(16).Zeros(2).U32(length).Bytes(records);
    return out.Take();
}

// Shares the header of the K-line answer, but has zeros where the stock code would be and a name
// field of 256 bytes before the data. The length counts the data alone, not the name.
QByteArray TodayAnswer(const QString& name, const QByteArray& data, std::uint32_t length)
{
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(7).Zeros(8).U16(4).Zeros(4).U32(length);
    out.Text(name, 256).Bytes(data);
    return out.Take();
}

TEST(DownloadPacket, RequestsHaveTheirSizesCountsAndDates)
{
    // The date and time are packed as decimal digits: 15 for the year 2005, then 03, 07 and 0930.
    // With the full year in front the number would not fit in 32 bits.
    EXPECT_EQ(TimeToMinuteTime(QDateTime(QDate(2005, 3, 7), QTime(9, 30))), 1503070930u);
    EXPECT_EQ(DayStartMinuteTime(QDate(2005, 3, 7)), 1503070000u);

    const QByteArray list = BuildDownloadListRequest(42);
    ASSERT_EQ(list.size(), 62);
    EXPECT_EQ(ByteReader(list).At(16).U16(), 5);
    EXPECT_EQ(ByteReader(list).At(20).U16(), 128);

    const QByteArray request = BuildDownloadRequest({.owner = 42,
                                                     .period = DownloadPeriod::Day,
                                                     .start = 20050103,
                                                     .end = 20050107,
                                                     .items = {DownloadItem::Market(0x1100), {kStock}}});
    // The items start at offset 46 and take eight bytes each, a market of two and a code of six,
    // so the second code is at 56. The size is the 62 bytes of the list request plus 2 * 8.
    ASSERT_EQ(request.size(), 78);
    ByteReader in(request);
    EXPECT_EQ(in.At(0).U16(), 0x0403);
    EXPECT_EQ(in.At(4).U32(), 42u);
    EXPECT_EQ(in.At(16).U16(), 7);
    EXPECT_EQ(in.At(20).U16(), 1);
    EXPECT_EQ(in.At(22).U32(), 16u);
    EXPECT_EQ(in.At(26).U32(), 20050103u);
    EXPECT_EQ(in.At(30).U32(), 20050107u);
    EXPECT_EQ(in.At(38).U8(), 3); // no today's bar, and the bit that is always set
    EXPECT_EQ(in.At(42).U32(), 2u);
    EXPECT_EQ(in.At(46).U16(), 0x1100);
    // An item for a whole market carries six zero bytes where a stock item has its code.
    EXPECT_EQ(in.At(48).Bytes(6), QByteArray(6, '\0'));
    EXPECT_EQ(in.At(56).Bytes(6), "600000");

    const QByteArray bars = Bars({20050103, 20050104});
    std::vector<KLineRecord> records(2);
    const QByteArray modify = BuildModifyRequest(42, DownloadPeriod::Minute5, kStock, records);
    // The fixed part is 325 bytes and the two records add 2 * 40. The same 80 is announced in the
    // length field at offset 304, so the two must change together.
    ASSERT_EQ(modify.size(), 325 + 80);
    EXPECT_EQ(ByteReader(modify).At(16).U16(), 298);
    EXPECT_EQ(ByteReader(modify).At(20).U16(), 2);
    EXPECT_EQ(ByteReader(modify).At(22).U32(), 48u);
    EXPECT_EQ(ByteReader(modify).At(48).Bytes(6), "600000");
    EXPECT_EQ(ByteReader(modify).At(304).U32(), 80u);
}

TEST(DownloadPacket, AnswersAreReadWithinTheirBytes)
{
    ByteWriter list;
    // The count sits at offset 22 and the entries begin at 26, each a two-byte market and a
    // 64-byte name. Changing the count to 2 below therefore asks for 132 bytes where only 66
    // follow.
    list.U16(0x0403).Zeros(14).U16(128).Zeros(4).U32(1).U16(0x1100).Text(u"国内股票-上证证券", 64);
    const std::optional<DownloadAnswer> markets = ParseDownloadAnswer(list.Data());
    ASSERT_TRUE(markets && std::holds_alternative<MarketList>(*markets));
    ASSERT_EQ(std::get<MarketList>(*markets).markets.size(), 1u);
    EXPECT_EQ(std::get<MarketList>(*markets).markets[0].name, "国内股票-上证证券");

    // A count beyond the entries that came is no answer.
    QByteArray tooMany = list.Data();
    tooMany.replace(22, 4, ByteWriter().U32(2).Data());
    EXPECT_FALSE(ParseDownloadAnswer(tooMany));

    const QByteArray bars = Bars({20050103, 20050104});
    const std::optional<DownloadAnswer> kline = ParseDownloadAnswer(KLineAnswer(kStock, 8, bars, 80));
    ASSERT_TRUE(kline && std::holds_alternative<KLineDownload>(*kline));
    EXPECT_EQ(std::get<KLineDownload>(*kline).data.size(), 80);
    EXPECT_EQ(std::get<KLineDownload>(*kline).operation, DownloadOperation::Merge);

    // K-line data that is too short still parses: 81 bytes are announced, 80 are kept and cutShort
    // is set, which leaves the refusal to the save step. A today file in the same state, 4
    // announced and 3 sent, is rejected by the parser itself.
    const std::optional<DownloadAnswer> cut = ParseDownloadAnswer(KLineAnswer(kStock, 1, bars, 81));
    ASSERT_TRUE(cut && std::holds_alternative<KLineDownload>(*cut)) << "a length beyond the packet";
    EXPECT_TRUE(std::get<KLineDownload>(*cut).cutShort);
    EXPECT_EQ(std::get<KLineDownload>(*cut).data.size(), 80);
    EXPECT_FALSE(std::get<KLineDownload>(*kline).cutShort);
    EXPECT_FALSE(ParseDownloadAnswer(KLineAnswer({0x1101, "../x"}, 1, bars, 80))) << "a code that names a folder";
    EXPECT_FALSE(ParseDownloadAnswer(TodayAnswer("../x", "abc", 3))) << "a file name with a folder";
    EXPECT_FALSE(ParseDownloadAnswer(TodayAnswer("a.real", "abc", 4)));
    const std::optional<DownloadAnswer> file = ParseDownloadAnswer(TodayAnswer("a.real", "abc", 3));
    ASSERT_TRUE(file && std::holds_alternative<TodayFile>(*file));
    EXPECT_EQ(std::get<TodayFile>(*file).name, "a.real");

    ByteWriter unknown;
    // An operation the parser does not know still gives an answer, of a kind of its own. Only a
    // packet that is not a download answer, such as the two bytes below, gives none.
    unknown.U16(0x0403).Zeros(14).U16(77);
    EXPECT_TRUE(std::holds_alternative<UnknownDownload>(*ParseDownloadAnswer(unknown.Data())));
    EXPECT_FALSE(ParseDownloadAnswer(QByteArray("\x02\x04", 2)));

    ByteWriter notice;
    notice.U16(0x0104).Zeros(14).U32(4).Bytes("Hi!!");
    EXPECT_EQ(ParseNoticeAnswer(notice.Data()), "Hi!!");
    // The notice has its length at offset 16 and its text from 20. Announcing 5 bytes when 4
    // follow rejects the whole notice instead of shortening it.
    QByteArray longNotice = notice.Data();
    longNotice.replace(16, 4, ByteWriter().U32(5).Data());
    EXPECT_FALSE(ParseNoticeAnswer(longNotice));
}

TEST(DownloadFiles, MergeKeepsTheOldBarsOutsideTheNewRange)
{
    // The merged result is a list of views, which own no bytes, so both inputs stay in named
    // variables until the dates have been read. A refused merge and an empty one both come back as
    // an empty list.
    const auto merge = [](std::initializer_list<std::uint32_t> old, std::initializer_list<std::uint32_t> fresh) {
        const QByteArray a = Bars(old);
        const QByteArray b = Bars(fresh);
        const std::optional<std::vector<QByteArrayView>> merged = MergeDownloadedRecords(a, b);
        std::vector<std::uint32_t> dates;
        for (QByteArrayView record : merged.value_or(std::vector<QByteArrayView>()))
            dates.push_back(ByteReader(record).U32());
        return dates;
    };
    using Dates = std::vector<std::uint32_t>;
    // The new range runs from 20050103 to 20050107. The old bars of 20041230 and 20050110 lie
    // outside it and stay, while the old 20050104 gives way to the new one and appears once.
    EXPECT_EQ(merge({20041230, 20050104, 20050110}, {20050103, 20050104, 20050105, 20050106, 20050107}),
              (Dates{20041230, 20050103, 20050104, 20050105, 20050106, 20050107, 20050110}));
    EXPECT_EQ(merge({20041230, 20050110}, {20050103, 20050104, 20050105}),
              (Dates{20041230, 20050103, 20050104, 20050105, 20050110}));
    EXPECT_EQ(merge({20050110}, {20050103}), (Dates{20050103, 20050110}));
    EXPECT_EQ(merge({20050103}, {20050110}), (Dates{20050103, 20050110}));
    EXPECT_EQ(merge({20050103}, {20050110, 20050103}), Dates{}) << "new bars out of order";
    // With no old bars there is nothing to merge, and the new bar is not passed through as the
    // result.
    EXPECT_EQ(merge({}, {20050103}), Dates{});
}

TEST(DownloadFiles, SwapReversesEightWordsOfEachRecord)
{
    // The bar only supplies a 40-byte buffer. Eight words of four bytes cover offsets 0 to 31, so
    // the date is reversed while the last eight bytes must keep their order.
    QByteArray record = Bars({0});
    record.replace(0, 4, QByteArray("\x01\x31\x2D\x05", 4));
    record.replace(32, 8, "ABCDEFGH");
    SwapKLineRecordBytes(record);
    EXPECT_EQ(record.first(4), QByteArray("\x05\x2D\x31\x01", 4));
    EXPECT_EQ(record.sliced(32), "ABCDEFGH");
}

TEST(DownloadFiles, KLineFilesAreMergedOrReplacedWhole)
{
    const TempHome home;
    const KLineDownload merge{
        .operation = DownloadOperation::Merge, .stock = kStock, .period = DownloadPeriod::Day, .data = {}};
    // The path is worked out with the same default settings as the saves below, so the file placed
    // here is the one that SaveMergedKLine finds and merges into.
    const QString path = KLineDownloadPath(merge, {});
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(SaveFile(path, Bars({20041230, 20050104, 20050110})));

    const QByteArray fresh = Bars({20050103, 20050104, 20050105}, 2000);
    KLineDownload answer = merge;
    answer.data = fresh;
    EXPECT_TRUE(SaveMergedKLine(answer, {}).written);
    EXPECT_EQ(DatesOf(*ReadFile(path)), (std::vector<std::uint32_t>{20041230, 20050103, 20050104, 20050105, 20050110}));

    // A file that is no whole number of bars keeps no stale tail.
    ASSERT_TRUE(SaveFile(path, Bars({20041230, 20050104, 20050110}) + "x"));
    // The old file is now 121 bytes, not a multiple of 40, so none of it is merged. Even the bars
    // of 20041230 and 20050110, which the previous save kept, are gone and the file equals the new
    // data.
    EXPECT_TRUE(SaveMergedKLine(answer, {}).written);
    EXPECT_EQ(*ReadFile(path), fresh);

    // The after-close folder gets the market's folder below it, with a separator whether or not one was typed.
    answer.operation = DownloadOperation::Download;
    const SaveOutcome elsewhere = SaveKLine(answer, {.afterCloseFolder = home.Path("after"), .swapBytes = true});
    EXPECT_TRUE(elsewhere.written);
    EXPECT_TRUE(elsewhere.path.startsWith(home.Path("after/国内股票-上证证券/")));
    // The expected bytes are made by reversing the written date here, not by calling the swap
    // function, so the check does not rest on the code it tests.
    QByteArray swapped = ByteWriter().U32(20050103).Take();
    std::reverse(swapped.begin(), swapped.end());
    EXPECT_EQ(ReadFile(elsewhere.path)->first(4), swapped);

    // A folder that cannot be written is reported, not passed over.
    ASSERT_TRUE(SaveFile(home.Path("blocked"), "file, not folder"));
    // The folder setting names an ordinary file, so no market folder can be made below it.
    const SaveOutcome blocked = SaveKLine(answer, {.afterCloseFolder = home.Path("blocked")});
    EXPECT_FALSE(blocked.written);
    EXPECT_FALSE(blocked.error.isEmpty());
}

// A stock's history is replaced only by an answer that is whole and holds bars that can be right.
TEST(DownloadFiles, ABrokenAnswerLeavesTheOldFileAsItWas)
{
    const TempHome home;
    const QByteArray old = Bars({20230419, 20230420, 20230421});
    QByteArray wrongClose = Bars({20240124, 20240125});
    // Offset 40 + 16 is the close of the second bar. It becomes 5000 while that bar's high stays
    // 1000, and the first bar remains valid, so one bad bar is enough to refuse the answer.
    wrongClose.replace(40 + 16, 4, ByteWriter().I32(5000).Data()); // a close above the high
    // Each row breaks a single rule. The 43 bytes are announced correctly, for example, but make
    // one record and three bytes over. The last row repeats the cut-short case with operation 8,
    // so the merge path has to refuse it as well.
    const std::pair<const char*, QByteArray> broken[] = {
        {"cut short", KLineAnswer(kStock, 1, Bars({20240124, 20240125}), 400)},
        {"a part of a record", KLineAnswer(kStock, 1, Bars({20240124}) + "xyz", 43)},
        {"a close above the high", KLineAnswer(kStock, 1, wrongClose, 80)},
        {"dates that fall", KLineAnswer(kStock, 1, Bars({20240125, 20240124}), 80)},
        {"merged, cut short", KLineAnswer(kStock, 8, Bars({20240124, 20240125}), 400)},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        const std::optional<DownloadAnswer> parsed = ParseDownloadAnswer(bytes);
        ASSERT_TRUE(parsed && std::holds_alternative<KLineDownload>(*parsed));
        const KLineDownload& answer = std::get<KLineDownload>(*parsed);
        // The old file is written again for every case, so a case that did overwrite it could not
        // disturb the next one.
        const QString path = KLineDownloadPath(answer, {});
        ASSERT_TRUE(SaveFile(path, old));
        const SaveOutcome saved =
            answer.operation == DownloadOperation::Merge ? SaveMergedKLine(answer, {}) : SaveKLine(answer, {});
        EXPECT_FALSE(saved.written);
        // The expected words tell the user that the original file was not changed, which the next
        // check confirms byte for byte.
        EXPECT_TRUE(saved.error.contains("原文件没有改动")) << saved.error.toStdString();
        EXPECT_EQ(*ReadFile(path), old);
    }
    // A whole answer for the same stock is saved, which shows that the refusals above come from
    // the damage and not from the stock or the folder. Its bytes are held in a variable through
    // the save, in case the parsed data only refers to them.
    const QByteArray wholeAnswer = KLineAnswer(kStock, 1, Bars({20240124}), 40);
    const std::optional<DownloadAnswer> whole = ParseDownloadAnswer(wholeAnswer);
    EXPECT_TRUE(SaveKLine(std::get<KLineDownload>(*whole), {}).written);
}

TEST(MarketClassName, NamesEachMarketByItsTypeWithoutTheSubtype)
{
    struct Row {
        MarketType type;
        const char* name;
    };
    // Only the lowest four bits are the sub-type: 0x461F is named as 0x4610. Dropping the whole
    // low byte would give 0x4600, which has a different name. The fallback keeps all the digits,
    // so 0x7A05 becomes 7a05 and not 7a00.
    const Row rows[] = {
        {0x1100, "国内股票-上证证券"},
        {0x5210, "外盘-场内铜"},
        {0x1200, "国内股票-深证证券"},
        {0x5220, "外盘-场内铝"},
        {0x2100, "港股-主板市场"},
        {0x5230, "外盘-场内镍"},
        {0x2200, "港股-创业板市场"},
        {0x5240, "外盘-场内铅"},
        {0x2300, "港股-指数市场"},
        {0x5250, "外盘-场内锌"},
        {0x4100, "期货-大连期货"},
        {0x5260, "外盘-场外铝"},
        {0x4200, "期货-上海期货"},
        {0x5270, "外盘-场外"},
        {0x4300, "期货-郑州期货"},
        {0x5300, "外盘-CBOT"},
        {0x4400, "期货-黄金期货"},
        {0x5400, "外盘-NYMEX"},
        {0x4500, "期货-股指期货"},
        {0x5500, "外盘-COMEX"},
        {0x4600, "期货-自定义"},
        {0x5600, "外盘-TOCOM"},
        {0x4610, "期货-大宗钢铁"},
        {0x5700, "外盘-IPE"},
        {0x5110, "国际指数-澳洲"},
        {0x5800, "外盘-NYBOT"},
        {0x5120, "国际指数-欧洲"},
        {0x5900, "外盘-贵金属"},
        {0x5130, "国际指数-美洲"},
        {0x5A00, "外盘-期指"},
        {0x5140, "国际指数-泰国"},
        {0x5B00, "外盘-SICOM"},
        {0x5150, "国际指数-印尼"},
        {0x5C00, "外盘-LIBOR"},
        {0x5160, "国际指数-日韩"},
        {0x5F10, "外盘-黄金期货"},
        {0x5170, "国际指数-新加坡"},
        {0x5F20, "外盘-综合源"},
        {0x5180, "国际指数-菲律宾"},
        {0x5F30, "外盘-新加坡"},
        {0x5190, "国际指数-中国大陆"},
        {0x8100, "外汇-基本汇率"},
        {0x51A0, "国际指数-中国台湾"},
        {0x8200, "外汇-交叉汇率"},
        {0x51B0, "国际指数-马来西亚"},
        {0x8300, "外汇-期汇"},
        // A sub-type is named as its market; a market without a name by its own type in lower-case hexadecimal.
        {0x1101, "国内股票-上证证券"},
        {0x461F, "期货-大宗钢铁"},
        {0x7A05, "7a05"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetMarketClassName(row.type), QString(row.name)) << std::hex << row.type;
}

TEST(DownloadFiles, TodayFilesAreCheckedThenInstalledTogether)
{
    const TempHome home;
    const MarketType market = 0x1100;
    const QString temporary = home.Path("temp/");
    const QString today = home.Path("today/");
    // File names join the market's name, the kind and the market number in hexadecimal. The
    // contents are plain filler, so whatever the check decides here rests on names and sizes.
    const auto write = [&](const char* kind, qsizetype size) {
        return SaveFile(temporary + "国内股票-上证证券-" + kind + ".1100", QByteArray(size, 'a'));
    };
    ASSERT_TRUE(write("real", 224) && write("bourseinfo", 10) && write("trend", 10) && write("stockinfo", 712) &&
                write("initinfo", 64) && write("other", 24));
    const TodayFileCheck check = CheckTodayFiles(temporary, market);
    EXPECT_TRUE(check.complete);
    // Nine names are listed although six files were written, so a set can be complete while some
    // listed files are absent.
    EXPECT_EQ(check.names.size(), 9);
    EXPECT_EQ(check.realSize, 224);

    const InstallOutcome installed = InstallTodayFiles(temporary, today, market);
    EXPECT_TRUE(installed.installed) << installed.status.toStdString();
    const QByteArray ticks = *ReadFile(today + "国内股票-上证证券-tick.1100");
    // No tick file was written above; installing creates it. The 224 bytes of the real file are 2
    // * 112, and the tick file holds two blocks of 14008 bytes, each with -1 at its offset 4.
    ASSERT_EQ(ticks.size(), 28016);
    EXPECT_EQ(ByteReader(ticks).At(4).I32(), -1);
    EXPECT_EQ(ByteReader(ticks).At(14008 + 4).I32(), -1);
    EXPECT_EQ(ByteReader(ticks).At(0).I32(), 0);
    EXPECT_FALSE(FileExists(temporary + "国内股票-上证证券-real.1100")) << "installed files leave the folder";

    // The install above moved the files away, so the set is written afresh. The real file now has
    // 113 bytes, one more than the 112 accepted further down, and that alone makes the set
    // incomplete.
    ASSERT_TRUE(write("real", 113) && write("bourseinfo", 10) && write("trend", 10) && write("stockinfo", 712) &&
                write("initinfo", 64) && write("other", 24));
    const InstallOutcome incomplete = InstallTodayFiles(temporary, today, market);
    EXPECT_FALSE(incomplete.installed);
    EXPECT_EQ(incomplete.message, "[国内股票-上证证券] 文件下载不完整，需要重新下载...");

    // Six copies of the seven files install the market; the one that could not be copied stays.
    ASSERT_TRUE(write("real", 112));
    // A folder with the name of the target file makes that one copy fail. The trend file from the
    // first install has to go first, or the folder could not be made. The other temporary files
    // are still there from the refused install, so only the real file was rewritten.
    ASSERT_TRUE(RemoveFile(today + "国内股票-上证证券-trend.1100"));
    ASSERT_TRUE(MakeFolder(today + "国内股票-上证证券-trend.1100"));
    const InstallOutcome six = InstallTodayFiles(temporary, today, market);
    EXPECT_TRUE(six.installed) << six.status.toStdString();
    EXPECT_TRUE(FileExists(temporary + "国内股票-上证证券-trend.1100"));
    EXPECT_FALSE(FileExists(temporary + "国内股票-上证证券-real.1100"));

    // Five are too few: nothing leaves the temporary folder.
    ASSERT_TRUE(write("real", 112) && write("bourseinfo", 10) && write("stockinfo", 712) && write("initinfo", 64) &&
                write("other", 24));
    // The folder in place of the trend file is still there, so blocking stockinfo as well leaves
    // five copies out of seven. The temporary trend file was never moved, which is why it is not
    // written again above.
    ASSERT_TRUE(RemoveFile(today + "国内股票-上证证券-stockinfo.1100"));
    ASSERT_TRUE(MakeFolder(today + "国内股票-上证证券-stockinfo.1100"));
    const InstallOutcome failed = InstallTodayFiles(temporary, today, market);
    EXPECT_FALSE(failed.installed);
    EXPECT_EQ(failed.status, "文件复制错误，请手工复制！");
    EXPECT_TRUE(failed.message.isEmpty()) << "a copy error is told by the status alone";
    // The real file must remain even though its own target was not blocked, so the temporary files
    // may be removed only after the copies have been counted.
    EXPECT_TRUE(FileExists(temporary + "国内股票-上证证券-real.1100"));
    EXPECT_TRUE(FileExists(temporary + "国内股票-上证证券-other.1100"));
}

} // namespace
} // namespace kav
