#pragma once

#include "libs/communicate/export.h"

#include "comm/connection/comm_connection.h"
#include "platform/raw_stream.h"

#include <QHostInfo>
#include <QTcpSocket>

KAV_COMMUNICATE_BEGIN_EXPORTS
namespace kav {

/// The proxy of a raw stream, in the order in which the caller gives its words.
struct RawStreamProxy {
    enum Type { Socks4 = 0, HttpTunnel = 1, Socks5 = 2, AlsoSocks4 = 5 };

    QString user;
    QString password;
    QString host; ///< empty: no proxy
    int port = 0;
    int type = Socks4;
};

/// A TCP connection without framing: bytes go out as they are sent and wait in the stream until they are read. An
/// error, the end of the connection included, drops what was not read and leaves a text to read.
class RawStream : public QObject {
    Q_OBJECT

public:
    RawStream(CommHandle handle, RawStreamListener* listener, QString logPath);

    void Start(const QString& address, quint16 port, const std::optional<RawStreamProxy>& proxy);
    /// Ends the stream without an event; safe from within the listener.
    void Abandon();

    bool IsConnected() const { return m_state == State::Up; }
    bool IsTrying() const { return m_state == State::Connecting || m_state == State::Handshake; }
    bool Send(QByteArrayView data);
    /// Data first, then the error text; 0 when there is neither.
    int Read(char* buffer, int size);

private:
    enum class State { Down, Connecting, Handshake, Up };

    void OnSocketConnected();
    void OnBytes();
    void StartSocks4(const QHostInfo& target);
    void HandleSocks4Reply();
    void OnUp();
    void Fail(const QString& reason);
    void Tell(RawStreamEvent event);
    void Log(const QString& line) const;

    CommHandle m_handle;
    RawStreamListener* m_listener;
    QString m_logPath;
    QTcpSocket m_socket;
    State m_state = State::Down;
    QString m_address;
    quint16 m_port = 0;
    std::optional<RawStreamProxy> m_socks4;
    int m_lookupId = -1;
    QByteArray m_received;
    QByteArray m_errorText;
};

} // namespace kav
KAV_COMMUNICATE_END_EXPORTS
