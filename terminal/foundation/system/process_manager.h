#pragma once

#include "foundation/export.h"

#include "platform/processes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// One running process as `CProcessManager::GetProcessList` reports it.
struct ProcessRecord {
    quint32 id = 0;
    QString path; ///< of the process's program file; empty when it cannot be read
    QString name; ///< the file name with its extension; empty with the path
};

class CProcessManager {
public:
    /// Another running process of that program file. Below the program folder, the path is looked up without case.
    static std::optional<qint64> FindOtherProcess(const QString& programPath);
    /// Without records, and with a capacity of 0, the number of running processes goes into `count`; with records
    /// the first of them, at most `capacity`, are filled and `count` says how many. Id 0 is "System Idle Process"
    /// and id 8 "System", with no path. False when the processes cannot be listed, or for records of no capacity.
    static bool GetProcessList(ProcessRecord* records, int capacity, int& count);
    /// The same over a list of processes that the caller read.
    static bool GetProcessList(const std::vector<ProcessInfo>& running, ProcessRecord* records, int capacity,
                               int& count);
};

/// One running process.
struct CProcessEntry {
    qint64 id = 0;
    QString name; ///< the program file's name
};

/// The running processes, read anew by `Refresh`.
class CProcessList {
public:
    /// False when the list could not be read.
    bool Refresh();
    /// The next entry, or nothing after the last; the call after that starts again from the first.
    const CProcessEntry* Next();

private:
    std::vector<CProcessEntry> m_entries;
    std::size_t m_position = 0;
};

std::unique_ptr<CProcessList> CreateProcessList();

/// Brings the process's main window to the front: the first of its windows that has no parent, a title and is shown
/// or minimised. False when it has none.
bool ActivateProcessWindow(qint64 processId);

/// The result of RunExternalProgram for a program that runs already.
inline constexpr int kProgramAlreadyRunning = 33;
/// Starts a program with an argument vector and no shell: above 32 on success, kProgramAlreadyRunning when a process
/// of that very executable runs already (its window comes to the front and nothing else starts), 0 on failure.
/// For an outside library (".dll") with parameters and a kind text, the library's GetOutData gets the parameters as
/// its request, with the number of the kind text as its command; its result is returned. The library is loaded by its
/// file name from the program's own library folder, once.
int RunExternalProgram(const QString& path, const QStringList& parameters, const QString& folder,
                       const QString& kindText = {});

/// The prefix, a line break and the system's text for the error code, or "Unknown error." when it has none.
QString SystemErrorText(int errorCode, const QString& prefix);
/// Shows `SystemErrorText` through the hook that the application installs; without one it goes to the run log.
void ShowSystemError(int errorCode, const QString& prefix);
std::function<void(const QString& text)> SetSystemErrorHook(std::function<void(const QString& text)> show);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
