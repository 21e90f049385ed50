/*
 * Checks the foundation's value code: prices and fees, dates, quote figures, K-line files, record
 * sorting, information items, Hong Kong files, program icons and the process list. Most inputs are
 * built in memory byte by byte, so the offsets and widths in a test must agree with one another.
 * Tests that need files make a `TempHome` first and write into it. The last test reads real market
 * data and is skipped when there is none.
 */
#include "foundation/finance/break_even.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/hongkong/brokers.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/info/info_item.h"
#include "foundation/records/formula_quote.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/no_data.h"
#include "foundation/records/record_sort.h"
#include "foundation/system/process_manager.h"
#include "foundation/system/program_icon.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <limits>

#include <map>

namespace kav {

// The price p solves p * (1 - rate) = buy * (1 + rate), unless the least fee is higher than the
// rate's fee on a side.
TEST(BreakEven, TheSaleCoversTheFeesOfBothSides)
{
    struct Case {
        const char* what;
        double quantity, buy;
        float rate;
        double minimum, expected;
    };
    // The rate is a float, so the expected values widen the same float; a plain 0.01 would differ
    // in the last digits. With 100 shares at 10 the fee is 3, below 5, so both sides pay 5 and the
    // price is 1010 / 100 = 10.1. With 10000 shares the fee is 300 and the rate counts. A rate of
    // one would divide by zero, and gives 0.
    const Case cases[] = {
        {"no quantity", 0, 10, 0.0055F, 5, 0},
        {"ten per mille", 1000, 10, 0.01F, 5, (1 + double(0.01F)) * 10 / (1 - double(0.01F))},
        {"a rate of one", 100, 10, 1.0F, 5, 0},
        {"a rate above one", 100, 10, 1.5F, 5, 0},
        {"the least fee takes over", 100, 10, 0.003F, 5, (10.0 * 100 + 2 * 5) / 100},
        {"the rate's fee is kept", 10000, 10, 0.003F, 5, (1 + double(0.003F)) * 10 / (1 - double(0.003F))},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BreakEvenPrice(c.quantity, c.buy, c.rate, c.minimum), c.expected) << c.what;
}

TEST(Dates, ImpossibleDatesAreCorrectedOrRefused)
{
    // Month 13 becomes January of the same year, with the day kept.
    EXPECT_EQ(TimeToYyyymmdd(YyyymmddToTime(20241305)), 20240105);
    // A date too far ahead is brought back to the first day of 2037.
    EXPECT_EQ(TimeToYyyymmdd(YyyymmddToTime(20991231)), 20370101);
    // 2023 is no leap year, so its February ends on the 28th.
    EXPECT_FALSE(IsValidPastDate(20230229));
    // 8 January 2024 is a Monday, so the weekday before it is Friday the 5th.
    EXPECT_EQ(GetPreviousWeekday(20240108), 20240105);
    EXPECT_EQ(DayOfBarKey(MakeMinuteKey(20240105, 1430)), 20240105);
}

TEST(FormulaQuote, LargeVolumesAndEmptyQuotesGiveSoundFigures)
{
    FormulaQuote quote{
        .avgVolume5 = 1'000'000'000, .currentMinute = 119, .dayMinutes = 240, .totalVolume = 2'000'000'000};
    // The volumes are chosen so that products leave 32 bits: the order ratio needs 200'000'000 *
    // 100, and the volume ratio 240 * 2'000'000'000.
    quote.bids[0].volume = 300'000'000;
    quote.asks[4].volume = 100'000'000;
    // Minute 119 counts as 120 minutes gone, so id 10060 is 240 * 2e9 / (120 * 1e9) = 4. Id 15 is
    // (3e8 - 1e8) * 100 / 4e8 = 50.
    for (const auto& [id, value] : {std::pair{8, 2e7}, {15, 50}, {10060, 4}, {25, 3e6}, {24, kNoData}})
        EXPECT_DOUBLE_EQ(GetFormulaQuoteValue(quote, id, 1000), value) << id;
    // The average price divides amount by volume; with no volume there is no figure, rather than a
    // zero.
    EXPECT_EQ(GetFormulaQuoteValue({}, 11, 1000), kNoData);
}

TEST(FormulaQuote, EachSelectorAndColumnGivesItsFigure)
{
    FormulaQuote q{.prevClose = 10000,
                   .avgVolume5 = 60000,
                   .currentMinute = 59,
                   .dayMinutes = 240,
                   .currentVolume = 700,
                   .outerVolume = 5000,
                   .innerVolume = 3000,
                   .open = 10100,
                   .high = 10500,
                   .low = 9900,
                   .latest = 10200,
                   .totalVolume = 30000,
                   .totalAmount = 3.06e7F,
                   .lot = 100,
                   .shareBase = 1e6,
                   .earningsPerShare = 0.5};
    // Bids fall from 10.19 and asks rise from 10.21 by 0.01 a level. The volumes all differ within
    // a side, so a figure taken from the wrong level shows.
    for (int level = 0; level < 5; ++level) {
        q.bids[level] = {10190 - 10 * level, std::uint32_t(400 + 100 * level)};
        q.asks[level] = {10210 + 10 * level, std::uint32_t(200 + 100 * level)};
    }
    const double bids = 400 + 500 + 600 + 700 + 800;
    const double asks = 200 + 300 + 400 + 500 + 600;
    // Each row holds the ids that must give the same figure. Volumes are in lots of 100, so 30000
    // shares are 300; the amount 3.06e7 is in ten-thousands, 3060, and over 30000 shares averages
    // 1020. The range is (10.5 - 9.9) / 10 = 6 percent. Bids of 3000 against asks of 2000 give a
    // ratio of 20 and a difference of 10 lots.
    const std::vector<std::tuple<std::vector<int>, double>> rows = {
        {{3, 10059}, 10.0},
        {{4, 10048}, 10.1},
        {{5, 10053}, 10.5},
        {{6, 10054}, 9.9},
        {{7, 10049}, 10.2},
        {{8, 10051}, 300},
        {{9, 10052}, 7},
        {{10, 10067}, 3060},
        {{11, 10069}, 1020},
        {{12, 10050}, 0.2},
        {{13, 10070}, 6},
        {{14, 10057}, 2},
        {{15, 10071}, (bids - asks) * 100 / (bids + asks)},
        {{16, 10072}, std::trunc((bids - asks) / 100)},
        {{17, 10060}, 240.0 * 30000 / (60 * 60000)},
        {{18, 10062, 25}, 4},
        {{19, 10064, 31}, 2},
        {{20, 28, 10061}, 10.19},
        {{21, 34, 10063}, 10.21},
        {{22, 10065}, 30},
        {{23, 10066}, 50},
        {{26}, 5},
        {{27}, 6},
        {{29}, 10.18},
        {{30}, 10.17},
        {{32}, 3},
        {{33}, 4},
        {{35}, 10.22},
        {{36}, 10.23},
        {{37, 10122}, 30000 / 1e6},
        {{38, 10123}, 600},
        {{39, 10124}, 10200 / (1000 * 0.5)},
        {{24, 10058, 2, 40, 10125}, kNoData},
    };
    for (const auto& [ids, value] : rows) {
        for (const int id : ids)
            EXPECT_NEAR(GetFormulaQuoteValue(q, id, 1000), value, 1e-6) << id;
    }
    // The turnover of a small share base and of none.
    q.shareBase = 5000;
    // With the small base the quotient is scaled by 0.0001, giving 0.0006; the base of 1e6 above
    // was not scaled.
    EXPECT_NEAR(GetFormulaQuoteValue(q, 37, 1000), 30000 / 5000.0 * 0.0001, 1e-12);
    q.shareBase = 0;
    // A base of zero must not be divided by; the turnover is then 0, not `kNoData`.
    EXPECT_EQ(GetFormulaQuoteValue(q, 37, 1000), 0);
    EXPECT_EQ(GetFormulaQuoteValue(q, 4, -5), 10100) << "a divisor below one counts as one";
    q.lot = 0;
    EXPECT_EQ(GetFormulaQuoteValue(q, 8, 1000), 300) << "lot 0 is 100 shares";
}

// Reading a file at once must give what `ReadFile` gives record by record, so the slow way serves
// here as the measure for `ReadFileRecords`.
TEST(KLineRecord, TheRecordsOfAFileAreThoseReadOneByOne)
{
    // Fields at their limits and of every sign, flags, and tails of zeros or not, over several lengths.
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 9; ++i) {
        const std::int32_t sign = i % 2 ? -1 : 1;
        // The volumes stay just below the unsigned limit, 0xFFFFFFF0 to 0xFFFFFFF8, so reading
        // them as signed would show. Bar 0 holds `kNoExtra` itself, the others values below it.
        bars.push_back({.date = i == 3 ? 0xFFFFFFFF : quint32(20240102 + i),
                        .open = sign * (1000 + i),
                        .high = i == 4 ? std::numeric_limits<std::int32_t>::max() : 2000 + i,
                        .low = i == 5 ? std::numeric_limits<std::int32_t>::min() : 500 - i,
                        .close = sign * 1500,
                        .amount = -i,
                        .volume = 0xFFFFFFF0 + quint32(i),
                        .extra = KLineRecord::kNoExtra - i,
                        .flags = quint16(i == 6 ? 0xFFFF : i)});
    }
    // Count 0 is included: an empty file gives an empty list, not a failure, and is plain.
    for (int count = 0; count <= std::ssize(bars); ++count) {
        SCOPED_TRACE(count);
        ByteWriter out;
        for (int i = 0; i < count; ++i)
            bars[size_t(i)].WriteFile(out);
        const QByteArray content = out.Data();
        // The number is the place of a byte in the last record that is set to 1; -1 leaves the
        // file as written.
        for (const int tail : {-1, 34, 35, 39}) {
            QByteArray file = content;
            if (tail >= 0 && count > 0)
                file[(count - 1) * KLineRecord::kFileSize + tail] = 1;
            std::vector<KLineRecord> oneByOne;
            bool plain = true;
            for (int i = 0; i < count; ++i) {
                ByteReader in(QByteArrayView(file).sliced(i * KLineRecord::kFileSize, KLineRecord::kFileSize));
                oneByOne.push_back(KLineRecord::ReadFile(in));
                // A file is plain when the last six bytes of its records, a 16-bit and a 32-bit
                // number, are zero. This `tail` hides the loop's number, which the messages below
                // print again.
                ByteReader tail = in.At(KLineRecord::kFileSize - 6);
                plain = plain && tail.U16() == 0 && tail.U32() == 0;
            }
            EXPECT_EQ(KLineRecord::ReadFileRecords(file), std::optional(oneByOne)) << tail;
            EXPECT_EQ(KLineRecord::IsPlainFile(file), plain) << tail;
            // One byte more leaves a broken record at the end, and both functions must refuse the
            // whole file, even when that byte is all there is.
            file.append('\0');
            EXPECT_EQ(KLineRecord::ReadFileRecords(file), std::nullopt) << "not whole records";
            EXPECT_FALSE(KLineRecord::IsPlainFile(file));
        }
    }
}

