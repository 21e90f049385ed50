#pragma once

#include "updater/export.h"

#include "updater/net/proxy.h"

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

struct ProxyLogin {
    QString user;
    QString password;
    bool remember = false;
};

/// Called on a download thread, one at a time; a stop has to end the wait for the user.
struct ProxyPrompts {
    std::function<void(const QString& text, std::stop_token)> complain = {};
    std::function<std::optional<ProxyLogin>(std::stop_token)> askLogin = {};
};

/// Makes the connections of one update, directly or through the user's proxies. Shared by its download threads.
class Connector {
public:
    explicit Connector(SiteRecord settings = {}, ProxyPrompts prompts = {});

    bool Connect(CTimeoutSocket& socket, const QString& host, quint16 port, std::stop_token stop);
    bool IsDirect() const { return m_settings.mode == SiteRecord::Mode::Direct; }

    /// A log-in that the user wants remembered, for the connector of the next update.
    std::optional<ProxyLogin> RememberedLogin() const;
    void SetLogin(std::optional<ProxyLogin> login);

private:
    bool ConnectThroughBrowserProxies(CTimeoutSocket& socket, const QString& host, quint16 port, std::stop_token stop);
    ProxyServer WithLogin(ProxyServer server) const;
    /// Unless the user asked for the log-in to be remembered.
    void AskLogin(std::stop_token stop);
    /// Told on every failure: the attempts that follow may tell it again.
    void Complain(const QString& text, std::stop_token stop);

    const SiteRecord m_settings;
    const ProxyPrompts m_prompts;
    mutable std::mutex m_mutex;
    std::optional<ProxyLogin> m_login;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
