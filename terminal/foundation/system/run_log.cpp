#include "foundation/system/run_log.h"

#include "foundation/settings/data_paths.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include <QFile>
#include <mutex>

namespace kav {

namespace {
constexpr qint64 kMaxLogSize = 0xA00000;
}

void WriteRunLog(const QString& text)
{
    static std::mutex mutex;
    const QByteArray line = ToGbk(QString(Now().toString("yyyy-MM-dd HH:mm:ss") + '\t' + text + "\r\n"));
    QFile file(GetSettingFile("runlog.dat"));
    const std::lock_guard lock(mutex);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    if (file.size() > kMaxLogSize)
        file.resize(0);
    file.write(line);
}

QString DescribeCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "内存不足";
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return "未知的错误";
    }
}

void LogError(const char* module, const QString& description, std::source_location where)
{
    const QByteArray path(where.file_name());
    const QByteArray source = ".\\" + path.mid(path.lastIndexOf('/') + 1);
    LogError(module, source.constData(), description, where);
}

void LogError(const char* module, const char* source, const QString& description, std::source_location where)
{
    LogError(module, source, static_cast<int>(where.line()), description);
}

void LogError(const char* module, const char* source, int line, const QString& description)
{
    WriteRunLog(QString("模块：%1  文件：%2 行：%3 \r\n\t\t\t描述：%4")
                    .arg(module, source, QString::number(line), description));
}

void ReportError(const QString& /*description*/, std::source_location /*where*/) {}

} // namespace kav
