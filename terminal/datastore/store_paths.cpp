/*
 * Works out where the store's files lie and opens them. Two root folders come from the settings,
 * are kept until an ini file or the program folder changes, and can be pinned for a thread by a
 * StoreRootsSnapshot. BuildDataFilePath puts a path together from root, market folder, kind
 * folder, code and extension, with the folder and extension taken from a table by kind and
 * multiplier. The last part gives markets their folder names and shortens futures codes to product
 * and delivery month.
 */
#include "datastore/store_paths.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

namespace kav {

namespace {

constexpr char kPathSection[] = "数据读取路径";
constexpr char kDataRootKey[] = "盘后数据";
constexpr char kIntradayRootKey[] = "盘中数据";

struct KindFiles {
    DataFileKind kind;
    int multiplier; ///< 0: any that has no row before this one
    const char* folder;
    const char* extension; ///< null: a folder of whole-market files
};

// The first matching row wins, so the row with multiplier 0 has to come after the particular ones
// of its kind. Day bars with multiplier 7 go to week/, while those with 1 fall through to day/.
constexpr KindFiles kKindFiles[] = {
    {DataFileKind::Day, 7, "week/", ".week"},        {DataFileKind::Day, 30, "month/", ".month"},
    {DataFileKind::Day, 90, "season/", ".season"},   {DataFileKind::Day, 360, "year/", ".year"},
    {DataFileKind::Day, 0, "day/", ".day"},          {DataFileKind::Minute5, 3, "min15/", ".15"},
    {DataFileKind::Minute5, 6, "min30/", ".30"},     {DataFileKind::Minute5, 12, "min60/", ".60"},
    {DataFileKind::Minute5, 24, "min120/", ".120"},  {DataFileKind::Minute5, 0, "min/", ".nmn"},
    {DataFileKind::Minute1, 0, "min1/", ".1"},       {DataFileKind::Trend, 0, "tend/", ".ten"},
    {DataFileKind::RateTrend, 0, "tend/", ".ten"},   {DataFileKind::Ticks, 0, "TICK/", ".tik"},
    {DataFileKind::TickSummary, 0, "TICK/", ".tks"}, {DataFileKind::OrderHistory, 0, "tend/", ".bso"},
    {DataFileKind::Finance, 0, "FINANCE/", ".fin"},  {DataFileKind::BaseInfo, 0, "BASE/", ".txt"},
    {DataFileKind::Rankings, 0, "OTHER/", nullptr},  {DataFileKind::MassData, 0, "OTHER/", nullptr},
};

// These lie directly under the data root; the stock code and the path options play no part.
constexpr std::pair<DataFileKind, const char*> kFixedFiles[] = {
    {DataFileKind::Notice, "notice.txt"},      {DataFileKind::ShanghaiNews, "shNew.txt"},
    {DataFileKind::ShenzhenNews, "szNew.txt"}, {DataFileKind::VendorNews, "xaNew.txt"},
    {DataFileKind::BrokerNews, "qsNew.txt"},   {DataFileKind::OtherNews, "qtNew.txt"},
};

const KindFiles* FindKindFiles(DataFileKind kind, int multiplier)
{
    const auto found = std::ranges::find_if(kKindFiles, [&](const KindFiles& row) {
        return row.kind == kind && (row.multiplier == 0 || row.multiplier == multiplier);
    });
    return found == std::end(kKindFiles) ? nullptr : found;
}

QString AsFolder(QString path)
{
    // Both kinds of separator end up as one form with a closing slash, so names can simply be
    // appended: D:\data becomes D:/data/.
    path.replace('\\', '/');
    return path.endsWith('/') ? path : path + '/';
}

QString RootFromProfile(const char* key, const char* standardFolder)
{
    // The string_view makes this a comparison of the text; two char pointers would compare
    // addresses.
    const QString root = std::string_view(key) == kDataRootKey
                             ? GetProfileStringByIds(ProfileTextId::DataPathSection, ProfileTextId::AfterCloseData)
                             : GetProfileString(kPathSection, key);
    return root.isEmpty() ? GetProgramDirectory() + standardFolder : AsFolder(root);
}

// The innermost snapshot alive on this thread, or null when the settings decide. Other threads do
// not see it.
thread_local const StoreRootsSnapshot* t_roots = nullptr;

/// The two roots as the settings last gave them. Every request names a file under them, so they are read again only
/// when an ini file was written or found changed, or the program folder moved.
class KeptRoots {
public:
    struct Roots {
        QString data;
        QString intraday;
    };

