#include "platform/processes.h"

#include "platform/files.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

/// The program file that the process runs; empty for another user's process.
QString ExecutableOf(const QString& folder)
{
    // The link of a process names its file by an absolute path, which is read as it stands, without a file record.
    const QByteArray link = QFile::encodeName(folder + "exe");
    char target[PATH_MAX];
    const ssize_t length = readlink(link.constData(), target, sizeof target);
    if (length <= 0 || length == ssize_t(sizeof target))
        return {};
    QString path = QFile::decodeName(QByteArray(target, length));
    if (const QString replaced = " (deleted)"; path.endsWith(replaced))
        path.chop(replaced.size());
    return path;
}

/// The ids of the running processes, from the names of their folders in the order of those names, without a file
/// record of each.
std::vector<qint64> ProcessIds()
{
    std::vector<std::string> names;
    DIR* folder = opendir("/proc");
    if (!folder)
        return {};
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        if (std::strtoll(entry->d_name, &end, 10) > 0 && end != entry->d_name && *end == '\0')
            names.emplace_back(entry->d_name);
    }
    closedir(folder);
    std::ranges::sort(names);
    std::vector<qint64> ids;
    ids.reserve(names.size());
    for (const std::string& name : names)
        ids.push_back(std::strtoll(name.c_str(), nullptr, 10));
    return ids;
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
    for (const qint64 id : ProcessIds()) {
        if (ExecutableOf(QString("/proc/%1/").arg(id)) != executablePath)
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
