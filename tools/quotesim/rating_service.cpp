/*
 * Answers two kinds of GET request over HTTP on the loopback interface, made-up ratings of a stock
 * and the status page of a tip, and anything else with 404. Each accepted socket goes to Serve(),
 * which waits for the end of the header, picks the body and closes the connection after one
 * answer. The two page builders are static and depend on their arguments alone.
 */
#include "tools/quotesim/rating_service.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <cmath>

namespace kav {
namespace {

constexpr char kPath[] = "/rating/data.aspx";
constexpr char kTipPath[] = "/pc/tips/status.php";
// Ordered from best to worst, so that the rounded average less one is the index. The escapes are
// plain ASCII and survive toLatin1().
constexpr std::array<const char*, 5> kWords = {"%u4e70%u5165", "%u589e%u6301", "%u4e2d%u6027", "%u51cf%u6301",
                                               "%u5356%u51fa"};

} // namespace

RatingService::RatingService(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* peer = m_server.nextPendingConnection())
            Serve(peer);
    });
}

bool RatingService::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QByteArray RatingService::RatingsOf(const QString& code)
{
    // The generator starts from the code's hash, so asking again for a code gives the same
    // numbers. Unsigned overflow simply wraps.
    uint seed = qHash(code);
    QByteArray body = "var rating=[";
    for (int period = 0; period < 5; ++period) {
        seed = seed * 1103515245u + 12345u;
        std::array<int, 5> counts{};
        int total = 0;
        for (int& count : counts) {
            seed = seed * 1103515245u + 12345u;
            // The shift leaves at most 65535, so the remainder is never negative. The range grows
            // with the period: 0 to 2 in the first, 0 to 10 in the last.
            count = int(seed >> 16) % (3 + period * 2);
            total += count;
        }
        // The average of the counts, 1 for 买入 to 5 for 卖出.
        double sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += counts[i] * (i + 1);
        // Counts of 3, 5, 1, 0, 0 sum to 16 over 9, which prints as 1.78 and rounds to 2, the
        // second word. With no counts at all the rating is 0 and the middle word is taken.
        const double rating = total ? sum / total : 0;
        const int word = total ? std::clamp(int(std::lround(rating)) - 1, 0, 4) : 2;
        body += QString("%1[\"%2\",%3,\"%4\",%5,%6,%7,%8,%9,%10]")
                    .arg(period ? "," : "")
                    .arg(period)
                    .arg(rating, 0, 'f', 2)
                    .arg(kWords[word])
                    .arg(counts[0])
                    .arg(counts[1])
                    .arg(counts[2])
                    .arg(counts[3])
                    .arg(counts[4])
                    .arg(total)
                    .toLatin1();
    }
    return body + "];";
}

QByteArray RatingService::TipStatusPage(const QString& askedTime, const QString& tipTime)
{
    // Any difference counts as newer, also a question without a time.
    const bool newer = askedTime != tipTime;
    return QString("<html><head><meta charset=\"utf-8\"><title>策略速报</title></head>"
                   "<body style=\"margin:6px;font-size:13px\"><form>"
                   "<input type=\"hidden\" name=\"status\" value=\"%1\">"
                   "<input type=\"hidden\" name=\"updatetime\" value=\"%2\"></form>"
                   "<p><b>%2 策略速报</b></p><p>短线资金回流大盘蓝筹，关注量能能否持续放大。</p></body></html>")
        .arg(newer ? "1" : "0", tipTime)
        .toUtf8();
}

void RatingService::Serve(QTcpSocket* peer)
{
    peer->setParent(this);
    connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
        // Peeking leaves the bytes in place, so a header that arrives in pieces is looked at again
        // from its start. It has to end within these 8192 bytes to be answered.
        const QByteArray received = peer->peek(8192);
        if (!received.contains("\r\n\r\n"))
            return;
        peer->readAll();
        ++m_requests;
        const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
        const QUrl target = line.size() == 3 ? QUrl(QString::fromLatin1(line[1])) : QUrl();
        const QString parameters = QUrlQuery(target).queryItemValue("PARMS", QUrl::FullyDecoded);
        QByteArray status = "404 Not Found";
        QByteArray body;
        QByteArray type = "text/plain";
        // For "code|600000" the five characters of the prefix are cut off and 600000 remains.
        if (line[0] == "GET" && target.path() == kPath && parameters.startsWith("code|")) {
            status = "200 OK";
            body = RatingsOf(parameters.mid(5));
        } else if (line[0] == "GET" && target.path() == kTipPath) {
            status = "200 OK";
            body = TipStatusPage(QUrlQuery(target).queryItemValue("updatetime", QUrl::FullyDecoded), m_tipTime);
            type = "text/html; charset=utf-8";
        }
        const QByteArray answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body;
        // With the peer as context the call is dropped if the socket is deleted during the delay.
        QTimer::singleShot(m_delay, peer, [peer, answer] {
            peer->write(answer);
            peer->disconnectFromHost();
        });
    });
}

} // namespace kav