TEST(RecordSort, TheKeyTypeDecidesTheOrder)
{
    std::int16_t values[] = {1, -1, 7, 0};
    // After the bytes come the record size, the key's offset, its type, and the first and last
    // index, both included.
    SortDescriptor records{{reinterpret_cast<char*>(values), sizeof values}, 2, 0, KeyType::UInt16, 0, 3};
    QuickSortRecords(records);
    // Read as unsigned, -1 is 65535 and so the largest.
    EXPECT_EQ(values[3], -1);
    records.keyType = KeyType::Int16;
    QuickSortRecordsDesc(records);
    const std::int16_t key = 0;
    // The signed descending order is 7, 1, 0, -1, which puts 0 at index 2. The `false` tells the
    // search that the order is descending.
    EXPECT_EQ(BinarySearchRecords(records, &key, false), 2);
}

TEST(RecordSort, KeysCompareByTheirTypeAndEveryRangeEnds)
{
    // These bits change sign with the type: 0x80000000 is the least signed 32-bit number but a
    // large unsigned one, and 0xFFFF is 65535 or -1.
    const std::uint32_t high = 0x80000000;
    const std::uint32_t one = 1;
    const std::uint16_t all = 0xFFFF;
    const std::uint16_t small = 1;
    // A text that ends early equals a longer one that starts with it, so "abc" matches "abcdef". A
    // zero in the first place does not end the comparison: there the bytes after it decide.
    for (const auto& [a, b, type, order] : {std::tuple{"abc\0xx", "abcdef", TextKey(6), 0},
                                            {"abd\0xx", "abcdef", TextKey(6), 1},
                                            {"\0bc", "\0bd", TextKey(3), -1}})
        EXPECT_EQ(CompareTypedKey(a, b, type), order) << a << ' ' << b;
    EXPECT_EQ(CompareTypedKey(&high, &one, KeyType::UInt), 1);
    EXPECT_EQ(CompareTypedKey(&high, &one, KeyType::Int), -1);
    EXPECT_EQ(CompareTypedKey(&all, &small, KeyType::UInt16), 1);
    EXPECT_EQ(CompareTypedKey(&all, &small, KeyType::Int16), -1);
    EXPECT_EQ(CompareTypedKey(&high, &one, KeyType::UInt32), 1);
    EXPECT_EQ(CompareTypedKey(&high, &one, KeyType::Int32), -1);
    const float halves[] = {0.5F, 1.5F, std::numeric_limits<float>::quiet_NaN()};
    const double doubles[] = {-2.0, 3.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(CompareTypedKey(&halves[1], &halves[0], KeyType::Float), 1);
    EXPECT_EQ(CompareTypedKey(&doubles[0], &doubles[1], KeyType::Double), -1);
    EXPECT_EQ(CompareTypedKey(&doubles[1], &doubles[1], KeyType::Double), 0);
    // Index 2 compares a NaN with a NaN, and even that gives -1, so such keys never count as
    // equal.
    for (const int nan : {0, 2}) {
        EXPECT_EQ(CompareTypedKey(&halves[2], &halves[nan], KeyType::Float), -1) << "not a number comes first";
        EXPECT_EQ(CompareTypedKey(&doubles[2], &doubles[nan], KeyType::Double), -1);
    }
    // Without a known type there is nothing to compare, and the keys count as equal.
    for (const KeyType none : {KeyType::None, static_cast<KeyType>(-9)})
        EXPECT_EQ(CompareTypedKey(&high, &one, none), 0);

    // A long run of equal keys is the hard case for a quick sort, which may split it badly; the
    // single 9 must still travel from the first place to the last.
    std::vector<std::int32_t> values(5000, 7);
    values[0] = 9;
    // Made anew for each call, because `values` later changes its size and a kept span would still
    // have the old one.
    const auto span = [&] { return std::span(reinterpret_cast<char*>(values.data()), values.size() * 4); };
    QuickSortRecords({span(), 4, 0, KeyType::Int, 0, 4999});
    EXPECT_EQ(values.back(), 9);
    // A range of one record has nothing to sort and must end at once.
    QuickSortRecords({span(), 4, 0, KeyType::Int, 4999, 4999});
    EXPECT_EQ(values.back(), 9);
    values = {3, 2};
    QuickSortRecords({span(), 4, 0, KeyType::Int, 0, 1});
    EXPECT_EQ(values, (std::vector{2, 3}));
    // A first index above the last is an empty range, so the key is not found although the array
    // holds it.
    EXPECT_EQ(BinarySearchRecords({span(), 4, 0, KeyType::Int, 1, 0}, &values[0]), std::nullopt);
}

TEST(RecordSort, EqualKeysKeepTheirOrderWhetherTheRecordsAreInOrderOrNot)
{
    // Records of a key and their place before the sort; the sort orders by the key alone.
    struct Record {
        std::int32_t key;
        std::int32_t place;
    };
    // Lists already in order, with one key out of place at the end or the start, falling, single
    // and all equal. Each is sorted both ways, so a list in order for one direction is out of
    // order for the other.
    const std::vector<std::vector<std::int32_t>> lists = {
        {1, 2, 3, 4}, {1, 1, 2, 2, 2, 5}, {1, 2, 3, 5, 4}, {2, 1, 3, 4}, {5, 4, 3, 3, 1}, {7}, {3, 3, 3}};
    for (const int direction : {1, -1}) {
        for (const auto& keys : lists) {
            std::vector<Record> records;
            for (const std::int32_t key : keys)
                records.push_back({key, std::int32_t(records.size())});
            std::vector<Record> expected = records;
            // The expected order comes from the standard stable sort. Falling order compares with
            // `>` instead of reversing a rising result, which would also turn round the equal
            // keys.
            std::ranges::stable_sort(expected, [&](const Record& a, const Record& b) {
                return direction > 0 ? a.key < b.key : a.key > b.key;
            });
            const SortDescriptor descriptor{{reinterpret_cast<char*>(records.data()), records.size() * sizeof(Record)},
                                            int(sizeof(Record)),
                                            0,
                                            KeyType::Int,
                                            0,
                                            int(records.size()) - 1};
            direction > 0 ? QuickSortRecords(descriptor) : QuickSortRecordsDesc(descriptor);
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].key, expected[i].key) << direction << ' ' << i;
                // Equal keys cannot be told apart by themselves; the place shows whether they
                // changed order.
                EXPECT_EQ(records[i].place, expected[i].place) << direction << ' ' << i;
            }
        }
    }
}

