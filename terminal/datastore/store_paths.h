#pragma once

#include "datastore/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/time/periods.h"

#include <memory>
#include <optional>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

// Where the local data store keeps its files. Safe on any thread.

namespace kav {

/// The values are those of `BarKind` or of the request that fetches the data.
enum class DataFileKind : quint16 {
    Day = 0x10,
    Minute5 = 0x30,
    Minute1 = 0xC0,
    Rankings = 0x0205,
    Trend = 0x0304,
    Ticks = 0x0305,
    RateTrend = 0x0309,
    Notice = 0x0505,
    OrderHistory = 0x0602,
    TickSummary = 0x0605,
    Finance = 0x0802,
    MassData = 0x0901,
    ShanghaiNews = 0x0B01,
    ShenzhenNews = 0x0B02,
    VendorNews = 0x0B03,
    BrokerNews = 0x0B04,
    BaseInfo = 0x0B05,
    OtherNews = 0x0B06,
};

constexpr DataFileKind ToDataFileKind(BarKind kind)
{
    return DataFileKind(kind);
}

enum class CodeForm {
    Plain = 0,
    ShortShenzhen = 1, ///< Shenzhen files are named by the code's last four characters
    WithFolder = 2,    ///< the kind's folder is added to a caller's root too
};

// The three roots, each with a trailing slash.
QString GetDataRoot();
QString GetIntradayRoot();
QString GetInformationRoot();

/// While it lives, the data and intraday roots of this thread are those that the settings gave when it was made, so
/// that a run over many stocks reads the settings once rather than for every file. Runs may nest.
class StoreRootsSnapshot {
public:
    StoreRootsSnapshot();
    ~StoreRootsSnapshot();
    StoreRootsSnapshot(const StoreRootsSnapshot&) = delete;
    StoreRootsSnapshot& operator=(const StoreRootsSnapshot&) = delete;

    const QString dataRoot;
    const QString intradayRoot;

private:
    const StoreRootsSnapshot* m_outer;
};

/// Makes the roots and their standard folders, and enters the two root settings in the profile.
void InitLocalDataFolders();

/// "国内股票-上证证券" and the like; the type in hexadecimal for a market without a name.
QString GetMarketClassName(MarketType type);
/// The market's folder in the data root.
QString GetMarketDataFolder(MarketType type);

/// The short form of a futures contract, by which its K-line files are named; nothing for any other code.
std::optional<StockCode> ConvertFuturesCode(const StockCode& code);
/// The code as a file name, in the form `CodeForm::ShortShenzhen`.
QString GetCodeFileText(const StockCode& code);

struct DataPathOptions {
    int multiplier = 1; ///< some multiples of a bar kind have files of their own
    CodeForm form = CodeForm::Plain;
    QString root{}; ///< in place of the market's folder
};

/// Empty for a code that cannot be a file name. No folder is made.
QString BuildDataFilePath(const StockCode& code, DataFileKind kind, const DataPathOptions& options = {});
/// "day/", "min15/" and so on.
QString GetDataKindFolder(DataFileKind kind, int multiplier = 1);

enum class DataFileMode { Create, Existing };

/// The size in bytes of a file; 0 when there is no such file.
qint64 GetFileSize(const QString& path);

/// Opens for reading and writing; `Create` empties the file and makes its folder. Null on failure.
std::unique_ptr<QFile> OpenDataFile(const QString& path, DataFileMode mode);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
