#include "libs/communicate/raw_stream.h"

#include "libs/communicate/link.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkProxy>
#include <QtEndian>

namespace kav {
namespace {

constexpr quint8 kSocks4Version = 4;
constexpr quint8 kSocksConnect = 1;
constexpr quint8 kSocks4Granted = 0x5A;
constexpr int kSocks4ReplySize = 8;
/// The address 0.0.0.1 asks the proxy to look the name up itself.
constexpr quint32 kSocks4NameFollows = 1;

QString DescribeProxyType(int type)
{
    return QString("代理类型 %1 无效").arg(type);
}

} // namespace

RawStream::RawStream(CommHandle handle, RawStreamListener* listener, QString logPath)
    : m_handle(handle), m_listener(listener), m_logPath(std::move(logPath))
{
    connect(&m_socket, &QTcpSocket::connected, this, &RawStream::OnSocketConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RawStream::OnBytes);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](auto error) { Fail(DescribeSocketError(error)); });
}

void RawStream::Start(const QString& address, quint16 port, const std::optional<RawStreamProxy>& proxy)
{
    m_state = State::Connecting;
    m_address = address;
    m_port = port;
    Log(QString("connect %1:%2").arg(address).arg(port));
    // The caller learns the handle first: every event, a failure to start included, comes from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, proxy] {
            if (m_state != State::Connecting)
                return;
            if (m_address.isEmpty() || m_port == 0)
                return Fail("找不到服务器");
            if (!proxy || proxy->host.isEmpty())
                return m_socket.connectToHost(m_address, m_port);
            switch (proxy->type) {
            case RawStreamProxy::HttpTunnel:
            case RawStreamProxy::Socks5:
                m_socket.setProxy(
                    {proxy->type == RawStreamProxy::HttpTunnel ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy,
                     proxy->host, quint16(proxy->port), proxy->user, proxy->password});
                return m_socket.connectToHost(m_address, m_port);
            case RawStreamProxy::Socks4:
            case RawStreamProxy::AlsoSocks4:
                m_socks4 = proxy;
                m_socket.setProxy(QNetworkProxy::NoProxy);
                return m_socket.connectToHost(proxy->host, quint16(proxy->port));
            default: return Fail(DescribeProxyType(proxy->type));
            }
        },
        Qt::QueuedConnection);
}

void RawStream::Abandon()
{
    m_state = State::Down;
    m_listener = nullptr;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(std::exchange(m_lookupId, -1));
    m_socket.disconnect(this);
    // What was sent last, such as a log-out at the program's end, still goes out; the system sends it after the close.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.flush();
    m_socket.abort();
}

bool RawStream::Send(QByteArrayView data)
{
    return m_state == State::Up && !data.isEmpty() && m_socket.write(data.data(), data.size()) == data.size();
}

int RawStream::Read(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    QByteArray& source = m_received.isEmpty() ? m_errorText : m_received;
    const int count = int(std::min<qsizetype>(size, source.size()));
    std::copy_n(source.constData(), count, buffer);
    source.remove(0, count);
    return count;
}

void RawStream::OnSocketConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!m_socks4)
        return OnUp();
    m_state = State::Handshake;
    if (QHostAddress target(m_address); target.protocol() == QAbstractSocket::IPv4Protocol) {
        QHostInfo info;
        info.setAddresses({target});
        return StartSocks4(info);
    }
    m_lookupId = QHostInfo::lookupHost(m_address, this, &RawStream::StartSocks4);
}

void RawStream::StartSocks4(const QHostInfo& target)
{
    m_lookupId = -1;
    if (m_state != State::Handshake)
        return;
    quint32 ip = kSocks4NameFollows;
    for (const QHostAddress& address : target.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            ip = address.toIPv4Address();
            break;
        }
    }
    QByteArray request(1, char(kSocks4Version));
    request += char(kSocksConnect);
    request += char(m_port >> 8);
    request += char(m_port & 0xFF);
    const quint32 ipInNetworkOrder = qToBigEndian(ip);
    request += QByteArray(reinterpret_cast<const char*>(&ipInNetworkOrder), sizeof ipInNetworkOrder);
    request += m_socks4->user.toLatin1() + '\0';
    if (ip == kSocks4NameFollows)
        request += m_address.toLatin1() + '\0';
    m_socket.write(request);
}

void RawStream::OnBytes()
{
    const qsizetype before = m_received.size();
    m_received += m_socket.readAll();
    if (m_state == State::Handshake)
        return HandleSocks4Reply();
    if (m_state == State::Up && m_received.size() > before)
        Tell(RawStreamEvent::DataReady);
}

void RawStream::HandleSocks4Reply()
{
    if (m_received.size() < kSocks4ReplySize)
        return;
    const QByteArray reply = m_received.left(kSocks4ReplySize);
    m_received.remove(0, kSocks4ReplySize);
    if (reply[0] != 0 || quint8(reply[1]) != kSocks4Granted) {
        m_received.clear();
        return Fail(QString("代理服务器拒绝连接, 错误号: %1").arg(quint8(reply[1])));
    }
    OnUp();
    if (m_state == State::Up && !m_received.isEmpty())
        Tell(RawStreamEvent::DataReady);
}

void RawStream::OnUp()
{
    m_state = State::Up;
    Log("connected");
    Tell(RawStreamEvent::Connected);
}

void RawStream::Fail(const QString& reason)
{
    if (m_state == State::Down)
        return;
    if (m_state == State::Up) {
        // What came before the end is told first.
        const qsizetype before = m_received.size();
        m_received += m_socket.readAll();
        if (m_received.size() > before)
            Tell(RawStreamEvent::DataReady);
        if (m_state == State::Down)
            return;
    }
    m_state = State::Down;
    m_received.clear();
    m_errorText = ToGbk(reason);
    Log("error: " + reason);
    m_socket.abort();
    Tell(RawStreamEvent::ErrorReady);
}

void RawStream::Tell(RawStreamEvent event)
{
    if (!m_listener)
        return;
    const qsizetype before = m_received.size();
    m_listener->OnRawStreamEvent(m_handle, event);
    // What the listener had no room for is told again; a listener that reads nothing is not asked again.
    if (event == RawStreamEvent::DataReady && m_state == State::Up && !m_received.isEmpty() &&
        m_received.size() < before) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Unless it has been read in the meantime.
                if (m_state == State::Up && !m_received.isEmpty())
                    Tell(RawStreamEvent::DataReady);
            },
            Qt::QueuedConnection);
    }
}

void RawStream::Log(const QString& line) const
{
    const QString relative = QString(m_logPath).replace('\\', '/');
    if (!IsSafeRelativePath(relative))
        return;
    QFile log(ProgramPath(relative));
    if (log.open(QIODevice::Append))
        log.write(ToGbk(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss ") + line + "\r\n"));
}

} // namespace kav
