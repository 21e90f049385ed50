#include "platform/paths.h"

#include "platform/files.h"
#include "platform/gbk.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <dirent.h>
#include <mutex>
#include <unistd.h>

namespace kav {
namespace {

constexpr char kDefaultsRoot[] = ":/defaults/";

std::mutex g_folderMutex;
QString g_programFolder;

QString AsFolder(const QString& path)
{
    const QString folder = QDir(path).absolutePath();
    return folder.endsWith('/') ? folder : folder + '/';
}

QString ChooseProgramFolder()
{
    if (const QString home = qEnvironmentVariable("KAV_HOME"); !home.isEmpty())
        return home;
    return DefaultProgramFolder();
}

} // namespace

QString DefaultProgramFolder()
{
    if (QFileInfo(ExecutableFolder()).isWritable())
        return ExecutableFolder();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kavlo";
}

namespace {

bool Exists(const QString& path)
{
    return access(QFile::encodeName(path).constData(), F_OK) == 0;
}

/// The entry of the folder that differs from the name in case only; else the name itself.
QString MatchCase(const QString& folder, const QString& name)
{
    // History folders hold thousands of files such as "600000.day": two probes are far cheaper than a listing.
    const QStringView stem = QStringView(name).left(name.lastIndexOf('.'));
    if (std::ranges::all_of(stem, [](QChar character) { return character.isDigit(); })) {
        for (const QString& candidate : {name.toLower(), name.toUpper()}) {
            if (candidate != name && Exists(folder + candidate))
                return candidate;
        }
        return name;
    }
    const QByteArray wanted = QFile::encodeName(name);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(QFile::encodeName(folder).constData()), closedir);
    while (const dirent* entry = listing ? readdir(listing.get()) : nullptr) {
        if (qstricmp(entry->d_name, wanted.constData()) == 0)
            return QFile::decodeName(entry->d_name);
    }
    return name;
}

bool KeepsItsEncoding(const QString& path)
{
    return path.endsWith(".svg") || path.endsWith(".htm") || path.endsWith(".html");
}

} // namespace

QString ProgramFolder()
{
    const std::scoped_lock lock(g_folderMutex);
    if (g_programFolder.isEmpty()) {
        g_programFolder = AsFolder(ChooseProgramFolder());
        QDir().mkpath(g_programFolder);
    }
    return g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    const std::scoped_lock lock(g_folderMutex);
    g_programFolder = AsFolder(folder);
}

QString ExecutableFolder()
{
    static const QString folder = AsFolder(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).path());
    return folder;
}

QString ResolvePath(const QString& path)
{
    const QString slashed = QString(path).replace('\\', '/');
    QString resolved = ProgramFolder();
    if (!slashed.startsWith(resolved) || Exists(slashed))
        return slashed;
    // Below a folder that exists in no case nothing exists either, and is kept as given without looking.
    bool missing = false;
    for (const QString& name : slashed.sliced(resolved.size()).split('/', Qt::SkipEmptyParts)) {
        if (missing || Exists(resolved + name)) {
            resolved += name + '/';
            continue;
        }
        const QString matched = MatchCase(resolved, name);
        missing = matched == name;
        resolved += matched + '/';
    }
    if (!slashed.endsWith('/'))
        resolved.chop(1);
    return resolved;
}

QString ProgramPath(const QString& relativePath)
{
    return ResolvePath(ProgramFolder() + relativePath);
}

bool IsSafeName(QStringView name)
{
    const auto forbidden = [](QChar character) {
        return character == '/' || character == '\\' || character.category() == QChar::Other_Control;
    };
    return !name.isEmpty() && name != u"." && !name.contains(u"..") && std::ranges::none_of(name, forbidden);
}

bool IsSafeRelativePath(const QString& path)
{
    const QString slashed = QString(path).replace('\\', '/');
    const bool hasDrive = slashed.size() > 1 && slashed[1] == ':';
    if (slashed.isEmpty() || slashed.startsWith('/') || hasDrive)
        return false;
    return std::ranges::all_of(slashed.split('/', Qt::SkipEmptyParts), IsSafeName);
}

QByteArray DefaultFileContent(const QString& relativePath)
{
    const QByteArray bytes = ReadFile(kDefaultsRoot + relativePath).ValueOr({});
    if (bytes.contains('\0') || KeepsItsEncoding(relativePath))
        return bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? bytes : ToGbk(text.remove('\r').replace('\n', "\r\n"));
}

bool InstallDefaultFiles()
{
    bool complete = true;
    for (QDirIterator files(kDefaultsRoot, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString name = QDir(kDefaultsRoot).relativeFilePath(files.next());
        const QString target = ProgramPath(name);
        if (!Exists(target))
            complete &= SaveFile(target, DefaultFileContent(name), {.flushToDisk = false}).Ok();
    }
    return complete;
}

} // namespace kav
