#pragma once

#include "updater/export.h"

#include <QString>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Appends the time and the text to "UpdateLog/DBLog.dat", if the user has made that folder. No line end is added:
/// a text that ends its line carries its own. From any thread.
void WriteDownloadLog(const QString& text);

} // namespace kav
KAV_UPDATER_END_EXPORTS
