/*
 * Serves made-up research reports over HTTP on the loopback interface: a search page, a list of
 * reports by stock code, the report files and the pages of the information columns. The list hands
 * out ids of the form code_number, and a later request for a file derives its kind and content
 * from the id alone, so nothing is stored between the two. Three special ids lead to a missing, a
 * cut and a moved file. Serve() answers one request on each connection and then closes it; the
 * request log is the only state it changes.
 */
#include "tools/quotesim/research_service.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace kav {
namespace {

constexpr char kListPath[] = "/RSCH/ListByCodes.aspx";
constexpr char kReportPath[] = "/RSCH/Report.aspx";
constexpr char kSearchPage[] = "/rsch/CacheHTML/Profile/Reports/Search.html";
// Limits both the rows listed for a code and the numbers that KindOfId() accepts; the two must
// stay together, or the list would offer files that cannot be fetched.
constexpr int kMaxReports = 20;

struct Sample {
    const char* title;
    const char* source;
    const char* author;
    const char* rating;
};
// The titles exercise a reader of the list: a comma inside quotes, doubled quotes and an HTML tag.
// There are as many samples as kinds of file, so a title keeps the same kind: the third one is a
// PDF.
constexpr std::array<Sample, 5> kSamples = {{
    {"\"季报点评：营收增长, 利润超预期\"", "申明证券", "王立", "买入"},
    {"行业景气度回升 维持<b>推荐</b>评级", "东岳研究", "李青", "增持"},
    {"深度报告之估值与盈利预测", "华启证券", "张远", "中性"},
    {"\"调研纪要：产能\"\"翻番\"\"在即\"", "北辰研究所", "赵明", "增持"},
    {"年度策略：稳中求进", "申明证券", "陈思", "买入"},
}};

// A negative length announces the true size of the body; another value is announced as it stands,
// so 4000 with 200 bytes of body makes a broken transfer. Each line in extra must bring its own
// line end.
QByteArray Reply(const QByteArray& status, const QByteArray& type, const QByteArray& body, qint64 length = -1,
                 const QByteArray& extra = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(length < 0 ? body.size() : length) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}

QByteArray TypeOfKind(int kind)
{
    // Indexed by the kind, 0 to 4, in the same order as the cases of ReportFile(); a change to one
    // needs the other.
    constexpr std::array<const char*, 5> types = {"text/plain; charset=utf-8", "text/html; charset=utf-8",
                                                  "application/pdf", "application/msword", "application/vnd.ms-excel"};
    return types[std::size_t(kind)];
}

/// "600000_2" is the third report on 600000; its kind is its number modulo five.
int KindOfId(const QString& id, bool* ok)
{
    // "600000_7" gives number 7 and kind 2. The code is checked for its length of six only, and a
    // missing or non-numeric number fails through toInt().
    const QStringList parts = id.split('_');
    bool number = false;
    const int index = parts.value(1).toInt(&number);
    *ok = parts.size() == 2 && parts[0].size() == 6 && number && index >= 0 && index < kMaxReports;
    // A refused id also returns 0, which is a valid kind, so callers have to look at ok.
    return *ok ? index % 5 : 0;
}

QByteArray PdfOf(const QString& text)
{
    // A one-page document with one line of text.
    const QByteArray stream = "BT /F1 18 Tf 72 720 Td (" + text.toLatin1() + ") Tj ET";
    // An object's number is its place in this list plus one, and the references in the text, such
    // as "5 0 R" for the font, rely on that order.
    QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R ") +
            "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte at
        // which each object begins.
        offsets.push_back(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = out.size();
    // The count includes the free entry 0, so five objects give 6. Each entry must be exactly 20
    // bytes long, which is why a space stands before the line feed.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

} // namespace

ResearchService::ResearchService(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* peer = m_server.nextPendingConnection())
            Serve(peer);
    });
}

