/*
 * Turns a request packet of the information service into a reply packet without looking at any
 * market data. The packet's head gives the owner, the body behind it a function number and a text
 * table; the table becomes a map of column names to values, the function number picks a handler,
 * and the handler's table is packed for the same owner. Handlers keep nothing between calls, so a
 * reply depends on the request and the fixed sample rows alone, except for a running sequence
 * number. Notices take a shorter path, with no request behind them.
 */
#include "tools/quotesim/info_service_answers.h"

#include "comm/info/info_protocol.h"
#include "comm/request_head.h"
#include "platform/gbk.h"

#include <QHash>

#include <span>

namespace kav {
namespace {

constexpr int kWrappedBody = 24;
constexpr int kRefused = 1;
constexpr int kNoticeGap = 528;

/// The values of a one-row request text by column name.
QHash<QString, QString> RequestValues(const QString& text)
{
    // A table is flat: column count, row count, the names, then the cells. With two columns that
    // makes 2 + 2 * 2 = 6 items, as in 2, 1, name A, name B, value A, value B. A different total,
    // or a count that is no number, gives an empty map, which the handlers treat like missing
    // values.
    const QStringList items = SplitByText(text, kInfoSeparator);
    const int columns = items.value(0).toInt();
    QHash<QString, QString> values;
    if (columns < 1 || items.size() != 2 + 2 * columns)
        return values;
    // Names are lowered here, so the handlers must look values up in lower case, whatever case the
    // client sent. A name that comes twice keeps its last value.
    for (int column = 0; column < columns; ++column)
        values.insert(items[2 + column].toLower(), items[2 + columns + column]);
    return values;
}

// Cells are written as they come: each row needs as many cells as there are columns, in the same
// order, since nothing checks it and a reader can find a cell only by counting. The text ends with
// a separator too.
QString Table(const QStringList& columns, std::span<const QStringList> rows)
{
    QStringList items{QString::number(columns.size()), QString::number(rows.size())};
    items += columns;
    for (const QStringList& row : rows)
        items += row;
    return items.join(kInfoSeparator) + kInfoSeparator;
}

/// The one-row table of error_no and error_info, also the form of a refusal.
QString ErrorTable(int number, const QString& text)
{
    const QStringList row{QString::number(number), text};
    // The span only views the local row, which is fine because Table has joined its text before
    // the row goes away.
    return Table({"error_no", "error_info"}, std::span(&row, 1));
}

// The error goes into the head of the answer, apart from the error_no in the table; a refusal sets
// both, for example kRefused in the head and -101 in the text.
struct Reply {
    QString text;
    int error = 0;
};

// The reservable items, sent with their columns in an order and a case of the server's own.
const QStringList kReservationColumns{"VC_COMMENTS", "l_reservation_no", "Vc_Reservation_Name"};
// The cells follow kReservationColumns, and Reservation finds the number at index 1, so a change
// in the column order has to be made there as well.
const QStringList kReservations[] = {
    {"专人电话回访, 讲解当日大盘走势与热点板块", "11", "盘后解盘回访"},
    {"投资顾问一对一讲解新股申购规则与中签查询", "12", "新股申购咨询"},
    {"", "13", "融资融券开户预约"},
};

Reply ReservationList()
{
    return {Table(kReservationColumns, kReservations)};
}

// The number is checked before the telephone, so a request that lacks both gets -101. A telephone
// of blanks alone counts as empty. Success only reports back: no list of reservations is kept.
Reply Reservation(const QHash<QString, QString>& values)
{
    const QString number = values.value("l_reservation_no");
    const bool known = std::ranges::any_of(kReservations, [&](const QStringList& row) { return row[1] == number; });
    if (!known)
        return {ErrorTable(-101, "没有此预约项目"), kRefused};
    if (values.value("vc_tel_no").trimmed().isEmpty())
        return {ErrorTable(-102, "联系电话不能为空"), kRefused};
    return {ErrorTable(0, "预约已登记")};
}

// The account is echoed from the request, and the other cells are the same for each user. The last
// two hold "|" inside a single cell, which works only while kInfoSeparator is a different text.
Reply User(const QHash<QString, QString>& values)
{
    const QStringList columns{"l_depart_no",     "vc_account",       "vc_user_name", "vc_depart_name",
                              "l_open_star",     "l_date_zx",        "l_hq_depart",  "l_getzx_count",
                              "l_getzx_date",    "vc_remind_info",   "l_pass",       "l_falg",
                              "l_zb_appliction", "l_vip_appliction", "vc_rank_no",   "vc_applicate_rank"};
    const QStringList row{"10000",    values.value("vc_account"),
                          "样例用户", "样例营业部",
                          "1",        "20240105",
                          "10000",    "0",
                          "20240105", "",
                          "1",        "0",
                          "1",        "1",
                          "3|1|普通", "3|2|银卡"};
    return {Table(columns, std::span(&row, 1))};
}

// The lower limits in en_index_min (0, 100000, 500000) are the thresholds of AssetGrade, and the
// names are repeated there and in GradeServices, so the three have to change together.
Reply Grades()
{
    const QStringList columns{"l_depart_no",  "l_rank_no",    "c_index_type", "l_rank_type",  "vc_rank_name",
                              "en_index_max", "en_index_min", "en_rank_fee",  "en_rank_fee1", "en_rank_fee2",
                              "en_rank_fee3", "l_rank_ts",    "vc_agreement", "en_commision", "l_level"};
    const QStringList rows[] = {
        {"10000", "1", "1", "3", "普通", "100000", "0", "0", "0", "0", "0", "0", "", "0.003", "1"},
        {"10000", "2", "1", "3", "银卡", "500000", "100000", "1200", "600", "300", "100", "0",
         "银卡服务协议: 按期缴纳服务费。", "0.0025", "2"},
        {"10000", "3", "2", "3", "金卡", "99999999", "500000", "3600", "1800", "900", "300", "0",
         "金卡服务协议: 按期缴纳服务费。", "0.002", "3"},
    };
    return {Table(columns, rows)};
}

// One row stands for one service within one grade, so service 101 comes three times, once for each
// l_rank_no of Grades.
Reply GradeServices()
{
    const QStringList columns{"l_depart_no",     "l_rank_no",         "vc_rank_name", "l_service_no",
                              "l_title",         "vc_service_name",   "vc_kind_link", "vc_service_site",
                              "vc_service_type", "vc_service_content"};
    const QStringList rows[] = {
        {"10000", "1", "普通", "101", "2", "个股研究", "", "1", "1", "每日个股研究"},
        {"10000", "2", "银卡", "101", "1", "个股研究", "", "1", "1", "每日个股研究"},
        {"10000", "2", "银卡", "102", "2", "晨会纪要", "", "2", "1", "每日晨会纪要"},
        {"10000", "3", "金卡", "101", "1", "个股研究", "", "1", "1", "每日个股研究"},
        {"10000", "3", "金卡", "102", "1", "晨会纪要", "", "2", "1", "每日晨会纪要"},
        {"10000", "3", "金卡", "103", "1", "行业点评", "", "3", "2", "行业点评"},
        // A second-level column, which the grade wizard leaves out.
        {"10000", "3", "金卡", "104", "1", "行业点评之一", "", "31", "2", "行业点评之一"},
    };
    return {Table(columns, rows)};
}

Reply AssetGrade(const QHash<QString, QString>& values)
{
    // A missing or unreadable amount becomes 0 and gets the lowest grade. Limits belong to the
    // higher grade: 100000 gives "3|2|银卡", 99999 still "3|1|普通".
    const double assets = values.value("en_index").toDouble();
    // Grade entries are "type|number|name", type 3 the information grade.
    const QString grade = assets >= 500000 ? "3|3|金卡" : assets >= 100000 ? "3|2|银卡" : "3|1|普通";
    const QStringList row{"OK", grade};
    return {Table({"vc_answer", "vc_applicate_rank"}, std::span(&row, 1))};
}

Reply GradeApply(const QHash<QString, QString>& values)
{
    if (values.value("vc_rank_no").isEmpty())
        return {ErrorTable(-201, "申请的等级不存在"), kRefused};
    return {ErrorTable(0, "申请已受理")};
}

} // namespace

QByteArray AnswerInfoServiceFunction(QByteArrayView packet)
{
    // The slice below needs this check, as the body starts at the fixed offset kWrappedBody
    // whatever the request head holds.
    if (packet.size() < kWrappedBody + InfoBodyHead::kSize)
        return {};
    ByteReader in(packet);
    const RequestHead request = RequestHead::Read(in);
    ByteReader body(packet.sliced(kWrappedBody));
    const InfoBodyHead asked = InfoBodyHead::Read(body);
    // The text length comes from the client, so it is held against the bytes that are left before
    // it is used; bytes after the text are ignored.
    if (!body.Ok() || asked.textLength > quint32(body.Remaining()))
        return {};
    const QHash<QString, QString> values = RequestValues(FromGbk(body.Bytes(asked.textLength)));

    Reply reply;
    switch (asked.function) {
    case 20105: reply = ReservationList(); break;
    case 20100: reply = Reservation(values); break;
    case 20056: reply = User(values); break;
    case 20012: reply = Grades(); break;
    case 20037: reply = GradeServices(); break;
    case 20111: reply = AssetGrade(values); break;
    case 20030: reply = GradeApply(values); break;
    default: return {};
    }
    // One count runs through all owners and functions, starting at 1. Packets that were turned
    // away above use up no number, while refusals do.
    static quint32 sequence = 0;
    return BuildInfoServiceAnswer({.function = asked.function, .owner = request.owner, .error = reply.error},
                                  reply.text, ++sequence);
}

QByteArray BuildInfoNotice(quint32 owner, const QString& text)
{
    // The spaces put the first character of the text at index kNoticeGap.
    InfoBodyHead head{.function = InfoBodyHead::kNoticeFunction, .owner = owner, .error = -1};
    return BuildInfoServiceAnswer(head, QString(kNoticeGap, QChar(' ')) + text);
}

} // namespace kav
