/*
 * Unpacks a zip archive through minizip, which keeps a current entry inside the archive handle.
 * OpenArchive has to succeed first; ExtractAll then moves that position from entry to entry, and
 * ExtractEntry decodes and checks the name before it makes a folder or lets WriteEntry stream the
 * data to disk. The first failure ends the run and is passed up as a Status.
 */
#include "updater/install/zip_extractor.h"

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <minizip/unzip.h>

#include <array>
#include <memory>

namespace kav {

namespace {

constexpr unsigned kUtf8NameFlag = 0x800;
constexpr unsigned kFolderAttribute = 0x10;
// The upper half of an entry's attributes is its Unix mode.
constexpr unsigned kModeType = 0170000;
constexpr unsigned kModeLink = 0120000;
constexpr unsigned kModeExecute = 0111;

// Writes the archive's current entry, so the caller must have positioned the archive and read
// `info` from that same entry.
Status WriteEntry(unzFile archive, const unz_file_info64& info, const QString& path)
{
    QFile file(path);
    if (!CreateFolderTree(QFileInfo(path).path()))
        return Failure{"cannot create the folder of " + path};
    // A file that is in the way, read-only ones included, is deleted and made again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
        !(RemoveFile(path) && file.open(QIODevice::WriteOnly | QIODevice::NewOnly)))
        return Failure{"cannot create " + path};
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return Failure{"cannot read the entry for " + path};
    std::array<char, 1 << 16> block;
    int count = 0;
    // An entry of 100000 bytes gives counts of 65536, 34464 and 0. A read error leaves a negative
    // count and a short write a positive one, so any count but 0 after the loop means failure.
    do {
        count = unzReadCurrentFile(archive, block.data(), block.size());
    } while (count > 0 && file.write(block.data(), count) == count);
    // Closing the entry compares its checksum.
    if (unzCloseCurrentFile(archive) != UNZ_OK || count != 0 || !file.flush())
        return Failure{"cannot unpack " + path};

    const tm_unz& time = info.tmu_date;
    // The zip month counts from 0 and QDate's from 1. The time is set after the flush, since
    // writing buffered data later would change it again.
    file.setFileTime(QDateTime({int(time.tm_year), int(time.tm_mon) + 1, int(time.tm_mday)},
                               {int(time.tm_hour), int(time.tm_min), int(time.tm_sec)}),
                     QFileDevice::FileModificationTime);
    // Any one execute bit sets all three: mode 0755 passes the test, 0644 does not.
    if ((info.external_fa >> 16) & kModeExecute)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return {};
}

} // namespace

// Works upwards until a folder exists, then makes one level on each return, as mkdir needs the
// parent: "a/b/c" asks for "a/b", which asks for "a".
bool CreateFolderTree(const QString& path)
{
    const QFileInfo info(ResolvePath(path));
    if (info.exists())
        return info.isDir();
    const QString parent = QString(path).replace('\\', '/').section('/', 0, -2);
    return (parent.isEmpty() || parent == path || CreateFolderTree(parent)) && QDir().mkdir(info.filePath());
}

CZipExtractor::~CZipExtractor()
{
    Close();
}

void CZipExtractor::Close()
{
    if (m_archive)
        unzClose(m_archive);
    // Reset so that the destructor, or the next OpenArchive, does not close the same handle twice.
    m_archive = nullptr;
}

bool CZipExtractor::OpenArchive(const QString& archivePath, const QString& targetFolder)
{
    Close();
    m_archive = unzOpen64(QFile::encodeName(QFileInfo(ResolvePath(archivePath)).absoluteFilePath()).constData());
    m_baseFolder = m_currentFolder = targetFolder;
    return m_archive != nullptr;
}

Status CZipExtractor::ExtractAll()
{
    unz_global_info64 global{};
    if (!m_archive || !CreateFolderTree(m_currentFolder))
        return Failure{"no archive, or no folder for it"};
    if (unzGetGlobalInfo64(m_archive, &global) != UNZ_OK || global.number_entry == 0 ||
        unzGoToFirstFile(m_archive) != UNZ_OK)
        return Failure{"an empty or unreadable archive"};
    // The loop also stops on an error code; only the end-of-list code means that all entries were
    // visited.
    int next = UNZ_OK;
    for (; next == UNZ_OK; next = unzGoToNextFile(m_archive)) {
        if (const Status status = ExtractEntry(); !status)
            return status;
    }
    return next == UNZ_END_OF_LIST_OF_FILE ? Status() : Failure{"damaged archive"};
}

Status CZipExtractor::ExtractEntry()
{
    if (!m_archive || !CreateFolderTree(m_currentFolder))
        return Failure{"no archive, or no folder for it"};
    unz_file_info64 info{};
    // The last byte is never offered to minizip and stays zero, so the name is terminated. A name
    // of 1023 bytes fits; one of 1024 is refused rather than cut.
    std::array<char, 1024> stored{};
    if (unzGetCurrentFileInfo64(m_archive, &info, stored.data(), stored.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= stored.size())
        return Failure{"unreadable entry"};
    // Backslashes are replaced after decoding, because the second byte of a GBK character can have
    // the same value as a backslash.
    QString name =
        (info.flag & kUtf8NameFlag ? QString::fromUtf8(stored.data()) : FromGbk(stored.data())).replace('\\', '/');
    const bool isFolder = name.endsWith('/') || (info.external_fa & kFolderAttribute);
    if (name.endsWith('/'))
        name.chop(1);
    if (!IsSafeRelativePath(name) || ((info.external_fa >> 16) & kModeType) == kModeLink)
        return Failure{"refused entry " + name};

    // Entry names count from the root of the archive, hence the base folder and not the current
    // one.
    const QString path = ResolvePath(m_baseFolder + '/' + name);
    if (!isFolder)
        return WriteEntry(m_archive, info, path);
    m_currentFolder = path;
    return CreateFolderTree(path) ? Status() : Failure{"cannot create " + path};
}

} // namespace kav
