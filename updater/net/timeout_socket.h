#pragma once

#include "updater/export.h"

#include <QTcpSocket>

#include <optional>
#include <stop_token>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// A connection for a worker thread. Its calls block, and fail on a stop or when the peer stays silent for too long.
class CTimeoutSocket {
public:
    /// The index is that of the download object, for the log.
    explicit CTimeoutSocket(std::stop_token stop, int index = -1);

    bool ConnectDirect(const QString& host, quint16 port);
    /// A failed send is tried again after a pause; the eleventh failure in a row ends it.
    bool SendAll(QByteArrayView bytes);
    /// Logs the text, or what stands in for it in the log, and sends it.
    bool SendText(const QByteArray& text, const QByteArray& shown = {});
    /// What has arrived, at least one byte; empty when nothing more will.
    QByteArray Receive();
    std::optional<QByteArray> ReceiveExactly(int count);
    /// Without its line end. Nothing for a line that is cut short or unreasonably long.
    std::optional<QByteArray> ReceiveLine();
    /// What has arrived and was not read yet, without waiting.
    QByteArray TakeArrived() { return m_socket.readAll(); }

    /// Whether the data ended because the peer closed the connection in order.
    bool WasClosedByPeer() const { return m_socket.error() == QAbstractSocket::RemoteHostClosedError; }
    QString PeerAddress() const { return m_socket.peerAddress().toString(); }
    int Index() const { return m_index; }
    QAbstractSocket::SocketError Error() const { return m_socket.error(); }

private:
    bool WaitForMore();

    std::stop_token m_stop;
    int m_index;
    QTcpSocket m_socket;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
