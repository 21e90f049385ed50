#include "platform/paths.h"

#include "platform/files.h"
#include "platform/gbk.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace kav {
namespace {

constexpr char kDefaultsRoot[] = ":/defaults/";

std::mutex g_folderMutex;
QString g_programFolder;

QString AsFolder(const QString& path)
{
    const QString folder = QDir(path).absolutePath();
    return folder.endsWith('/') ? folder : folder + '/';
}

QString ChooseProgramFolder()
{
    if (const QString home = qEnvironmentVariable("KAV_HOME"); !home.isEmpty())
        return home;
    return DefaultProgramFolder();
}

} // namespace

QString DefaultProgramFolder()
{
    if (QFileInfo(ExecutableFolder()).isWritable())
        return ExecutableFolder();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kavlo";
}

namespace {

/// 0 when the path exists, else why it cannot be seen (errno).
int ExistenceError(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    return access(native.constData(), F_OK) == 0 ? 0 : errno;
}

bool Exists(const QString& path)
{
    return ExistenceError(path) == 0;
}

/// The entry of the folder that differs from the name in case only; else the name itself.
QString MatchCase(const QString& folder, const QString& name)
{
    // History folders hold thousands of files such as "600000.day": two probes are far cheaper than a listing.
    const QStringView stem = QStringView(name).left(name.lastIndexOf('.'));
    if (std::ranges::all_of(stem, [](QChar character) { return character.isDigit(); })) {
        for (const QString& candidate : {name.toLower(), name.toUpper()}) {
            if (candidate != name && Exists(folder + candidate))
                return candidate;
        }
        return name;
    }
    const QByteArray wanted = QFile::encodeName(name);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(QFile::encodeName(folder).constData()), closedir);
    while (const dirent* entry = listing ? readdir(listing.get()) : nullptr) {
        if (qstricmp(entry->d_name, wanted.constData()) == 0)
            return QFile::decodeName(entry->d_name);
    }
    return name;
}

/// What tells one state of a folder's entries from another: adding, removing or renaming an entry sets its time of
/// modification, and anything that sets that time back sets its time of change.
struct FolderStamp {
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 fileNumber = 0;
    quint64 device = 0;

    bool operator==(const FolderStamp&) const = default;
};

constexpr qint64 kNsPerSecond = 1'000'000'000;

std::optional<FolderStamp> StampOfFolder(const QString& folder)
{
    struct stat info{};
    if (stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderStamp{.modifiedNs = qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
                       .changedNs = qint64(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec,
                       .fileNumber = info.st_ino,
                       .device = info.st_dev};
}

qint64 NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

/// The look-ups of paths whose walk met a name that the folder holds in none of the cases tried, as found: a stock's
/// memo index, drawings or trade link that is not there is looked up at every change of stock, and the walk costs a
/// handful of system calls and a listing of the folder.
///
/// What the walk finds for such a path depends on that folder's entries alone: the names before it were taken as
/// given (each exists), and nothing below a missing name is looked at. Whoever adds the name, in any case, or
/// renames or removes an entry there, by this process or another one, sets the folder's time of modification to the
/// clock of that moment, and so a kept look-up is used only while a stat of the folder gives the stamp that it had
/// before the walk looked at its entries. The clock that file times take moves in ticks, and an entry added within
/// the tick of the folder's last change would leave its time as it was: a look-up is kept only when the folder has
/// not changed for two seconds, far more than any tick.
class MissingPaths {
public:
    /// `folder`, when given, must be the one that the kept look-up missed its name in.
    std::optional<QString> Find(const QString& path, const QString* folder = nullptr)
    {
        Entry kept;
        {
            const std::scoped_lock lock(m_mutex);
            const auto found = m_entries.find(path);
            if (found == m_entries.end() || (folder && found->second.folder != *folder))
                return std::nullopt;
            kept = found->second;
        }
        if (StampOfFolder(kept.folder) == kept.stamp)
            return kept.resolved;
        const std::scoped_lock lock(m_mutex);
        m_entries.erase(path);
        return std::nullopt;
    }

    /// `stamp` is that of `folder` before the look-ups that found the name missing; `now` the clock after it was taken.
    void Keep(const QString& path, const QString& resolved, const QString& folder, const FolderStamp& stamp, qint64 now)
    {
        constexpr qint64 kSettledNs = 2 * kNsPerSecond;
        if (std::max(stamp.modifiedNs, stamp.changedNs) + kSettledNs > now)
            return;
        const std::scoped_lock lock(m_mutex);
        // Rarely reached: a session looks up few missing paths, again and again.
        if (m_entries.size() >= kKept)
            m_entries.clear();
        m_entries.insert_or_assign(path, Entry{resolved, folder, stamp});
    }

    void Clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.clear();
    }

private:
    static constexpr std::size_t kKept = 256;

    struct Entry {
        QString resolved;
        QString folder;
        FolderStamp stamp;
    };

    std::mutex m_mutex;
    std::unordered_map<QString, Entry> m_entries;
};

MissingPaths& Missing()
{
    static MissingPaths paths;
    return paths;
}

bool KeepsItsEncoding(const QString& path)
{
    return path.endsWith(".svg") || path.endsWith(".htm") || path.endsWith(".html");
}

} // namespace

