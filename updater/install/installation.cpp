#include "updater/install/installation.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "updater/version_list.h"

#include <QDirIterator>
#include <sodium.h>

namespace kav {

namespace {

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

Status MergeUserConfigFile(const QString& newPath, const QString& installedPath, SaveOptions options)
{
    const std::shared_ptr<const IniDocument> shipped = IniFile(newPath).Snapshot();
    return IniFile(installedPath, options).Edit([&](IniDocument& installed) {
        for (const QString& section : shipped->Sections()) {
            for (const IniDocument::Entry& entry : shipped->Entries(section))
                installed.Set(section, entry.key, entry.value);
        }
    });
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

Status InstallFiles(const QString& unpackFolder)
{
    const QDir source(ResolvePath(unpackFolder));
    QStringList names;
    for (QDirIterator entries(source.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
         entries.hasNext();)
        names << source.relativeFilePath(entries.next());
    std::ranges::stable_partition(names, std::not_fn(IsLoginIni));

    for (const QString& name : names) {
        const QFileInfo from(source.filePath(name));
        const QString to = ProgramPath(name);
        if (!MakeFolder(from.isDir() ? to : QFileInfo(to).path()))
            return Failure{"cannot create the folder for " + to};
        if (from.isDir())
            continue;
        // An archive made elsewhere has no execute bits.
        if (const QFileInfo old(to); old.isFile() && old.isExecutable())
            QFile::setPermissions(from.filePath(), from.permissions() | old.permissions());
        // The login file holds the user's account beside the version.
        const Status status = IsUserConfigFile(name) || IsLoginIni(name)
                                  ? MergeUserConfigFile(from.filePath(), to, {.ownerOnly = IsLoginIni(name)})
                                  : ReplaceFile(from.filePath(), to);
        if (!status)
            return status;
    }
    return {};
}

} // namespace kav