TEST(InformationItem, TrailersAndAttachmentsAreCutOffTheText)
{
    const std::uint32_t ids[] = {9};
    // The text is followed by a trailer of 70 bytes, two zeros and one attachment name in 82
    // bytes; a single id means one attachment.
    const QByteArray block =
        ByteWriter().Bytes("text").Text(u"TORVA\x01\x02QX\x02", 70).Zeros(2).Text(u"a.pdf", 82).Take();
    const InformationItem item = SplitInformationItem(block, ids, true);
    EXPECT_EQ(item.text, "text");
    EXPECT_EQ(item.secondTrailer.size(), 70);
    EXPECT_EQ(item.attachments.at(0).name, "a.pdf");

    // Without ids or trailers the text comes back unchanged.
    EXPECT_EQ(SplitInformationItem("plain text").text, "plain text");
    const std::uint32_t two[] = {7, 8};
    // 36 bytes of text and two names of 82 make 200. The zeros that fill up the text are dropped,
    // and it ends with a line break.
    const QByteArray attached = ByteWriter().Text(u"abc", 36).Text(u"x.doc", 82).Text(u"y.doc", 82).Take();
    ASSERT_EQ(attached.size(), 200);
    const InformationItem withTwo = SplitInformationItem(attached, two);
    EXPECT_EQ(withTwo.text, "abc\r\n");
    ASSERT_EQ(withTwo.attachments.size(), 2U);
    // Attachments take the ids in order, and their index is 0x80 plus the place counted from one.
    EXPECT_EQ(std::tuple(withTwo.attachments[0].id, withTwo.attachments[0].index, withTwo.attachments[1].index),
              std::tuple(7U, 0x81, 0x82));

    // The byte at place 9 is what differs between the two trailers: 1 marks the first, 2 the
    // second.
    const QByteArray both =
        ByteWriter().Bytes("news").Text(u"TORVA\x01\x02QX\x01", 70).Text(u"TORVA\x01\x02QX\x02", 70).Zeros(2).Take();
    const InformationItem trailers = SplitInformationItem(both, {}, true);
    EXPECT_EQ(trailers.text, "news");
    EXPECT_EQ(std::tuple(trailers.firstTrailer.at(9), trailers.secondTrailer.at(9)), std::tuple('\x01', '\x02'));
    // Of several grade bits the highest wins, and its name is looked up in the list.
    EXPECT_EQ(GetTopGrade(0x2000000 | 0x800000), 0x2000000U);
    EXPECT_EQ(GetTopGradeName(0x2000000 | 0x800000, {{0x2000000, "金卡"}}), "金卡");
}

