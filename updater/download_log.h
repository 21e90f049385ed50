#pragma once

#include <QString>

namespace kav {

/// Appends a line to "UpdateLog/DBLog.dat", if the user has made that folder. From any thread.
void WriteDownloadLog(const QString& text);

} // namespace kav
