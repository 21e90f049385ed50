#pragma once

#include "comm/connection/comm_connection.h"
#include "comm/connection/frames.h"

#include <QTcpSocket>
#include <QTimer>

namespace kav {

/// What the user is told of a failed connection.
QString DescribeSocketError(QAbstractSocket::SocketError error);

/// One TCP connection to a server, from the attempt to its end. It is never used a second time.
class Link : public QObject {
    Q_OBJECT

public:
    Link(CommOptions options, CommListener listener);

    void Start();
    /// Ends the link without an event; safe from within the listener.
    void Abandon();

    ConnectStatus Status() const { return m_status; }
    bool Send(QByteArrayView packet);
    bool SendKeepAlive();

private:
    void ReadFrames();
    void OnFrame(const Frame& frame);
    void End(const QString& reason, bool isFinal = false);
    bool Write(FrameKind kind, QByteArrayView body);

    CommOptions m_options;
    CommListener m_listener;
    QTcpSocket m_socket;
    QTimer m_logInDeadline;
    FrameSplitter m_frames;
    ConnectStatus m_status = ConnectStatus::Down;
    int m_unansweredKeepAlives = 0;
};

} // namespace kav
