/*
 * Builds the connection menu of the status bar and carries out its commands. Every entry runs
 * through RunConnectionCommand with nothing but its number, so the numbers made while building and
 * the decoding there have to follow the same scheme. Changing the settings goes through a
 * replaceable hook, with a plain edit and reconnect when none is set.
 */
#include "bars/status/connection_menu.h"

#include "comm/connection/comm_data_manager.h"
#include "foundation/commands/command_id.h"
#include "uikit/library/comm_settings.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

QString MenuText(QString name)
{
    return name.replace('&', "&&");
}

// Kinds have to stay below this step for a number to be taken apart again: place 2 and kind 3 give
// the offset 35, and 35 % 16 = 3, 35 / 16 = 2.
constexpr int kServerStep = 16;

MenuItem ConnectionItem(CCommDataManager& manager, QWidget* owner, MenuItem item)
{
    // The entry holds the manager by reference and the owner as a plain pointer, so both must
    // outlive the menu.
    item.run = [&manager, owner, command = item.command] { RunConnectionCommand(manager, owner, command); };
    return item;
}

/// The servers of a kind that lists more than one, else the kind's own item.
MenuItem BuildServerMenu(CCommDataManager& manager, QWidget* owner, ConnectionKind kind, const QString& current,
                         bool connected)
{
    const QString action = (connected ? "断开" : "连接") + MenuText(current);
    const QStringList names = CServerSiteList::ListServers(kind);
    if (names.size() <= 1)
        return ConnectionItem(manager, owner, {.text = action, .command = CommandId(kind)});

    MenuItems servers;
    for (int place = 0; place < names.size(); ++place) {
        const QString& name = names[place];
        // The number holds only the place, and the name is looked up again on the click, so it
        // fits as long as the list keeps its order.
        servers.push_back(
            ConnectionItem(manager, owner,
                           {.text = name == current ? action : MenuText(name),
                            .command = CommandId(Command::FirstConnectionServer + kServerStep * place + int(kind)),
                            .checked = name == current}));
    }
    return SubMenu(action + (connected ? " 已连接" : " 没有连接"), std::move(servers));
}

} // namespace

MenuItems BuildConnectionMenu(CCommDataManager& manager, QWidget* owner)
{
    MenuItems items;
    for (const KindInfo& info : kKindInfos) {
        const CommThreadData* record = manager.GetRecord(info.kind);
        // A kind without a record or a current server gets no entry.
        if (const auto server = record ? CServerSiteList::CurrentServer(info.kind) : std::nullopt)
            items.push_back(
                BuildServerMenu(manager, owner, info.kind, server->name, record->Connection().IsConnected()));
    }
    if (!items.empty())
        items.push_back(Separator());
    // With a single connection its own entry is enough.
    if (manager.CountConnected() > 1)
        items.push_back(
            ConnectionItem(manager, owner, {.text = "断开所有", .command = Command::DisconnectAllConnections}));
    items.push_back(ConnectionItem(manager, owner, {.text = "通讯设置...", .command = Command::ConnectionSettings}));
    items.push_back(
        ConnectionItem(manager, owner, {.text = "全部重新连接...", .command = Command::ReconnectAllConnections}));
    return items;
}

bool RunConnectionCommand(CCommDataManager& manager, QWidget* owner, CommandId command)
{
    switch (command) {
    case Command::DisconnectAllConnections: manager.DisconnectAll(); return true;
    case Command::ConnectionSettings: RefreshCommOptions(manager, owner); return true;
    case Command::ReconnectAllConnections: manager.ReconnectAll(); return true;
    default: break;
    }
    const auto isKind = [](int value) {
        return std::ranges::any_of(kKindInfos, [value](const KindInfo& info) { return int(info.kind) == value; });
    };
    // Tested before the cast, so that only a listed kind reaches the manager.
    if (isKind(int(command))) {
        manager.Reconnect(ConnectionKind(command));
        return true;
    }
    // Smaller numbers would give a negative offset below.
    if (command < Command::FirstConnectionServer)
        return false;
    const int offset = int(command - Command::FirstConnectionServer);
    const int kind = offset % kServerStep;
    if (!isKind(kind))
        return false;
    // A place beyond the list gives an empty name, as when the list has become shorter since the
    // menu was built.
    const QString name = CServerSiteList::ListServers(ConnectionKind(kind)).value(offset / kServerStep);
    if (name.isEmpty())
        return false;
    manager.Reconnect(ConnectionKind(kind), name);
    return true;
}

namespace {

std::function<void(QWidget*)>& CommSettingsReconnection()
{
    static std::function<void(QWidget*)> reconnect;
    return reconnect;
}

} // namespace

std::function<void(QWidget* owner)> SetCommSettingsReconnection(std::function<void(QWidget* owner)> reconnect)
{
    return std::exchange(CommSettingsReconnection(), std::move(reconnect));
}

void RefreshCommOptions(CCommDataManager& manager, QWidget* owner)
{
    // The hook is copied before the call, so that replacing it from within does not destroy the
    // function that is running. It stands in for everything below, the settings window included.
    if (const std::function<void(QWidget*)> reconnect = CommSettingsReconnection()) {
        reconnect(owner);
        return;
    }
    if (!EditCommSettings(owner))
        return;
    manager.CreateConnections();
    manager.ReconnectAll();
}

} // namespace kav