TEST(HongKong, EntriesOutOfRangeAreSkipped)
{
    const TempHome home;
    ByteWriter out;
    // The argument is written before the code. So this line writes the head, then the Hong Kong
    // code; the next writes that entry's offset and length, then the second code. The head and two
    // entries of 16 bytes end at 48, where the data begins.
    SampleMarkets::kHongKong.Write(out.I32(12344321).Zeros(8).I32(2));
    SampleMarkets::kPufa.Write(out.I32(48).I32(128));
    // The second entry asks for 129 bytes where 128 follow, so its record cannot be read. The
    // first entry's 128 end with the 500 that `GetAttribute` returns.
    out.I32(48).I32(129).Zeros(124).I32(500);
    CHKStaticTable table;
    ASSERT_TRUE(table.Open(home.Write("static", out.Data())));
    EXPECT_EQ(table.GetAttribute(SampleMarkets::kHongKong), 500);
    EXPECT_FALSE(table.ReadRecord(SampleMarkets::kPufa));

    BrokerTable brokers;
    // The second broker's range, 1 to 201, is not accepted, so one of two is loaded. The end of a
    // range belongs to it: "0005" finds the broker of 1 to 5.
    ASSERT_EQ(brokers.Load(
                  home.WriteText("b.ini", "[BROKER]\nNUM=2\n[DETAIL]\nNC0=甲\nCS0=1\nCE0=5\nNC1=乙\nCS1=1\nCE1=201\n")),
              1);
    EXPECT_EQ(brokers.Find("0005"), &brokers.Brokers().front());
}

