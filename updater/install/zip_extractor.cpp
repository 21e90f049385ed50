#include "updater/install/zip_extractor.h"

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QDateTime>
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

Status WriteEntry(unzFile archive, const unz_file_info64& info, const QString& path)
{
    QFile file(path);
    if (!MakeFolder(QFileInfo(path).path()) || !RemoveFile(path) ||
        !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Failure{"cannot create " + path};
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return Failure{"cannot read the entry for " + path};
    std::array<char, 1 << 16> block;
    int count = 0;
    do {
        count = unzReadCurrentFile(archive, block.data(), block.size());
    } while (count > 0 && file.write(block.data(), count) == count);
    // Closing the entry compares its checksum.
    if (unzCloseCurrentFile(archive) != UNZ_OK || count != 0 || !file.flush())
        return Failure{"cannot unpack " + path};

    const tm_unz& time = info.tmu_date;
    file.setFileTime(QDateTime({int(time.tm_year), int(time.tm_mon) + 1, int(time.tm_mday)},
                               {int(time.tm_hour), int(time.tm_min), int(time.tm_sec)}),
                     QFileDevice::FileModificationTime);
    if ((info.external_fa >> 16) & kModeExecute)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return {};
}

Status ExtractEntry(unzFile archive, const QString& targetFolder)
{
    unz_file_info64 info{};
    std::array<char, 1024> stored{};
    if (unzGetCurrentFileInfo64(archive, &info, stored.data(), stored.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= stored.size())
        return Failure{"unreadable entry"};
    QString name =
        (info.flag & kUtf8NameFlag ? QString::fromUtf8(stored.data()) : FromGbk(stored.data())).replace('\\', '/');
    const bool isFolder = name.endsWith('/') || (info.external_fa & kFolderAttribute);
    if (name.endsWith('/'))
        name.chop(1);
    if (!IsSafeRelativePath(name) || ((info.external_fa >> 16) & kModeType) == kModeLink)
        return Failure{"refused entry " + name};

    const QString path = ResolvePath(targetFolder + '/' + name);
    if (!isFolder)
        return WriteEntry(archive, info, path);
    return MakeFolder(path) ? Status() : Failure{"cannot create " + path};
}

} // namespace

Status ExtractAll(const QString& archivePath, const QString& targetFolder)
{
    const std::unique_ptr<void, decltype(&unzClose)> archive(
        unzOpen64(QFile::encodeName(ResolvePath(archivePath)).constData()), unzClose);
    if (!archive || unzGoToFirstFile(archive.get()) != UNZ_OK)
        return Failure{"no archive, or an empty one"};
    int next = UNZ_OK;
    for (; next == UNZ_OK; next = unzGoToNextFile(archive.get())) {
        if (const Status status = ExtractEntry(archive.get(), targetFolder); !status)
            return status;
    }
    return next == UNZ_END_OF_LIST_OF_FILE ? Status() : Failure{"damaged archive"};
}

} // namespace kav
