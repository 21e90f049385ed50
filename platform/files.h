#pragma once

#include "platform/export.h"

#include "platform/result.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

// Every path given here goes through `ResolvePath`.
KAV_PLATFORM_BEGIN_EXPORTS
class QFile;

namespace kav {

inline constexpr qint64 kDefaultReadLimit = 256 * 1024 * 1024;

/// The whole file. One that is larger than the limit is refused.
Result<QByteArray> ReadFile(const QString& path, qint64 sizeLimit = kDefaultReadLimit);
/// The same, behind `headroom` bytes left for the caller to fill, so that a file can become part of a larger whole
/// without being copied there. The bytes of the file as it was when opened.
Result<QByteArray> ReadFileBehind(const QString& path, qsizetype headroom, qint64 sizeLimit = kDefaultReadLimit);

/// A whole file seen where it lies in its mapping while the object lives, without a copy into memory; read whole
/// where it cannot be mapped. Only for a file that is replaced by `SaveFile`, never written in place while it is seen.
/// Empty when it cannot be read or is larger than the limit.
class MappedFile {
public:
    explicit MappedFile(const QString& path, qint64 sizeLimit = kDefaultReadLimit);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    QByteArrayView Bytes() const { return m_bytes; }

private:
    std::unique_ptr<QFile> m_file;
    uchar* m_mapped = nullptr;
    QByteArray m_read;
    QByteArrayView m_bytes;
};

struct SaveOptions {
    /// Readable by its owner alone, from the first byte on.
    bool ownerOnly = false;
    /// Turn off for data that can be fetched or made again, where many files are written in a row.
    bool flushToDisk = true;
    /// Leaves a file that already holds exactly this content untouched, its time included.
    bool onlyIfChanged = false;
};

/// Replaces the file by write-and-rename, making its folder if need be: a reader sees the old content or the new.
Status SaveFile(const QString& path, QByteArrayView content, SaveOptions options = {});

/// Renames over whatever the target was, in one step.
Status ReplaceFile(const QString& source, const QString& target);

bool FileExists(const QString& path);
/// A regular file at the path as it is written, by one stat and no look-up.
bool FileExistsAsWritten(const QString& path);
bool FolderExists(const QString& path);

/// -1 for a missing file.
qint64 FileSize(const QString& path);

/// What tells one state of a file from another: a write in place changes its times of change, a replacement its
/// file number too.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 fileNumber = 0;
    quint64 device = 0;

    bool operator==(const FileStamp&) const = default;
};
/// Nothing for a missing file or one that is not a plain file.
std::optional<FileStamp> StampOfFile(const QString& path);

/// Swaps two folders of one file system in one step: whoever looks sees the one or the other, never a mixture.
Status ExchangeFolders(const QString& first, const QString& second);

/// Makes `to` a copy of the folder `from` whose files are hard links to those of `from`, so that nothing is copied.
/// Links are copied as links. The relative paths in `skip` are left out.
Status LinkTree(const QString& from, const QString& to, const QStringList& skip = {});

/// True when the file is gone afterwards.
bool RemoveFile(const QString& path);

/// Removes, in the folder and below it, the scratch files that a save of a process that is gone left behind when it
/// was killed. Gives how many were removed.
int RemoveLeftoverScratchFiles(const QString& folder);

/// Makes the folder and its parents.
bool MakeFolder(const QString& path);

/// Deletes a folder with all in it. Links are removed, never followed. True when it is gone afterwards.
bool RemoveTree(const QString& path);

/// Sorted names of the files that match a pattern such as "*.blk", in any case.
QStringList ListFiles(const QString& folder, const QString& pattern = "*");
QStringList ListFolders(const QString& folder);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