TEST(HongKong, AFileThatCannotBeOpenedIsLoggedAndKeepsTheTable)
{
    const TempHome home;
    // The count in the head and the number of entries written are separate, so that a file can
    // promise more than it holds.
    const auto file = [](int signature, int count, int entries) {
        ByteWriter out;
        out.I32(signature).Zeros(8).I32(count);
        for (int i = 0; i < entries; ++i) {
            SampleMarkets::kHongKong.Write(out);
            out.I32(0).I32(0);
        }
        return out.Take();
    };
    CHKStaticTable table;
    // Loads one stock first; after each failure below the count must still be 1, so a failed
    // `Open` may not clear the table.
    ASSERT_TRUE(table.Open(home.Write("good", file(12344321, 1, 1))));
    // The head has 16 bytes, so 12 cut it short. The short index promises two entries and holds
    // one.
    const struct {
        const char* what;
        QByteArray content; // none: no file
        const char* logged;
    } cases[] = {
        {"no file", {}, "打开港股静态文件失败"},
        {"a short head", file(12344321, 1, 0).first(12), "读港股静态文件头失败"},
        {"another signature", file(1234, 1, 1), "非法的港股静态文件"},
        {"a count below 0", file(12344321, -1, 1), "内存分配出错"},
        {"a short index", file(12344321, 2, 1), "读港股静态文件记录索引失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.content.isEmpty() ? home.Path("missing") : home.Write("bad", c.content);
        EXPECT_FALSE(table.Open(path));
        const QString log = home.ReadText("Setting/runlog.dat");
        EXPECT_TRUE(log.contains(c.logged) && log.contains("StockManager")) << log.toStdString();
        EXPECT_EQ(table.GetStockCount(), 1);
        // Removes the log, so that the next case cannot pass on a message left by this one.
        ASSERT_TRUE(RemoveFile(home.Path("Setting/runlog.dat")));
    }
}

TEST(ProgramIcon, AnIconThatFitsReplacesTheMainOne)
{
    const TempHome home;
    // Writes a small program file anew at each call, so a replacement made before does not carry
    // over.
    const auto program = [&](int groupId) {
        ByteWriter out;
        // Places 12 and 20 of the section header hold its address and its place in the file. Both
        // are 64, so addresses in the section equal file offsets.
        out.Bytes(".rsrc").PadTo(12).U32(64).PadTo(20).U32(64).PadTo(64);
        // The root directory has two entries: type 3, icons, at 32 and type 14, icon groups, at
        // 56, both counted from the section's start.
        out.Zeros(14).U16(2).U32(3).U32(32).U32(14).U32(56);
        // Four directories of 24 bytes with one entry each. The icon leads by way of 80 to the
        // data entry at 128, the group by way of 104 to that at 132.
        for (const auto& [id, target] : {std::pair{1, 80}, {groupId, 104}, {0, 128}, {0, 132}})
            out.Zeros(14).U16(1).U32(id).U32(target);
        // The data entries point to 220 and 200 in the file. The group at 200 takes 6 + 14 bytes
        // and gives image 1 a size of 4, so "old!" starts at 220. Changing a length here moves all
        // that follows.
        out.U32(220).U32(200).U16(0).U16(1).U16(1).Zeros(8).U32(4).U16(1).Bytes("old!");
        return home.Write("a.exe", out.Data());
    };
    const QString icon = home.Path("a.ico");

    // Seven bytes do not fit into the four of the old image; the three of "new" below do.
    ExportIconImage(icon, "too big", 16);
    EXPECT_EQ(ReplaceProgramIcon(program(10111), icon), IconResult::ImageTooLarge);
    ExportIconImage(icon, "new", 16);
    const qint64 size = home.Read("a.exe").size();
    EXPECT_EQ(ReplaceProgramIcon(program(10111), icon), IconResult::Replaced);
    EXPECT_EQ(home.Read("a.exe").size(), size);
    EXPECT_TRUE(ExportProgramIcon(home.Path("new/b.ico"), home.Path("a.exe")));
    // The exported icon equals the one put in, so the smaller image size was stored too and no
    // byte of "old!" is left over.
    EXPECT_EQ(home.Read("new/b.ico"), home.Read("a.ico"));

    // The head announces two images, with 32 zeros for their entries, while the program's group
    // has one.
    const QString twoImages = home.Write("two.ico", ByteWriter().U16(0).U16(1).U16(2).Zeros(32).Take());
    EXPECT_EQ(ReplaceProgramIcon(program(10111), twoImages), IconResult::ImageCountDiffers);
    // The main icon is the group with id 10111; another id does not count as one.
    EXPECT_EQ(ReplaceProgramIcon(program(10112), icon), IconResult::NoMainIcon);
    EXPECT_EQ(ReplaceProgramIcon(home.Write("b.exe", "MZ"), icon), IconResult::NoResourceSection);
    EXPECT_EQ(ReplaceProgramIcon("", icon), IconResult::MissingPath);
    // A failed replacement leaves the program as it was.
    EXPECT_EQ(home.Read("b.exe"), "MZ");
}

TEST(Processes, AnotherCopyIsFoundAndTheListStartsAgainAfterItsEnd)
{
    const std::unique_ptr<CProcessList> list = CreateProcessList();
    ASSERT_TRUE(list->Refresh());
    int own = 0;
    int entries = 0;
    // `Next` returns null once at the end and then begins again, which the check after the loop
    // relies on. The name compared here is that of the test program's file.
    for (const CProcessEntry* entry = list->Next(); entry; entry = list->Next(), ++entries)
        own += entry->id == QCoreApplication::applicationPid() && entry->name == "foundation_tests";
    EXPECT_EQ(own, 1);
    EXPECT_NE(list->Next(), nullptr);

    // Other copies of these tests may be running, and may be found; this process never is.
    EXPECT_NE(CProcessManager::FindOtherProcess(QCoreApplication::applicationFilePath()),
              QCoreApplication::applicationPid());
    const TempHome home;
    const QString sleeper = home.Path("sleeper"); // a copy of its own, which nobody else runs
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), sleeper));
    EXPECT_EQ(CProcessManager::FindOtherProcess(sleeper), std::nullopt);
    QProcess other;
    other.start(sleeper, {"30"});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_EQ(CProcessManager::FindOtherProcess(sleeper), other.processId());
    // The path is compared without regard to case, so a spelling that names no file still finds
    // the process.
    EXPECT_EQ(CProcessManager::FindOtherProcess(home.Path("SLEEPER")), other.processId());
    // Ends the copy and waits for it, so that it no longer runs when its folder goes.
    other.kill();
    other.waitForFinished();
}