    Roots Get()
    {
        const QString folder = ProgramFolder();
        // Taken before the settings are read. If an ini file is written during the read, the older
        // count is stored and the next call reads again.
        const quint64 changes = IniFile::ChangeCount();
        {
            const std::scoped_lock lock(m_mutex);
            if (m_valid && m_changes == changes && m_folder == folder)
                return m_roots;
        }
        // Read without holding the lock, so two threads may both do it; each returns what it read
        // itself, and the last to finish is kept.
        Roots roots{RootFromProfile(kDataRootKey, "data/"), RootFromProfile(kIntradayRootKey, "LOND/dat/")};
        const std::scoped_lock lock(m_mutex);
        m_roots = roots;
        m_folder = folder;
        m_changes = changes;
        m_valid = true;
        return roots;
    }

private:
    std::mutex m_mutex;
    bool m_valid = false;
    quint64 m_changes = 0;
    QString m_folder;
    Roots m_roots;
};

KeptRoots& Kept()
{
    static KeptRoots roots;
    return roots;
}

} // namespace

QString GetDataRoot()
{
    return t_roots ? t_roots->dataRoot : Kept().Get().data;
}

QString GetIntradayRoot()
{
    return t_roots ? t_roots->intradayRoot : Kept().Get().intraday;
}

// Both roots must be read before t_roots points here, or they would be taken from this half-built
// object. Inside another snapshot they are copied from the outer one, so nesting never changes the
// roots.
StoreRootsSnapshot::StoreRootsSnapshot()
    : dataRoot(GetDataRoot()), intradayRoot(GetIntradayRoot()), m_outer(std::exchange(t_roots, this))
{}

StoreRootsSnapshot::~StoreRootsSnapshot()
{
    // Puts the outer snapshot back, so snapshots have to end in the reverse order of their making
    // and on the thread that made them.
    t_roots = m_outer;
}

QString GetInformationRoot()
{
    const QString name = GetProfileString(kPathSection, "当前缺省资讯数据路径");
    return GetDataPath(DataPathKind::InfoData) + AsFolder(name.isEmpty() ? "qorn" : name);
}

void InitLocalDataFolders()
{
    for (const char* key : {kDataRootKey, kIntradayRootKey}) {
        // Writes the missing key with an empty value, which still selects the standard folder.
        if (GetProfileString(kPathSection, key).isEmpty())
            WriteProfileString(kPathSection, key, {});
    }
    MakeFolder(GetDataRoot() + "qsinfo");
    MakeFolder(GetDataRoot() + "OTHER");
    MakeFolder(GetIntradayRoot());
    const QString information = GetInformationRoot();
    for (const char* exchange : {"SHASE/", "SZNSE/"}) {
        for (const char* kind : {"INFO2", "INFO1", "F10"})
            MakeFolder(information + exchange + kind);
    }
    MakeFolder(information + "spec");
}

QString GetMarketDataFolder(MarketType type)
{
    return GetDataRoot() + GetMarketClassName(type) + '/';
}

QString GetCodeFileText(const StockCode& code)
{
    // A Shenzhen code loses its first two characters. The trim comes last, so they are counted in
    // the code as it is stored.
    return code.GetCode().mid(GetMarketKey(code.marketType) == kMarketShenzhen ? 2 : 0).trimmed();
}

QString GetDataKindFolder(DataFileKind kind, int multiplier)
{
    const KindFiles* files = FindKindFiles(kind, multiplier);
    return files ? files->folder : "";
}

QString BuildDataFilePath(const StockCode& code, DataFileKind kind, const DataPathOptions& options)
{
    for (const auto& [fixedKind, name] : kFixedFiles) {
        if (fixedKind == kind)
            return GetDataRoot() + name;
    }
    // A root given by the caller replaces the data root and the market folder together.
    QString path = options.root.isEmpty() ? GetMarketDataFolder(code.marketType) : AsFolder(options.root);
    const KindFiles* files = FindKindFiles(kind, options.multiplier);
    // Under the caller's own root the kind's folder is added only on request. For week bars the
    // standard path is root, market name, week/, code and .week; with another root and a form
    // other than WithFolder it is that root, code and .week.
    if (files && (options.root.isEmpty() || options.form == CodeForm::WithFolder))
        path += files->folder;
    // Whole-market kinds have no file per stock, so the folder itself is the answer.
    if (files && !files->extension)
        return path;
    const QString name = options.form == CodeForm::ShortShenzhen ? GetCodeFileText(code) : code.GetTrimmedCode();
    // The code becomes part of a file name, so one that fails the check gives an empty path, which
    // OpenDataFile answers with null. A kind without a table row gets no extension.
    return IsSafeName(name) ? path + name + (files ? files->extension : "") : QString();
}

qint64 GetFileSize(const QString& path)
{
    // A negative size counts as 0, so callers cannot tell that case from an empty file.
    return std::max<qint64>(FileSize(path), 0);
}

std::unique_ptr<QFile> OpenDataFile(const QString& path, DataFileMode mode)
{
    if (path.isEmpty())
        return nullptr;
    const bool create = mode == DataFileMode::Create;
    if (create)
        MakeFolder(QFileInfo(ResolvePath(path)).path());
    auto file = std::make_unique<QFile>(ResolvePath(path));
    // ReadWrite alone would create a missing file; ExistingOnly makes the open fail instead.
    // Create empties a file that is already there.
    if (!file->open(QFile::ReadWrite | QFile::Unbuffered | (create ? QFile::Truncate : QFile::ExistingOnly)))
        return nullptr;
    return file;
}

// The markets' names and the short forms of futures contracts.

namespace {

// The texts also serve as folder names under the data root, so changing one makes the store look
// for that market's files in another folder.
constexpr std::pair<MarketType, const char*> kMarketNames[] = {
    {kMarketShanghai, "国内股票-上证证券"},
    {kMarketShenzhen, "国内股票-深证证券"},
    {kMarketHongKongMain, "港股-主板市场"},
    {kMarketHongKongGrowth, "港股-创业板市场"},
    {kMarketHongKongIndex, "港股-指数市场"},
    {kMarketDalian, "期货-大连期货"},
    {kMarketShanghaiFutures, "期货-上海期货"},
    {kMarketZhengzhou, "期货-郑州期货"},
    {kMarketGoldFutures, "期货-黄金期货"},
    {kMarketIndexFutures, "期货-股指期货"},
    {kMarketCustomFutures, "期货-自定义"},
    {kMarketSteel, "期货-大宗钢铁"},
    {kMarketWorldIndexAustralia, "国际指数-澳洲"},
    {kMarketWorldIndexEurope, "国际指数-欧洲"},
    {kMarketWorldIndexAmerica, "国际指数-美洲"},
    {kMarketWorldIndexThailand, "国际指数-泰国"},
    {kMarketWorldIndexIndonesia, "国际指数-印尼"},
    {kMarketWorldIndexJapanKorea, "国际指数-日韩"},
    {kMarketWorldIndexSingapore, "国际指数-新加坡"},
    {kMarketWorldIndexPhilippines, "国际指数-菲律宾"},
    {kMarketWorldIndexMainland, "国际指数-中国大陆"},
    {kMarketWorldIndexTaiwan, "国际指数-中国台湾"},
    {kMarketWorldIndexMalaysia, "国际指数-马来西亚"},
    {kMarketMetalsCopper, "外盘-场内铜"},
    {kMarketMetalsAluminium, "外盘-场内铝"},
    {kMarketMetalsNickel, "外盘-场内镍"},
    {kMarketMetalsLead, "外盘-场内铅"},
    {kMarketMetalsZinc, "外盘-场内锌"},
    {kMarketMetalsOffFloorAluminium, "外盘-场外铝"},
    {kMarketMetalsOffFloor, "外盘-场外"},
    {kMarketCbot, "外盘-CBOT"},
    {kMarketNymex, "外盘-NYMEX"},
    {kMarketComex, "外盘-COMEX"},
    {kMarketTocom, "外盘-TOCOM"},
    {kMarketIpe, "外盘-IPE"},
    {kMarketNybot, "外盘-NYBOT"},
    {kMarketPreciousMetals, "外盘-贵金属"},
    {kMarketForeignIndexFutures, "外盘-期指"},
    {kMarketSicom, "外盘-SICOM"},
    {kMarketLibor, "外盘-LIBOR"},
    {kMarketForeignGold, "外盘-黄金期货"},
    {kMarketForeignComposite, "外盘-综合源"},
    {kMarketForeignSingapore, "外盘-新加坡"},
    {kMarketForexBasic, "外汇-基本汇率"},
    {kMarketForexCross, "外汇-交叉汇率"},
    {kMarketForexForward, "外汇-期汇"},
};

bool IsLetter(const QString& code, qsizetype at)
{
    // Limited to ASCII, because isLetter also accepts Chinese characters.
    return at < code.size() && code[at].unicode() < 0x80 && code[at].isLetter();
}

bool IsEvenDigit(const QString& code, qsizetype at)
{
    return at < code.size() && code[at].isDigit() && code[at].digitValue() % 2 == 0;
}

/// The product's letters and the delivery month; contracts that run for two years mark the even years with "A".
QString ShortContractName(MarketType type, const QString& code)
{
    const MarketType market = GetMarketKey(type);
    if (market == kMarketCustomFutures || market == kMarketSteel) {
        if (code.size() < 2)
            return {};
        // Digits are dropped from all but the last two characters: AB1205 becomes AB05.
        return code.chopped(2).removeIf([](QChar c) { return c.isDigit(); }) + code.right(2);
    }
    if (market == kMarketDalian) {
        if (!IsLetter(code, 0))
            return {};
        // The product is a single letter here, and only product A marks its even years: A1405
        // becomes A05A, A1305 becomes A05 and M1405 becomes M05.
        const bool evenYear = code[0] == 'A' && code.size() > 1 && code[1].isDigit() && IsEvenDigit(code, 2);
        return code[0] + code.mid(code.size() > 3 ? 3 : 1, 3) + (evenYear ? "A" : "");
    }
    if (!IsLetter(code, 0) && !IsLetter(code, 1))
        return {};
    const QString product = code.left(2);
    if (market == kMarketZhengzhou) {
        // The year is a single digit at position 2: SR405 becomes SR05A, SR505 becomes SR05 and
        // CF405 becomes CF05.
        const bool evenYear = (product == "WS" || product == "SR") && IsEvenDigit(code, 2);
        return product + code.mid(code.size() > 4 ? 3 : 2, 2) + (evenYear ? "A" : "");
    }
    // The year has two digits here and is left out without a mark: CU1405 becomes CU05.
    if (market == kMarketShanghaiFutures || market == kMarketIndexFutures ||
        (market == kMarketGoldFutures && GetMarketSubtypeIndex(type) != 1))
        return product + code.mid(code.size() > 4 ? 4 : 2, 2);
    return {};
}

} // namespace

QString GetMarketClassName(MarketType type)
{
    const auto found = std::ranges::find(kMarketNames, GetMarketKey(type), &std::pair<MarketType, const char*>::first);
    // A market that is not listed is named by its full type in hexadecimal, so it still gets a
    // folder.
    return found == std::end(kMarketNames) ? QString::number(type, 16) : QString(found->second);
}

std::optional<StockCode> ConvertFuturesCode(const StockCode& code)
{
    if (!IsFutures(code.marketType))
        return std::nullopt;
    // An empty short name means the market or the code has no short form, and the caller gets no
    // value.
    const QString name = ShortContractName(code.marketType, code.GetTrimmedCode());
    return name.isEmpty() ? std::nullopt : std::optional(StockCode(code.marketType, name));
}

} // namespace kav
