#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/module.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSaveFile>
#include <minizip/unzip.h>

#include <memory>

namespace kav {
namespace {

constexpr unsigned kUtf8NameFlag = 0x800;

/// Empty when it cannot be read.
QString MemberName(unzFile archive)
{
    unz_file_info64 info{};
    char name[1024] = {};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name)
        return {};
    const QByteArrayView bytes(name, static_cast<qsizetype>(info.size_filename));
    return (info.flag & kUtf8NameFlag ? QString::fromUtf8(bytes) : FromGbk(bytes)).replace('\\', '/');
}

bool Extract(unzFile archive, const QString& path)
{
    if (path.endsWith('/'))
        return MakeFolder(path);
    QSaveFile file(ResolvePath(path));
    if (!MakeFolder(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    char buffer[1 << 16];
    int count = 0;
    while ((count = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
        file.write(buffer, count);
    return unzCloseCurrentFile(archive) == UNZ_OK && count == 0 && file.commit();
}

template <typename Action>
bool ForEachMember(unzFile archive, Action action)
{
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK && action(MemberName(archive)))
        status = unzGoToNextFile(archive);
    return status == UNZ_END_OF_LIST_OF_FILE;
}

} // namespace

/// 1 when every member was unpacked. An archive with a member that would leave the folder is refused as a whole.
KAV_EXPORT int UnZip(const char* archivePath, const char* targetFolder)
{
    const std::unique_ptr<void, decltype(&unzClose)> archive(unzOpen64(archivePath), unzClose);
    const QString folder = QFile::decodeName(targetFolder);
    return archive && !folder.isEmpty() && ForEachMember(archive.get(), IsSafeRelativePath) &&
           ForEachMember(archive.get(),
                         [&](const QString& name) { return Extract(archive.get(), folder + '/' + name); });
}

} // namespace kav
