/*
 * Builds requests and answers with the Build functions, then checks them in two ways: by reading
 * fixed byte offsets through ByteReader, and by handing the bytes back to the matching parser. The
 * offsets pin the wire layout, which a round trip alone cannot do, since builder and parser could
 * drift together. The tests share two constant stocks and nothing that changes, so their order
 * does not matter.
 */
#include "comm/records/dde.h"
#include "comm/records/packet_body.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kShare{0x1101, "600000"};
constexpr StockCode kShenzhen{0x1201, "000002"};

TEST(DdeRecords, ARecordKeepsItsFiguresAndTheCountIsCutToWhatCame)
{
    DdeRecord record{kShare};
    record.SetFloat(32, -12.5f);
    record.SetFloat(164, 3e7f);
    record.minute = 120;
    record.latest = 10500;
    record.volume = 4000000;
    QByteArray answer = BuildDdeAnswer({.type = RequestType::PushRegistration}, kDdePushMask, DdeKind::Push,
                                       std::vector{record, record});
    // Two records behind 24 bytes of head. The checks below look at the second one, so they also
    // cover the step from one record to the next.
    ASSERT_EQ(answer.size(), 24 + 2 * DdeRecord::kSize);
    const DdeAnswer parsed = ParseDdeAnswer(answer).value();
    EXPECT_TRUE(parsed.IsPush());
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[1].code, kShare);
    EXPECT_FLOAT_EQ(parsed.records[1].Float(32), -12.5f);
    EXPECT_FLOAT_EQ(parsed.records[1].Float(164), 3e7f);
    EXPECT_EQ(parsed.records[1].minute, 120);
    EXPECT_EQ(parsed.records[1].latest, 10500);
    EXPECT_EQ(parsed.records[1].volume, 4000000u);

    // A count that promises more than came, or less than nothing.
    QByteArray overcounted = answer;
    // Bytes 22 and 23 hold the record count, low byte first. 100 claims a hundred records, yet the
    // two that came are returned.
    overcounted[22] = 100;
    EXPECT_EQ(ParseDdeAnswer(overcounted)->records.size(), 2u);
    QByteArray negative = answer;
    // Both bytes at 0xFF make the signed 16-bit count -1, which gives an empty list and not a
    // failed parse.
    negative[22] = char(0xFF);
    negative[23] = char(0xFF);
    EXPECT_TRUE(ParseDdeAnswer(negative)->records.empty());
    // One whole record and 10 bytes of the next: the broken tail is dropped.
    EXPECT_EQ(ParseDdeAnswer(answer.left(24 + DdeRecord::kSize + 10))->records.size(), 1u);
}

TEST(DdeRecords, ThePushRegistrationPutsThePageStockFirst)
{
    const std::vector codes{kShare, StockCode(0x2100, "00001"), kShenzhen};
    const QByteArray push = BuildDdePushRegistration({.type = RequestType::PushRegistration}, 3, codes, kShenzhen);
    ByteReader in(push);
    EXPECT_EQ(in.At(20).U32(), 4u);
    EXPECT_EQ(in.At(24).U16(), 0xF200);
    // Three codes went in and two are counted: the one of 0x2100 is left out, and the page stock
    // moves from the end to the front without being listed twice.
    EXPECT_EQ(in.At(26).U16(), 2);
    ByteReader first = in.At(28);
    EXPECT_EQ(StockCode::Read(first), kShenzhen);
    EXPECT_EQ(StockCode::Read(first), kShare);
    EXPECT_EQ(PacketStock(push), kShenzhen);
    // With its one stock left out there is nothing to ask for, and the request is empty.
    EXPECT_TRUE(BuildDdeListRequest({}, 1, std::vector{StockCode(0x2100, "00001")}).isEmpty());
}

TEST(DdeRecords, ASortedPageHoldsItsListAndItsBlockNameWithoutOverlap)
{
    const RequestHead head{.type = RequestType::PushRegistration, .requestId = 3};
    const QByteArray listed = BuildDdeSortedRequest(head, {.selection = {.stocks = {kShare, kShenzhen}},
                                                           .first = 20,
                                                           .rowCount = 30,
                                                           .descending = false,
                                                           .columnId = 10078});
    ByteReader in(listed);
    EXPECT_EQ(in.At(16).U16(), 2 + 4);
    EXPECT_EQ(in.At(24).U16(), 0x108);
    EXPECT_EQ(in.At(26).U16(), 2 + 3);
    EXPECT_EQ(in.At(28).U16(), 0x800);
    EXPECT_EQ(in.At(34).U8(), 1); // ascending, unlike the order byte of 0x0203
    EXPECT_EQ(in.At(36).I32(), 10078);
    EXPECT_EQ(in.At(40).U16(), 2);
    const SortedPageRequest back = ParseDdeSortedRequest(listed).value();
    EXPECT_EQ(back.selection.stocks, (std::vector{kShare, kShenzhen}));
    EXPECT_EQ(back.first, 20);
    EXPECT_EQ(back.rowCount, 30);
    EXPECT_FALSE(back.descending);

    // A block with no listed stock: its name stands whole behind the words that count it.
    const QByteArray block = BuildDdeSortedRequest(
        head,
        {.selection = {.kind = StockSelection::kBlock, .blockName = "板块银行"}, .rowCount = 10, .columnId = 10079});
    ByteReader words(block);
    EXPECT_GE(block.size(), 48 + 32);
    // The word at 16 counts units of 8 bytes behind the 20-byte head, so a block of at least 80
    // bytes needs a count of 8 or more.
    EXPECT_EQ(block.size(), 20 + 8 * words.At(16).U16());
    EXPECT_EQ(words.At(3).U8() >> 2, 1); // the quote connection
    EXPECT_EQ(ParseDdeSortedRequest(block)->selection.blockName, "板块银行");
}

} // namespace
} // namespace kav
