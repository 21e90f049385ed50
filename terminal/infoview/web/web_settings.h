#pragma once

#include "infoview/export.h"

#include <QString>

// The web addresses that the information views open. Every one is a setting of the profile; with a setting left
// empty, nothing touches the network and the view says so.

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

enum class WebAddress {
    SidePage,    ///< the right-hand column's "互动" page; "%s" is the stock's code
    SideSite,    ///< the service of the "互动" tab's pages "我的首页" and "高手排名", which are found below it
    BrowserHome, ///< what the browser page opens first
    MainMenu,    ///< the main-menu web page
};

/// The address, or an empty text while none is set.
QString GetWebAddress(WebAddress which);
/// The profile's section and key of the address.
struct WebAddressKey {
    const char* section;
    const char* key;
};
WebAddressKey GetWebAddressKey(WebAddress which);

/// Puts the value in place of every "%s" as it stands, percent-encoded: a value can never change what else the
/// address says.
QString FillAddressTemplate(QString pattern, const QString& value);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
