#pragma once

#include "libs/communicate/export.h"

#include "comm/connection/comm_connection.h"
#include "comm/connection/frames.h"

#include <QTcpSocket>
#include <QTimer>

KAV_COMMUNICATE_BEGIN_EXPORTS
namespace kav {

/// What the user is told of a failed connection.
QString DescribeSocketError(QAbstractSocket::SocketError error);

/// A SOCKS 4 connect request without a user id; a target that is not an IPv4 address goes by name, for the proxy to
/// look up.
QByteArray BuildSocks4Request(const QString& host, quint16 port);
/// Whether an 8-byte reply grants the connection.
bool IsSocks4Granted(QByteArrayView reply);

/// One TCP connection to a server, from the attempt to its end. It is never used a second time.
class Link : public QObject {
    Q_OBJECT

public:
    /// The proxy is taken from the settings file at `iniPath`.
    Link(CommOptions options, CommListener listener, QString iniPath);

    void Start();
    /// Ends the link without an event; safe from within the listener.
    void Abandon();

    ConnectStatus Status() const { return m_status; }
    /// Why the link failed or closed; empty while nothing went wrong.
    const QString& LastError() const { return m_lastError; }
    bool Send(QByteArrayView packet);
    bool SendKeepAlive();

private:
    void OnSocketConnected();
    /// Until the proxy has granted the connection, its reply stands before the first frame.
    bool ReadSocks4Reply();
    void ReadFrames();
    void OnFrame(const Frame& frame);
    void End(const QString& reason, bool isFinal = false);
    bool Write(FrameKind kind, QByteArrayView body);

    CommOptions m_options;
    CommListener m_listener;
    QString m_iniPath;
    bool m_awaitingSocks4 = false;
    QTcpSocket m_socket;
    QTimer m_logInDeadline;
    FrameSplitter m_frames;
    ConnectStatus m_status = ConnectStatus::Down;
    int m_unansweredKeepAlives = 0;
    QString m_lastError;
};

} // namespace kav
KAV_COMMUNICATE_END_EXPORTS