TEST(Processes, TheProcessListCountsThenFillsAndNamesTheSystemsOwn)
{
    // The numbers are the process and its parent. Process 8 has parent 2, as Linux kernel threads
    // do, and is listed as "System" without a path; process 43 also lacks a path but keeps its
    // name.
    const std::vector<ProcessInfo> running = {
        {0, 0, "swapper", ""},
        {8, 2, "kworker/0:1", "/usr/bin/kworker"},
        {42, 1, "sleep", "/usr/bin/sleep"},
        {43, 1, "other", ""},
    };
    // Starts at -1, so that the count seen below must have been written by the call. No buffer and
    // capacity 0 ask for the number alone.
    int count = -1;
    EXPECT_TRUE(CProcessManager::GetProcessList(running, nullptr, 0, count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(CProcessManager::GetProcessList(running, nullptr, 3, count)) << "no records, but a capacity";
    EXPECT_FALSE(CProcessManager::GetProcessList({}, nullptr, 0, count)) << "nothing could be listed";

    std::vector<ProcessRecord> records(6);
    ASSERT_TRUE(CProcessManager::GetProcessList(running, records.data(), 6, count));
    ASSERT_EQ(count, 4);
    struct Row {
        quint32 id;
        const char* path;
        const char* name;
    };
    const Row rows[] = {
        {0, "", "System Idle Process"}, {8, "", "System"}, {42, "/usr/bin/sleep", "sleep"}, {43, "", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[size_t(i)].id, rows[i].id);
        EXPECT_EQ(records[size_t(i)].path, rows[i].path) << rows[i].id;
        EXPECT_EQ(records[size_t(i)].name, rows[i].name) << rows[i].id;
    }
    // A smaller capacity takes the first ones.
    ASSERT_TRUE(CProcessManager::GetProcessList(running, records.data(), 2, count));
    EXPECT_EQ(count, 2);
    // The running system's list has this process in it.
    ASSERT_TRUE(CProcessManager::GetProcessList(nullptr, 0, count));
    // Processes may start between the counting and the filling, so there is room for eight more.
    std::vector<ProcessRecord> live(size_t(count) + 8);
    ASSERT_TRUE(CProcessManager::GetProcessList(live.data(), int(live.size()), count));
    EXPECT_TRUE(std::ranges::any_of(std::span(live).first(size_t(count)), [](const ProcessRecord& record) {
        return qint64(record.id) == QCoreApplication::applicationPid() && record.name == "foundation_tests";
    }));
}

TEST(Processes, ASystemErrorIsShownWithItsPrefix)
{
    // The texts are those of Linux for errors 2 and 13; an unknown number gets a text of its own.
    EXPECT_EQ(SystemErrorText(2, "打开失败"), "打开失败\r\nNo such file or directory");
    EXPECT_EQ(SystemErrorText(987654, "x"), "x\r\nUnknown error.");
    QString shown;
    {
        // The hook refers to `shown` and is in place for this block alone, so it is gone before
        // that string is.
        const ScopedHook show(SetSystemErrorHook, [&](const QString& text) { shown = text; });
        ShowSystemError(13, "写");
    }
    EXPECT_EQ(shown, "写\r\nPermission denied");
}

TEST(RealMarket, InitialsFindStocksAndAdjustmentClosesAGap)
{
    const QList<QStringList> codes = ReadMarketData("codes.csv");
    if (codes.isEmpty())
        GTEST_SKIP() << "no real market data";
    const TempHome home;
    const SampleMarkets markets;
    std::vector<StockRecord> stocks;
    for (const QStringList& row : codes) {
        // Takes the Shanghai rows, with the code in column 1 and the name in column 3, all as type
        // 0x1101.
        if (row[0] == "SH")
            stocks.push_back(SampleMarkets::Stock({0x1101, row[1]}, row[3]));
    }
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("上证", stocks)));
    EXPECT_EQ(StockCode::FromRecord(FindStockRecord("PFYH", kAnyMarket, SearchBy::Pinyin)), SampleMarkets::kPufa);
    // The first character of this name has two readings, and the initials must use the one that
    // begins with C.
    EXPECT_EQ(StockCode::FromRecord(FindStockRecord("CQPJ", kAnyMarket, SearchBy::Pinyin)), SampleMarkets::kBeer);

    ExRightsList events;
    // Skips the heading row. The figures are for ten shares, so a tenth is the value per share.
    for (const QStringList& row : ReadMarketData("600000-exrights.csv").mid(1))
        events.push_back(
            {.date = row[0].toInt(), .bonusShares = row[1].toFloat() / 10, .dividend = row[2].toFloat() / 10});
    std::map<int, double> opens;
    for (const QStringList& row : ReadMarketData("600000-day.csv").mid(1)) {
        // Prices go into the bar in thousandths, which the divisor 1000 given to `ApplyExRights`
        // must match.
        KLineRecord bar{.date = row[0].toUInt(), .open = qRound(row[1].toDouble() * 1000)};
        ApplyExRights(bar, events, ExRightsMode::Forward, 1000);
        opens[bar.date] = bar.open;
    }
    // After the adjustment the opens of these two days differ by at most a tenth. A day absent
    // from the data makes `at` throw, which fails the test.
    EXPECT_NEAR(opens.at(20090609) / opens.at(20090608), 1, 0.1);
}

} // namespace kav
