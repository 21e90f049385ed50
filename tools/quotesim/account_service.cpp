/*
 * Answers a log-in client's text requests over TCP from state that its owner sets through the
 * class. Serve cuts the bytes of a connection into frames, deciphers each one, appends it to
 * m_requests and writes back what AnswerTo makes of it. AnswerTo picks the reply by the Action and
 * changes nothing, so it can also be called without a connection. Adverts, information items, news
 * and the elsewhere flag are shared by all connections and read afresh for each request.
 */
#include "tools/quotesim/account_service.h"

#include "login/login_protocol.h"
#include "login/login_settings.h"
#include "platform/gbk.h"

#include <QTcpSocket>

namespace kav {
namespace {

constexpr char kSalesVolume[] = "5000";

/// One line of a grid block: the fields joined by "|", with "|" and line breaks inside a field escaped.
QString GridLine(const AccountService::Item& item)
{
    QStringList fields{QString::number(item.id)};
    // Copies each text, because replace works in place and the item must stay as it was stored.
    for (QString text : item.texts)
        fields << text.replace('|', QChar(0x01)).replace("\r\n", QString(QChar(0x03)));
    return fields.join('|');
}

// Keeps the order in which the items were added and takes ids strictly above newerThan: with ids
// 5, 7 and 9 and newerThan 7, item 9 alone is left. No match gives an empty block.
QString GridBlock(const std::vector<AccountService::Item>& items, int newerThan)
{
    QStringList lines;
    for (const AccountService::Item& item : items)
        if (item.id > newerThan)
            lines << GridLine(item);
    return lines.join("\r\n");
}

QString Lines(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QString text;
    for (const auto& [key, value] : pairs)
        text += QString("%1=%2\r\n").arg(key, value);
    return text;
}

} // namespace

AccountService::AccountService(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* peer = m_server.nextPendingConnection())
            Serve(peer);
    });
}

bool AccountService::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void AccountService::AddAdvert(int id, const QString& picture, const QString& link)
{
    m_adverts.push_back({id, {picture, link}});
}

void AccountService::AddInformation(int id, const QString& title, const QString& link, const QString& text)
{
    m_information.push_back({id, {title, link, text}});
}

QStringList AccountService::Actions() const
{
    QStringList actions;
    for (const QString& request : m_requests)
        actions << AnswerValue(request, "Action");
    return actions;
}

QString AccountService::AnswerTo(const QString& request) const
{
    const QString action = AnswerValue(request, "Action");
    if (action == "acct_login") {
        if (AnswerValue(request, "UserName").compare(kRefusedUser, Qt::CaseInsensitive) == 0)
            return Lines({{"Action", action}, {"ErrorNo", "-6"}, {"ErrorMessage", "该账户没有使用本软件的权限"}});
        return Lines({{"Action", action},
                      {"ErrorNo", "0"},
                      {"ErrorMessage", ""},
                      {"password", AnswerValue(request, "PassWord")},
                      {"products", "L1,L2"},
                      {"Volume", kSalesVolume}});
    }
    if (action == "acct_keepalive") {
        if (m_elsewhere)
            return Lines({{"Action", action}, {"ErrorNo", "-600500"}, {"ErrorMessage", "您的账户已在别处登录。"}});
        return Lines({{"Action", action}, {"ErrorNo", "0"}, {"ErrorMessage", ""}});
    }
    if (action == "acct_logout")
        return Lines({{"Action", action}, {"ErrorNo", "0"}, {"ErrorMessage", ""}, {"password", ""}});
    // Volume stands for the highest advert id and ErrorNo for the highest information id; text
    // that is no number reads as 0, which selects every item with a positive id.
    if (action == "20110") {
        // The request names the highest ids that the library has of each list.
        return QString("Action=20110\r\n<Grid0>%1</Grid0><Grid1>%2</Grid1>")
            .arg(GridBlock(m_adverts, AnswerValue(request, "Volume").toInt()),
                 GridBlock(m_information, AnswerValue(request, "ErrorNo").toInt()));
    }
    // The answer to action "80" calls itself "analyst_news" and spells its error key "ErrorNO",
    // unlike the other answers.
    if (action == "80") {
        const QString reqNo = AnswerValue(request, "ReqNO");
        if (m_news.isEmpty())
            return Lines({{"Action", "analyst_news"},
                          {"ReqNO", reqNo},
                          {"ErrorNO", "-80"},
                          {"ErrorMessage", "暂时没有分析师的资讯。"}});
        return Lines({{"Action", "analyst_news"}, {"ReqNO", reqNo}, {"ErrorNO", "0"}, {"ErrorMessage", ""}}) +
               m_news.join("\r\n");
    }
    return Lines({{"Action", action}, {"ErrorNo", "-1"}, {"ErrorMessage", "不认识的请求"}});
}

void AccountService::Serve(QTcpSocket* peer)
{
    connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    // The shared pointer in the lambda keeps the unread bytes of this connection alive until the
    // socket is deleted.
    auto buffer = std::make_shared<QByteArray>();
    connect(peer, &QTcpSocket::readyRead, this, [this, peer, buffer] {
        *buffer += peer->readAll();
        // One readyRead can bring several frames or part of one: whole frames are answered in
        // turn, and a rest stays in the buffer for the next signal.
        for (;;) {
            const LoginFrame frame = TakeLoginFrame(*buffer);
            if (frame.kind == LoginFrame::Incomplete)
                return;
            if (frame.kind != LoginFrame::Whole)
                return void(peer->disconnectFromHost());
            const QString request = FromGbk(LoginStreamCipher(frame.payload, LoginCipherKey()));
            // Recorded before the answer is written, so a client that has its answer finds the
            // request in Requests().
            m_requests << request;
            peer->write(BuildLoginFrame(ToGbk(AnswerTo(request))));
        }
    });
}

} // namespace kav
