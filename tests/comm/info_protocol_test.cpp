/*
 * Follows a string table through both directions of the information service: a comma text becomes
 * a request body, is wrapped in a packet and sent through the hook of the page in front; an answer
 * is checked for owner and wholeness, then split into columns. InfoServiceTable goes a step
 * further and accepts a table only when the columns it was declared with are there. The tests
 * write commas for readability, and Items turns them into the real separator. Error codes,
 * negative status values and notices are checked apart, because callers see them on different
 * paths.
 */
#include "comm/info/info_service_table.h"
#include "comm/info/string_table.h"
#include "platform/scoped_hook.h"

#include <QElapsedTimer>
#include <gmock/gmock.h>

namespace kav {
namespace {

using testing::ElementsAre;

constexpr qint16 kFunction = 20056;
constexpr quint32 kOwner = 5;
// Bytes of a built answer that stand before the payload; the tests cut them off to call the
// payload check directly.
constexpr int kPayloadOffset = 20;

QString Items(QString commaText)
{
    return commaText.replace(',', kInfoSeparator);
}

QByteArray AnswerOf(const QString& commaText, qint32 error = 0)
{
    return BuildInfoServiceAnswer({.function = kFunction, .owner = kOwner, .error = error}, Items(commaText), 77);
}

TEST(InfoProtocol, BuildsRequestsByteForByte)
{
    EXPECT_TRUE(BuildInfoRequestBody("", kFunction, kOwner).isEmpty());
    const QByteArray body = BuildInfoRequestBody(Items("1,1,vc_account,abc,"), kFunction, kOwner);
    EXPECT_EQ(body.size(), 38);
    // Low byte first: 1, 1, function 20056 as 58 4e, owner 5, a zero byte, then the text length
    // 0x13 = 19 and four zero bytes. These 19 bytes and the 19 of the text make the 38 above.
    EXPECT_EQ(body.left(19).toHex(), "01000100584e05000000001300000000000000");
    const QByteArray packet = WrapInfoRequest(body, kOwner);
    EXPECT_EQ(packet.size(), 62);
    // The wrapper is 24 bytes: the owner at 4, the whole size 0x3e = 62 at 16 and the body size
    // 0x26 = 38 at 20.
    EXPECT_EQ(packet.left(24).toHex(), "0a0c00000500000000000000000000003e00000026000000");
    EXPECT_EQ(packet.mid(24), body);
    // Values are not escaped: a comma in a value is one item more than the count says.
    EXPECT_EQ(SplitByText(Items("1,1,vc_advice,a,b,"), kInfoSeparator).size(), 5);

    const auto format = [](const QStringList& values) {
        return FormatStringTableRequest(values, "2,1,\r\na,b,\r\n%s,%d,\r\n", kOwner, kFunction);
    };
    // The cut of 24 + 19 skips the wrapper and the body head. Line breaks of the template vanish,
    // the "%s" inside a value is not expanded again, and "%d" takes the leading number of "7x".
    EXPECT_EQ(format({"5%s", "7x"}).mid(24 + 19), Items("2,1,a,b,5%s,7,").toLatin1());
    // A value with a comma in it, or one value more than there are placeholders, gives no request
    // at all.
    EXPECT_TRUE(format({"a,b", "7"}).isEmpty());
    EXPECT_TRUE(format({"a", "7", "8"}).isEmpty());
    // A template that begins with "%" keeps its first placeholder as text; "C" takes a first character, an unknown
    // letter adds nothing.
    EXPECT_EQ(FormatStringTableRequest({"7"}, "%s,%d,", kOwner, kFunction).mid(24 + 19), Items("s,7,").toLatin1());
    // The first placeholder is plain text here, so one value fits and the second is too many.
    EXPECT_TRUE(FormatStringTableRequest({"7", "8"}, "%s,%d,", kOwner, kFunction).isEmpty());
    // The empty value of the second "%c" becomes 0. The unknown "%q" uses up its value but leaves
    // neither a text nor a separator.
    EXPECT_EQ(FormatStringTableRequest({"xyz", "", "q"}, "1,%c,%c,%q,", kOwner, kFunction).mid(24 + 19),
              Items("1,x,0,").toLatin1());
}

TEST(InfoProtocol, AcceptsOnlyWholeAnswersOfItsOwner)
{
    const QByteArray whole = AnswerOf("1,1,名称,值,");
    EXPECT_EQ(AcceptInfoAnswer(whole, kOwner).text, Items("1,1,名称,值,"));
    EXPECT_FALSE(AcceptInfoAnswer(whole, kOwner + 1).hasTable);
    // A negative error whose text is no table reaches the user as a notice.
    EXPECT_THAT(AcceptInfoAnswer(AnswerOf("忙", -1), kOwner).notices, ElementsAre("忙"));
    // Tries each cut from an empty payload up to one byte short of the whole. Both the outer and
    // the inner check must refuse it, so a partly received answer cannot pass as a smaller table.
    for (qsizetype size = kPayloadOffset; size < whole.size(); ++size) {
        EXPECT_FALSE(AcceptInfoAnswer(whole.first(size), kOwner).hasTable) << size;
        EXPECT_LT(CheckStringTableAnswer(whole.first(size).mid(kPayloadOffset)).status, 0) << size;
    }
    QByteArray payload = whole.mid(kPayloadOffset);
    // Eight bytes beginning with "2003" in front of a good payload turn it into a fixed error
    // text.
    EXPECT_EQ(CheckStringTableAnswer(QByteArray("2003\1\0\0\0", 8) + payload).errorText, "Worning!!!!");
    ++payload[8];
    EXPECT_EQ(CheckStringTableAnswer(payload).status, -4);
}

TEST(InfoProtocol, DropsDamagedFramesWithoutANotice)
{
    QByteArray badCheck = AnswerOf("1,1,名称,值,");
    ++badCheck[kPayloadOffset + 12];
    QByteArray notAnAnswer = AnswerOf("1,1,名称,值,");
    notAnAnswer[kPayloadOffset + 16 + 1] = 0;
    // Damage to the frame itself is no message of the service, so the user is not told: no table
    // and no notice.
    for (const QByteArray& packet : {badCheck, notAnAnswer}) {
        const InfoReply reply = AcceptInfoAnswer(packet, kOwner);
        EXPECT_FALSE(reply.hasTable);
        EXPECT_TRUE(reply.notices.isEmpty());
    }
}

TEST(InfoProtocol, SendsThroughThePageInFrontAndWaits)
{
    struct Sent {
        QByteArray packet;
        SendFlags flags;
        ConnectionKind kind;
    };
    std::vector<Sent> sent;
    const QByteArray body = BuildInfoRequestBody(Items("1,1,vc_account,abc,"), kFunction, kOwner);
    {
        // The hook lasts until the end of the block, so the recording one below takes over from a
        // clean state.
        const ScopedHook<ActivePageSend> none(SetActivePageSend,
                                              [](QByteArrayView, SendFlags, ConnectionKind) { return false; });
        SendInfoRequest(body, kOwner); // no page in front: nothing goes out, and nothing fails
    }
    const ScopedHook<ActivePageSend> page(SetActivePageSend,
                                          [&](QByteArrayView packet, SendFlags flags, ConnectionKind kind) {
                                              sent.push_back({packet.toByteArray(), flags, kind});
                                              return true;
                                          });
    // An empty body, as the builder returns for an empty text, stops before the hook.
    SendInfoRequest({}, kOwner);
    EXPECT_TRUE(sent.empty());
    QElapsedTimer clock;
    clock.start();
    SendInfoRequest(body, kOwner);
    // The call blocks its caller for a while after sending, so it returns no sooner than 40 ms.
    EXPECT_GE(clock.elapsed(), 40);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet, WrapInfoRequest(body, kOwner));
    EXPECT_EQ(sent[0].flags, send_flag::kAlsoLocal);
    EXPECT_EQ(sent[0].kind, ConnectionKind::Quote);
}

TEST(InfoProtocol, SplitsAtEachSeparator)
{
    // An empty item in the middle is kept, while the separator at the end opens no further item.
    EXPECT_THAT(SplitByText(Items("a,,b,"), kInfoSeparator), ElementsAre("a", "", "b"));
    EXPECT_THAT(SplitByText("a--b", "--"), ElementsAre("a", "b"));
    EXPECT_TRUE(SplitByText("", kInfoSeparator).isEmpty());
    EXPECT_TRUE(SplitByText("a", "").isEmpty());

    QString head = "x";
    QString tail = "y";
    EXPECT_FALSE(SplitFirst("", head, tail, ","));
    EXPECT_FALSE(SplitFirst("a,b", head, tail, ""));
    // A refused split leaves both outputs as they were, so callers may keep defaults in them.
    EXPECT_EQ(head + tail, "xy");
    ASSERT_TRUE(SplitFirst("a,b,c", head, tail, ","));
    EXPECT_EQ(head, "a");
    EXPECT_EQ(tail, "b,c");
    // A missing separator is a success: the whole text is the head and the tail is emptied.
    ASSERT_TRUE(SplitFirst("abc", head, tail, ","));
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(tail, "");
}

TEST(InfoProtocol, DecodesStringTables)
{
    const auto check = [](const QString& text, int error = 0) {
        return CheckStringTableAnswer(AnswerOf(text, error).mid(kPayloadOffset));
    };
    // Three columns, two rows, the names, then the cells row by row: (1, empty, 3) and (4, 5, 6).
    // Column b therefore holds the empty text and 5.
    EXPECT_THAT(check("3,2,a,b,c,1,,3,4,5,6,").columns["b"], ElementsAre("", "5"));
    // Three names and six cells make nine items, and only eight came.
    EXPECT_EQ(check("3,2,a,b,c,1,2,3,4,5").status, -99);
    EXPECT_EQ(check("9,-1,a").status, -99);
    EXPECT_EQ(check("1,1,error_info,无权限", 5).errorText, "无权限");
}

TEST(InfoServiceTable, FindsDeclaredColumnsAndRefusesBadShapes)
{
    InfoServiceTable table(kFunction, {"name", "code"});
    const auto parse = [&](const QString& text, int error = 0) {
        return table.Parse({.function = kFunction, .error = error}, Items(text));
    };
    // The answer's order and letter case are its own: the declared "name" is found in answer
    // column 2. Children of "01" are the codes one character longer, 011 and 01A; 0111 is a level
    // deeper.
    ASSERT_TRUE(parse("3,4,CODE,x,name,01,,a,011,,b,01A,,c,0111,,d,"));
    EXPECT_EQ(table.GetCell(2, table.ColumnOf(0)), "c");
    EXPECT_THAT(table.FindChildRows("01"), ElementsAre(1, 2));

    // The third and fourth shapes would slip past a plain count of columns + columns * rows: -2 +
    // 4 = 2 matches the two items that follow, and 65536 + 65536 * 65535 is 2^32, which wraps to 0
    // in 32 bits. The others lack a declared column, enough cells or the row count.
    for (const char* text : {"2,1,name,name,a,b", "3,2,a,b,c,d,e", "-2,-2,a,b", "65536,65535,", "1"}) {
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_FALSE(table.IsValid() || table.GetErrorText().isEmpty()) << text;
    }
    EXPECT_FALSE(parse("2,1,error_no", 1));
    EXPECT_FALSE(parse("2,1,error_no,error_info,7,过期", 1));
    EXPECT_EQ(table.GetErrorNumber(), 7);
    EXPECT_TRUE(parse("2,0,name,code"));
    // A table without rows parses, but the row count reads -1, the same as for no table.
    EXPECT_EQ(table.GetRowCount(), -1);

    // A name that two answer columns carry counts twice, and the shape is refused.
    EXPECT_FALSE(parse("3,1,name,code,NAME,a,01,b"));
    EXPECT_EQ(table.GetErrorText(), "返回表结构,和内部存储表格不匹配");
}

TEST(InfoServiceTable, ErrorTablesAndCountsAsTheServiceSendsThem)
{
    InfoServiceTable table(kFunction, {"error_no", "error_info"});
    const auto parse = [&](const QString& text, int error = 0) {
        return table.Parse({.function = kFunction, .error = error}, Items(text));
    };
    ASSERT_TRUE(parse("2,1,error_no,error_info,0,OK"));
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_THAT(table.GetColumnValues(1), ElementsAre("OK"));

    // An error in the head fails the parse even when the table is whole. The number and text then
    // come from the cells, so 0 replaces the 3.
    EXPECT_FALSE(parse("2,1,error_no,error_info,0,OK", 3));
    EXPECT_EQ(table.GetErrorNumber(), 0);
    EXPECT_EQ(table.GetErrorText(), "OK");
    EXPECT_EQ(table.GetRowCount(), -1);

    // A good table goes in first, to show that a later failure wipes its cells as well.
    ASSERT_TRUE(parse("2,1,error_no,error_info,0,OK"));
    EXPECT_FALSE(parse("3,2,a,b,c,d,e"));
    EXPECT_EQ(table.GetErrorText(), "数据分解完成,传回数据个数和行列不匹配");
    EXPECT_FALSE(table.IsValid());
    EXPECT_TRUE(table.GetRowValues(0).isEmpty());
    EXPECT_TRUE(table.GetCell(0, 0).isEmpty());

    EXPECT_FALSE(table.Parse({.function = kFunction + 1}, Items("2,1,error_no,error_info,0,OK")));
    EXPECT_EQ(table.GetErrorText(), "无效,或者功能号错误!!");
    EXPECT_FALSE(parse("", 4));
    EXPECT_EQ(table.GetErrorText(), "20056 待解析的数据不完整!!");
    // With no table to read a number from, the one of the head stays.
    EXPECT_EQ(table.GetErrorNumber(), 4);
    EXPECT_FALSE(parse("忙", 4));
    EXPECT_EQ(table.GetErrorText(), "忙");

    ASSERT_TRUE(parse("2,1,error_no,error_info,0,OK"));
    table.Clear();
    EXPECT_FALSE(table.IsValid());
    EXPECT_EQ(table.GetRowCount(), -1);
}

} // namespace
} // namespace kav
