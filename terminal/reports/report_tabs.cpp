/*
 * Converts report tabs between ini lines and ReportTabItem values, and finds the names shown for
 * pages. LoadTabSet chains the reading: LoadTabSetLines chooses the file, ParseTabLines splits the
 * lines and drops repeated names, and ParseTabEntry decodes the fields. FormatTabLine writes a tab
 * back as a line, with its numbers in hexadecimal as the parser expects them. GetTabTitle relies
 * on GetPageTabName, which in turn looks up market names through SubtypeName.
 */
#include "reports/report_tabs.h"

#include "drawbase/settings/market_names.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "grid/table/block_index.h"
#include "grid/table/fund_cells.h"
#include "grid/table/grid_table.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "uikit/tabs/tab_item.h"

#include <algorithm>
#include <map>

namespace kav {
namespace {

constexpr qsizetype kTabTextBytes = 31;

QString SubtypeName(MarketType type)
{
    // Category types are listed in the head of the Shanghai table, so that table is searched for
    // them whatever the page's market.
    const MarketTable* table = FindMarketTable(IsCategoryType(type) ? kMarketShanghai : type);
    if (!table)
        return {};
    for (const MarketSubtype& subtype : IsCategoryType(type) ? table->Head().categories : table->Subtypes()) {
        // An ordinary subtype without stocks counts as unknown and gives an empty name; categories
        // are exempt from this.
        if (subtype.type == type && (subtype.count > 0 || IsCategoryType(type)))
            return subtype.name.trimmed();
    }
    return {};
}

} // namespace

QString GetReportTabIniPath()
{
    return GetDataPath(DataPathKind::Setting) + "ReportTab.ini";
}

QString GetReportTabUsrIniPath()
{
    return GetDataPath(DataPathKind::Setting) + "ReportTabUsr.ini";
}

std::optional<ReportTabItem> ParseTabEntry(const QString& name, const QString& value)
{
    // An empty field keeps its place: most tabs leave the title empty before their fixed-tab number.
    const QStringList fields = value.split(';');
    // Kind, flags and markets are required; the title, fixed-tab number and group may be absent.
    if (fields.size() < 3)
        return std::nullopt;
    // Names and titles keep what their 32-byte fields hold.
    ReportTabItem item{CutToGbkLength(name, kTabTextBytes),
                       {PageKind(fields[0].toInt(nullptr, 16)), fields[1].toUInt(nullptr, 16)}};
    // Cut to the size of marketTypes, so that the loop below cannot write past its end.
    const QStringList markets = fields[2].split(',').mid(0, item.page.marketTypes.size());
    // A single market goes to the page's stock, several go to marketTypes: "1101" sets the stock's
    // market to 0x1101, while "1101,1201" fills the first two places of the list and leaves the
    // stock's market alone.
    for (qsizetype i = 0; i < markets.size(); ++i)
        (markets.size() > 1 ? item.page.marketTypes[i] : item.page.stock.marketType) = markets[i].toUShort(nullptr, 16);
    item.title = CutToGbkLength(fields.value(3), kTabTextBytes);
    if (fields.size() > 4)
        item.fixedTabId = fields[4].toInt(nullptr, 16);
    item.group = item.fixedTabId == FixedTab::TabSet ? fields.value(5) : QString();
    // A name with this placeholder becomes the name of the page's market. This has to follow the
    // reading of the markets and come before the name is used as block key and tested: a market
    // without a name drops the tab.
    if (name.contains("市场名"))
        item.name = SubtypeName(item.page.stock.marketType);
    if (NamesBlock(item.page))
        item.page.SetKeyText(item.name);
    return item.name.isEmpty() ? std::nullopt : std::optional(item);
}

QStringList LoadTabSetLines(const QString& setName)
{
    std::vector<IniDocument::Entry> entries = IniFile(GetReportTabUsrIniPath()).Entries(setName);
    // A set in the user's file replaces the other one whole; the two are not merged.
    if (entries.empty())
        entries = IniFile(GetReportTabIniPath()).Entries(setName);
    QStringList lines;
    for (const auto& [name, value] : entries)
        lines << name + '=' + value;
    return lines;
}

std::vector<ReportTabItem> ParseTabLines(const QStringList& lines)
{
    std::vector<ReportTabItem> items;
    for (const QString& line : lines) {
        // Only the first '=' divides the line, so a value may contain more of them.
        const qsizetype split = line.indexOf('=');
        if (split < 0)
            continue;
        const std::optional<ReportTabItem> item = ParseTabEntry(line.left(split), line.mid(split + 1));
        // Reads the parsed item, so it may be called only when there is one; the test below checks
        // that first. Names are compared without regard to case and the first tab wins, but an
        // earlier fixed tab does not reserve its name.
        const auto hasItsName = [&](const ReportTabItem& other) {
            return !other.fixedTabId && other.name.compare(item->name, Qt::CaseInsensitive) == 0;
        };
        if (item && std::ranges::none_of(items, hasItsName))
            items.push_back(*item);
    }
    return items;
}

std::vector<ReportTabItem> LoadTabSet(const QString& setName)
{
    return ParseTabLines(LoadTabSetLines(setName));
}

QString FormatTabLine(const ReportTabItem& item)
{
    const PageParam& page = item.page;
    QStringList markets{QString::number(page.stock.marketType, 16)};
    // Mirrors the split made in ParseTabEntry: with no market on the stock, the list is written up
    // to its first empty place, so 0x1101 and 0x1201 give "1101,1201".
    if (page.stock.marketType == kAnyMarket && page.marketTypes.front() != kAnyMarket) {
        markets.clear();
        for (MarketType type : page.marketTypes) {
            if (type == kAnyMarket)
                break;
            markets << QString::number(type, 16);
        }
    }
    return QString("%1=%2;%3;%4;%5")
        .arg(item.name, QString::number(int(page.kind), 16), QString::number(page.flags, 16), markets.join(','),
             item.title);
}

bool LoadsTabSet(const PageParam& page)
{
    using enum PageKind;
    return page.kind == QuoteReport || page.kind == Ranking || page.kind == AHReport || page.kind == DdeToday ||
           page.kind == DdeMultiDay || page.kind == BlockReport;
}

QString GetTabTitle(const PageParam& page, QString* second)
{
    using enum PageKind;
    QString tab;
    switch (page.kind) {
    case AHReport: tab = "AH对照"; break;
    case DdeToday: tab = "当日DDE决策"; break;
    case DdeMultiDay: tab = "多日DDE决策"; break;
    case ThemeNews: tab = "今日题材"; break;
    case Viewpoints: tab = "明星观点"; break;
    case AffectedStocks: tab = "影响个股"; break;
    default: break;
    }
    if (!tab.isEmpty()) {
        if (second)
            *second = tab;
        return tab;
    }
    const quint32 family = page.flags & page_flags::kFamilyMask;
    if (family == 0x200 || family == 0x300) {
        if (second)
            *second = page.keyText;
        return page.keyText;
    }
    // From here on the second text gets the page's tab name for every family, even where the
    // returned title is a fixed one or empty.
    const QString group = GetPageTabName(page);
    if (second)
        *second = group;
    switch (family) {
    case 0x100: return group;
    case 0x700: return "条件选股";
    case 0xA00: return "股本权息";
    case 0xB00: return "财务数据";
    case 0xC00: return "财务指标";
    case 0xD00: return "基金周报";
    default: return {};
    }
}

QString GetPageTabName(const PageParam& page)
{
    if (NamesBlock(page))
        return page.keyText.isEmpty() ? kSelfBlockName : page.keyText;
    // The fixed reports of several markets are named for all of them, not for the first.
    if (page.stock.marketType != kAnyMarket && page.marketTypes.front() != kAnyMarket) {
        // Lists that are not in this map go on to the name of their first market.
        static const std::map<MarketType, QString> kListNames{{0x5191, "全球指数"}, {0x230A, "所有港股"}};
        if (const auto found = kListNames.find(page.stock.marketType); found != kListNames.end())
            return found->second;
    }
    const QString name = SubtypeName(page.stock.marketType);
    // The mask ignores the last hexadecimal digit, so all sixteen types of that range qualify.
    if (name.isEmpty() && (page.stock.marketType & 0xFFF0) == kMarketBlockIndex) {
        // Block indexes are named by their kind even before their market is known.
        StockRecord record;
        // GetMarketGroupName takes a record, so a temporary one carries the page's stock code to
        // it.
        record.stockCode = page.stock;
        return GetMarketGroupName(&record);
    }
    return name.isEmpty() ? "报价表" : name;
}

} // namespace kav
