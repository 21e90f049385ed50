#include "foundation/system/process_manager.h"

#include "platform/processes.h"
#include <QCoreApplication>
#include <QFileInfo>

namespace kav {

std::optional<qint64> CProcessManager::FindOtherProcess(const QString& programPath)
{
    // Letter case counts: on this file system, paths that differ in it are different programs.
    const QString wanted = QFileInfo(programPath).canonicalFilePath();
    for (const ProcessInfo& process : ListProcesses()) {
        if (!wanted.isEmpty() && process.executablePath == wanted && process.id != QCoreApplication::applicationPid())
            return process.id;
    }
    return std::nullopt;
}

} // namespace kav
