/*
 * Stores files that arrive inside server answers. A length field cuts the content out of the
 * answer, and a name taken from the answer is checked before it becomes part of a path. Finance,
 * ex-rights and system-block files are first written apart from the stored ones, tested there, and
 * only then swapped in through `ReplaceIfChanged`. Block and info files go straight to their
 * folders. The archive check works on bytes in memory and runs before the archive reaches the
 * disk.
 */
#include "comm/dispatch/server_files.h"

#include "comm/answer.h"
#include "comm/dispatch/init_requests.h"
#include "comm/dispatch/special_answers.h"
#include "comm/dispatch/version_list.h"
#include "comm/records/packet_body.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "foundation/system/zip_library.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QTemporaryDir>

namespace kav {
namespace {

struct NamedFile {
    QString name{};
    QByteArrayView content{};
};

/// A name field, a 32-bit length directly behind it, and the content.
std::optional<NamedFile> ReadNamedFile(QByteArrayView answer, int nameOffset, int nameSize)
{
    ByteReader in = ByteReader(answer).At(nameOffset);
    // Braces evaluate from left to right, so the name is read before the length behind it. The
    // content is a view and lives only as long as the answer's bytes.
    const NamedFile file{in.Text(nameSize), in.Bytes(in.I32())};
    return in.Ok() && IsSafeName(file.name) ? std::optional(file) : std::nullopt;
}

/// Puts the received file in place of the target, unless the target already holds its bytes: then the received file
/// goes and the target stays as it was, its time included.
Status ReplaceIfChanged(const QString& received, const QString& target)
{
    // Comparing sizes first spares reading both files when they differ. If either read fails, the
    // files count as different and the target is replaced.
    if (FileExists(target) && FileSize(target) == FileSize(received)) {
        const Result<QByteArray> old = ReadFile(target);
        const Result<QByteArray> now = ReadFile(received);
        if (old && now && *old == *now) {
            RemoveFile(received);
            return {};
        }
    }
    return ReplaceFile(received, target);
}

bool InstallDataFile(QByteArrayView answer, const QString& path, const char* profileKey, int (*load)(const QString&))
{
    ByteReader in = Answer(answer).Body();
    const QByteArrayView content = in.Bytes(in.I32());
    // The new file waits beside the stored one, so it can be tried out while the stored one is
    // still intact.
    const QString received = path + ".new";
    if (SaveAnswerToFile(content, received).isEmpty())
        return false;
    // A load result of zero or less rejects the file. Identical bytes count as a successful
    // replacement, so the update date moves on even when the server sends what is already stored.
    if (load(received) > 0 && ReplaceIfChanged(received, path)) {
        NoteUpdate(profileKey);
        return true;
    }
    // The trial load may already have changed the data in memory, so the stored file is loaded
    // again.
    RemoveFile(received);
    load(path);
    return false;
}

} // namespace

std::optional<QString> SaveServerBlockFile(QByteArrayView answer)
{
    constexpr quint32 kBlockFileOwner = 0x6A36;
    constexpr int kNameSize = 32;
    const std::optional<NamedFile> file = ReadNamedFile(answer, kEchoedHeadSize, kNameSize);
    // The answer must also echo the fixed owner number; an answer to some other request is not
    // written to the block folder.
    if (!file || !IsMyAnswer(Answer(answer), kBlockFileOwner) ||
        !SaveFile(GetDataPath(DataPathKind::Block) + file->name + ".BLK", file->content))
        return std::nullopt;
    return file->name;
}

std::optional<ServerInfoFile> SaveServerInfoFile(QByteArrayView answer)
{
    constexpr int kNameOffset = 24;
    constexpr int kNameSize = 256;
    constexpr int kRecordHeadSize = 285;
    const std::optional<NamedFile> file = ReadNamedFile(answer, kNameOffset, kNameSize);
    // Name field and length end at 24 + 256 + 4 = 284. Content of at least one byte therefore
    // guarantees the 285 bytes that the record head takes from the answer further down.
    if (!file || file->content.empty())
        return std::nullopt;
    const QByteArrayView content = file->content;
    const QString path = GetDataPath(DataPathKind::ExternDll) + file->name;
    if (file->name.endsWith(".fun", Qt::CaseInsensitive)) {
        if (!SaveFile(path, content))
            return std::nullopt;
        return ServerInfoFile{.path = path, .isFormula = true};
    }

    const QByteArrayView head = answer.first(kRecordHeadSize);
    QByteArray stampedHead = head.toByteArray();
    // The first copy of the head gets the start of the content, up to a zero byte, in its name
    // field. Padding to 256 keeps the head at 285 bytes.
    if (content.size() > kNameSize) {
        const QByteArray stamp(content.data(), qstrnlen(content.data(), kNameSize));
        stampedHead.replace(kNameOffset, kNameSize, stamp.leftJustified(kNameSize, '\0'));
    }
    // Container layout: length, first half, altered head, length, second half, original head.
    // Content of 1001 bytes gives halves of 500 and 501 and a file of 4 + 500 + 285 + 4 + 501 +
    // 285 = 1580 bytes.
    const auto half = qint32(content.size() / 2);
    ByteWriter out;
    out.I32(half).Bytes(content.first(half)).Bytes(stampedHead);
    out.I32(qint32(content.size()) - half).Bytes(content.sliced(half)).Bytes(head);
    return SaveFile(path, out.Data()) ? std::optional(ServerInfoFile{.path = path}) : std::nullopt;
}

bool InstallFinanceFile(QByteArrayView answer)
{
    return InstallDataFile(answer, GetFinanceFilePath(), kFinanceKey, LoadFinanceData);
}

bool InstallExRightsFile(QByteArrayView answer)
{
    return InstallDataFile(answer, GetExRightsFilePath(), kExRightsKey, LoadExRightsData);
}

std::optional<QString> CheckArchiveLimits(QByteArrayView archive, const ArchiveLimits& limits)
{
    // The end record: 22 bytes and a comment of up to 65535; the last one counts, as for the unpacker.
    constexpr quint32 kEndSignature = 0x06054B50;
    constexpr quint32 kLargeEndLocator = 0x07064B50;
    constexpr quint32 kEntrySignature = 0x02014B50;
    constexpr int kEndSize = 22;
    constexpr int kLocatorSize = 20;
    constexpr int kEntrySize = 46;
    constexpr int kStored = 0;
    constexpr int kDeflated = 8;
    // An archive shorter than 22 bytes makes this negative, so the search ends at once with "no
    // zip directory".
    qsizetype end = archive.size() - kEndSize;
    const qsizetype first = std::max<qsizetype>(0, end - 0xFFFF);
    while (end >= first && ByteReader(archive).At(end).U32() != kEndSignature)
        --end;
    if (end < first)
        return "no zip directory";
    // A zip64 archive may keep its real counts and sizes elsewhere, so the 16-bit and 32-bit
    // fields read below could not be relied on.
    if (end >= kLocatorSize && ByteReader(archive).At(end - kLocatorSize).U32() == kLargeEndLocator)
        return "a zip64 directory";
    ByteReader tail = ByteReader(archive).At(end + 10);
    const int count = tail.U16();
    const qint64 directorySize = tail.U32();
    const qint64 directoryOffset = tail.U32();
    // Bytes in front of the archive move its directory, as the unpacker reckons it.
    const qint64 shift = end - directoryOffset - directorySize;
    // With the end record at 1000, a directory of 120 bytes and a stated offset of 800, the shift
    // is 80 and the directory starts at 880. A negative shift would put the slice below out of
    // range.
    if (!tail.Ok() || shift < 0)
        return "a damaged zip directory";
    if (count > limits.members)
        return QString("%1 members").arg(count);

    ByteReader in = ByteReader(archive.sliced(shift + directoryOffset, directorySize));
    qint64 total = 0;
    for (int member = 0; member < count; ++member) {
        // The copy reads the fields, while `in` steps over the whole entry: 46 fixed bytes plus
        // name, extra field and comment, whose lengths are summed in `extra`.
        ByteReader entry = in;
        const quint32 signature = entry.U32();
        const int method = entry.Skip(6).U16();
        const qint64 packed = entry.Skip(8).U32();
        const qint64 unpacked = entry.U32();
        const int extra = entry.U16() + entry.U16() + entry.U16();
        in.Skip(kEntrySize).Skip(extra);
        if (!entry.Ok() || !in.Ok() || signature != kEntrySignature)
            return "a damaged zip directory";
        if (method != kStored && method != kDeflated)
            return QString("a member packed by method %1").arg(method);
        // The sum is 64 bits wide and is tested after each member, so 32-bit sizes cannot wrap it.
        total += unpacked;
        if (total > limits.unpackedBytes)
            return QString("more than %1 bytes unpacked").arg(limits.unpackedBytes);
        // By default a member of 2097152 bytes packed into 20000 is refused, as 20000 * 100 is
        // less; one of 500000 bytes passes at any ratio.
        if (unpacked > limits.smallMember && unpacked > packed * limits.ratio)
            return QString("a member of %1 bytes packed into %2").arg(unpacked).arg(packed);
    }
    return std::nullopt;
}

bool InstallSystemBlockFile(QByteArrayView answer)
{
    constexpr char kArchive[] = "sysblock";
    ByteReader in = Answer(answer).Body();
    const QByteArrayView content = in.Bytes(in.I32());
    if (!in.Ok() || content.empty())
        return false;
    if (const std::optional<QString> over = CheckArchiveLimits(content)) {
        LogError(log_module::kProgram, "QXChildFrame", "系统板块文件被拒绝：" + *over);
        return false;
    }
    const QString folder = GetDataPath(DataPathKind::Setting);
    // The temporary folder goes away with this object on every return, along with whatever was not
    // moved out of it.
    const QTemporaryDir unpacked(folder + "sysblock-XXXXXX");
    if (!unpacked.isValid())
        return false;
    const QString archive = unpacked.filePath(kArchive);
    const QStringList members{"sysblock.ini", "sysblock.dat"};
    // Both members must exist before the first stored file is touched.
    if (!SaveFile(archive, content) || !CZipLibrary().UnZip(archive, unpacked.path() + '/') ||
        !std::ranges::all_of(members, [&](const QString& name) { return FileExists(unpacked.filePath(name)); }))
        return false;
    for (const QString& name : members) {
        if (!ReplaceIfChanged(unpacked.filePath(name), folder + name))
            return false;
    }
    // The archive is moved last, so a member that cannot be replaced leaves the stored archive as
    // it was.
    return ReplaceIfChanged(archive, folder + kArchive).Ok();
}

BlockConversion SystemBlockConversion()
{
    const QString folder = GetDataPath(DataPathKind::Setting);
    return {folder + "sysblock.ini", folder + "sysblock.dat", GetDataPath(DataPathKind::Block)};
}

QString ReadWelcomeText(QByteArrayView answer)
{
    constexpr int kNameOffset = 224;
    constexpr int kNameSize = 192;
    ByteReader in = ByteReader(answer).At(kNameOffset);
    // The field may hold a path with either kind of slash; only the part behind the last one is
    // compared, whatever its case.
    const QString name = in.Text(kNameSize).replace('\\', '/').section('/', -1);
    return name.compare("welcome.htm", Qt::CaseInsensitive) == 0 ? in.Text(in.I32()) : QString();
}

Status WriteTextToFile(const QString& text, const QString& path)
{
    return SaveFile(path, text.toUtf8());
}

} // namespace kav
