#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/module.h"
#include "platform/paths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <memory>

// The zip module. Archives name their members in GBK, as the servers' packers do, unless a member is marked UTF-8.
namespace kav {
namespace {

constexpr unsigned kUtf8NameFlag = 0x800;
constexpr int kChunk = 1 << 16;
constexpr qint64 kMostFileBytes = 1LL << 31; // a whole file passes through memory once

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
    char buffer[kChunk];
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

/// One member and the file whose bytes it takes.
struct Member {
    QString name;
    QString file;
};

bool AddMember(zipFile archive, const Member& member)
{
    const Result<QByteArray> bytes = ReadFile(member.file, kMostFileBytes);
    const QByteArray name = ToGbk(member.name);
    if (!bytes || name.isEmpty() || !IsSafeRelativePath(member.name))
        return false;
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written =
        zipWriteInFileInZip(archive, bytes->constData(), static_cast<unsigned>(bytes->size())) == ZIP_OK;
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

/// Writes a new archive beside the target and puts it in the target's place only when every member is in.
bool WriteArchive(const char* archivePath, const std::vector<Member>& members)
{
    if (!archivePath || !*archivePath)
        return false;
    const QString target = ResolvePath(QFile::decodeName(archivePath));
    const QString part = target + ".part";
    zipFile archive = zipOpen64(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool complete = true;
    for (const Member& member : members)
        complete = complete && AddMember(archive, member);
    complete = zipClose(archive, nullptr) == ZIP_OK && complete;
    if (complete && ReplaceFile(part, target).Ok())
        return true;
    RemoveFile(part);
    return false;
}

using Packer = int (*)(const QByteArray& in, QByteArray& out);

int Deflate(const QByteArray& in, QByteArray& out)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    out.resize(static_cast<qsizetype>(size));
    const int status =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                  static_cast<uLong>(in.size()), Z_BEST_COMPRESSION);
    out.resize(static_cast<qsizetype>(size));
    return status;
}

/// Inflates a stream of any length, growing the output as it goes.
int Inflate(const QByteArray& in, QByteArray& out)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Z_MEM_ERROR;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    out.clear();
    while (status == Z_OK) {
        const qsizetype done = out.size();
        out.resize(done + kChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(done + kChunk - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            status = Z_DATA_ERROR; // cut short
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? Z_OK : status;
}

/// The length written, or -1 when the result does not fit or the input is damaged.
int PackBuffer(Packer pack, const void* data, int length, void* out, int capacity)
{
    if (!data || length < 0 || !out || capacity < 0)
        return -1;
    QByteArray result;
    if (pack(QByteArray(static_cast<const char*>(data), length), result) != Z_OK || result.size() > capacity)
        return -1;
    std::copy(result.cbegin(), result.cend(), static_cast<char*>(out));
    return static_cast<int>(result.size());
}

int PackFile(Packer pack, const char* sourceFile, const char* targetFile)
{
    if (!sourceFile || !targetFile)
        return 0;
    const Result<QByteArray> in = ReadFile(QFile::decodeName(sourceFile), kMostFileBytes);
    QByteArray out;
    return in && pack(*in, out) == Z_OK && SaveFile(QFile::decodeName(targetFile), out).Ok() ? 1 : 0;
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

/// Packs one file under its own name, or a folder with everything below it under names relative to the folder. 1 when
/// the archive was written; an old archive of that name is replaced only then. Links are not followed.
KAV_EXPORT int Zip(const char* archivePath, const char* sourcePath)
{
    if (!sourcePath || !*sourcePath)
        return 0;
    const QFileInfo source(ResolvePath(QFile::decodeName(sourcePath)));
    std::vector<Member> members;
    if (!source.exists())
        return 0;
    if (source.isFile()) {
        members.push_back({source.fileName(), source.filePath()});
    } else if (source.isDir()) {
        const QDir root(source.filePath());
        for (QDirIterator files(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString file = files.next();
            members.push_back({root.relativeFilePath(file), file});
        }
        std::ranges::sort(members, {}, &Member::name);
    }
    return WriteArchive(archivePath, members) ? 1 : 0;
}

/// Packs the listed files, each under its file name. 1 when all of them are in.
KAV_EXPORT int ZipMultiFiles(const char* archivePath, const char* const* files, int count)
{
    if (!files || count < 1)
        return 0;
    std::vector<Member> members;
    for (int i = 0; i < count; ++i) {
        if (!files[i])
            return 0;
        const QString file = ResolvePath(QFile::decodeName(files[i]));
        members.push_back({QFileInfo(file).fileName(), file});
    }
    return WriteArchive(archivePath, members) ? 1 : 0;
}

/// Deflates a buffer into a zlib stream: the packed length, or -1 when it does not fit.
KAV_EXPORT int WekZipup(const void* data, int length, void* out, int capacity)
{
    return PackBuffer(Deflate, data, length, out, capacity);
}

/// Inflates a zlib stream: the unpacked length, or -1 when it does not fit or the stream is damaged.
KAV_EXPORT int WekUnzip(const void* data, int length, void* out, int capacity)
{
    return PackBuffer(Inflate, data, length, out, capacity);
}

/// Deflates one file into another as a zlib stream. 1 when the target was written.
KAV_EXPORT int WekSZipup(const char* sourceFile, const char* targetFile)
{
    return PackFile(Deflate, sourceFile, targetFile);
}

/// The reverse of `WekSZipup`. A damaged source leaves the target as it was.
KAV_EXPORT int WekSUnzip(const char* sourceFile, const char* targetFile)
{
    return PackFile(Inflate, sourceFile, targetFile);
}

} // namespace kav
