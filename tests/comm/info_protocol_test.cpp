#include "comm/info/info_service_table.h"
#include "comm/info/string_table.h"

#include <gmock/gmock.h>

namespace kav {
namespace {

using testing::ElementsAre;

constexpr qint16 kFunction = 20056;
constexpr quint32 kOwner = 5;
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
    const QByteArray body = BuildInfoRequestBody(Items("1,1,vc_account,abc,"), kFunction, kOwner);
    EXPECT_EQ(body.left(19).toHex(), "01000100584e05000000001300000000000000");
    EXPECT_EQ(WrapInfoRequest(body, kOwner).left(24).toHex(), "0a0c00000500000000000000000000003e00000026000000");

    const auto format = [](const QStringList& values) {
        return FormatStringTableRequest(values, "2,1,\r\na,b,\r\n%s,%d,\r\n", kOwner, kFunction);
    };
    EXPECT_EQ(format({"5%s", "7x"}).mid(24 + 19), Items("2,1,a,b,5%s,7,").toLatin1());
    EXPECT_TRUE(format({"a,b", "7"}).isEmpty());
    EXPECT_TRUE(format({"a", "7", "8"}).isEmpty());
    // A template that begins with "%" keeps its first placeholder as text; "C" takes a first character, an unknown
    // letter adds nothing.
    EXPECT_EQ(FormatStringTableRequest({"7"}, "%s,%d,", kOwner, kFunction).mid(24 + 19), Items("s,7,").toLatin1());
    EXPECT_TRUE(FormatStringTableRequest({"7", "8"}, "%s,%d,", kOwner, kFunction).isEmpty());
    EXPECT_EQ(FormatStringTableRequest({"xyz", "", "q"}, "1,%c,%c,%q,", kOwner, kFunction).mid(24 + 19),
              Items("1,x,0,").toLatin1());
}

TEST(InfoProtocol, AcceptsOnlyWholeAnswersOfItsOwner)
{
    const QByteArray whole = AnswerOf("1,1,名称,值,");
    EXPECT_EQ(AcceptInfoAnswer(whole, kOwner).text, Items("1,1,名称,值,"));
    EXPECT_FALSE(AcceptInfoAnswer(whole, kOwner + 1).hasTable);
    EXPECT_THAT(AcceptInfoAnswer(AnswerOf("忙", -1), kOwner).notices, ElementsAre("忙"));
    for (qsizetype size = kPayloadOffset; size < whole.size(); ++size) {
        EXPECT_FALSE(AcceptInfoAnswer(whole.first(size), kOwner).hasTable) << size;
        EXPECT_LT(CheckStringTableAnswer(whole.first(size).mid(kPayloadOffset)).status, 0) << size;
    }
    QByteArray payload = whole.mid(kPayloadOffset);
    EXPECT_EQ(CheckStringTableAnswer(QByteArray("2003\1\0\0\0", 8) + payload).errorText, "Worning!!!!");
    ++payload[8];
    EXPECT_EQ(CheckStringTableAnswer(payload).status, -4);
}

TEST(InfoProtocol, DecodesStringTables)
{
    const auto check = [](const QString& text, int error = 0) {
        return CheckStringTableAnswer(AnswerOf(text, error).mid(kPayloadOffset));
    };
    EXPECT_THAT(check("3,2,a,b,c,1,,3,4,5,6,").columns["b"], ElementsAre("", "5"));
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
    ASSERT_TRUE(parse("3,4,CODE,x,name,01,,a,011,,b,01A,,c,0111,,d,"));
    EXPECT_EQ(table.GetCell(2, table.ColumnOf(0)), "c");
    EXPECT_THAT(table.FindChildRows("01"), ElementsAre(1, 2));

    for (const char* text : {"2,1,name,name,a,b", "3,2,a,b,c,d,e", "-2,-2,a,b", "65536,65535,", "1"}) {
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_FALSE(table.IsValid() || table.GetErrorText().isEmpty()) << text;
    }
    EXPECT_FALSE(parse("2,1,error_no", 1));
    EXPECT_FALSE(parse("2,1,error_no,error_info,7,过期", 1));
    EXPECT_EQ(table.GetErrorNumber(), 7);
    EXPECT_TRUE(parse("2,0,name,code"));
    EXPECT_EQ(table.GetRowCount(), -1);
}

} // namespace
} // namespace kav
