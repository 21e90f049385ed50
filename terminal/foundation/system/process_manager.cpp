#include "foundation/system/process_manager.h"

#include "foundation/system/out_data.h"
#include "foundation/system/run_log.h"
#include "platform/paths.h"
#include "platform/process_window.h"
#include "platform/processes.h"
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <utility>

namespace kav {

namespace {

std::mutex g_hookMutex;
std::function<void(const QString&)> g_showError;

} // namespace

std::optional<qint64> CProcessManager::FindOtherProcess(const QString& programPath)
{
    // Only the letter case of the look-up is forgiven: two files whose names differ in case are two programs here.
    const QString wanted = QFileInfo(ResolvePath(programPath)).canonicalFilePath();
    if (wanted.isEmpty())
        return std::nullopt;
    // Only the processes that run that file can match, and only their states are read, not those of every process.
    const std::vector<ProcessInfo> running = ListProcessesOf(wanted);
    int count = 0;
    if (!GetProcessList(running, nullptr, 0, count) || count == 0)
        return std::nullopt;
    std::vector<ProcessRecord> records(static_cast<std::size_t>(count));
    if (!GetProcessList(running, records.data(), count, count))
        return std::nullopt;
    for (const ProcessRecord& record : std::span(records).first(std::size_t(count))) {
        if (!record.path.isEmpty() && record.path == wanted && qint64(record.id) != QCoreApplication::applicationPid())
            return record.id;
    }
    return std::nullopt;
}

bool CProcessManager::GetProcessList(ProcessRecord* records, int capacity, int& count)
{
    return GetProcessList(ListProcesses(), records, capacity, count);
}

bool CProcessManager::GetProcessList(const std::vector<ProcessInfo>& running, ProcessRecord* records, int capacity,
                                     int& count)
{
    // A system always runs some process: none means the list could not be read.
    if (running.empty())
        return false;
    const int found = int(std::min<std::size_t>(running.size(), std::size_t(std::numeric_limits<int>::max())));
    if (!records) {
        if (capacity != 0)
            return false;
        count = found;
        return true;
    }
    count = std::min(found, std::max(capacity, 0));
    for (int i = 0; i < count; ++i) {
        const ProcessInfo& process = running[std::size_t(i)];
        ProcessRecord& record = records[i];
        record = {quint32(process.id)};
        if (process.id == 0) {
            record.name = "System Idle Process";
        } else if (process.id == 8) {
            record.name = "System";
        } else if (!process.executablePath.isEmpty()) {
            record.path = process.executablePath;
            record.name = QFileInfo(process.executablePath).fileName();
        }
    }
    return true;
}

bool CProcessList::Refresh()
{
    m_entries.clear();
    m_position = 0;
    for (const ProcessInfo& process : ListProcesses())
        m_entries.push_back({process.id, process.name});
    return !m_entries.empty();
}

const CProcessEntry* CProcessList::Next()
{
    if (m_position < m_entries.size())
        return &m_entries[m_position++];
    m_position = 0;
    return nullptr;
}

std::unique_ptr<CProcessList> CreateProcessList()
{
    return std::make_unique<CProcessList>();
}

bool ActivateProcessWindow(qint64 processId)
{
    return kav::ActivateDesktopWindow(processId);
}

QString SystemErrorText(int errorCode, const QString& prefix)
{
    // strerror names unknown codes "Unknown error N"; the system has no text for them.
    const QString text = QString::fromLocal8Bit(std::strerror(errorCode));
    const bool known = errorCode != 0 && !text.startsWith("Unknown error");
    return prefix + "\r\n" + (known ? text : QString("Unknown error."));
}

void ShowSystemError(int errorCode, const QString& prefix)
{
    const QString text = SystemErrorText(errorCode, prefix);
    std::function<void(const QString&)> show;
    {
        const std::lock_guard lock(g_hookMutex);
        show = g_showError;
    }
    if (show)
        show(text);
    else
        LogError(log_module::kFoundation, "ProcessManager", text);
}

std::function<void(const QString& text)> SetSystemErrorHook(std::function<void(const QString& text)> show)
{
    const std::lock_guard lock(g_hookMutex);
    return std::exchange(g_showError, std::move(show));
}

int RunExternalProgram(const QString& path, const QStringList& parameters, const QString& folder,
                       const QString& kindText)
{
    constexpr int kStarted = 42;
    if (path.isEmpty())
        return 0;
    if (QFileInfo(path).suffix().compare("dll", Qt::CaseInsensitive) == 0)
        return CallOutDll(path, parameters, kindText);
    // The same executable, not a process whose name happens to occur in the path.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const ProcessInfo& process : ListProcesses()) {
        if (!wanted.isEmpty() && QFileInfo(process.executablePath).canonicalFilePath() == wanted) {
            ActivateProcessWindow(process.id);
            return kProgramAlreadyRunning;
        }
    }
    // An argument vector and no shell: nothing in the texts is read as a command.
    return kav::StartProgram(path, parameters, folder) ? kStarted : 0;
}

} // namespace kav
