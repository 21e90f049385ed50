#include "foundation/system/system_settings.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/ini.h"
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace kav {

namespace {

std::optional<ProxySettings> ProxyOfVariable(const QByteArray& variable, ProxyKind kind)
{
    const QString text = qEnvironmentVariable(variable, qEnvironmentVariable(variable.toUpper()));
    const QUrl url(text.contains("://") ? text : "//" + text);
    if (url.host().isEmpty() || url.port() < 0)
        return std::nullopt;
    return ProxySettings{url.userName(), url.password(), url.host(), url.port(), static_cast<int>(kind)};
}

} // namespace

std::optional<ProxySettings> ReadSystemProxy(ProxyKind kind)
{
    static constexpr std::pair<const char*, ProxyKind> kVariables[] = {
        {"http_proxy", ProxyKind::Http}, {"socks_proxy", ProxyKind::Socket}, {"all_proxy", ProxyKind::Socket}};
    for (const auto& [variable, offered] : kVariables) {
        if (const auto proxy = ProxyOfVariable(variable, offered); proxy && (kind == ProxyKind::Any || kind == offered))
            return proxy;
    }
    return std::nullopt;
}

bool UseSystemProxySettings()
{
    return ReadIniInt("行情站点信息", "使用IE网络设置", GetSettingFile("Communication.ini")) == 1;
}

bool HasRegisteredOpenCommand(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file" + name.mid(dot), QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return false;
    const QStringList lists = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, "mimeapps.list") +
                              QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, "mimeinfo.cache");
    for (const QString& list : lists) {
        for (const char* section : {"Default Applications", "Added Associations", "MIME Cache"}) {
            if (!ReadIniString(section, type.name(), list).isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace kav
