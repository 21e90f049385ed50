#include "foundation/settings/data_paths.h"

#include "foundation/settings/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include <QDir>
#include <QRegularExpression>
#include <mutex>

namespace kav {

namespace {

/// By DataPathKind.
constexpr const char* kFolders[] = {
    "Block",
    "SaveDrawInfo",
    "SaveGridInfo",
    "SavePageInfo",
    "Setting",
    "SelfDir",
    "SelfMenu",
    "SelfTemp",
    "DownloadDataTemp",
    "Default",
    "InfoData",
    "InfoData",
    "AuxBaseDir",
    "Memo",
    "FinancialData",
    "html",
    "Keyboard",
    "UserDefineIndex",
    "FenshiDat",
    "InitDat",
    "XiaDan",
    "修改数据",
    "板块指数",
    "ExternDll",
    "SplitDir",
    "SplitRestoreDir",
    "SplitSetting",
};

QString FolderPath(const QString& relativePath)
{
    return QDir::cleanPath(ProgramPath(relativePath)) + '/';
}

/// Fixed on first use, so that a changed setting takes effect with the next start.
QString CurrentInfoDataPath()
{
    static std::mutex mutex;
    static QString path;
    const std::lock_guard lock(mutex);
    if (!path.startsWith(ProgramFolder()))
        path = FolderPath("InfoData/" + GetProfileString("数据读取路径", "当前缺省资讯数据路径", "qorn"));
    return path;
}

/// The folder of a kind that is the program folder's folder of that name, as `GetDataPath` gives it when it is there
/// as named; nothing for the other kinds.
std::optional<QString> PlainFolder(DataPathKind kind)
{
    const auto plain = static_cast<std::size_t>(kind);
    if (plain >= std::size(kFolders) || kind == DataPathKind::Block || kind == DataPathKind::CurrentInfoData ||
        kind == DataPathKind::UserDefineIndex)
        return std::nullopt;
    return ProgramFolder() + kFolders[plain] + '/';
}

} // namespace

QString GetProgramDirectory()
{
    return ProgramFolder();
}

bool InitProgramDirectory()
{
    return GetProgramDirectory().isEmpty();
}

QString GetDataPath(DataPathKind kind, MarketType marketType)
{
    if (kind == DataPathKind::CurrentInfoData)
        return CurrentInfoDataPath();
    if (static_cast<std::size_t>(kind) >= std::size(kFolders))
        kind = DataPathKind::Default;
    const QString prefix = kind == DataPathKind::Block ? GetMarketFolderPrefix(marketType) : QString();
    const QString name = prefix + kFolders[static_cast<int>(kind)];
    // Asked for many times at each change of stock: a folder that exists as it is named is its own resolution, and
    // needs no making.
    QString folder = ProgramFolder() + name + '/';
    if (!FolderExists(folder)) {
        folder = FolderPath(name);
        CreateDirectories(folder);
    }
    return kind == DataPathKind::UserDefineIndex ? ResolvePath(folder + "UserDefineIndex.dat") : folder;
}

QString GetDataFile(DataPathKind kind, const QString& name)
{
    return LookUpDataFile(kind, name).path;
}

PathLookUp LookUpDataFile(DataPathKind kind, const QString& name)
{
    if (std::optional<PathLookUp> kept = FindKeptMissingDataFile(kind, name))
        return *std::move(kept);
    // A file there as it is named, as the settings file is, is its own look-up and shows its folder there too.
    if (const std::optional<QString> folder = PlainFolder(kind)) {
        if (const QString file = *folder + name; FileExistsAsWritten(file))
            return {file};
    }
    return LookUpPath(GetDataPath(kind).section('/', 0, -2) + '/' + name);
}

std::optional<PathLookUp> FindKeptMissingDataFile(DataPathKind kind, const QString& name)
{
    // A stock's memo index or the trade link, most often missing, is looked up at every change of stock. When its
    // look-up is kept below the kind's folder as named, the one stat that checks it shows the folder there as well,
    // which is all that the folder's own look-up would find.
    const std::optional<QString> folder = PlainFolder(kind);
    return folder ? FindKeptMissing(*folder + name, *folder) : std::nullopt;
}

QString GetSettingFile(const QString& name)
{
    return GetDataFile(DataPathKind::Setting, name);
}

QString GetMarketFolderPrefix(MarketType marketType)
{
    switch (GetMarketGroup(marketType)) {
    case kGroupDomestic: return "HQ";
    case kGroupHongKong: return "GG";
    case kGroupFutures: return "QH";
    case kGroupForex: return "WH";
    default: return {};
    }
}

bool CreateDirectories(const QString& path, bool withParents)
{
    return FolderExists(path) || (withParents ? MakeFolder(path) : QDir().mkdir(ResolvePath(path)));
}

bool DeleteDirectoryTree(const QString& path)
{
    return !path.isEmpty() && RemoveTree(path);
}

QString MakeValidFileName(const QString& path)
{
    // The name is cut at the first character that no file name may hold; the folder and the extension stay.
    static const QRegularExpression forbiddenTail(R"([:*?"<>|][\s\S]*)");
    const qsizetype nameStart = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1;
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype nameEnd = dot >= nameStart ? dot : path.size();
    return path.left(nameStart) + path.mid(nameStart, nameEnd - nameStart).remove(forbiddenTail) + path.mid(nameEnd);
}

} // namespace kav
