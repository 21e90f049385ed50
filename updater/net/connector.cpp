#include "updater/net/connector.h"

#include "updater/download_log.h"
#include "updater/net/timeout_socket.h"

namespace kav {

Connector::Connector(ProxyRoute settings, ProxyPrompts prompts)
    : m_settings(std::move(settings)), m_prompts(std::move(prompts))
{}

bool Connector::Connect(CTimeoutSocket& socket, const QString& host, quint16 port, std::stop_token stop)
{
    const QString target = QString("(%1) Connect to server [%2:%3] ").arg(socket.Index()).arg(host).arg(port);
    if (IsDirect() && socket.ConnectDirect(host, port)) {
        WriteDownloadLog(target + "successfully!");
        return true;
    }
    const bool fromEnvironment = m_settings.mode == ProxyRoute::Mode::Environment;
    bool loginRefused = false;
    for (const ProxyServer& server : m_settings.servers) {
        ConnectResult result = ConnectThroughProxy(socket, WithLogin(server), host, port);
        if (result == ConnectResult::LoginRefused && fromEnvironment && AskLogin(stop))
            result = ConnectThroughProxy(socket, WithLogin(server), host, port);
        if (result == ConnectResult::Connected) {
            if (!fromEnvironment)
                WriteDownloadLog(target + "successfully!");
            return true;
        }
        loginRefused |= result == ConnectResult::LoginRefused;
    }
    WriteDownloadLog(target + "fail!");
    if (!IsDirect() && !stop.stop_requested())
        ComplainOnce(loginRefused ? "请检查用户名和密码设置" : "请检查代理设置", stop);
    return false;
}

std::optional<ProxyLogin> Connector::RememberedLogin() const
{
    const std::scoped_lock lock(m_mutex);
    return m_login && m_login->remember ? m_login : std::nullopt;
}

void Connector::SetLogin(std::optional<ProxyLogin> login)
{
    const std::scoped_lock lock(m_mutex);
    m_login = std::move(login);
}

ProxyServer Connector::WithLogin(ProxyServer server) const
{
    const std::scoped_lock lock(m_mutex);
    if (m_login && m_settings.mode == ProxyRoute::Mode::Environment) {
        server.user = m_login->user.toUtf8();
        server.password = m_login->password.toUtf8();
    }
    return server;
}

bool Connector::AskLogin(std::stop_token stop)
{
    const std::scoped_lock lock(m_mutex);
    if (m_prompts.askLogin && !std::exchange(m_asked, true))
        m_login = m_prompts.askLogin(std::move(stop));
    return m_login.has_value();
}

void Connector::ComplainOnce(const QString& text, std::stop_token stop)
{
    const std::scoped_lock lock(m_mutex);
    if (m_prompts.complain && !m_complaints.contains(text)) {
        m_complaints.insert(text);
        m_prompts.complain(text, std::move(stop));
    }
}

} // namespace kav
