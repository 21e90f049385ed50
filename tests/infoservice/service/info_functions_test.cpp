#include "comm/answer.h"
#include "comm/sender.h"
#include "infoservice/service/info_functions.h"
#include "infoview/info/info_browse.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tools/quotesim/info_service_answers.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace kav {
namespace {

QString Items(const QStringList& items)
{
    return items.join(kInfoSeparator) + kInfoSeparator;
}

/// The table text of a sample server's answer to a request text, or the notices that stood in its place.
InfoReply Ask(const QString& text, int function, quint32 owner = 77)
{
    const QByteArray answer =
        AnswerInfoServiceFunction(WrapInfoRequest(BuildInfoRequestBody(text, function, owner), owner));
    return AcceptInfoAnswer(answer, owner);
}

TEST(InfoRequests, BuildersWriteTheirColumnsAndValues)
{
    struct Case {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {MakeInfoUserRequest("8001"), {"1", "1", "vc_account", "8001"}},
        {MakeInfoAssetGradeRequest(10000, "8001", 12.5f),
         {"3", "1", "l_depart_no", "vc_account", "en_index", "10000", "8001", "12.500000"}},
        {MakeInfoOperatorRightRequest(1, "op", 5, "", 0),
         {"5", "1", "c_func_type", "vc_operator_no", "l_service_no", "vc_audit_no", "vc_audit_depart", "1", "op", "5",
          "", "0"}},
        {MakeInfoGradeRequest(10000, 0, '0', 3, "", 0),
         {"6", "1", "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_audit_no", "vc_audit_depart",
          "10000", "0", "0", "3", "", "0"}},
        {MakeInfoReservationListRequest(0), {"1", "1", "l_reservation_no", "0"}},
        // A comma or a separator inside a value would make two items of it: it goes as a blank.
        {MakeInfoAdviceRequest(1, "a,b", 2, QString("x") + kInfoSeparator + "y", "123", "m@x.cn", 1),
         {"7", "1", "l_depart_no", "vc_account", "l_service_no", "vc_advice", "vc_tel_no", "vc_e_mail", "l_action_in",
          "1", "a b", "2", "x y", "123", "m@x.cn", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Items(c.items));
}

TEST(InfoRequests, EveryFunctionHasItsDeclaredColumns)
{
    EXPECT_EQ(InfoUserTable().GetFunctionNumber(), 20056);
    EXPECT_EQ(InfoDeclaredColumns(20056).size(), 16);
    EXPECT_EQ(InfoDeclaredColumns(20012).size(), 15);
    EXPECT_EQ(InfoDeclaredColumns(20100), (QStringList{"error_no", "error_info"}));
    EXPECT_TRUE(InfoDeclaredColumns(12345).isEmpty());
}

TEST(InfoRequests, OpeningAnItemInTheBrowserReportsItReadWithOwnerZero)
{
    const TempHome home;
    RecordingRoute route;
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    const ScopedHook<ActivePageSend> page{SetActivePageSend,
                                          [](QByteArrayView packet, SendFlags flags, ConnectionKind kind) {
                                              SendToServer(packet, flags, kind);
                                              return true;
                                          }};
    const ScopedHook<InfoItemOpenedHook> opened{
        SetInfoItemOpenedHook, [](const InfoIndexRecord& record, int row) { ReportInfoItemRead(record.item, row); }};
    std::vector<InfoIndexRecord> records(2);
    records[0].item = {.date = 20071105, .title = "一季度报告"};
    records[1].item = {.date = 20071106, .title = "二季度报告"};
    CDlgQXInfoDataBrowse* browser = ShowInfoDataBrowse(nullptr, records, 1, "资讯");
    ASSERT_NE(browser, nullptr);
    const auto read = std::ranges::find_if(route.sent, [](const QByteArray& packet) {
        return packet.size() > 32 && ByteReader(packet).At(24 + 4).I16() == 20096;
    });
    ASSERT_NE(read, route.sent.end());
    ByteReader head(*read);
    EXPECT_EQ(head.At(4).U32(), 0u); // no window takes the answer
    EXPECT_TRUE(FromGbk(*read).endsWith(Items(
        {"4", "1", "l_index_no", "l_send_date", "l_service_no", "vc_zx_title", "1", "20071106", "0", "二季度报告"})));
    delete browser;
}

TEST(InfoAnswers, PermutedAndCapitalColumnsParseAndAMissingOneIsRefused)
{
    InfoReservationListTable list;
    const InfoBodyHead head{.isAnswer = true, .function = 20105};
    ASSERT_TRUE(list.Parse(
        head, Items({"3", "1", "VC_COMMENTS", "l_reservation_no", "Vc_Reservation_Name", "说明", "11", "名称"})));
    EXPECT_EQ(list.Value(0, 0), "11");
    EXPECT_EQ(list.Value(0, 1), "名称");
    EXPECT_EQ(list.Value(0, 2), "说明");

    // The user record with its columns in reverse order: each value still lands in its declared column.
    InfoUserTable user;
    QStringList columns = InfoDeclaredColumns(20056);
    QStringList reversed(columns.rbegin(), columns.rend());
    QStringList permuted{QString::number(reversed.size()), "1"};
    permuted += reversed;
    for (const QString& column : reversed)
        permuted << "v_" + column;
    ASSERT_TRUE(user.Parse({.isAnswer = true, .function = 20056}, Items(permuted)));
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(user.Value(0, i), "v_" + columns[i]);

    columns.removeAll("l_vip_appliction");
    QStringList items{QString::number(columns.size()), "1"};
    items += columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
        items << "0";
    EXPECT_FALSE(user.Parse({.isAnswer = true, .function = 20056}, Items(items)));
    EXPECT_EQ(user.GetErrorText(), "返回表结构,和内部存储表格不匹配");
}

TEST(InfoAnswers, AShortErrorTableIsRefusedWithoutCrashing)
{
    InfoReservationTable table;
    for (const QStringList& items : {QStringList{"2", "1"}, QStringList{"2", "1", "error_no", "error_info", "5"}}) {
        EXPECT_FALSE(table.Parse({.isAnswer = true, .function = 20100, .error = 1}, Items(items)));
        EXPECT_FALSE(table.GetErrorText().isEmpty());
    }
}

TEST(SampleInfoService, AnswersTheReservationFunctionsBehindAFrameWithACheckWord)
{
    const InfoReply list = Ask(MakeInfoReservationListRequest(0), 20105);
    ASSERT_TRUE(list.hasTable);
    InfoReservationListTable table;
    ASSERT_TRUE(table.Parse(list.head, list.text));
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.Value(0, 0), "11");
    // The server's comma inside a description is its own text, not a separator.
    EXPECT_TRUE(table.Value(0, 2).contains(','));

    const InfoReply done = Ask(MakeInfoReservationRequest(0, "8001", 12, "0571-1234567", "ab@x.cn", {}, 1), 20100);
    InfoReservationTable reservation;
    EXPECT_TRUE(reservation.Parse(done.head, done.text));

    const InfoReply refused = Ask(MakeInfoReservationRequest(0, "8001", 99, "0571-1234567", "ab@x.cn", {}, 1), 20100);
    EXPECT_FALSE(reservation.Parse(refused.head, refused.text));
    EXPECT_EQ(reservation.GetErrorNumber(), -101);
    EXPECT_EQ(reservation.GetErrorText(), "没有此预约项目");

    for (const auto& [function, text] : {std::pair{20012, MakeInfoGradeRequest(10000, 0, '0', 3, "", 0)},
                                         {20037, MakeInfoGradeServiceRequest(10000, 0, 0, 0, "", 0)},
                                         {20056, MakeInfoUserRequest("8001")},
                                         {20111, MakeInfoAssetGradeRequest(10000, "8001", 200000.f)}}) {
        const InfoReply reply = Ask(text, function);
        InfoServiceTable parsed(function, InfoDeclaredColumns(function));
        EXPECT_TRUE(parsed.Parse(reply.head, reply.text) && parsed.IsValid()) << function;
    }
}

TEST(SampleInfoService, AWrongCheckWordIsDroppedSilentlyAndANoticeIsShown)
{
    QByteArray answer = AnswerInfoServiceFunction(
        WrapInfoRequest(BuildInfoRequestBody(MakeInfoReservationListRequest(0), 20105, 5), 5));
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_TRUE(AcceptInfoAnswer(answer, 5).hasTable);
    EXPECT_FALSE(AcceptInfoAnswer(answer, 6).hasTable);
    const qsizetype check = RequestHead::kEchoedSize + 4 + 12;
    answer[check] = char(answer[check] ^ 0x40);
    const InfoReply dropped = AcceptInfoAnswer(answer, 5);
    EXPECT_FALSE(dropped.hasTable);
    EXPECT_TRUE(dropped.notices.isEmpty());

    const InfoReply notice = AcceptInfoAnswer(BuildInfoNotice(5, "系统维护通知"), 5);
    EXPECT_EQ(notice.notices, QStringList{"系统维护通知"});
}

} // namespace
} // namespace kav
