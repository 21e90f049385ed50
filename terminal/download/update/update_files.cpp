/*
 * Builds the byte requests for update files, reads the answers, and works on the files once they
 * are on disk. BuildFileRequest puts an owner number into each request, PackBatchPacket joins the
 * requests, and ParseFileAnswer recovers the owner so the caller can match an answer to its
 * request. On the saved files, FindUnsignedFiles checks programs, IsInstallerFile sorts out what
 * the installer takes, and MergeUpdateIniFile carries settings over. The only state held in memory
 * is the shared list object; everything else passes through arguments and files.
 */
#include "download/update/update_files.h"

#include "comm/request_type.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/guarded_settings.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace kav {
namespace {

constexpr int kFileRequestSize = 288;
constexpr std::uint16_t kFileRequestLength = 268;
constexpr int kFileNameSize = 256;
// The 32-bit length at 276 ends where the data starts: 276 + 4 = 280.
constexpr int kFileLengthOffset = 276;
constexpr int kFileDataOffset = 280;
constexpr int kLongestCell = 255;
constexpr char kSiteSection[] = "站点公共信息";
constexpr char kChoiceSection[] = "更新设置";

// A name without a dot comes back whole, so a file called just "dll" counts as a module.
QString ExtensionAfterFirstDot(const QString& name)
{
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? name : name.mid(dot + 1);
}

bool VerifyDetached(const QString& filePath, const QString& signaturePath, const QByteArray& key)
{
    const QByteArray signature = ReadFile(signaturePath, crypto_sign_BYTES).ValueOr({});
    const QByteArray content = ReadFile(filePath).ValueOr({});
    // libsodium takes the key and the signature as bare pointers without lengths, so both sizes
    // must be checked before the call. A file that could not be read arrives here as empty and
    // fails too. sodium_init returns 1 when it has already run, so only a negative result is an
    // error.
    if (sodium_init() < 0 || key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES ||
        content.isEmpty())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(content.data()), quint64(content.size()),
                                       reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

} // namespace

ProgramUpdateLists& GetProgramUpdateLists()
{
    // Created on the first call and shared by reference, so what one caller fills in is what the
    // next one reads.
    static ProgramUpdateLists lists;
    return lists;
}

QString LookupVersionText(const std::vector<VersionEntry>& list, const QString& name)
{
    for (const VersionEntry& entry : list) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.version.left(kLongestCell);
    }
    return {};
}

// The owner lands at offset 4 (2 + 1 + 1 bytes before it), the same offset at which
// ParseFileAnswer reads it. The name field starts at 32 and takes 256 bytes, which gives the 288
// of the whole request.
QByteArray BuildFileRequest(quint32 owner, const QString& name)
{
    ByteWriter out;
    out.U16(quint16(RequestType::ProgramUpdateFile)).U8(0).U8(0).U32(owner).Zeros(8).U16(kFileRequestLength);
    out.PadTo(32).Text(name, kFileNameSize);
    return out.PadTo(kFileRequestSize).Take();
}

QByteArray PackBatchPacket(const std::vector<QByteArray>& requests)
{
    if (requests.empty())
        return {};
    // The layout is an 18-byte head ending in the count, then a 16-bit length per request, then
    // the bodies in the same order. Two file requests give 18 + 2 * 2 + 2 * 288 = 598 bytes. The
    // count is 16 bits wide as well, so it limits the batch.
    ByteWriter out;
    out.U16(quint16(RequestType::Batch)).U8(0).U8(1).Zeros(12).U16(std::uint16_t(requests.size()));
    for (const QByteArray& request : requests)
        out.U16(std::uint16_t(request.size()));
    for (const QByteArray& request : requests)
        out.Bytes(request);
    return out.Take();
}

std::optional<FileAnswer> ParseFileAnswer(QByteArrayView answer)
{
    ByteReader in(answer);
    if (RequestType(in.U16()) != RequestType::ProgramUpdateFile)
        return std::nullopt;
    FileAnswer file{.owner = in.At(4).U32()};
    const quint32 length = in.At(kFileLengthOffset).U32();
    in.Seek(kFileDataOffset);
    // The length is the sender's claim, so the reader's state is checked before the data is used.
    const QByteArrayView data = in.Bytes(qsizetype(length));
    if (!in.Ok())
        return std::nullopt;
    // The view points into the caller's buffer; this copy lets the result outlive it.
    file.data = data.toByteArray();
    return file;
}

void SaveUpdateChoice(UpdateChoice choice)
{
    const IniFile file(GetSettingFile("update.ini"));
    file.SetInt(kChoiceSection, "是否更新", 1);
    switch (choice) {
    case UpdateChoice::Now: file.SetInt(kChoiceSection, "下次更新提示时间", 0); break;
    case UpdateChoice::Later: file.SetInt(kChoiceSection, "下次更新提示时间", -1); break;
    case UpdateChoice::NotThisWeek: {
        // The date is stored as one yyyymmdd number: chosen on 28 December 2024, the next prompt
        // date is 4 January 2025, and 2025 * 10000 + 1 * 100 + 4 gives 20250104. The 0 and -1 of
        // the other choices cannot be mistaken for such a date.
        const QDate next = Now().date().addDays(7);
        file.SetInt(kChoiceSection, "下次更新提示时间", next.year() * 10000 + next.month() * 100 + next.day());
        break;
    }
    case UpdateChoice::Never: break;
    }
}

