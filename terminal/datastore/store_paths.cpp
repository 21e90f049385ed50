#include "datastore/store_paths.h"

#include "foundation/app_profile.h"
#include "foundation/data_paths.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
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
    path.replace('\\', '/');
    return path.endsWith('/') ? path : path + '/';
}

QString RootFromProfile(const char* key, const char* standardFolder)
{
    const QString root = GetProfileString(kPathSection, key);
    return root.isEmpty() ? GetProgramDirectory() + standardFolder : AsFolder(root);
}

thread_local const StoreRootsSnapshot* t_roots = nullptr;

} // namespace

QString GetDataRoot()
{
    return t_roots ? t_roots->dataRoot : RootFromProfile(kDataRootKey, "data/");
}

QString GetIntradayRoot()
{
    return t_roots ? t_roots->intradayRoot : RootFromProfile(kIntradayRootKey, "LOND/dat/");
}

StoreRootsSnapshot::StoreRootsSnapshot()
    : dataRoot(GetDataRoot()), intradayRoot(GetIntradayRoot()), m_outer(std::exchange(t_roots, this))
{}

StoreRootsSnapshot::~StoreRootsSnapshot()
{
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
    QString path = options.root.isEmpty() ? GetMarketDataFolder(code.marketType) : AsFolder(options.root);
    const KindFiles* files = FindKindFiles(kind, options.multiplier);
    if (files && (options.root.isEmpty() || options.form == CodeForm::WithFolder))
        path += files->folder;
    if (files && !files->extension)
        return path;
    const QString name = options.form == CodeForm::ShortShenzhen ? GetCodeFileText(code) : code.GetTrimmedCode();
    return IsSafeName(name) ? path + name + (files ? files->extension : "") : QString();
}

std::unique_ptr<QFile> OpenDataFile(const QString& path, DataFileMode mode)
{
    if (path.isEmpty())
        return nullptr;
    const bool create = mode == DataFileMode::Create;
    if (create)
        MakeFolder(QFileInfo(ResolvePath(path)).path());
    auto file = std::make_unique<QFile>(ResolvePath(path));
    if (!file->open(QFile::ReadWrite | QFile::Unbuffered | (create ? QFile::Truncate : QFile::ExistingOnly)))
        return nullptr;
    return file;
}

} // namespace kav
