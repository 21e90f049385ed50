#pragma once

#include "infoservice/export.h"

#include "comm/info/info_service_table.h"
#include "datastore/info/info_records.h"

// The functions of the information service: the request text of each and the table its answer fills.
KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

namespace info_function {
enum : int {
    Operator = 20003,
    Grade = 20012,
    ServiceList = 20018,
    OperatorLogin = 20020,
    Department = 20027,
    GradeApply = 20030,
    GradeService = 20037,
    ServiceCrc = 20054,
    User = 20056,
    OperatorRight = 20061,
    ReadReport = 20096,
    Advice = 20098,
    Reservation = 20100,
    ReservationList = 20105,
    AssetGrade = 20111,
};
} // namespace info_function

/// One value of a request text. A comma or a 0x01 inside a text would split it into two items, so each is sent as a
/// blank.
class InfoValue {
public:
    InfoValue(int number) : m_text(QString::number(number)) {}
    InfoValue(const QString& text);
    InfoValue(const char* text) : InfoValue(QString::fromUtf8(text)) {}
    /// One character, as the c_ columns have it.
    static InfoValue Char(char c);
    /// Six digits after the point.
    static InfoValue Decimal(float value);

    const QString& Text() const { return m_text; }

private:
    InfoValue() = default;
    QString m_text;
};

/// "N,1,names...,values...," with every comma then made a 0x01.
QString MakeInfoRequestText(const QStringList& columns, const QList<InfoValue>& values);

QString MakeInfoOperatorRequest(const QString& operatorNo, int departNo, char operatorKind, const QString& dateBegin,
                                const QString& dateEnd, char status, const QString& auditNo, int auditDepart);
QString MakeInfoGradeRequest(int departNo, int rankNo, char indexType, int rankType, const QString& auditNo,
                             int auditDepart);
QString MakeInfoServiceListRequest(int serviceNo, const QString& auditNo, int auditDepart);
/// The password travels as the service asks, in the text: never log the result.
QString MakeInfoOperatorLoginRequest(int departNo, const QString& operatorNo, const QString& password);
QString MakeInfoDepartmentRequest(int companyNo, int departNo, const QString& branchNo, const QString& regionNo,
                                  const QString& auditNo, int auditDepart);
QString MakeInfoGradeApplyRequest(int departNo, const QString& account, char feeType, const QString& rankFee,
                                  char applicationType, const QString& originRank, const QString& rankNo, char state,
                                  char serviceType, int action);
QString MakeInfoGradeServiceRequest(int departNo, int rankNo, int serviceNo, int title, const QString& auditNo,
                                    int auditDepart);
QString MakeInfoServiceCrcRequest(int departNo, const QString& account, int sumTb);
QString MakeInfoUserRequest(const QString& account);
QString MakeInfoOperatorRightRequest(int funcType, const QString& operatorNo, int serviceNo, const QString& auditNo,
                                     int auditDepart);
QString MakeInfoReadReportRequest(int indexNo, const QString& sendDate, int serviceNo, const QString& title);
QString MakeInfoAdviceRequest(int departNo, const QString& account, int serviceNo, const QString& advice,
                              const QString& telNo, const QString& eMail, int action);
QString MakeInfoReservationRequest(int departNo, const QString& account, int reservationNo, const QString& telNo,
                                   const QString& eMail, const QString& comments, int action);
QString MakeInfoReservationListRequest(int reservationNo);
QString MakeInfoAssetGradeRequest(int departNo, const QString& account, float index);

/// The answer table of each function, with its declared columns.
template <int Function>
class InfoFunctionTable : public InfoServiceTable {
public:
    InfoFunctionTable();
    /// The cell of a declared column, looked up through the column index.
    QString Value(int row, int declaredColumn) const { return GetCell(row, ColumnOf(declaredColumn)); }
};

using InfoOperatorTable = InfoFunctionTable<info_function::Operator>;
using InfoGradeTable = InfoFunctionTable<info_function::Grade>;
using InfoServiceListTable = InfoFunctionTable<info_function::ServiceList>;
using InfoOperatorLoginTable = InfoFunctionTable<info_function::OperatorLogin>;
using InfoDepartmentTable = InfoFunctionTable<info_function::Department>;
using InfoGradeApplyTable = InfoFunctionTable<info_function::GradeApply>;
using InfoGradeServiceTable = InfoFunctionTable<info_function::GradeService>;
using InfoServiceCrcTable = InfoFunctionTable<info_function::ServiceCrc>;
using InfoUserTable = InfoFunctionTable<info_function::User>;
using InfoOperatorRightTable = InfoFunctionTable<info_function::OperatorRight>;
using InfoReadReportTable = InfoFunctionTable<info_function::ReadReport>;
using InfoAdviceTable = InfoFunctionTable<info_function::Advice>;
using InfoReservationTable = InfoFunctionTable<info_function::Reservation>;
using InfoReservationListTable = InfoFunctionTable<info_function::ReservationList>;
using InfoAssetGradeTable = InfoFunctionTable<info_function::AssetGrade>;

/// Tells the service that the user has opened an information item (20096): the item's place in its list, its date
/// and title, with owner 0, as no window waits for the answer.
void ReportInfoItemRead(const InfoTitleRecord& item, int index);

/// The declared columns of a function; empty for one the service does not know.
QStringList InfoDeclaredColumns(int function);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
