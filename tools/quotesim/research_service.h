#pragma once

#include "tools/quotesim/export.h"

#include <QTcpServer>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The columns of the sample's information service: their numbers and names.
struct InfoColumn {
    const char* number;
    const char* name;
};
inline constexpr InfoColumn kInfoColumns[] = {{"101", "个股研究"}, {"102", "晨会纪要"}, {"103", "行业点评"}};
inline constexpr char kInfoColumnPage[] = "/rsch/column.html";

/// The sample research-report web service on the loopback interface. "/RSCH/ListByCodes.aspx?codes=A,B&topcount=N"
/// answers a comma-separated list (UTF-8 with its mark) of N reports for each code, the first line naming the columns
/// BBRQ, BT, CC, ZZ, PJ, CODE, JC, WZWJ, WJ and LX; a title with a comma is in double quotes, and one holds markup.
/// Three rows at the end lead to reports that go wrong: "missing" (404), "cut" (a body shorter than its
/// Content-Length) and "moved" (a redirect). "/RSCH/Report.aspx?wjs=ID" answers the report file of a listed id, in
/// the kind its row gives (text, page, PDF, Word or Excel), to GET and to POST; "/rsch/CacheHTML/Profile/Reports/
/// Search.html" is the service's start page. "/rsch/column.html?no=N" is the page of the information service's column
/// N, to which the column's entry of the terminal's information tree links.
class ResearchService : public QObject {
public:
    explicit ResearchService(QObject* parent = nullptr);

    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    /// The request lines taken, such as "GET /RSCH/ListByCodes.aspx?codes=600000&topcount=3".
    const QStringList& Requests() const { return m_requests; }

    static QByteArray ListOf(const QStringList& codes, int count);
    /// The content of a report file; empty for an id that the list never gives.
    static QByteArray ReportFile(const QString& id);
    /// The page of a column by its number; empty for a number that names none.
    static QByteArray ColumnPage(const QString& number);

private:
    void Serve(class QTcpSocket* peer);

    QTcpServer m_server;
    QStringList m_requests;
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
