#include "foundation/system/damaged_files.h"

#include "foundation/system/run_log.h"
#include "platform/paths.h"
#include "platform/worker.h"

#include <QDir>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace kav {
namespace {

struct Reports {
    std::mutex mutex;
    std::set<QString> named;
    std::vector<QString> waiting;
    std::function<void(const QString&)> listener;
};

Reports& State()
{
    static Reports reports;
    return reports;
}

void Deliver(const QString& text)
{
    PostToMainThread([text] {
        std::function<void(const QString&)> listener;
        {
            const std::scoped_lock lock(State().mutex);
            listener = State().listener;
        }
        if (listener)
            listener(text);
    });
}

} // namespace

void ReportDamagedFile(const QString& path, const QString& what)
{
    const QString whole = QDir::cleanPath(path);
    const QString relative = QDir(ProgramFolder()).relativeFilePath(whole);
    const QString shown = relative.startsWith("..") ? whole : relative;
    const QString text = "文件已损坏，未作改动：" + shown + (what.isEmpty() ? QString() : "（" + what + "）");
    bool deliver = false;
    {
        Reports& reports = State();
        const std::scoped_lock lock(reports.mutex);
        if (!reports.named.insert(shown).second)
            return;
        deliver = bool(reports.listener);
        if (!deliver)
            reports.waiting.push_back(text);
    }
    WriteRunLog(text);
    if (deliver)
        Deliver(text);
}

std::function<void(const QString& text)> SetDamagedFileListener(std::function<void(const QString& text)> listener)
{
    std::vector<QString> waiting;
    std::function<void(const QString& text)> previous;
    {
        const std::scoped_lock lock(State().mutex);
        previous = std::exchange(State().listener, std::move(listener));
        if (State().listener)
            waiting.swap(State().waiting);
    }
    for (const QString& text : waiting)
        Deliver(text);
    return previous;
}

} // namespace kav
