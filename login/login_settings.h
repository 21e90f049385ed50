#pragma once

#include "platform/ini.h"

// "Setting/Kavfrom.ini", which the library shares with the terminal and the updater. It holds the stored log-in,
// so only its owner may read it.

namespace kav {

IniFile LoginIni();
QString LoginSetting(const QString& key, const QString& fallback = {});
/// Shared with the account service.
QByteArray LoginCipherKey();

} // namespace kav
