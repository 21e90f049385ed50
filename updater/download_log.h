#pragma once

#include "updater/export.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include <QObject>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Appends the time and the text to "UpdateLog/DBLog.dat", if the user has made that folder. No line end is added:
/// a text that ends its line carries its own. From any thread.
void WriteDownloadLog(const QString& text);

/// The levels of the log, in the order of their numbers.
enum class LogLevel { Verbose, Normal, Warning, Error, Debug, Invalid };

/// A line of the level log. While a log window is registered and alive, the line, with its time and level, waits for
/// it in a list that it takes with `TakePendingLogLines`. Without one, warnings and errors land in the download log
/// as the text stands, with neither a level nor a line end; lines of the other levels are dropped. From any thread.
void LogMessage(LogLevel level, const QString& text);

/// The window that is told, on its own thread, after each line that waits for it. It is registered once; once it is
/// gone, lines take the download log's way again.
void RegisterLogWindow(QObject* window, std::function<void()> onPending);

/// The lines that wait for the log window, with their levels; the list is left empty.
std::vector<std::pair<QString, LogLevel>> TakePendingLogLines();

/// The local time as "yyyy-MM-dd HH:mm:ss"; empty for an invalid time.
QString FormatTimestamp(const QDateTime& time);

} // namespace kav
KAV_UPDATER_END_EXPORTS
