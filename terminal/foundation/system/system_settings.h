#pragma once

#include "foundation/export.h"

#include <QString>

#include <optional>

// What the terminal reads from the desktop it runs on.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

enum class ProxyKind : int {
    Any = -1,
    Socket = 0,
    Http = 1,
};

struct ProxySettings {
    QString user{};
    QString password{};
    QString host{};
    int port = 0;
    int type = 0; ///< a ProxyKind
};

/// The proxy of the environment: "http_proxy", or "socks_proxy" and "all_proxy" for sockets.
std::optional<ProxySettings> ReadSystemProxy(ProxyKind kind = ProxyKind::Any);
/// Whether "Communication.ini" asks for the system's proxy.
bool UseSystemProxySettings();
/// Whether the desktop has a program for this file name or extension (".pdf").
bool HasRegisteredOpenCommand(const QString& name);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
