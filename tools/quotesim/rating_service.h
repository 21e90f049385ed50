#pragma once

#include <QTcpServer>

#include <chrono>

namespace kav {

/// The institution-rating web service on the loopback interface: "/rating/data.aspx" answers a stock's five
/// periods of ratings, made up from its code, so that each stock has its own.
class RatingService : public QObject {
public:
    explicit RatingService(QObject* parent = nullptr);

    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    /// Answers only after this long, as a slow service would.
    void SetDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    int RequestCount() const { return m_requests; }

    /// The body for a code: five records like ["x",1.8,"%u589e%u6301",3,5,1,0,0,9].
    static QByteArray RatingsOf(const QString& code);

private:
    void Serve(QTcpSocket* peer);

    QTcpServer m_server;
    std::chrono::milliseconds m_delay{0};
    int m_requests = 0;
};

} // namespace kav
