/*
 * Queues messages for a log window or appends them to a file. LogMessage makes the choice under
 * the mutex of one shared LogWindow, then posts the registered callback to the window's thread,
 * where TakePendingLogLines can fetch the lines. WriteDownloadLog has a mutex of its own, so
 * threads append one at a time.
 */
#include "updater/download_log.h"

#include "platform/gbk.h"
#include "platform/paths.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <array>
#include <mutex>

namespace kav {

namespace {

constexpr qsizetype kLongestLogLine = 4093;
// Indexed by the number of the LogLevel, so the order must match the enum; at() throws for a
// number of 6 or more.
constexpr std::array<const char*, 6> kLevelNames{"VERBOSE", "NORMAL", "WARNING", "ERROR", "DEBUG", "INVALID"};

struct LogWindow {
    std::mutex mutex;
    QPointer<QObject> window;
    std::function<void()> onPending;
    std::vector<std::pair<QString, LogLevel>> pending;
};

LogWindow& TheLogWindow()
{
    static LogWindow log;
    return log;
}

} // namespace

QString FormatTimestamp(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") : QString();
}

void WriteDownloadLog(const QString& text)
{
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    QFile file(ProgramPath("UpdateLog/DBLog.dat"));
    if (file.open(QIODevice::Append))
        file.write(ToGbk('[' + FormatTimestamp(QDateTime::currentDateTime()) + "] " + text));
}

void LogMessage(LogLevel level, const QString& text)
{
    LogWindow& log = TheLogWindow();
    QPointer<QObject> window;
    // A copy, because the call below moves it away while the registered one must serve later
    // lines.
    std::function<void()> onPending;
    {
        const std::scoped_lock lock(log.mutex);
        window = log.window;
        onPending = log.onPending;
        if (window) {
            // The cut leaves room for the line end: a line of 5000 characters keeps 4091, and
            // "\r\n" brings it to 4093.
            const QString line = ('[' + FormatTimestamp(QDateTime::currentDateTime()) + "] <" +
                                  kLevelNames.at(std::size_t(level)) + "> " + text)
                                     .left(kLongestLogLine - 2) +
                                 "\r\n";
            log.pending.emplace_back(line, level);
        }
    }
    if (window) {
        QMetaObject::invokeMethod(window, std::move(onPending), Qt::QueuedConnection);
        return;
    }
    if (level == LogLevel::Warning || level == LogLevel::Error)
        WriteDownloadLog(text);
}

void RegisterLogWindow(QObject* window, std::function<void()> onPending)
{
    LogWindow& log = TheLogWindow();
    const std::scoped_lock lock(log.mutex);
    if (window) {
        log.window = window;
        // Calling an empty std::function throws, so a missing callback becomes one that does
        // nothing.
        log.onPending = onPending ? std::move(onPending) : [] {};
    }
}

std::vector<std::pair<QString, LogLevel>> TakePendingLogLines()
{
    LogWindow& log = TheLogWindow();
    const std::scoped_lock lock(log.mutex);
    // Each queued line posts its own call, so a call may find the list already emptied by an
    // earlier one.
    return std::exchange(log.pending, {});
}

} // namespace kav