bool CopyIniSection(const QString& section, const QString& destination, const QString& source)
{
    // The source is read completely before the destination is edited, and all keys go in within a
    // single edit. The result tells only whether that edit succeeded.
    const std::vector<IniDocument::Entry> entries = IniFile(source).Entries(section);
    return bool(IniFile(destination).Edit([&](IniDocument& document) {
        for (const IniDocument::Entry& entry : entries)
            document.Set(section, entry.key, entry.value);
    }));
}

namespace {

/// Rewrites the downloaded file with the local file's values of the keys that only the user sets, so that neither
/// a merge nor a forced replacement takes them from the server.
bool KeepUserKeys(const QString& localFile, const QString& downloadedFile)
{
    const std::span<const GuardedKey> keys = GuardedKeysOf(QFileInfo(localFile).fileName());
    if (keys.empty())
        return true;
    const Result<QByteArray> content = ReadFile(downloadedFile);
    if (!content)
        return false;
    IniDocument incoming = IniDocument::Parse(*content);
    // Taken from the parsed document and not from the raw file, so differences that come from
    // parsing and writing alone do not count as a change and cause no rewrite.
    const QByteArray before = incoming.ToBytes();
    KeepGuardedKeys(incoming, *IniFile(localFile).Snapshot(), keys);
    const QByteArray after = incoming.ToBytes();
    return after == before || SaveFile(downloadedFile, after).Ok();
}

} // namespace

int MergeUpdateIniFile(const QString& localFile, const QString& downloadedFile)
{
    // The user's keys go into the download first, because both the replacement and the merge below
    // take their values from that file. If that fails, nothing is taken at all.
    if (IsNeverUpdatedFile(QFileInfo(localFile).fileName()) || !KeepUserKeys(localFile, downloadedFile))
        return 0;
    const IniFile downloaded(downloadedFile);
    const QString version = downloaded.String(kSiteSection, "当前版本号");
    const QString forced = downloaded.String(kSiteSection, "强制使用服务器配置");
    const QString old = downloaded.String(kSiteSection, "是否为旧的版本");
    // toInt gives 0 for text that is not a number, so such a mark counts as not set; the same
    // holds for the forced mark below.
    if (!old.isEmpty() && old.toInt() != 0)
        return 0;
    if (!forced.isEmpty() && forced.toInt() != 0) {
        // The local file is kept as ".Bak"; the download stays when it cannot take the local file's place.
        const Result<QByteArray> content = ReadFile(downloadedFile);
        if (!content)
            return 0;
        // Without a local file there is nothing to back up. With one, a failed backup returns
        // before the local file is overwritten.
        if (FileExists(localFile)) {
            const Result<QByteArray> previous = ReadFile(localFile);
            if (!previous || !SaveFile(localFile + ".Bak", *previous))
                return 0;
        }
        return SaveFile(localFile, *content) ? 1 : 0;
    }
    const IniFile local(localFile);
    const QStringList localSections = local.Sections();
    const QStringList downloadedSections = downloaded.Sections();
    // One flag per downloaded section, at the same index. With local [A] and [B] and downloaded
    // [B] and [C], the first loop updates B, the second adds C, and A keeps its keys.
    std::vector<bool> used(size_t(downloadedSections.size()), false);
    // Of this section only the version number is carried over; both loops skip the rest of it.
    local.Set(kSiteSection, "当前版本号", version);
    for (const QString& section : localSections) {
        if (section == kSiteSection)
            continue;
        for (qsizetype i = 0; i < downloadedSections.size(); ++i) {
            if (!used[size_t(i)] && downloadedSections[i].compare(section, Qt::CaseInsensitive) == 0) {
                CopyIniSection(section, localFile, downloadedFile);
                used[size_t(i)] = true;
            }
        }
        if (std::ranges::all_of(used, [](bool taken) { return taken; }))
            break;
    }
    for (qsizetype i = 0; i < downloadedSections.size(); ++i) {
        if (!used[size_t(i)] && downloadedSections[i] != kSiteSection)
            CopyIniSection(downloadedSections[i], localFile, downloadedFile);
    }
    return 1;
}

bool IsInstallerFile(const QString& name)
{
    const QString extension = ExtensionAfterFirstDot(name);
    return name.compare("lastPage.pgn", Qt::CaseInsensitive) == 0 ||
           extension.compare("dll", Qt::CaseInsensitive) == 0 || extension.compare("exe", Qt::CaseInsensitive) == 0;
}

QStringList FindUnsignedFiles(const QString& folder, const QStringList& names)
{
    const QByteArray key =
        QByteArray::fromHex(IniFile(GetSettingFile("Kavfrom.ini")).String("URL", "PublicKey").toLatin1());
    QStringList failed;
    for (const QString& name : names) {
        const QString extension = ExtensionAfterFirstDot(name);
        const bool program =
            extension.compare("dll", Qt::CaseInsensitive) == 0 || extension.compare("exe", Qt::CaseInsensitive) == 0;
        // The paths are joined without a separator, so the folder must end with one. A missing
        // ".sig" reads as empty and makes the program count as failed; names with other extensions
        // are not reported.
        if (program && !VerifyDetached(folder + name, folder + name + ".sig", key))
            failed += name;
    }
    return failed;
}

QString FindInstallerProgram()
{
    // The first candidate only has to be a file, while the second must be executable. An empty
    // result means neither was found.
    if (const QString inFolder = ProgramPath("KavSetup.exe"); QFileInfo(inFolder).isFile())
        return inFolder;
    const QString beside = ExecutableFolder() + "KavSetup";
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

} // namespace kav