QString ProgramFolder()
{
    const std::scoped_lock lock(g_folderMutex);
    if (g_programFolder.isEmpty()) {
        g_programFolder = AsFolder(ChooseProgramFolder());
        QDir().mkpath(g_programFolder);
    }
    return g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    {
        const std::scoped_lock lock(g_folderMutex);
        g_programFolder = AsFolder(folder);
    }
    Missing().Clear();
}

QString ExecutableFolder()
{
    static const QString folder = AsFolder(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).path());
    return folder;
}

QString ResolvePath(const QString& path)
{
    return LookUpPath(path).path;
}

PathLookUp LookUpPath(const QString& path)
{
    const QString slashed = QString(path).replace('\\', '/');
    QString resolved = ProgramFolder();
    if (!slashed.startsWith(resolved))
        return {slashed};
    if (std::optional<QString> kept = Missing().Find(slashed))
        return {*std::move(kept), true};
    if (Exists(slashed))
        return {slashed};
    // Below a folder that exists in no case nothing exists either, and is kept as given without looking.
    bool missing = false;
    bool absent = false; ///< missing, and the system said that there is no such entry
    bool asGiven = true;
    std::optional<FolderStamp> stamp;
    QString folderOfMissing;
    qint64 stampedAt = 0;
    for (const QString& name : slashed.sliced(resolved.size()).split('/', Qt::SkipEmptyParts)) {
        int why = missing ? 0 : ExistenceError(resolved + name);
        if (why == 0) {
            resolved += name + '/';
            continue;
        }
        if (asGiven) {
            // The folder as it was before its entries are looked at, so that whatever changes them after shows.
            stamp = StampOfFolder(resolved);
            stampedAt = NowNs();
            if (stamp && (why = ExistenceError(resolved + name)) == 0) {
                resolved += name + '/';
                continue;
            }
            folderOfMissing = resolved;
        }
        const QString matched = MatchCase(resolved, name);
        missing = matched == name;
        absent = missing && why == ENOENT;
        if (!absent)
            stamp.reset();
        asGiven = false;
        resolved += matched + '/';
    }
    if (!slashed.endsWith('/'))
        resolved.chop(1);
    if (absent && stamp)
        Missing().Keep(slashed, resolved, folderOfMissing, *stamp, stampedAt);
    return {resolved, absent};
}

std::optional<PathLookUp> FindKeptMissing(const QString& path, const QString& folder)
{
    if (std::optional<QString> kept = Missing().Find(QString(path).replace('\\', '/'), &folder))
        return PathLookUp{*std::move(kept), true};
    return std::nullopt;
}

QString ProgramPath(const QString& relativePath)
{
    return ResolvePath(ProgramFolder() + relativePath);
}

bool IsSafeName(QStringView name)
{
    const auto forbidden = [](QChar character) {
        return character == '/' || character == '\\' || character.category() == QChar::Other_Control;
    };
    return !name.isEmpty() && name != u"." && !name.contains(u"..") && std::ranges::none_of(name, forbidden);
}

bool IsSafeRelativePath(const QString& path)
{
    const QString slashed = QString(path).replace('\\', '/');
    const bool hasDrive = slashed.size() > 1 && slashed[1] == ':';
    if (slashed.isEmpty() || slashed.startsWith('/') || hasDrive)
        return false;
    return std::ranges::all_of(slashed.split('/', Qt::SkipEmptyParts), IsSafeName);
}

QByteArray DefaultFileContent(const QString& relativePath)
{
    const QByteArray bytes = ReadFile(kDefaultsRoot + relativePath).ValueOr({});
    if (bytes.contains('\0') || KeepsItsEncoding(relativePath))
        return bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? bytes : ToGbk(text.remove('\r').replace('\n', "\r\n"));
}

bool InstallDefaultFiles()
{
    bool complete = true;
    for (QDirIterator files(kDefaultsRoot, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString name = QDir(kDefaultsRoot).relativeFilePath(files.next());
        const QString target = ProgramPath(name);
        if (!Exists(target))
            complete &= SaveFile(target, DefaultFileContent(name), {.flushToDisk = false}).Ok();
    }
    return complete;
}

} // namespace kav
