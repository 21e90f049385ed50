#pragma once

#include "updater/export.h"

#include <QStringList>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class IniDocument;

/// Holds the update site's address and key, and the installed version.
inline constexpr char kLoginIni[] = "Setting/Kavfrom.ini";

/// Compares part by part. A version with fewer parts than the installed one, or with anything but digits and dots,
/// is never newer.
bool CompareVersions(const QString& server, const QString& installed);

/// The newer versions in their order of release. The last line of the list names the archive and is no version.
QStringList BuildNewVersionList(const IniDocument& list, const QString& installed);

/// The text for the window, from a notice whose lines end with ';'.
QString FormatNotice(const QString& notice);

} // namespace kav
KAV_UPDATER_END_EXPORTS
