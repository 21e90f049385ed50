#pragma once

#include "platform/ini.h"

// "Setting/Kavfrom.ini", which the library shares with the terminal and the updater. It holds the stored log-in,
// so only its owner may read it.

namespace kav {

IniFile LoginIni();
QString LoginSetting(const QString& key, const QString& fallback = {});
/// Shared with the account service.
QByteArray LoginCipherKey();

/// The folder of the library's settings and logs, with a trailing slash.
QString GetModuleFolder();
/// Creates the folder and its missing parents.
bool CreateFolderPath(const QString& folder);
/// Appends the bytes to the file, which is made with its folder when it is missing. An empty path or text does
/// nothing.
bool AppendTextToFile(const QString& path, const QByteArray& text);

} // namespace kav
