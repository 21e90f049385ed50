/*
 * Listens on a loopback port the system picks and plays the server's side inside the test's event
 * loop. A new connection gets a challenge, a log-in gets the connection answer followed by
 * `pushed` in order, and a data frame is recorded before `reply` sees it. The fields of the answer
 * are read when the log-in arrives, so set them before the client connects.
 */
#pragma once

#include "comm/connection/frames.h"
#include "comm/records/init_data.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kav {

/// A quote server that lets everybody in, then sends its packets and answers each packet with `reply`.
class FakeQuoteServer : public QObject {
public:
    FakeQuoteServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            sockets.push_back(socket);
            socket->write(EncodeFrame(FrameKind::Challenge, "0123456789abcdef"));
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        });
    }

    quint16 Port() const { return m_server.serverPort(); }

    // In order of connection; entries stay after a disconnect. The sockets belong to `m_server`.
    std::vector<QTcpSocket*> sockets;
    /// In ini form, for the connection answer.
    QString settings;
    /// Of the connection answer: the markets served, and the data options.
    quint16 flags = 1;
    QByteArrayList pushed;
    QByteArrayList received;
    std::function<QByteArray(const QByteArray&)> reply;
    int logIns = 0;
    int keepAlives = 0;
    qint32 identity = 0;

private:
    void Read(QTcpSocket* socket)
    {
        // One splitter per connection, because a read may end inside a frame and the rest comes
        // with a later one.
        FrameSplitter& frames = m_frames[socket];
        frames.Append(socket->readAll());
        while (const std::optional<Frame> frame = frames.Next()) {
            if (frame->kind == FrameKind::LogIn) {
                ++logIns;
                const QByteArray settingsText = ToGbk(settings);
                // The length counts GBK bytes, not characters: two Chinese characters give 4.
                const QByteArray answer = ConnectionAnswer{.identity = identity, .flags = flags}.Build().left(20) +
                                          ByteWriter().I32(qint32(settingsText.size())).Bytes(settingsText).Take();
                socket->write(EncodeFrame(FrameKind::Accept, answer));
                for (const QByteArray& packet : pushed)
                    socket->write(EncodeFrame(FrameKind::Data, packet));
            } else if (frame->kind == FrameKind::KeepAlive) {
                ++keepAlives;
                socket->write(EncodeFrame(FrameKind::KeepAlive));
            } else if (frame->kind == FrameKind::Data) {
                received << frame->body;
                // Without `reply`, or when it returns nothing, the packet goes unanswered.
                if (const QByteArray answer = reply ? reply(frame->body) : QByteArray(); !answer.isEmpty())
                    socket->write(EncodeFrame(FrameKind::Data, answer));
            }
        }
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, FrameSplitter> m_frames;
};

} // namespace kav
