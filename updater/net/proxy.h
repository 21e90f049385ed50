#pragma once

#include "updater/export.h"

#include <QString>

#include <vector>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class CTimeoutSocket;

enum class ProxyProtocol { Unknown, Socks4, HttpTunnel, Socks5 };

struct ProxyServer {
    ProxyProtocol kind = ProxyProtocol::Unknown;
    QString host = {};
    quint16 port = 0;
    QByteArray user = {};
    QByteArray password = {};
};

/// The terminal's site record as far as the updater reads it: how the user has told the terminal to reach the network.
struct SiteRecord {
    enum class Mode { Direct, Configured, Environment };
    Mode mode = Mode::Direct;
    /// To be tried in this order.
    std::vector<ProxyServer> servers = {};
};

/// From the terminal's "Communication.ini". The browser's proxies are those of $http_proxy and $all_proxy.
SiteRecord ReadSiteRecord(const QString& iniPath);

enum class ConnectResult { Connected, Failed, LoginRefused };

/// Connects to the proxy and has it connect onwards.
ConnectResult ConnectThroughProxy(CTimeoutSocket& socket, const ProxyServer& proxy, const QString& host, quint16 port);

} // namespace kav
KAV_UPDATER_END_EXPORTS
