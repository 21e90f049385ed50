/*
 * Pins down the exact bytes and the limits of the binary readers and writers and of the text and
 * number conversions. What a writer produces goes straight into the matching reader, so the two
 * must agree. A reader that meets bad input returns zero or nothing and remembers the failure,
 * which shows in Ok().
 */
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Bytes, WritesPackedLittleEndianAndReadsItBack)
{
    ByteWriter out;
    // FullText may fill all 4 bytes, while Text keeps room for a closing zero: the second
    // character would need bytes 3 and 4, so it is dropped and two zeros follow.
    out.U8(1).U16(0x0302).I32(-2).FullText(u"浦发", 4).Text(u"浦发", 4);
    EXPECT_EQ(out.Data(), QByteArray::fromHex("01 0203 feffffff c6d6b7a2 c6d60000"));

    ByteReader in(out.Data());
    EXPECT_EQ(in.U8(), 1);
    EXPECT_EQ(in.U16(), 0x0302);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.Text(4), "浦发");
    EXPECT_EQ(in.Text(4), "浦");
    EXPECT_TRUE(in.Ok() && in.AtEnd());
}

TEST(Bytes, AFailedReaderStaysFailed)
{
    const QByteArray bytes(3, '\x7f');
    ByteReader in(bytes);
    EXPECT_EQ(in.U32(), 0u);
    // The first byte is 0x7f, so a zero here shows that Seek did not revive the reader.
    EXPECT_EQ(in.Seek(0).U8(), 0);
    EXPECT_FALSE(in.Ok());
}

TEST(Bytes, RecordCountsAreBoundedByTheData)
{
    const QByteArray bytes(10, '\1');
    // Ten bytes hold two records of 4 but not three, and the largest count would overflow if it
    // were multiplied by 4.
    for (const qint64 count : {qint64(-1), qint64(3), std::numeric_limits<qint64>::max()}) {
        ByteReader in(bytes);
        EXPECT_TRUE(in.Records(count, 4).empty());
        EXPECT_FALSE(in.Ok());
    }
    EXPECT_EQ(ByteReader(bytes).RecordsUpTo(1000, 4).size(), 2);
}

TEST(Archive, StringLengthsTakeOneThreeOrSevenBytes)
{
    // The lengths stand on both sides of each step in the prefix: 254 and 255, 65533 and 65534.
    for (const auto& [length, prefix] : {std::pair{0, 1}, {254, 1}, {255, 3}, {65533, 3}, {65534, 7}}) {
        const QString text(length, 'x');
        ArchiveWriter out;
        out.String(text);
        EXPECT_EQ(out.Size(), length + prefix);
        EXPECT_EQ(ArchiveReader(out.Data()).String(), text);
    }
}

TEST(Archive, RefusesACountThatCannotFit)
{
    ArchiveWriter out;
    out.Count(100000).Zeros(100);
    ArchiveReader in(out.Data());
    EXPECT_EQ(in.Count(), 0);
    EXPECT_FALSE(in.Ok());
}

TEST(Gbk, TrailBytesThatLookLikePunctuationStayInTheirCharacter)
{
    // The second bytes are the ASCII codes of |, \, [ and @, so a search byte by byte would cut
    // these characters apart.
    const QByteArray bytes = QByteArray::fromHex("817c 815c 815b 8140");
    EXPECT_EQ(FromGbk(bytes), "亅乗乕丂");
    EXPECT_EQ(ToGbk(u"亅乗乕丂"), bytes);
}

TEST(Gbk, CutsOnCharactersAndSortsByReading)
{
    EXPECT_EQ(GbkLength(u"A股"), 3);
    EXPECT_EQ(CutToGbkLength(u"A股票", 4), "A股");
    EXPECT_EQ(FromGbk(QByteArray::fromHex("41 c6")), "A");
}

TEST(Numbers, ConversionsSaturate)
{
    EXPECT_EQ(Saturate<quint32>(qint64(1) << 40), 0xFFFFFFFFu);
    EXPECT_EQ(Saturate<quint16>(-5), 0);
    EXPECT_EQ(TruncateToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(RoundToInt(-2.5), -3);
}

TEST(Numbers, TextsFollowPrintf)
{
    // The width counts GBK bytes: 浦发 takes 4 of the 6, so two spaces follow.
    EXPECT_EQ(Sprintf("%-6s|%5.2f%%|第%03d页", QString("浦发"), 1.5f, 7), "浦发  | 1.50%|第007页");
    // The double nearest to 2.675 lies just below it, hence 2.67 and not 2.68.
    EXPECT_EQ(FixedText(2.675, 2), "2.67");
    EXPECT_EQ(LeadingInt(u" -12px"), -12);
    EXPECT_EQ(LeadingDouble(u"+1.5%"), 1.5);
    EXPECT_EQ(LeadingDouble(u"inf"), 0);
}

} // namespace
} // namespace kav
