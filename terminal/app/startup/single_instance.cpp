#include "app/startup/single_instance.h"

#include "foundation/system/process_manager.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/program_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr char kHomeVariable[] = "KAV_HOME";

/// Blocking does no harm here: there is no window yet.
bool WaitForEnd(qint64 process, std::chrono::milliseconds limit)
{
    constexpr int kPollMilliseconds = 20;
    const QDeadlineTimer deadline(limit);
    while (IsProcessRunning(process)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMilliseconds);
    }
    return true;
}

QString CanonicalFolder(const QString& folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

/// A process of the same program file works on our folder when the folder it names, or the one it takes without a
/// name, is the one that we work on.
bool SharesProgramFolder(qint64 process)
{
    const std::optional<QString> named = ProcessEnvironmentValue(process, kHomeVariable);
    const QString theirs = named && !named->isEmpty() ? *named : DefaultProgramFolder();
    return CanonicalFolder(theirs) == CanonicalFolder(ProgramFolder());
}

std::optional<qint64> FindRunningCopy()
{
    if (const std::optional<qint64> listening = ProgramChannel::Find(ProgramChannel::kTerminal))
        return listening;
    // A copy that could not open the channel, such as one that started at the same moment.
    const std::optional<qint64> other = CProcessManager::FindOtherProcess(QCoreApplication::applicationFilePath());
    return other && SharesProgramFolder(*other) ? other : std::nullopt;
}

} // namespace

bool TerminateProgramProcess(qint64 processId)
{
    const qint64 self = QCoreApplication::applicationPid();
    const std::optional<qint64> process = processId != 0 ? std::optional(processId) : FindRunningCopy();
    if (!process || *process == self || !IsProcessRunning(*process))
        return false;
    // The exit command over the channel, else the signal that the program takes as the same.
    const bool listens = ProgramChannel::Find(ProgramChannel::kTerminal) == process;
    const bool asked = listens ? ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::Exit) == process
                               : TerminateProcess(*process);
    if (asked && WaitForEnd(*process, 5s))
        return true;
    return KillProcess(*process) && WaitForEnd(*process, 500ms);
}

void CloseRunningUpdater()
{
    ProgramChannel::Send(ProgramChannel::kUpdater, ProgramCommand::Exit);
}

} // namespace kav
