#include "updater/install/installation.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "updater/download_log.h"
#include "updater/version_list.h"

#include <QDirIterator>
#include <sodium.h>

namespace kav {

namespace {

constexpr char kWorkFolder[] = "Setting/tempath";

bool IsUserConfigFile(const QString& relativePath)
{
    static const QStringList kFiles{"Setting/ColorTempl.cfg", "Setting/ColProperty.cfg",   "Setting/SollenStar.ini",
                                    "Setting/ReportTab.ini",  "Setting/TableColGroup.cfg", "Setting/TableColMap.cfg"};
    return kFiles.contains(relativePath, Qt::CaseInsensitive);
}

bool IsLoginIni(const QString& relativePath)
{
    return relativePath.compare(kLoginIni, Qt::CaseInsensitive) == 0;
}

/// Programs and libraries stand at the top of the archive.
bool IsProgramFile(const QString& relativePath)
{
    return !relativePath.contains('/');
}

QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(ResolvePath(folder));
}

/// A sibling, so that it lies on the same file system.
QString SwitchFolderOf(const QString& programs)
{
    const QFileInfo folder(CleanFolder(programs));
    return folder.path() + "/." + folder.fileName() + ".update";
}

/// The keys of the new file over those of the installed one, saved as `target`.
Status MergeUserConfigFile(const QString& newPath, const QString& installedPath, const QString& target,
                           SaveOptions options)
{
    if (target != installedPath && FileExists(installedPath) && !FileExists(target))
        return Failure{target + ": the copy of the installed file is missing"};
    const std::shared_ptr<const IniDocument> shipped = IniFile(newPath).Snapshot();
    return IniFile(target, options).Edit([&](IniDocument& installed) {
        for (const QString& section : shipped->Sections()) {
            for (const IniDocument::Entry& entry : shipped->Entries(section))
                installed.Set(section, entry.key, entry.value);
        }
    });
}

Status MoveFile(const QString& from, const QString& to)
{
    if (ReplaceFile(from, to))
        return {};
    // Another file system: the copy takes the place of the file, or of a link to the installed one.
    const QString part = to + ".part";
    if (!RemoveFile(part) || !QFile::copy(from, part))
        return Failure{"cannot copy " + from + " to " + to};
    return ReplaceFile(part, to);
}

/// Puts one unpacked file at `target`, which is the installed file `installed` or stands for it.
Status PlaceFile(const QString& from, const QString& name, const QString& installed, const QString& target)
{
    if (!MakeFolder(QFileInfo(target).path()))
        return Failure{"cannot create the folder for " + target};
    // An archive made elsewhere has no execute bits.
    if (const QFileInfo old(installed); old.isFile() && old.isExecutable())
        QFile::setPermissions(from, QFileInfo(from).permissions() | old.permissions());
    // The login file holds the user's account beside the version.
    if (IsUserConfigFile(name) || IsLoginIni(name))
        return MergeUserConfigFile(from, installed, target, {.ownerOnly = IsLoginIni(name)});
    return MoveFile(from, target);
}

/// The relative path in the installed tree, in the case of the files that are there.
QString InstalledName(const QString& root, const QString& name)
{
    return QDir(CleanFolder(root)).relativeFilePath(ResolvePath(CleanFolder(root) + '/' + name));
}

QStringList UnpackedFiles(const QDir& source)
{
    QStringList names;
    for (QDirIterator entries(source.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         entries.hasNext();)
        names << source.relativeFilePath(entries.next());
    return names;
}

/// Whether two folders of that file system can be swapped in one step. The trial takes the place of the copy, which
/// belongs to this folder alone: a name shared by the folders of one parent would let two updaters spoil each
/// other's trial.
bool CanExchangeBeside(const QString& folder)
{
    const QString probe = SwitchFolderOf(folder);
    const bool made = RemoveTree(probe) && MakeFolder(probe + "/a") && MakeFolder(probe + "/b");
    const bool swapped = made && ExchangeFolders(probe + "/a", probe + "/b");
    RemoveTree(probe);
    return swapped;
}

/// Where the folders cannot be swapped: one rename for each file, the version last.
Status InstallOneByOne(const QDir& source, QStringList names, const InstallFolders& folders)
{
    WriteDownloadLog("The program folder cannot be swapped in one step; its files are replaced one by one\r\n");
    std::ranges::stable_partition(names, std::not_fn(IsLoginIni));
    for (const QString& name : names) {
        const QString root = IsProgramFile(name) ? folders.programs : folders.program;
        const QString to = CleanFolder(root) + '/' + InstalledName(root, name);
        if (const Status status = PlaceFile(source.filePath(name), name, to, to); !status)
            return status;
    }
    return {};
}

const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

bool VerifySignature(const QString& filePath, const QString& signaturePath, const QString& publicKey)
{
    const QByteArray key = QByteArray::fromHex(publicKey.toLatin1());
    const QByteArray signature = ReadFile(signaturePath, crypto_sign_BYTES).ValueOr({});
    QFile file(ResolvePath(filePath));
    if (sodium_init() < 0 || key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES ||
        !file.open(QIODevice::ReadOnly))
        return false;
    const uchar* content = file.map(0, file.size());
    return content && crypto_sign_verify_detached(Bytes(signature), content, file.size(), Bytes(key)) == 0;
}

Status InstallFiles(const QString& unpackFolder, const InstallFolders& folders)
{
    const QDir source(ResolvePath(unpackFolder));
    const QStringList names = UnpackedFiles(source);
    const QString programs = CleanFolder(folders.programs);
    const bool together = programs == CleanFolder(folders.program);
    const QString staging = SwitchFolderOf(programs);
    if (!CanExchangeBeside(programs))
        return InstallOneByOne(source, names, folders);

    // What changes with the programs goes into the copy; the rest, apart from the version, into place.
    const auto staged = [&](const QString& name) { return together || IsProgramFile(name); };
    for (const QString& name : names) {
        if (staged(name) || IsLoginIni(name))
            continue;
        const QString to = CleanFolder(folders.program) + '/' + InstalledName(folders.program, name);
        if (const Status status = PlaceFile(source.filePath(name), name, to, to); !status)
            return status;
    }
    if (!RemoveTree(staging))
        return Failure{"cannot remove " + staging};
    // Hard links cannot cross into a folder that is a file system of its own.
    if (const Status linked = LinkTree(programs, staging, together ? QStringList{kWorkFolder} : QStringList());
        !linked) {
        WriteDownloadLog(linked.Reason() + "\r\n");
        RemoveTree(staging);
        QStringList rest = names;
        rest.removeIf([&](const QString& name) { return !staged(name) && !IsLoginIni(name); });
        return InstallOneByOne(source, rest, folders);
    }
    for (const QString& name : names) {
        if (!staged(name))
            continue;
        const QString installedName = InstalledName(programs, name);
        if (const Status status =
                PlaceFile(source.filePath(name), name, programs + '/' + installedName, staging + '/' + installedName);
            !status) {
            RemoveTree(staging);
            return status;
        }
    }
    if (const Status swapped = ExchangeFolders(staging, programs); !swapped) {
        RemoveTree(staging);
        return swapped;
    }
    // The old programs, and with them the work folder when it lay in the same tree.
    RemoveTree(staging);
    for (const QString& name : names) {
        if (IsLoginIni(name) && !staged(name)) {
            const QString to = CleanFolder(folders.program) + '/' + InstalledName(folders.program, name);
            return PlaceFile(source.filePath(name), name, to, to);
        }
    }
    return {};
}

void ClearUnfinishedInstallation(const InstallFolders& folders)
{
    if (const QString staging = SwitchFolderOf(folders.programs); QFileInfo::exists(staging)) {
        WriteDownloadLog("Removing what an interrupted installation left: " + staging + "\r\n");
        RemoveTree(staging);
    }
}

} // namespace kav
