#include "libs/communicate/link.h"

#include "platform/bytes.h"

#include <QNetworkProxy>

namespace kav {
namespace {

constexpr std::chrono::seconds kLogInTime(10);
constexpr int kMostUnansweredKeepAlives = 2;

QNetworkProxy ChooseProxy()
{
    const std::optional<ProxySettings> proxy = CServerSiteList::ReadProxySettings();
    if (!proxy)
        return QNetworkProxy::NoProxy;
    return {ProxyKind(proxy->type) == ProxyKind::Http ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy,
            proxy->host, quint16(proxy->port), proxy->user, proxy->password};
}

} // namespace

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

Link::Link(CommOptions options, CommListener listener) : m_options(std::move(options)), m_listener(std::move(listener))
{
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_status = ConnectStatus::LoggingIn;
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &Link::ReadFrames);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](auto error) { End(DescribeSocketError(error)); });
    m_logInDeadline.callOnTimeout(this, [this] { End("服务器没有响应"); });
}

void Link::Start()
{
    m_status = ConnectStatus::Connecting;
    m_logInDeadline.start(kLogInTime);
    m_listener({CommEventCode::Connecting});
    if (m_status == ConnectStatus::Down)
        return;
    m_socket.setProxy(ChooseProxy());
    m_socket.connectToHost(m_options.address, m_options.port);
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
    m_unansweredKeepAlives = 0;
    m_frames.Append(m_socket.readAll());
    for (std::optional<Frame> frame; m_status != ConnectStatus::Down && (frame = m_frames.Next());)
        OnFrame(*frame);
    if (m_frames.IsBroken())
        End("服务器发来的数据无法识别");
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
    m_listener({.code = code, .reason = reason, .isFinal = isFinal});
}

bool Link::Write(FrameKind kind, QByteArrayView body)
{
    return m_socket.write(EncodeFrame(kind, body)) >= 0;
}

} // namespace kav
