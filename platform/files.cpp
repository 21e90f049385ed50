/*
 * Does the disk work of the program: whole-file reads and saves, tests of what exists, and
 * operations on folder trees. A save fills a scratch file beside its target, flushes it if asked
 * and renames it into place; what a killed process leaves behind is found later by its name, which
 * holds the process number. The tests of existence, size and stamp try the path as written before
 * they turn to ResolvePath. Functions that return a Result or Status carry the reason of a
 * failure, while the others fold it into a plain value such as false or -1.
 */
#include "platform/files.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kav {
namespace {

Failure FailureOf(const QString& path, const QString& why)
{
    return {path + ": " + why};
}

std::filesystem::path NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The third save of process 4711 writes ".saving-4711-3", from which ScratchOwner reads 4711. The
// leading dot also hides scratch files from ListFiles. ScratchOwner's pattern escapes just that
// first character, so the rest of the prefix must hold nothing special to a regular expression.
constexpr char kScratchPrefix[] = ".saving-";

/// Unique among threads and processes, and short enough whatever the length of the target's name.
QString ScratchPathBeside(const QFileInfo& target)
{
    static std::atomic<unsigned> serial;
    // In the target's own folder, because a rename is a single step only within one file system.
    return target.dir().filePath(QString("%1%2-%3").arg(kScratchPrefix).arg(getpid()).arg(++serial));
}

/// The process that made a scratch file, from its name; 0 for a name of another kind.
pid_t ScratchOwner(const QString& name)
{
    // Nine digits always fit into an int, and ten are enough for the largest serial of 32 bits,
    // 4294967295.
    static const QRegularExpression kName(QString("^\\%1(\\d{1,9})-\\d{1,10}$").arg(kScratchPrefix));
    const QRegularExpressionMatch match = kName.match(name);
    return match.hasMatch() ? pid_t(match.captured(1).toInt()) : 0;
}

} // namespace

Result<QByteArray> ReadFile(const QString& path, qint64 sizeLimit)
{
    // Most files asked for at a change of stock are not there; the look-up has seen that already.
    const PathLookUp lookUp = LookUpPath(path);
    if (lookUp.missing) {
        // The system's text, as the failed open would give it; looked up once, in the language of the start.
        static const QString kNoSuchFile = QString::fromLocal8Bit(std::strerror(ENOENT));
        return FailureOf(path, kNoSuchFile);
    }
    QFile file(lookUp.path);
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FailureOf(path, file.errorString());
    if (file.size() > sizeLimit)
        return FailureOf(path, "the file is too large");
    QByteArray content = file.readAll();
    // readAll gives whatever it got before an error, so without this question a file cut short
    // would pass for a whole one.
    if (file.error() != QFile::NoError)
        return FailureOf(path, file.errorString());
    return content;
}

