#pragma once

#include "tools/quotesim/export.h"

#include <QStringList>
#include <QTcpServer>

#include <vector>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The account service of the login library on the loopback interface. It deciphers each request, keeps it, and
/// answers in a plain frame with the request's Action:
/// - a log-in succeeds with the password, the products and a Volume, unless the user is `kRefusedUser` (-6);
/// - a heartbeat succeeds until the account is made to log in elsewhere (-600500);
/// - the information request answers the adverts and information items newer than the ids that it names;
/// - the analysts' news answer their lines, or -80 when the service has none.
class AccountService : public QObject {
public:
    static constexpr char kRefusedUser[] = "refused";

    struct Item {
        int id;
        QStringList texts; ///< two for an advert, three for an information item
    };

    explicit AccountService(QObject* parent = nullptr);

    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }

    /// From the next heartbeat on, the account is in use elsewhere.
    void SetLoggedInElsewhere(bool elsewhere) { m_elsewhere = elsewhere; }
    void AddAdvert(int id, const QString& picture, const QString& link);
    void AddInformation(int id, const QString& title, const QString& link, const QString& text);
    void SetAnalystsNews(const QStringList& lines) { m_news = lines; }
    /// The requests as they were deciphered, oldest first.
    const QStringList& Requests() const { return m_requests; }
    /// The Action values of the requests, oldest first.
    QStringList Actions() const;

    /// The answer to one deciphered request.
    QString AnswerTo(const QString& request) const;

private:
    void Serve(class QTcpSocket* peer);

    QTcpServer m_server;
    bool m_elsewhere = false;
    std::vector<Item> m_adverts;
    std::vector<Item> m_information;
    QStringList m_news;
    QStringList m_requests;
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
