#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_type.h"
#include "platform/paths.h"

#include <QString>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The folders below the program folder.
enum class DataPathKind : int {
    Block = 0,
    SaveDrawInfo = 1,
    SaveGridInfo = 2,
    SavePageInfo = 3,
    Setting = 4,
    SelfDir = 5,
    SelfMenu = 6,
    SelfTemp = 7,
    DownloadDataTemp = 8,
    Default = 9,
    InfoData = 10,
    CurrentInfoData = 11, ///< the profile's folder inside InfoData; never created here
    AuxBaseDir = 12,
    Memo = 13,
    FinancialData = 14,
    Html = 15,
    Keyboard = 16,
    UserDefineIndex = 17, ///< gives the file "UserDefineIndex.dat", not its folder
    FenshiDat = 18,
    InitDat = 19,
    XiaDan = 20,
    ModifiedData = 21, ///< "修改数据"
    BlockIndex = 22,   ///< "板块指数"
    ExternDll = 23,
    SplitDir = 24,
    SplitRestoreDir = 25,
    SplitSetting = 26,
};

/// The program folder, ending in '/'.
QString GetProgramDirectory();
/// Settles the program folder at start-up; true when it could not be found.
bool InitProgramDirectory();
/// The folder of that kind, ending in '/' and created when missing. The market type matters for
/// DataPathKind::Block only.
QString GetDataPath(DataPathKind kind, MarketType marketType = 0);
/// A file in that folder, spelt as on disk when it exists. `name` must be one of our own names.
QString GetDataFile(DataPathKind kind, const QString& name);
/// `GetDataFile` with whether its look-up saw the file missing, as `LookUpPath` tells.
PathLookUp LookUpDataFile(DataPathKind kind, const QString& name);
/// The look-up of a file in that folder that an earlier look-up saw missing, while the folder is as it was then
/// (`FindKeptMissing`); nothing when there is none, and nothing else is looked up.
std::optional<PathLookUp> FindKeptMissingDataFile(DataPathKind kind, const QString& name);
/// GetDataFile in the settings folder.
QString GetSettingFile(const QString& name);
/// "HQ", "GG", "QH", "WH" or nothing, by market group.
QString GetMarketFolderPrefix(MarketType marketType);

/// Whether the folder exists afterwards.
bool CreateDirectories(const QString& path, bool withParents = true);
/// Deletes a folder with its content, never following links. True also when it did not exist.
bool DeleteDirectoryTree(const QString& path);
/// The path with its file name (not its extension) cut at the first character that a name must not hold.
QString MakeValidFileName(const QString& path);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
