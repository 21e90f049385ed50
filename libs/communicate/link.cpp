#include "libs/communicate/link.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QtEndian>

namespace kav {
namespace {

constexpr std::chrono::seconds kLogInTime(10);
constexpr int kMostUnansweredKeepAlives = 2;
/// An answer at least this long tells how it is coming along.
constexpr qsizetype kLongAnswer = 32 * 1024;

constexpr quint8 kSocks4Version = 4;
constexpr quint8 kSocksConnect = 1;
constexpr quint8 kSocks4Granted = 0x5A;
constexpr qsizetype kSocks4ReplySize = 8;
/// The address 0.0.0.1 asks the proxy to look the name up itself.
constexpr quint32 kSocks4NameFollows = 1;

} // namespace

QByteArray BuildSocks4Request(const QString& host, quint16 port)
{
    const QHostAddress address(host);
    const bool byName = address.protocol() != QAbstractSocket::IPv4Protocol;
    // Port and address in network order.
    uchar target[6];
    qToBigEndian(port, target);
    qToBigEndian(byName ? kSocks4NameFollows : address.toIPv4Address(), target + 2);
    QByteArray request = ByteWriter().U8(kSocks4Version).U8(kSocksConnect).Take();
    request.append(reinterpret_cast<const char*>(target), sizeof target).append('\0');
    if (byName)
        request.append(ToGbk(host)).append('\0');
    return request;
}

bool IsSocks4Granted(QByteArrayView reply)
{
    return reply.size() >= kSocks4ReplySize && reply[0] == 0 && quint8(reply[1]) == kSocks4Granted;
}

QString DescribeSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return "服务器拒绝连接";
    case QAbstractSocket::RemoteHostClosedError: return "服务器断开了连接";
    case QAbstractSocket::HostNotFoundError: return "找不到服务器";
    case QAbstractSocket::ProxyAuthenticationRequiredError: return "代理服务器的用户名或密码不对";
    default: return "请查看网络";
    }
}

Link::Link(CommOptions options, CommListener listener, QString iniPath)
    : m_options(std::move(options)), m_listener(std::move(listener)), m_iniPath(std::move(iniPath))
{
    connect(&m_socket, &QTcpSocket::connected, this, &Link::OnSocketConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &Link::ReadFrames);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](auto error) { End(DescribeSocketError(error)); });
    m_logInDeadline.callOnTimeout(this, [this] { End("服务器没有响应"); });
}

void Link::Start()
{
    m_status = ConnectStatus::Connecting;
    m_logInDeadline.start(kLogInTime);
    m_listener({CommEventCode::Opening});
    if (m_status == ConnectStatus::Down)
        return;
    m_listener({CommEventCode::Connecting});
    if (m_status == ConnectStatus::Down)
        return;
    m_socket.setProxy(QNetworkProxy::NoProxy);
    const std::optional<ProxySettings> proxy = CServerSiteList::ReadSiteProxy(m_iniPath);
    if (!proxy)
        return m_socket.connectToHost(m_options.address, m_options.port);
    const std::optional<SiteProxyType> type = ToSiteProxyType(proxy->type);
    if (!type)
        return End(QString("代理类型 %1 无效").arg(proxy->type));
    if (*type == SiteProxyType::Socks4) {
        m_awaitingSocks4 = true;
        return m_socket.connectToHost(proxy->host, quint16(proxy->port));
    }
    m_socket.setProxy({*type == SiteProxyType::HttpTunnel ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy,
                       proxy->host, quint16(proxy->port), proxy->user, proxy->password});
    m_socket.connectToHost(m_options.address, m_options.port);
}

void Link::OnSocketConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_awaitingSocks4)
        m_socket.write(BuildSocks4Request(m_options.address, m_options.port));
    else
        m_status = ConnectStatus::LoggingIn;
}

bool Link::ReadSocks4Reply()
{
    if (!m_awaitingSocks4)
        return true;
    if (m_socket.bytesAvailable() < kSocks4ReplySize)
        return false;
    if (!IsSocks4Granted(m_socket.read(kSocks4ReplySize))) {
        End("代理服务器拒绝连接");
        return false;
    }
    m_awaitingSocks4 = false;
    m_status = ConnectStatus::LoggingIn;
    return true;
}

void Link::Abandon()
{
    m_status = ConnectStatus::Down;
    m_logInDeadline.stop();
    m_socket.abort();
}

bool Link::Send(QByteArrayView packet)
{
    return m_status == ConnectStatus::Up && Write(FrameKind::Data, packet);
}

bool Link::SendKeepAlive()
{
    if (m_unansweredKeepAlives++ >= kMostUnansweredKeepAlives)
        End("服务器没有响应");
    return m_status == ConnectStatus::Up && Write(FrameKind::KeepAlive, {});
}

void Link::ReadFrames()
{
    if (!ReadSocks4Reply())
        return;
    m_unansweredKeepAlives = 0;
    m_frames.Append(m_socket.readAll());
    for (std::optional<Frame> frame; m_status != ConnectStatus::Down && (frame = m_frames.Next());)
        OnFrame(*frame);
    if (m_frames.IsBroken()) {
        End("服务器发来的数据无法识别");
    } else if (const auto [total, received] = m_frames.Pending();
               m_status == ConnectStatus::Up && total >= kLongAnswer) {
        m_listener({.code = CommEventCode::Data, .received = received, .total = total});
    }
}

void Link::OnFrame(const Frame& frame)
{
    const bool up = m_status == ConnectStatus::Up;
    if (frame.kind == FrameKind::Data && up) {
        m_listener({CommEventCode::Data, frame.body});
    } else if (frame.kind == FrameKind::Challenge && !up) {
        const AccountEntry& account = m_options.account;
        const LogInFrame logIn{quint16(m_options.typeWord), account.userId,
                               LogInFrame::Prove(account.password, frame.body)};
        Write(FrameKind::LogIn, logIn.Build());
    } else if (frame.kind == FrameKind::Accept && !up) {
        m_status = ConnectStatus::Up;
        m_logInDeadline.stop();
        m_listener({CommEventCode::Connected, frame.body});
    } else if (frame.kind == FrameKind::Refuse) {
        ByteReader in(frame.body);
        const bool isFinal = in.U8();
        End(in.TerminatedText(), isFinal);
    }
}

void Link::End(const QString& reason, bool isFinal)
{
    if (m_status == ConnectStatus::Down)
        return;
    const CommEventCode code = m_status == ConnectStatus::Up ? CommEventCode::Closed : CommEventCode::Failed;
    Abandon();
    m_lastError = reason;
    m_listener({.code = code, .reason = reason, .isFinal = isFinal});
}

bool Link::Write(FrameKind kind, QByteArrayView body)
{
    return m_socket.write(EncodeFrame(kind, body)) >= 0;
}

} // namespace kav