// A failure is not reported: Bytes() is then empty, just as it is for an empty file, and a caller
// cannot tell the two apart.
MappedFile::MappedFile(const QString& path, qint64 sizeLimit) : m_file(std::make_unique<QFile>(ResolvePath(path)))
{
    if (m_file->fileName().isEmpty() || !m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    const qint64 size = m_file->size();
    if (size > sizeLimit)
        return;
    // A file of the kernel's tells no size, and is read.
    if (size > 0 && (m_mapped = m_file->map(0, size))) {
        // The view owns nothing. It points into the mapping here and into m_read below, so it must
        // not outlive the object.
        m_bytes = QByteArrayView(m_mapped, size);
        return;
    }
    m_read = m_file->readAll();
    if (m_file->error() == QFile::NoError)
        m_bytes = m_read;
}

MappedFile::~MappedFile()
{
    if (m_mapped)
        m_file->unmap(m_mapped);
}

Result<QByteArray> ReadFileBehind(const QString& path, qsizetype headroom, qint64 sizeLimit)
{
    QFile file(ResolvePath(path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FailureOf(path, file.errorString());
    const qint64 size = file.size();
    if (size > sizeLimit)
        return FailureOf(path, "the file is too large");
    // The headroom is left uninitialized as well, so the caller has to fill all of it.
    QByteArray content(headroom + size, Qt::Uninitialized);
    qint64 read = 0;
    // One read may give less than was asked for. A file that has shrunk since its size was taken
    // ends the loop early, and one that has grown is read up to the old size; an error also ends
    // it and is seen below.
    while (read < size) {
        const qint64 got = file.read(content.data() + headroom + read, size - read);
        if (got <= 0)
            break;
        read += got;
    }
    // Cuts off the part that was never filled: with a headroom of 16, a size of 100 and 60 bytes
    // read, 76 bytes stay.
    content.truncate(headroom + read);
    // A file of the kernel's tells no size, and has its content all the same.
    if (size == 0)
        content += file.readAll();
    if (file.error() != QFile::NoError)
        return FailureOf(path, file.errorString());
    // Asked again for the file that gave its size as 0 and passed the first test whatever its
    // length.
    if (content.size() - headroom > sizeLimit)
        return FailureOf(path, "the file is too large");
    return content;
}

// Not QSaveFile, which always waits for the disk and cannot restrict who reads the new file.
Status SaveFile(const QString& path, QByteArrayView content, SaveOptions options)
{
    if (path.isEmpty())
        return Failure{"no file name"};
    const QFileInfo target(ResolvePath(path));
    const bool exists = target.exists();
    // The result is not needed: if the folder cannot be made, opening the scratch file fails and
    // reports it.
    if (!exists)
        QDir().mkpath(target.path());
    if (options.onlyIfChanged && exists && target.size() == content.size()) {
        // Reached only when the sizes agree, so a file of another length is never read for the
        // comparison. If the old file cannot be read, the save goes on as usual.
        const Result<QByteArray> old = ReadFile(target.filePath(), content.size());
        if (old && *old == content)
            return {};
    }

    QFile scratch(ScratchPathBeside(target));
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FailureOf(path, scratch.errorString());
    // The rename brings the scratch file's permissions along, so a file that is replaced would
    // lose its own without this. The wish for ownerOnly goes before what the target had.
    if (options.ownerOnly || exists)
        scratch.setPermissions(options.ownerOnly ? QFile::ReadOwner | QFile::WriteOwner : target.permissions());

    // The content has to be on the disk before the name points to it; otherwise a power cut soon
    // after the rename could leave the name with an incomplete file. The file is unbuffered, so
    // nothing waits in Qt when fdatasync runs.
    const bool written = scratch.write(content.data(), content.size()) == content.size() &&
                         (!options.flushToDisk || fdatasync(scratch.handle()) == 0);
    const Status status =
        written ? ReplaceFile(scratch.fileName(), target.filePath()) : FailureOf(path, scratch.errorString());
    if (!status)
        scratch.remove();
    return status;
}

Status ReplaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    // This never falls back to copying: between two file systems it fails, and the target stays as
    // it was.
    std::filesystem::rename(NativePath(ResolvePath(source)), NativePath(ResolvePath(target)), error);
    return error ? FailureOf(target, QString::fromStdString(error.message())) : Status();
}

Status ExchangeFolders(const QString& first, const QString& second)
{
    const QByteArray a = QFile::encodeName(ResolvePath(first));
    const QByteArray b = QFile::encodeName(ResolvePath(second));
    // Both names must exist already; if not, the call fails and neither changes.
    if (renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) != 0)
        return FailureOf(second, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Both trees must lie on one file system, as hard links cannot cross to another. A linked file is
// one file with two names: writing it in place changes it in both trees, while SaveFile puts a new
// file under one name and leaves the other alone.
Status LinkTree(const QString& from, const QString& to, const QStringList& skip)
{
    namespace fs = std::filesystem;
    const fs::path source = NativePath(QDir::cleanPath(ResolvePath(from)));
    const fs::path target = NativePath(QDir::cleanPath(ResolvePath(to)));
    std::error_code error;
    fs::create_directory(target, error);
    for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end; entry.increment(error)) {
        // With a source of /a and a target of /b, the entry /a/x/y gives x/y here and /b/x/y
        // below. Entries of `skip` are compared in this form.
        const fs::path relative = entry->path().lexically_relative(source);
        if (skip.contains(QFile::decodeName(relative.c_str()), Qt::CaseInsensitive)) {
            // Without this the walk would go down into a skipped folder and link its files below a
            // folder that was never made in the target.
            entry.disable_recursion_pending();
            continue;
        }
        const fs::path copy = target / relative;
        // Links are asked for first, since is_directory follows a link and would take one to a
        // folder for a folder.
        if (entry->is_symlink(error))
            fs::copy_symlink(entry->path(), copy, error);
        else if (entry->is_directory(error))
            fs::create_directory(copy, entry->path(), error);
        else if (!error)
            fs::create_hard_link(entry->path(), copy, error);
    }
    return error ? FailureOf(to, QString::fromStdString(error.message())) : Status();
}

namespace {

/// A path that exists as it is written is its own resolution: one stat of it saves the look-up.
bool StatAsWritten(const QString& path, struct stat& info)
{
    return stat(NativePath(QString(path).replace('\\', '/')).c_str(), &info) == 0;
}

} // namespace

bool FileExists(const QString& path)
{
    // Only a failed stat leads to the look-up. A folder that has exactly this path answers false
    // at once.
    if (struct stat info{}; StatAsWritten(path, info))
        return S_ISREG(info.st_mode);
    return QFileInfo(ResolvePath(path)).isFile();
}

bool FileExistsAsWritten(const QString& path)
{
    struct stat info{};
    return StatAsWritten(path, info) && S_ISREG(info.st_mode);
}

bool FolderExists(const QString& path)
{
    if (struct stat info{}; StatAsWritten(path, info))
        return S_ISDIR(info.st_mode);
    return QFileInfo(ResolvePath(path)).isDir();
}

qint64 FileSize(const QString& path)
{
    if (struct stat info{}; StatAsWritten(path, info))
        return S_ISREG(info.st_mode) ? qint64(info.st_size) : -1;
    const QFileInfo file(ResolvePath(path));
    return file.isFile() ? file.size() : -1;
}

std::optional<FileStamp> StampOfFile(const QString& path)
{
    struct stat info{};
    if (!StatAsWritten(path, info) && stat(NativePath(ResolvePath(path)).c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    constexpr qint64 kNsPerSecond = 1'000'000'000;
    // Seconds and the rest are joined into one number: 2 s and 5 ns become 2'000'000'005.
    return FileStamp{.size = info.st_size,
                     .modifiedNs = qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
                     .changedNs = qint64(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec,
                     .fileNumber = info.st_ino,
                     .device = info.st_dev};
}

bool RemoveFile(const QString& path)
{
    // A file that was not there to begin with counts as removed.
    return unlink(NativePath(ResolvePath(path)).c_str()) == 0 || errno == ENOENT;
}

namespace {

/// Removes the leftover scratch files in the open folder and below it; takes the folder's descriptor.
int RemoveLeftoverScratchFilesIn(int folder)
{
    DIR* listing = fdopendir(folder);
    if (!listing) {
        // fdopendir takes the descriptor over and closedir closes it with the listing; only when
        // that failed is it still ours to close.
        close(folder);
        return 0;
    }
    constexpr std::size_t kPrefixLength = sizeof(kScratchPrefix) - 1;
    int removed = 0;
    // Straight from the listing: a start walks every folder of the program, tens of thousands of files.
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        // Following ".." would climb out of the folder, and "." would never end.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        // Some file systems leave the type out of the listing. The stat does not follow links, so
        // that a link is still seen as one.
        if (type == DT_UNKNOWN) {
            struct stat info{};
            if (fstatat(dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        // Links are never followed, nor removed.
        if (type == DT_LNK)
            continue;
        if (type == DT_DIR) {
            // Opened relative to the listing, so no path is built again. O_NOFOLLOW refuses a name
            // that has become a link since it was listed. A folder that cannot be opened is passed
            // over.
            const int below = openat(dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0)
                removed += RemoveLeftoverScratchFilesIn(below);
            continue;
        }
        if (std::strncmp(name, kScratchPrefix, kPrefixLength) != 0)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means that
        // it is gone; EPERM means that it runs under another user, and its file stays. An owner of
        // 0 must not get as far as kill, which would take it for the caller's own process group.
        const pid_t owner = ScratchOwner(QFile::decodeName(name));
        // A process of that number that still runs may be saving: its file is left to it.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH &&
            (unlinkat(dirfd(listing), name, 0) == 0 || errno == ENOENT))
            ++removed;
    }
    closedir(listing);
    return removed;
}

} // namespace

int RemoveLeftoverScratchFiles(const QString& folder)
{
    // The starting folder may itself be a link, unlike those found below it.
    const int root = open(NativePath(ResolvePath(folder)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return root < 0 ? 0 : RemoveLeftoverScratchFilesIn(root);
}

bool MakeFolder(const QString& path)
{
    // A folder that exists already counts as made.
    return !path.isEmpty() && QDir().mkpath(ResolvePath(path));
}

bool RemoveTree(const QString& path)
{
    if (path.isEmpty())
        return false;
    // With a trailing slash the system would follow a link to a folder.
    std::error_code error;
    // A path that is not there gives no error and so counts as removed. After a failure, part of
    // the tree may be gone already.
    std::filesystem::remove_all(NativePath(QDir::cleanPath(ResolvePath(path))), error);
    return !error;
}

QStringList ListFiles(const QString& folder, const QString& pattern)
{
    // Names that begin with a dot are left out, as QDir::Hidden is not asked for. A missing folder
    // gives an empty list.
    return QDir(ResolvePath(folder)).entryList({pattern}, QDir::Files, QDir::Name);
}

QStringList ListFolders(const QString& folder)
{
    return QDir(ResolvePath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace kav
