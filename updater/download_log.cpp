#include "updater/download_log.h"

#include "platform/gbk.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>

#include <mutex>

namespace kav {

void WriteDownloadLog(const QString& text)
{
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    QFile file(ProgramPath("UpdateLog/DBLog.dat"));
    if (file.open(QIODevice::Append))
        file.write(ToGbk(QString(QDateTime::currentDateTime().toString("[yyyy-MM-dd HH:mm:ss] ") + text)));
}

void LogMessage(LogLevel level, const QString& text)
{
    if (level == LogLevel::Warning || level == LogLevel::Error)
        WriteDownloadLog(text);
}

} // namespace kav
