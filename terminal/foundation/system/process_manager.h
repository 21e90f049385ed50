#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kav {

class CProcessManager {
public:
    /// Another running process of that program file. Below the program folder, the path is looked up without case.
    static std::optional<qint64> FindOtherProcess(const QString& programPath);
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

/// The prefix, a line break and the system's text for the error code, or "Unknown error." when it has none.
QString SystemErrorText(int errorCode, const QString& prefix);
/// Shows `SystemErrorText` through the hook that the application installs; without one it goes to the run log.
void ShowSystemError(int errorCode, const QString& prefix);
std::function<void(const QString& text)> SetSystemErrorHook(std::function<void(const QString& text)> show);

} // namespace kav
