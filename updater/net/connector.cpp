/*
 * Opens a connection directly, through one configured proxy or through a list of browser proxies,
 * depending on the mode in the settings. The settings and prompts are const and read without a
 * lock; the mutex guards the log-in and also lets one prompt run at a time across the download
 * threads.
 */
#include "updater/net/connector.h"

#include "updater/download_log.h"
#include "updater/net/timeout_socket.h"

namespace kav {

Connector::Connector(SiteRecord settings, ProxyPrompts prompts)
    : m_settings(std::move(settings)), m_prompts(std::move(prompts))
{}

bool Connector::Connect(CTimeoutSocket& socket, const QString& host, quint16 port, std::stop_token stop)
{
    const QString target = QString("(%1) Connect to server [%2:%3] ").arg(socket.Index()).arg(host).arg(port);
    if (m_settings.mode == SiteRecord::Mode::Environment)
        return ConnectThroughBrowserProxies(socket, host, port, stop);
    if (m_settings.mode == SiteRecord::Mode::Configured) {
        // front() of an empty list would be undefined, so a default-built server stands in.
        const ProxyServer server = m_settings.servers.empty() ? ProxyServer() : m_settings.servers.front();
        const ConnectResult result = ConnectThroughProxy(socket, server, host, port);
        if (result == ConnectResult::Connected) {
            WriteDownloadLog(target + "successfully!");
            return true;
        }
        // A refused log-in brings two messages: this one, then the general one about the proxy
        // settings.
        if (result == ConnectResult::LoginRefused)
            Complain("请检查用户名和密码设置", stop);
        WriteDownloadLog(target + "fail!");
        Complain("请检查代理设置", stop);
        return false;
    }
    if (!socket.ConnectDirect(host, port))
        return false;
    WriteDownloadLog(target + "successfully!");
    return true;
}

bool Connector::ConnectThroughBrowserProxies(CTimeoutSocket& socket, const QString& host, quint16 port,
                                             std::stop_token stop)
{
    if (m_settings.servers.empty()) {
        Complain("请检查IE设置", stop);
        return false;
    }
    for (const ProxyServer& entry : m_settings.servers) {
        // Port 0 marks an entry that named no port. It ends the whole attempt, and the entries
        // after it are not tried.
        if (entry.port == 0) {
            Complain("请检查IE代理设置", stop);
            return false;
        }
        AskLogin(stop);
        const ProxyServer server = WithLogin(entry);
        ConnectResult result = ConnectThroughProxy(socket, server, host, port);
        // Any SOCKS 5 failure, not just a refused log-in, leads to a second try as SOCKS 4 at the
        // same host and port. That try sends no log-in and cannot return LoginRefused, so the
        // check further down concerns HTTP proxies.
        if (result != ConnectResult::Connected && server.kind == ProxyProtocol::Socks5) {
            if (result == ConnectResult::LoginRefused)
                Complain("请检查用户名和密码设置", stop);
            ProxyServer older = server;
            older.kind = ProxyProtocol::Socks4;
            result = ConnectThroughProxy(socket, older, host, port);
        }
        if (result == ConnectResult::Connected)
            return true;
        if (result == ConnectResult::LoginRefused)
            Complain("请检查用户名和密码设置", stop);
        WriteDownloadLog(QString("(%1) Connect to server [%2:%3] fail!").arg(socket.Index()).arg(host).arg(port));
    }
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

// Changes its own copy, so the entry in the settings keeps the log-in it was read with.
ProxyServer Connector::WithLogin(ProxyServer server) const
{
    const std::scoped_lock lock(m_mutex);
    if (m_login && m_settings.mode == SiteRecord::Mode::Environment) {
        server.user = m_login->user.toUtf8();
        server.password = m_login->password.toUtf8();
    }
    return server;
}

void Connector::AskLogin(std::stop_token stop)
{
    // Held while the dialog is open: threads that wait here find a remembered log-in afterwards
    // and do not ask again. The prompt must not call a method of this object that locks, as the
    // mutex is not recursive.
    const std::scoped_lock lock(m_mutex);
    if (!m_prompts.askLogin || (m_login && m_login->remember))
        return;
    // The dialog's fields count whichever button closed it; closed without them, they are empty.
    m_login = m_prompts.askLogin(std::move(stop)).value_or(ProxyLogin());
}

void Connector::Complain(const QString& text, std::stop_token stop)
{
    const std::scoped_lock lock(m_mutex);
    // Checked once the lock is held, so a thread that waited behind another's message stays quiet
    // after a stop.
    if (m_prompts.complain && !stop.stop_requested())
        m_prompts.complain(text, std::move(stop));
}

} // namespace kav
