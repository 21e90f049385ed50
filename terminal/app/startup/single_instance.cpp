#include "app/startup/single_instance.h"

#include "platform/processes.h"
#include "platform/program_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kav {
namespace {

using namespace std::chrono_literals;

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

} // namespace

bool EndRunningCopy()
{
    const std::optional<qint64> process = ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::Exit);
    if (!process || *process == QCoreApplication::applicationPid())
        return false;
    if (!WaitForEnd(*process, 5s) && KillProcess(*process))
        WaitForEnd(*process, 500ms);
    return true;
}

void CloseRunningUpdater()
{
    ProgramChannel::Send(ProgramChannel::kUpdater, ProgramCommand::Exit);
}

} // namespace kav
