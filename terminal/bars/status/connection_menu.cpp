#include "bars/status/connection_menu.h"

#include "comm/connection/comm_data_manager.h"
#include "uikit/library/comm_settings.h"

namespace kav {
namespace {

QString MenuText(QString name)
{
    return name.replace('&', "&&");
}

MenuItem BuildServerMenu(CCommDataManager& manager, ConnectionKind kind, const QString& current, bool connected)
{
    const QString action = (connected ? "断开" : "连接") + MenuText(current);
    const auto switchTo = [&](const QString& name) {
        return [&manager, kind, name] { manager.Reconnect(kind, name); };
    };
    const QStringList names = CServerSiteList::ListServers(kind);
    if (names.size() <= 1)
        return {.text = action, .run = switchTo(current)};

    MenuItems servers;
    for (const QString& name : names)
        servers.push_back(
            {.text = name == current ? action : MenuText(name), .run = switchTo(name), .checked = name == current});
    return SubMenu(action + (connected ? " 已连接" : " 没有连接"), std::move(servers));
}

} // namespace

MenuItems BuildConnectionMenu(CCommDataManager& manager, QWidget* owner)
{
    MenuItems items;
    for (const KindInfo& info : kKindInfos) {
        const CommThreadData* record = manager.GetRecord(info.kind);
        if (const auto server = record ? CServerSiteList::CurrentServer(info.kind) : std::nullopt)
            items.push_back(BuildServerMenu(manager, info.kind, server->name, record->Connection().IsConnected()));
    }
    if (!items.empty())
        items.push_back(Separator());
    if (manager.CountConnected() > 1)
        items.push_back({.text = "断开所有", .run = [&manager] { manager.DisconnectAll(); }});
    items.push_back({.text = "通讯设置...", .run = [&manager, owner] { RefreshCommOptions(manager, owner); }});
    items.push_back({.text = "全部重新连接...", .run = [&manager] { manager.ReconnectAll(); }});
    return items;
}

void RefreshCommOptions(CCommDataManager& manager, QWidget* owner)
{
    if (!EditCommSettings(owner))
        return;
    manager.CreateConnections();
    manager.ReconnectAll();
}

} // namespace kav