bool ResearchService::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QByteArray ResearchService::ListOf(const QStringList& codes, int count)
{
    // A request without a usable topcount arrives here as 0 and still gets one report for each
    // code.
    count = std::clamp(count, 1, kMaxReports);
    QString text = "BBRQ,BT,CC,ZZ,PJ,CODE,JC,WZWJ,WJ,LX\r\n";
    // The day falls by one for each report and the starting day by one for each code: with three
    // reports the first code gets days 28, 27 and 26, the second 27, 26 and 25. It stops at 1.
    int day = 28;
    for (const QString& code : codes) {
        for (int n = 0; n < count; ++n) {
            const Sample& sample = kSamples[std::size_t(n) % kSamples.size()];
            // The code is used twice, in its own column and in the id of the file. The last column
            // is the number modulo five, which is what KindOfId() works out from that id.
            text += QString("2026-12-%1,%2,%3,%4,%5,%6,%7,,%6_%8,%9\r\n")
                        .arg(std::max(1, day - n))
                        .arg(QString::fromUtf8(sample.title), QString::fromUtf8(sample.source),
                             QString::fromUtf8(sample.author), QString::fromUtf8(sample.rating), code,
                             QString("证券%1").arg(code))
                        .arg(n)
                        .arg(n % 5);
        }
        --day;
    }
    // These rows come on top of the count, under the first code. Their ids do not have the form
    // code_number, so Serve() treats them apart: "missing" ends in the 404 answer.
    if (!codes.isEmpty()) {
        text += "2026-12-01,不存在的报告,样例,样例,中性," + codes.front() + ",,,missing,2\r\n";
        text += "2026-12-01,中断的报告,样例,样例,中性," + codes.front() + ",,,cut,2\r\n";
        text += "2026-12-01,已转移的报告,样例,样例,中性," + codes.front() + ",,,moved,2\r\n";
    }
    // The leading three bytes are the UTF-8 byte order mark.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QByteArray ResearchService::ReportFile(const QString& id)
{
    bool ok = false;
    const int kind = KindOfId(id, &ok);
    // An empty result means that the id was refused.
    if (!ok)
        return {};
    const QString code = id.section('_', 0, 0);
    const QString title = QString("研究报告 %1").arg(id);
    switch (kind) {
    case 0: return QString("%1\r\n\r\n%2 的经营保持稳健，本报告仅供演示。\r\n").arg(title, code).toUtf8();
    case 1:
        return QString("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h2>%1</h2>"
                       "<p>%2 的经营保持稳健，本报告仅供演示。</p></body></html>")
            .arg(title, code)
            .toUtf8();
    case 2: return PdfOf("Research report " + id);
    case 3:
        // This kind is announced as a Word document but consists of RTF, and the next one,
        // announced as Excel, is text separated by tabs.
        return QString("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs28 Research report %1\\par}")
            .arg(id)
            .toLatin1();
    default: return QString("代码\t日期\t评级\r\n%1\t2026-12-28\t增持\r\n").arg(code).toUtf8();
    }
}

QByteArray ResearchService::ColumnPage(const QString& number)
{
    for (const InfoColumn& column : kInfoColumns) {
        if (number == column.number)
            return QString("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h3>%1</h3>"
                           "<p>模拟行情的%1栏目：今日的示例资讯。</p></body></html>")
                .arg(QString::fromUtf8(column.name))
                .toUtf8();
    }
    // Empty for an unknown number, which Serve() takes as no page.
    return {};
}

void ResearchService::Serve(QTcpSocket* peer)
{
    peer->setParent(this);
    connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
        // The request stays in the buffer until its header is complete, which must happen within
        // 16384 bytes; only then is it consumed.
        const QByteArray received = peer->peek(16384);
        if (!received.contains("\r\n\r\n"))
            return;
        peer->readAll();
        const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
        const QByteArray verb = line.value(0);
        const QUrl target = line.size() == 3 ? QUrl(QString::fromLatin1(line[1])) : QUrl();
        // Logged before the target is looked at, so requests that end in 404 are recorded too.
        // value() yields an empty word where a malformed line has too few.
        m_requests.push_back(QString::fromLatin1(verb + ' ' + line.value(1)));
        const QUrlQuery query(target);
        // Stands unless a branch below replaces it, so an unknown path, verb or id needs no case
        // of its own.
        QByteArray answer = Reply("404 Not Found", "text/plain", "no such page");
        if (verb == "GET" && target.path() == kSearchPage) {
            answer = Reply("200 OK", "text/html; charset=utf-8",
                           "<html><head><meta charset=\"utf-8\"><title>研究报告</title></head><body>"
                           "<h3>研究报告</h3><p>按股票代码检索券商研究报告。</p></body></html>");
        } else if (const QByteArray page = ColumnPage(query.queryItemValue("no"));
                   verb == "GET" && target.path() == kInfoColumnPage && !page.isEmpty()) {
            answer = Reply("200 OK", "text/html; charset=utf-8", page);
        } else if (verb == "GET" && target.path() == kListPath) {
            // Empty parts are dropped: "600000,,000001" gives two codes. Without any code the list
            // is its heading line alone.
            const QStringList codes = query.queryItemValue("codes", QUrl::FullyDecoded).split(',', Qt::SkipEmptyParts);
            answer =
                Reply("200 OK", "text/plain; charset=utf-8", ListOf(codes, query.queryItemValue("topcount").toInt()));
        } else if ((verb == "GET" || verb == "POST") && target.path() == kReportPath) {
            // Read from the address for POST as well; a request body is not looked at.
            const QString id = query.queryItemValue("wjs", QUrl::FullyDecoded);
            bool ok = false;
            const int kind = KindOfId(id, &ok);
            if (ok) {
                answer = Reply("200 OK", TypeOfKind(kind), ReportFile(id));
            } else if (id == "cut") {
                // The connection closes half way through the announced length.
                answer = Reply("200 OK", "application/pdf", PdfOf("cut").left(200), 4000);
            } else if (id == "moved") {
                // Sends the client on to the third report on 600000, whose kind is 2, a PDF.
                answer = Reply("302 Found", "text/plain", {}, 0,
                               "Location: " + QByteArray(kReportPath) + "?wjs=600000_2\r\n");
            }
        }
        peer->write(answer);
        // Qt sends what is still waiting to be written before it closes the connection.
        peer->disconnectFromHost();
    });
}

} // namespace kav
