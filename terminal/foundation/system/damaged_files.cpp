/*
 * Turns trouble with a file into one line of text for the run log and for a listener on the main
 * thread, once for each name in a run. The public reporting functions word the line and pass it to
 * Name, which drops repeats and either posts the line or keeps it until a listener is set. All of
 * them share one static record. Its mutex is released before the log is written or the listener
 * runs.
 */
#include "foundation/system/damaged_files.h"

#include "foundation/system/run_log.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The listener is looked up when the posted task runs, so a line on its way goes to whichever
// listener is set by then, or to none. It is copied and called without the lock, since a listener
// that reports a file itself would otherwise lock the same mutex twice.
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

QString Shown(const QString& path)
{
    // The result is also the key against repeats, so the path is cleaned first. With the program
    // in /opt/app, "/opt/app/x/../a.ini" is shown as "a.ini", while a file outside that folder
    // would start with ".." and is shown whole.
    const QString whole = QDir::cleanPath(path);
    const QString relative = QDir(ProgramFolder()).relativeFilePath(whole);
    return relative.startsWith("..") ? whole : relative;
}

void Name(const QString& shown, const QString& text);

} // namespace

void ReportDamagedFile(const QString& path, const QString& what)
{
    const QString shown = Shown(path);
    Name(shown, "文件已损坏，未作改动：" + shown + (what.isEmpty() ? QString() : "（" + what + "）"));
}

void ReportUnsavedFile(const QString& path, const QString& reason)
{
    const QString shown = Shown(path);
    // The saves' reasons begin with the path, which the line names already.
    QString why = reason;
    // For a file a.ini, the reason "/data/a.ini: disk full" shrinks to "disk full". When the text
    // before the last ": " does not end with the file name, the reason stays whole.
    if (const qsizetype cut = why.lastIndexOf(": "); cut > 0 && why.left(cut).endsWith(QFileInfo(path).fileName()))
        why = why.mid(cut + 2);
    // Kept apart from the damaged files' names, so that a file named as damaged is still named when its save fails.
    Name("unsaved:" + shown, "文件未能保存：" + shown + (why.isEmpty() ? QString() : "（" + why + "）"));
}

Result<QString> SetDamagedFileAside(const QString& path, const QString& what)
{
    QString aside = path + ".damaged";
    // Counts up to the first free name, so earlier damaged copies are kept.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + ".damaged-" + QString::number(n);
    if (!QFile::rename(path, aside)) {
        ReportDamagedFile(path, what);
        return Failure{"不能移开损坏的文件：" + QDir::toNativeSeparators(path)};
    }
    const QString shown = Shown(path);
    // Uses the same key as ReportDamagedFile, so a file already named as damaged is moved without
    // a second line.
    Name(shown, "文件已损坏，已移至 " + QFileInfo(aside).fileName() + "：" + shown +
                    (what.isEmpty() ? QString() : "（" + what + "）"));
    return aside;
}

namespace {

void Name(const QString& shown, const QString& text)
{
    bool deliver = false;
    {
        Reports& reports = State();
        const std::scoped_lock lock(reports.mutex);
        // The repeat check and the choice between waiting and delivering share one lock with
        // SetDamagedFileListener, so no line can slip into the queue just after a new listener has
        // emptied it.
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

} // namespace

std::function<void(const QString& text)> SetDamagedFileListener(std::function<void(const QString& text)> listener)
{
    std::vector<QString> waiting;
    std::function<void(const QString& text)> previous;
    {
        const std::scoped_lock lock(State().mutex);
        previous = std::exchange(State().listener, std::move(listener));
        // An empty function leaves the waiting lines for the next real listener.
        if (State().listener)
            waiting.swap(State().waiting);
    }
    for (const QString& text : waiting)
        Deliver(text);
    return previous;
}

void SetDamagedSettingsFilesAside()
{
    // Named when it is first read, so that a file that nothing writes is not passed over; a later change sets it
    // aside without naming it again.
    SetDamagedIniListener(
        [](const QString& path) { ReportDamagedFile(path, "有无法读出的字节，其余的设置照旧，改动之前先移到一旁"); });
    // The handler's result tells whether the file was really moved.
    SetDamagedIniHandler(
        [](const QString& path) { return bool(SetDamagedFileAside(path, "有无法读出的字节，其余的设置照旧")); });
}

} // namespace kav
