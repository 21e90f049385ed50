#pragma once

#include "tools/quotesim/export.h"

#include <QTcpServer>

#include <chrono>

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The sample web service on the loopback interface: "/rating/data.aspx" answers a stock's five periods of
/// institution ratings, made up from its code, so that each stock has its own; "/pc/tips/status.php" says whether
/// there is a strategy tip newer than the one that the terminal has shown.
class RatingService : public QObject {
public:
    explicit RatingService(QObject* parent = nullptr);

    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    /// Answers only after this long, as a slow service would.
    void SetDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    int RequestCount() const { return m_requests; }

    /// The strategy tips' status page: a form with the fields "status" (1 when the tip is newer than the time of the
    /// question) and "updatetime", and the tip itself.
    static QByteArray TipStatusPage(const QString& askedTime, const QString& tipTime);

    /// The body for a code: five records like ["x",1.8,"%u589e%u6301",3,5,1,0,0,9].
    static QByteArray RatingsOf(const QString& code);

private:
    void Serve(QTcpSocket* peer);

    QTcpServer m_server;
    std::chrono::milliseconds m_delay{0};
    int m_requests = 0;
    QString m_tipTime = "2026-01-05 09:30:00";
};

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
