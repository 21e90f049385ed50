#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <utility>

namespace kav {

/// A web server of one test on the loopback address: each request, read whole, is handed to the answer with its
/// socket, on which the answer writes.
class LoopbackWebServer {
public:
    using Answer = std::function<void(const QByteArray& request, QTcpSocket* client)>;

    explicit LoopbackWebServer(Answer answer) : m_answer(std::move(answer))
    {
        m_listening = m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [this, client] { m_answer(client->readAll(), client); });
        });
    }

    bool IsListening() const { return m_listening; }
    /// "http://127.0.0.1:<port>/" and the path.
    QString Address(const QString& path) const
    {
        return QString("http://127.0.0.1:%1/").arg(m_server.serverPort()) + path;
    }

private:
    Answer m_answer;
    QTcpServer m_server;
    bool m_listening = false;
};

} // namespace kav
