/*
 * Builds the request texts of the information service and declares the columns of its answers.
 * Callers hand typed arguments to one of the request builders, which pairs fixed column names with
 * InfoValue items and leaves the joining to MakeInfoRequestText. The function number is not part
 * of that text: it goes separately to BuildInfoRequestBody, as ReportInfoItemRead shows. On the
 * answer side, InfoFunctionTable takes its columns from InfoDeclaredColumns when it is
 * constructed, so a function needs both a case there and an explicit instantiation below it.
 */
#include "infoservice/service/info_functions.h"

#include "comm/info/info_protocol.h"

namespace kav {
namespace {

using namespace info_function;

// The answer columns of functions that report just an outcome: declared column 0 is the number, 1
// the text.
QStringList ErrorColumns()
{
    return {"error_no", "error_info"};
}

} // namespace

InfoValue::InfoValue(const QString& text) : m_text(text)
{
    // Cleaning happens here, before the values are joined, because MakeInfoRequestText turns each
    // comma of the joined text into a separator and could no longer tell a comma of the value from
    // its own. "a,b" becomes "a b", so the length stays the same.
    m_text.replace(',', ' ').replace(kInfoSeparator, ' ');
}

// A char has to come through here: given straight to InfoValue it would be promoted to int and
// sent as its code, so 'A' would go out as "65". The separators are blanked as in the text
// constructor, which this path does not use.
InfoValue InfoValue::Char(char c)
{
    InfoValue value;
    value.m_text = c == ',' || c == 0x01 ? QString(" ") : QString(QChar::fromLatin1(c));
    return value;
}

// A float given straight to InfoValue would take the int constructor and lose its fraction. Here
// 1.5 becomes "1.500000". QString::number writes a point whatever the locale, so no decimal comma
// can split the item.
InfoValue InfoValue::Decimal(float value)
{
    InfoValue result;
    result.m_text = QString::number(double(value), 'f', 6);
    return result;
}

// The names and values must match in number and order, as the leading count is taken from the
// names alone. One column "vc_account" with the value "77" gives "1,1,vc_account,77,", and then
// the separators take the place of the four commas.
QString MakeInfoRequestText(const QStringList& columns, const QList<InfoValue>& values)
{
    QString text = QString("%1,1,").arg(columns.size());
    for (const QString& column : columns)
        text += column + ',';
    // An empty value still writes its comma, so the values after it keep their places.
    for (const InfoValue& value : values)
        text += value.Text() + ',';
    // Done last and over the whole text, so the count, names and values all get the same
    // separator.
    return text.replace(',', kInfoSeparator);
}

// The position of a name in its list is the declaredColumn that InfoFunctionTable::Value takes:
// for OperatorLogin, 0 is l_depart_no and 3 is c_status. Inserting or reordering names therefore
// changes the meaning of the indexes that callers pass; a name added at the end leaves them alone.
QStringList InfoDeclaredColumns(int function)
{
    switch (function) {
    case Operator:
        return {"vc_operator_no", "vc_operator_name", "l_depart_no",  "c_operator_kind", "c_status",
                "l_registe_date", "l_cancel_date",    "vc_passwords", "l_login_times",   "l_modipwd_date"};
    case Grade:
        return {"l_depart_no",  "l_rank_no",    "c_index_type", "l_rank_type",  "vc_rank_name",
                "en_index_max", "en_index_min", "en_rank_fee",  "en_rank_fee1", "en_rank_fee2",
                "en_rank_fee3", "l_rank_ts",    "vc_agreement", "en_commision", "l_level"};
    case ServiceList:
        return {"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content",
                "vc_send_time", "vc_sources",      "vc_link",         "l_color"};
    case OperatorLogin: return {"l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"};
    case Department:
        return {"l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_depart_name",
                "vc_manager",   "vc_address",  "vc_tel_no",    "vc_summary",   "l_realcellindex"};
    case GradeService:
        return {"l_depart_no",     "l_rank_no",    "vc_rank_name",    "l_service_no",    "l_title",
                "vc_service_name", "vc_kind_link", "vc_service_site", "vc_service_type", "vc_service_content"};
    case ServiceCrc:
        return {"l_service_no",       "vc_service_site", "vc_service_name", "vc_service_type",
                "vc_service_content", "l_color",         "l_sum_tb",        "l_title"};
    case User:
        return {"l_depart_no",     "vc_account",       "vc_user_name", "vc_depart_name",   "l_open_star", "l_date_zx",
                "l_hq_depart",     "l_getzx_count",    "l_getzx_date", "vc_remind_info",   "l_pass",      "l_falg",
                "l_zb_appliction", "l_vip_appliction", "vc_rank_no",   "vc_applicate_rank"};
    case OperatorRight: return {"c_func_type", "vc_operator_no", "l_service_no", "vc_operator_name", "vc_service_name"};
    case ReservationList: return {"l_reservation_no", "vc_reservation_name", "vc_comments"};
    case AssetGrade: return {"vc_answer", "vc_applicate_rank"};
    // These four share the pair of error columns.
    case GradeApply:
    case ReadReport:
    case Advice:
    case Reservation: return ErrorColumns();
    default: return {};
    }
}

// Defined here and not in the header, so other source files can link just the tables instantiated
// below. A new function number without such a line fails at link time; one without a case in
// InfoDeclaredColumns builds, but its table declares no columns.
template <int Function>
InfoFunctionTable<Function>::InfoFunctionTable() : InfoServiceTable(Function, InfoDeclaredColumns(Function))
{}

template class InfoFunctionTable<Operator>;
template class InfoFunctionTable<Grade>;
template class InfoFunctionTable<ServiceList>;
template class InfoFunctionTable<OperatorLogin>;
template class InfoFunctionTable<Department>;
template class InfoFunctionTable<GradeApply>;
template class InfoFunctionTable<GradeService>;
template class InfoFunctionTable<ServiceCrc>;
template class InfoFunctionTable<User>;
template class InfoFunctionTable<OperatorRight>;
template class InfoFunctionTable<ReadReport>;
template class InfoFunctionTable<Advice>;
template class InfoFunctionTable<Reservation>;
template class InfoFunctionTable<ReservationList>;
template class InfoFunctionTable<AssetGrade>;

// The dates are sent as the caller wrote them, with no check of their form. Kind and status go
// through InfoValue::Char so that they arrive as characters and not as numbers.
QString MakeInfoOperatorRequest(const QString& operatorNo, int departNo, char operatorKind, const QString& dateBegin,
                                const QString& dateEnd, char status, const QString& auditNo, int auditDepart)
{
    return MakeInfoRequestText({"vc_operator_no", "l_depart_no", "c_operator_kind", "l_registe_date_begin",
                                "l_registe_date_end", "c_status", "vc_audit_no", "vc_audit_depart"},
                               {operatorNo, departNo, InfoValue::Char(operatorKind), dateBegin, dateEnd,
                                InfoValue::Char(status), auditNo, auditDepart});
}

// For example 1, 2, 'A', 3, an empty auditNo and 4 end the text in "1,2,A,3,,4," before the
// separators are put in: the empty auditNo keeps its place.
QString MakeInfoGradeRequest(int departNo, int rankNo, char indexType, int rankType, const QString& auditNo,
                             int auditDepart)
{
    return MakeInfoRequestText(
        {"l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_audit_no", "vc_audit_depart"},
        {departNo, rankNo, InfoValue::Char(indexType), rankType, auditNo, auditDepart});
}

QString MakeInfoServiceListRequest(int serviceNo, const QString& auditNo, int auditDepart)
{
    return MakeInfoRequestText({"l_service_no", "vc_audit_no", "vc_audit_depart"}, {serviceNo, auditNo, auditDepart});
}

QString MakeInfoOperatorLoginRequest(int departNo, const QString& operatorNo, const QString& password)
{
    return MakeInfoRequestText({"l_depart_no", "vc_operator_no", "vc_passwords"}, {departNo, operatorNo, password});
}

QString MakeInfoDepartmentRequest(int companyNo, int departNo, const QString& branchNo, const QString& regionNo,
                                  const QString& auditNo, int auditDepart)
{
    return MakeInfoRequestText(
        {"l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_audit_no", "vc_audit_depart"},
        {companyNo, departNo, branchNo, regionNo, auditNo, auditDepart});
}

// The fee is text, so its digits are the caller's choice; a thousands comma would turn into a
// blank, "1,000" into "1 000". The four char arguments each need InfoValue::Char.
QString MakeInfoGradeApplyRequest(int departNo, const QString& account, char feeType, const QString& rankFee,
                                  char applicationType, const QString& originRank, const QString& rankNo, char state,
                                  char serviceType, int action)
{
    return MakeInfoRequestText({"l_depart_no", "vc_account", "c_fee_type", "en_rank_fee", "c_application_type",
                                "vc_origin_rank", "vc_rank_no", "c_state", "c_service_type", "l_action_in"},
                               {departNo, account, InfoValue::Char(feeType), rankFee, InfoValue::Char(applicationType),
                                originRank, rankNo, InfoValue::Char(state), InfoValue::Char(serviceType), action});
}

QString MakeInfoGradeServiceRequest(int departNo, int rankNo, int serviceNo, int title, const QString& auditNo,
                                    int auditDepart)
{
    return MakeInfoRequestText(
        {"l_depart_no", "l_rank_no", "l_service_no", "l_title", "vc_audit_no", "vc_audit_depart"},
        {departNo, rankNo, serviceNo, title, auditNo, auditDepart});
}

QString MakeInfoServiceCrcRequest(int departNo, const QString& account, int sumTb)
{
    return MakeInfoRequestText({"l_depart_no", "vc_account", "l_sum_tb"}, {departNo, account, sumTb});
}

QString MakeInfoUserRequest(const QString& account)
{
    return MakeInfoRequestText({"vc_account"}, {account});
}

// funcType is an int and goes out in decimal digits, unlike the c_ columns of the other requests,
// which are built with InfoValue::Char.
QString MakeInfoOperatorRightRequest(int funcType, const QString& operatorNo, int serviceNo, const QString& auditNo,
                                     int auditDepart)
{
    return MakeInfoRequestText({"c_func_type", "vc_operator_no", "l_service_no", "vc_audit_no", "vc_audit_depart"},
                               {funcType, operatorNo, serviceNo, auditNo, auditDepart});
}

QString MakeInfoReadReportRequest(int indexNo, const QString& sendDate, int serviceNo, const QString& title)
{
    return MakeInfoRequestText({"l_index_no", "l_send_date", "l_service_no", "vc_zx_title"},
                               {indexNo, sendDate, serviceNo, title});
}

// The advice is free text: its commas reach the service as blanks, and its line breaks are kept.
QString MakeInfoAdviceRequest(int departNo, const QString& account, int serviceNo, const QString& advice,
                              const QString& telNo, const QString& eMail, int action)
{
    return MakeInfoRequestText(
        {"l_depart_no", "vc_account", "l_service_no", "vc_advice", "vc_tel_no", "vc_e_mail", "l_action_in"},
        {departNo, account, serviceNo, advice, telNo, eMail, action});
}

QString MakeInfoReservationRequest(int departNo, const QString& account, int reservationNo, const QString& telNo,
                                   const QString& eMail, const QString& comments, int action)
{
    return MakeInfoRequestText(
        {"l_depart_no", "vc_account", "l_reservation_no", "vc_tel_no", "vc_e_mail", "vc_comments", "l_action_in"},
        {departNo, account, reservationNo, telNo, eMail, comments, action});
}

QString MakeInfoReservationListRequest(int reservationNo)
{
    return MakeInfoRequestText({"l_reservation_no"}, {reservationNo});
}

// The index needs InfoValue::Decimal to keep its fraction: 0.5 is sent as "0.500000".
QString MakeInfoAssetGradeRequest(int departNo, const QString& account, float index)
{
    return MakeInfoRequestText({"l_depart_no", "vc_account", "en_index"},
                               {departNo, account, InfoValue::Decimal(index)});
}

void ReportInfoItemRead(const InfoTitleRecord& item, int index)
{
    // A date of zero or less is sent as an empty item and not as "0"; 20071105 is sent as
    // "20071105".
    const QString date = item.date > 0 ? QString::number(item.date) : QString();
    SendInfoRequest(BuildInfoRequestBody(MakeInfoReadReportRequest(index, date, 0, item.title), ReadReport, 0), 0);
}

} // namespace kav
