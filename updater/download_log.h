#pragma once

#include "updater/export.h"

#include <QString>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Appends the time and the text to "UpdateLog/DBLog.dat", if the user has made that folder. No line end is added:
/// a text that ends its line carries its own. From any thread.
void WriteDownloadLog(const QString& text);

/// The levels of the log, in the order of their numbers.
enum class LogLevel { Verbose, Normal, Warning, Error, Debug, Invalid };

/// A line of the level log. Warnings and errors land in the download log as the text stands, with neither a level
/// nor a line end; lines of the other levels are dropped.
void LogMessage(LogLevel level, const QString& text);

} // namespace kav
KAV_UPDATER_END_EXPORTS
