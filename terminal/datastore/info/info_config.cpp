#include "datastore/info/info_config.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QRegularExpression>

namespace kav {

namespace {

constexpr char kProviderSection[] = "资讯商配置";
constexpr char kProviderWithSubtypes[] = "澜川资讯";
enum PathField { kStockPath, kItemPath, kContentType };
/// The path value of an item whose entry names no ini file.
constexpr char kItemPathWithoutFile[] = "%s;%s;html";

QString& CurrentProvider()
{
    static QString name;
    return name;
}

QString CurrentServerName()
{
    return ReadIniString("行情站点信息", "Socket/Http/Https_Cur_Server", GetSettingFile("Communication.ini"));
}

QString InfoFolder(const QString& relativePath)
{
    const QString folder = GetDataPath(DataPathKind::InfoData) + relativePath + '/';
    MakeFolder(folder);
    return folder;
}

QString FillPlaceholder(QString text, const QString& value)
{
    const qsizetype at = text.indexOf("%s");
    return at < 0 ? text : text.replace(at, 2, value);
}

/// Fit to be a folder's name as well as a name in an ini file.
bool IsPlainName(const QString& name)
{
    static const QRegularExpression iniSyntax(R"([=;\[\]])");
    return IsSafeName(name) && !name.contains(iniSyntax);
}

/// Entries come with answers and favourites, so they must not read the connection or login settings into a request.
bool IsInfoIniFile(const QString& name)
{
    return name.isEmpty() || (IsSafeName(name) && name.compare("Communication.ini", Qt::CaseInsensitive) != 0 &&
                              name.compare("Kavfrom.ini", Qt::CaseInsensitive) != 0);
}

std::optional<InfoProviderEntry> Complete(InfoProviderEntry entry, const StockCode& stock)
{
    if (entry.section.isEmpty())
        entry.section = GetCurrentInfoProvider();
    if (entry.key.isEmpty() && stock != StockCode())
        entry.key = FillPlaceholder(entry.keyFormat, GetInfoMarketName(stock.marketType));
    if (!IsPlainName(entry.section) || !IsPlainName(entry.key) || !IsInfoIniFile(entry.iniFile))
        return std::nullopt;
    return entry;
}

QStringList ReadPathFields(const InfoProviderEntry& entry)
{
    const QString file = GetSettingFile(entry.iniFile);
    const QString value = ReadIniString(entry.section, entry.key, file);
    // The name may come from a server; it must not turn another kind of file into an ini file.
    if (value.isEmpty() && entry.iniFile.endsWith(".ini", Qt::CaseInsensitive))
        WriteIniString(entry.section, entry.key, {}, file);
    return value.split(';', Qt::SkipEmptyParts);
}

QString FolderOf(const InfoProviderEntry& entry)
{
    return InfoFolder(entry.section + '/' + entry.key);
}

QString ExchangeWord(MarketType type)
{
    if (GetMarketKey(type) == kMarketShanghai)
        return "shase";
    if (GetMarketKey(type) == kMarketShenzhen)
        return "sznse";
    return IsFutures(type) ? "future" : IsForex(type) ? "exchange" : "";
}

QString DomesticMarketName(MarketType type)
{
    const MarketType market = GetMarketKey(type);
    if (market != kMarketShanghai && market != kMarketShenzhen)
        return "股票";
    const bool shanghai = market == kMarketShanghai;
    if (GetCurrentInfoProvider() != kProviderWithSubtypes)
        return shanghai ? "上证" : "深证";
    switch (GetMarketSubtypeIndex(type)) {
    case kSubtypeBond: return shanghai ? "上证债券" : "深证债券";
    case kSubtypeWarrant: return shanghai ? "上证权证" : "深证权证";
    case kSubtypeFund: return "上证基金"; // one key serves both exchanges
    default: return shanghai ? "上证" : "深证";
    }
}

} // namespace

QString GetCurrentInfoProvider()
{
    if (CurrentProvider().isEmpty()) {
        CurrentProvider() = GetProfileString(kProviderSection, CurrentServerName());
        const QStringList providers = ReadIniSectionNames(GetSettingFile(kInfoPathFile));
        if (!providers.isEmpty() && !providers.contains(CurrentProvider(), Qt::CaseInsensitive))
            SetCurrentInfoProvider(providers.first(), true);
    }
    return CurrentProvider();
}

void SetCurrentInfoProvider(const QString& name, bool save)
{
    CurrentProvider() = name;
    if (save)
        WriteProfileString(kProviderSection, CurrentServerName(), name);
}

QString GetInfoMarketName(MarketType type)
{
    switch (GetMarketGroup(type)) {
    case kGroupDomestic: return DomesticMarketName(type);
    case kGroupHongKong: return "港股";
    case kGroupFutures: return "期货";
    case kGroupForeign: return "外盘";
    case kGroupForex: return "外汇";
    default: return "未知";
    }
}

QString ReplaceMarketCodeTokens(QString text, const StockCode& stock)
{
    if (stock == StockCode())
        return text;
    return text.replace("$jys", ExchangeWord(stock.marketType)).replace("$code", stock.GetTrimmedCode());
}

std::optional<QString> ResolveInfoFolder(const StockCode& stock, const InfoProviderEntry& entry)
{
    const auto complete = Complete(entry, stock);
    return complete ? std::optional(FolderOf(*complete)) : std::nullopt;
}

std::optional<InfoLocation> ResolveInfoPath(const StockCode& stock, const InfoProviderEntry& entry)
{
    const auto complete = Complete(entry, stock);
    const QStringList fields = complete && !entry.iniFile.isEmpty() ? ReadPathFields(*complete) : QStringList();
    if (fields.isEmpty())
        return std::nullopt;
    QString path = ReplaceMarketCodeTokens(fields[kStockPath], stock);
    if (stock != StockCode())
        path = FillPlaceholder(path, stock.GetTrimmedCode());
    return InfoLocation{path, FolderOf(*complete), fields.value(kContentType)};
}

std::optional<InfoLocation> ResolveInfoItemPath(const StockCode& stock, const InfoTitleRecord& item,
                                                const InfoProviderEntry& entry)
{
    const auto complete = Complete(entry, stock);
    if (!complete)
        return std::nullopt;
    // Without an ini file the item's file name, whole, is its path.
    const bool named = !entry.iniFile.isEmpty();
    const QStringList fields =
        named ? ReadPathFields(*complete) : QString(kItemPathWithoutFile).split(';', Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return std::nullopt;
    return InfoLocation{FillPlaceholder(ReplaceMarketCodeTokens(fields.value(kItemPath), stock),
                                        named ? FileNamePart(item.fileName) : item.fileName),
                        FolderOf(*complete), fields.value(kContentType)};
}

QString GetFavoritesDir(const QString& name)
{
    if (name.isEmpty())
        return InfoFolder("Favorites");
    return IsSafeName(name) ? InfoFolder(name) : QString();
}

QString GetUserInfoDir()
{
    return InfoFolder("UsrDefInfo");
}

QString GetInfoSearchPath()
{
    return InfoFolder("Search");
}

bool IsInfoMenuCommand(const QString& text)
{
    return text.startsWith("添加主菜单") || text.startsWith("添加资料子菜单") || text.startsWith("_系统信息_");
}

} // namespace kav
