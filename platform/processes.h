#pragma once

#include "platform/export.h"

#include <QStringList>

#include <optional>
#include <vector>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

struct ProcessInfo {
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QString executablePath; ///< empty for another user's process
};

std::vector<ProcessInfo> ListProcesses();
/// Those of `ListProcesses` that run this program file, found without reading the others' state.
std::vector<ProcessInfo> ListProcessesOf(const QString& executablePath);

/// False also for a process that has ended but was not yet collected by its parent.
bool IsProcessRunning(qint64 id);

/// A variable of the process's environment; nothing when it has none or the process is another user's.
std::optional<QString> ProcessEnvironmentValue(qint64 id, const QByteArray& name);

/// Asks the process to end; `KillProcess` does not ask.
bool TerminateProcess(qint64 id);
bool KillProcess(qint64 id);

/// Whether this process runs as root, by its real or its effective user.
bool IsRunningAsRoot();

/// Starts a program that outlives this one. No shell is involved.
bool StartProgram(const QString& path, const QStringList& arguments = {}, const QString& workingFolder = {});

} // namespace kav
KAV_PLATFORM_END_EXPORTS
