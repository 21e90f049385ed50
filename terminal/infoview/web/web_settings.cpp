/*
 * Reads web addresses from the profile by section and key, trimmed so that a setting of blanks
 * counts as none, and fills values into them.
 */
#include "infoview/web/web_settings.h"

#include "foundation/settings/app_profile.h"

#include <QUrl>

namespace kav {

WebAddressKey GetWebAddressKey(WebAddress which)
{
    switch (which) {
    case WebAddress::SidePage: return {"互动", "地址"};
    case WebAddress::SideSite: return {"互动", "站点"};
    case WebAddress::BrowserHome: return {"默认浏览器地址", "地址"};
    case WebAddress::MainMenu: return {"主菜单", "地址"};
    }
    return {"", ""};
}

QString GetWebAddress(WebAddress which)
{
    const WebAddressKey key = GetWebAddressKey(which);
    return GetProfileString(key.section, key.key).trimmed();
}

QString FillAddressTemplate(QString pattern, const QString& value)
{
    // An unset address stays empty for the caller to test; otherwise a value "A B" goes in as
    // "A%20B".
    if (pattern.isEmpty())
        return {};
    return pattern.replace("%s", QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

} // namespace kav
