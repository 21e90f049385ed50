#include "platform/processes.h"

#include "platform/files.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace kav {
namespace {

/// The program file that the process runs; empty for another user's process.
QString ExecutableOf(const QString& folder)
{
    QString path = QFile::symLinkTarget(folder + "exe");
    if (const QString replaced = " (deleted)"; path.endsWith(replaced))
        path.chop(replaced.size());
    return path;
}

std::optional<ProcessInfo> ReadProcess(qint64 id)
{
    // "id (name) state parent ...", where the name may hold blanks and brackets.
    const QString folder = QString("/proc/%1/").arg(id);
    const QString status = QString::fromLocal8Bit(ReadFile(folder + "stat").ValueOr({}));
    const qsizetype open = status.indexOf('(');
    const qsizetype close = status.lastIndexOf(')');
    const QStringList fields = status.mid(close + 1).split(' ', Qt::SkipEmptyParts);
    if (open < 0 || close < open || fields.size() < 2 || fields[0] == "Z")
        return std::nullopt;

    const QString path = ExecutableOf(folder);
    const QString name = path.isEmpty() ? status.sliced(open + 1, close - open - 1) : QFileInfo(path).fileName();
    return ProcessInfo{id, fields[1].toLongLong(), name, path};
}

bool Signal(qint64 id, int signalNumber)
{
    return id > 0 && kill(pid_t(id), signalNumber) == 0;
}

} // namespace

std::vector<ProcessInfo> ListProcesses()
{
    std::vector<ProcessInfo> processes;
    for (const QString& entry : ListFolders("/proc")) {
        const qint64 id = entry.toLongLong();
        if (const auto process = id > 0 ? ReadProcess(id) : std::nullopt)
            processes.push_back(*process);
    }
    return processes;
}

std::vector<ProcessInfo> ListProcessesOf(const QString& executablePath)
{
    std::vector<ProcessInfo> processes;
    if (executablePath.isEmpty())
        return processes;
    for (const QString& entry : ListFolders("/proc")) {
        const qint64 id = entry.toLongLong();
        if (id <= 0 || ExecutableOf(QString("/proc/%1/").arg(id)) != executablePath)
            continue;
        if (const auto process = ReadProcess(id); process && process->executablePath == executablePath)
            processes.push_back(*process);
    }
    return processes;
}

bool IsProcessRunning(qint64 id)
{
    return ReadProcess(id).has_value();
}

std::optional<QString> ProcessEnvironmentValue(qint64 id, const QByteArray& name)
{
    // NUL-separated "NAME=value" entries.
    const QByteArray environment = ReadFile(QString("/proc/%1/environ").arg(id)).ValueOr({});
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith(prefix))
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
    }
    return std::nullopt;
}

bool TerminateProcess(qint64 id)
{
    return Signal(id, SIGTERM);
}

bool KillProcess(qint64 id)
{
    return Signal(id, SIGKILL);
}

bool IsRunningAsRoot()
{
    return getuid() == 0 || geteuid() == 0;
}

bool StartProgram(const QString& path, const QStringList& arguments, const QString& workingFolder)
{
    return QProcess::startDetached(path, arguments, workingFolder);
}

} // namespace kav
