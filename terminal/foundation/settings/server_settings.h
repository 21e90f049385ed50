#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_type.h"

#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// One address of a pushed server list.
struct PushedServer {
    int connectionKind = 0; ///< 1 quotes, 2 futures, 3 information, 4 forex, 5 Hong Kong, 6 foreign
    QString name{};
    QString host{};
    std::uint16_t port = 0;
    QString userId{};
    QString password{};
};

/// The pushed settings that belong to higher layers. Any member may be empty.
struct ServerSettingsReceiver {
    /// Make the empty name the current information provider, without saving it.
    std::function<void()> clearInfoProvider{};
    /// Drop every stored server, keeping the common site record.
    std::function<void()> dropServerLists{};
    /// Store the entry and, when it has a port, make it its kind's current server.
    std::function<void(const PushedServer&)> storeServer{};
};

/// What the pushed settings tell the caller.
struct ServerSettings {
    QString homePage{};
    QStringList restrictedFormulas{};
    QStringList restrictedGroups{};
    std::optional<int> userClass{};
};

/// Spreads a whole settings answer (head included) over the settings files, the application
/// profile and the receiver. Nothing for an answer that is cut short or has a negative count.
std::optional<ServerSettings> ApplyServerSettings(QByteArrayView answer, const ServerSettingsReceiver& receiver = {});

/// Whether the server hides this market type from the user. Safe on any thread.
bool IsMarketRestricted(MarketType type);

/// The sections of "InfoTree.ini" that list online stock information.
QStringList GetOnlineStockInfoSections();
/// The keys of those sections of "InfoTree.ini".
QStringList GetKeysOfSections(const QStringList& sections);
bool HasOnlineStockInfo();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
