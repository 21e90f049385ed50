/*
 * Wraps a TCP socket in calls that block a worker thread but cut each wait into slices of 100 ms,
 * so that a stop request is noticed between them. Connecting runs a local event loop, while
 * sending and receiving use Qt's blocking waits. The receiving methods share one waiting helper
 * and differ in when they have enough bytes. A connection has to be made before anything can be
 * sent.
 */
#include "updater/net/timeout_socket.h"

#include "platform/worker.h"
#include "updater/download_log.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>

namespace kav {

namespace {

constexpr int kStopPollMs = 100;
constexpr int kSilenceLimitMs = 60'000;
constexpr int kLongestLine = 8192;
constexpr int kMostFailedSends = 10;

} // namespace

CTimeoutSocket::CTimeoutSocket(std::stop_token stop, int index) : m_stop(std::move(stop)), m_index(index)
{
    // Without this Qt would apply the application's default proxy, while ConnectDirect has to
    // reach exactly the host it is given.
    m_socket.setProxy(QNetworkProxy::NoProxy);
}

bool CTimeoutSocket::ConnectDirect(const QString& host, quint16 port)
{
    m_socket.abort();
    if (host.isEmpty() || port == 0)
        return false;
    LogMessage(LogLevel::Verbose, QString("(%1) Connecting to [%2:%3] ...").arg(m_index).arg(host).arg(port));
    // waitForConnected gives the attempt up when it times out, so it cannot be used to poll for a stop.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QTcpSocket::stateChanged, &loop, &QEventLoop::quit);
    bool connected = false;
    // The loop is the context object, so this connection ends with it and the reference to the
    // local flag is not used after the return.
    QObject::connect(&m_socket, &QTcpSocket::connected, &loop, [&connected] { connected = true; });
    poll.start(kStopPollMs);
    m_socket.connectToHost(host, port);
    const QDeadlineTimer deadline(kSilenceLimitMs);
    while (!connected && m_socket.state() != QAbstractSocket::UnconnectedState && !m_stop.stop_requested() &&
           !deadline.hasExpired())
        loop.exec();
    if (!connected)
        LogMessage(LogLevel::Warning, QString("(%1) Connect to [%2:%3] failed").arg(m_index).arg(host).arg(port));
    return connected;
}

bool CTimeoutSocket::SendAll(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    // A missing connection counts as a failure just like a refused write. With 100 ms after each
    // of the first ten, the eleventh comes about a second after the first.
    for (int failures = 0;
         m_socket.state() != QAbstractSocket::ConnectedState || m_socket.write(bytes.data(), bytes.size()) < 0;) {
        if (++failures > kMostFailedSends) {
            LogMessage(LogLevel::Warning, QString("(%1) Send net data block failed").arg(m_index));
            return false;
        }
        if (!SleepFor(std::chrono::milliseconds(kStopPollMs), m_stop))
            return false;
    }
    // The write above only fills Qt's buffer. One limit of 60 seconds covers emptying it, and
    // progress does not extend it.
    const QDeadlineTimer deadline(kSilenceLimitMs);
    while (m_socket.bytesToWrite() > 0) {
        if (m_socket.state() != QAbstractSocket::ConnectedState || m_stop.stop_requested() || deadline.hasExpired())
            return false;
        m_socket.waitForBytesWritten(kStopPollMs);
    }
    return true;
}

bool CTimeoutSocket::SendText(const QByteArray& text, const QByteArray& shown)
{
    LogMessage(LogLevel::Verbose,
               QString("(%1) Send string : \r\n------------------------>>>\r\n%2------------------------>>>\r\n")
                   .arg(m_index)
                   .arg(QString::fromUtf8(shown.isEmpty() ? text : shown)));
    return SendAll(text);
}

bool CTimeoutSocket::WaitForMore()
{
    // The limit starts anew with each call, so it bounds the silence between arrivals and not a
    // whole transfer.
    const QDeadlineTimer deadline(kSilenceLimitMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !m_stop.stop_requested() && !deadline.hasExpired()) {
        if (m_socket.waitForReadyRead(kStopPollMs))
            return true;
    }
    return false;
}

QByteArray CTimeoutSocket::Receive()
{
    // Bytes already buffered are handed out without waiting, even after the peer has closed. A
    // stop request takes precedence over them.
    if (m_stop.stop_requested() || (m_socket.bytesAvailable() == 0 && !WaitForMore()))
        return {};
    return m_socket.readAll();
}

std::optional<QByteArray> CTimeoutSocket::ReceiveExactly(int count)
{
    while (m_socket.bytesAvailable() < count) {
        if (!WaitForMore())
            return std::nullopt;
    }
    return m_socket.read(count);
}

std::optional<QByteArray> CTimeoutSocket::ReceiveLine()
{
    while (!m_socket.canReadLine()) {
        // More than 8192 bytes without a line end are given up, so a peer cannot make the buffer
        // grow without limit.
        if (m_socket.bytesAvailable() > kLongestLine || !WaitForMore())
            return std::nullopt;
    }
    const QByteArray line = m_socket.readLine(kLongestLine);
    if (!line.endsWith('\n'))
        return std::nullopt;
    return line.chopped(line.endsWith("\r\n") ? 2 : 1);
}

} // namespace kav
