/*
 * Turns market menu commands into the pages they open, and builds the block menus whose items
 * carry such commands. ResolveMarketPage() first maps an id of the second set to the first set,
 * then tries the fixed ids and the ranges in turn; an id that fits none gives no page. A block
 * command holds only a position in a list, so BuildBlockMenu() and ResolveMarketPage() must number
 * the blocks alike. The system block groups are read from their file at each call, so their order
 * there ties a menu to its commands.
 */
#include "views/page/market_commands.h"

#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "reports/table_window.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"

#include <algorithm>
#include <map>

namespace kav {
namespace {

// Both ends belong to the range: 26221 to 26226 holds 26226 - 26221 + 1 = 6 commands.
struct CommandRange {
    CommandId first;
    CommandId last;

    constexpr bool Contains(CommandId id) const { return id >= first && id <= last; }
    constexpr int Count() const { return last - first + 1; }
};

constexpr CommandRange kAllMarkets{26221, 26226};
constexpr CommandRange kMarketTabs{26229, 26232};
constexpr CommandRange kUserBlocks{Command::FirstUserBlock, 26256};
constexpr CommandRange kBlocksToAdd{Command::FirstBlockToAdd, Command::LastBlockToAdd};
constexpr CommandRange kSystemBlocks{Command::FirstSystemBlock, 26564};
constexpr CommandRange kSubtypes{Command::FirstFuturesMarket, 27037};
/// Of kSubtypes, those that show the foreign quotes with their list of markets.
constexpr CommandRange kListedSubtypes{Command::FirstDomesticMarket, 27037};
/// They show the page's parameter as it is.
constexpr CommandRange kPageAsItIs{27296, 27297};
constexpr CommandRange kSpecialClasses{27038, 27107};
constexpr CommandRange kBlockIndexTypes{Command::FirstBlockIndexType, 27219};
constexpr CommandRange kRankings{27321, Command::CompositeRanking};

constexpr quint32 kFirstMarketTabFlags = 0x8A00;
constexpr quint32 kCompositeReportFlags = 0x804A;
/// Of 27321; 27331 has 74.
constexpr quint32 kFirstRankingFlags = 64;
constexpr MarketType kShanghaiA = kMarketShanghai | kSubtypeAShare;

/// A range of commands that stands for the one starting at `target`.
struct Alias {
    CommandRange range;
    CommandId target;
};
// A second set of ids for the same commands. The first id of a range stands for the target itself,
// so 27495 stands for the target plus 20. A range must be as long as the run of commands behind
// its target, or its last ids would reach unrelated commands.
constexpr Alias kSecondSet[] = {{{27475, 27495}, Command::UserBlockManager},
                                {{27496, 27796}, Command::SystemBlockManager},
                                {{27797, 27817}, Command::FirstFuturesMarket},
                                {{27818, 27868}, Command::FirstDomesticMarket}};
/// The composite rankings of the sub-types.
constexpr Alias kComposites[] = {{{27108, 27188}, Command::FirstDomesticMarket},
                                 {{27883, Command::LastMarket}, Command::FirstHongKongMarket}};

// A table rather than an offset, since the types do not follow the order of the ids: 26206 gives
// 0x1105, but 26207 gives 0x1103.
const std::map<CommandId, MarketType> kFixedMarkets{{Command::FirstMarket, 0x1100},
                                                    {Command::ShanghaiAReport, 0x1101},
                                                    {26204, 0x1102},
                                                    {26205, 0x1104},
                                                    {26206, 0x1105},
                                                    {26207, 0x1103},
                                                    {26211, 0x1200},
                                                    {26212, 0x1201},
                                                    {26213, 0x1202},
                                                    {26214, 0x1204},
                                                    {26215, 0x1205},
                                                    {26216, 0x1203}};
const std::map<CommandId, MarketType> kChangeRankings{{27293, 0x1101}, {27294, 0x1102}, {27295, 0x1103},
                                                      {27302, 0x1201}, {27303, 0x1202}, {27304, 0x1203}};

// Keeps the distance from the start of the range: 27478 lies 3 after 27475 and gives the target
// plus 3. An id outside the ranges gives nothing, which lets a caller tell "no alias" from a
// mapped id.
std::optional<CommandId> Unalias(std::span<const Alias> aliases, CommandId command)
{
    const auto found = std::ranges::find_if(aliases, [=](const Alias& alias) { return alias.range.Contains(command); });
    return found == aliases.end() ? std::nullopt : std::optional(found->target + command - found->range.first);
}

struct BlockGroup {
    QString name;
    QStringList blocks;
};

// Each section is a group and its keys are the block names. The order of groups and blocks is the
// numbering of the system block commands.
std::vector<BlockGroup> ReadSystemBlockGroups()
{
    const IniFile file(GetBlockDefinitionPath(true));
    std::vector<BlockGroup> groups;
    for (const QString& section : file.Sections()) {
        // The skipped sections take no numbers. Skipping one more, or one less, would shift the
        // command of each block behind it, both in the menus and in SystemBlockAt().
        if (section != kUserBlockSection && section != "指数板块")
            groups.push_back({section, file.Keys(section)});
    }
    return groups;
}

// Counts through the groups as if they were one list: with groups of 3 and 5 blocks, index 4 is
// the second block of the second group. An index past the end gives an empty name, for which
// BlockPage() opens nothing.
QString SystemBlockAt(int index)
{
    QStringList names;
    for (const BlockGroup& group : ReadSystemBlockGroups())
        names += group.blocks;
    return names.value(index);
}

/// The market that the tab set notes for a block, which chooses the report's columns.
std::optional<MarketType> ReadBlockMarket(const QString& tabSet, const QString& block)
{
    constexpr int kMarketField = 2;
    const auto read = [&](const QString& key) {
        return ReadProfileStringEx(tabSet, key, GetSettingFile("ReportTab.ini"), GetSettingFile("ReportTabUsr.ini"));
    };
    // The entry of the block itself wins; the shared entry is read only when the block has none.
    // An entry that exists but holds no market does not fall back to the shared one.
    const QString entry = read(block).value_or(read(kSelfBlockName).value_or(QString()));
    bool isNumber = false;
    // The third field is hexadecimal: "a;b;1101" gives 0x1101. A missing field, or one that is no
    // 16-bit number, gives no market.
    const MarketType market = entry.split(';').value(kMarketField).toUShort(&isNumber, 16);
    return isNumber ? std::optional(market) : std::nullopt;
}

/// A block report keeps the kind of a page of the A+H, DDE or sub-kind reports.
bool KeepsKindForBlocks(PageKind kind)
{
    const auto value = qint32(kind);
    return value == 145 || (value >= 151 && value <= 153);
}

/// A market or ranking report of the sub-kind report page stays one.
PageParam KeepSubKind(PageParam page, const PageParam& current)
{
    if (current.kind == PageKind::SubKindReport)
        page.kind = PageKind::SubKindReport;
    return page;
}

// Builds the report of a named block and gives it a market, since the name alone tells none. The
// market comes from the tab set, or else stays that of the page now shown.
std::optional<PageParam> BlockPage(const QString& name, const PageParam& current, const QString& tabSet)
{
    if (name.isEmpty())
        return std::nullopt;
    const MarketType market = current.stock.marketType;
    PageParam page = MakeBlockPage(name);
    if (KeepsKindForBlocks(current.kind))
        page.kind = current.kind;
    // Without a tab set, the section is named after the market group in hexadecimal: a group of
    // 0x1000 reads section "1000".
    page.stock.marketType =
        ReadBlockMarket(tabSet.isEmpty() ? QString::number(GetMarketGroup(market), 16) : tabSet, name).value_or(market);
    return page;
}

std::optional<PageParam> CompositePage(CommandId command, CommandId subtypeCommand)
{
    // This one command has a fixed market; for the others the aliased sub-type id is looked up,
    // and an unknown id opens nothing.
    const std::optional<MarketType> market = command == Command::ShenzhenComposite
                                                 ? kMarketShenzhen | kSubtypeAShare
                                                 : FindSubtypeTypeByIdAll(subtypeCommand);
    if (!market)
        return std::nullopt;
    return PageParam{PageKind::Ranking, kCompositeReportFlags, StockCode(*market, "")};
}

PageParam MarketListPage(MarketType market, const decltype(PageParam::marketTypes)& markets)
{
    PageParam page = MakeMarketPage(market);
    page.marketTypes = markets;
    return page;
}

MenuItem BlockItem(const QString& name, CommandId id, const QString& checkedBlock)
{
    MenuItem item{name, id};
    // Upper and lower case count as the same here, so the checked block need not be spelled
    // exactly as in the list.
    if (name.compare(checkedBlock, Qt::CaseInsensitive) == 0)
        item.checked = true;
    return item;
}

} // namespace

// Picks the variant of a menu for a market group. The variants follow their base id at fixed
// distances: 1 for domestic, 2 for Hong Kong, 3 for futures and foreign, 5 for forex. A command
// that is no base id comes back unchanged, while a base id with an unlisted group gives -1.
int ResolveMarketCommand(int command, int marketGroup)
{
    constexpr int kBases[] = {Command::MarketMainMenu,      Command::MarketMenu2,      Command::MarketTrendMenu,
                              Command::MarketUnitTrendMenu, Command::MarketKLineMenu,  Command::MarketUnitKLineMenu,
                              Command::MarketMenu5,         Command::MarketReportMenu, Command::MarketUnitReportMenu};
    if (std::ranges::find(kBases, command) == std::end(kBases))
        return command;
    // Here -1 asks for the market of the page now shown. The mask leaves only the group digit,
    // which the cases below compare.
    if (marketGroup == -1)
        marketGroup = GetCurrentMarketType(-1) & 0xF000;
    switch (marketGroup) {
    case kGroupDomestic: return command + 1;
    case kGroupHongKong: return command + 2;
    case kGroupFutures:
    case kGroupForeign: return command + 3;
    case kGroupForex: return command + 5;
    default: return -1;
    }
}

int GetCurrentMarketType(int marketType)
{
    // A given type is returned whole, without the mask used for the current stock.
    if (marketType != -1)
        return marketType;
    // A page that is no cut page counts as one of Shanghai and Shenzhen.
    constexpr int kNotACutPage = kGroupDomestic;
    const auto* frame = dynamic_cast<const PageFrame*>(GetMainHost());
    if (!frame)
        return 0;
    const CViewCutPage* page = frame->GetCurrentCutPage();
    if (!page)
        return kNotACutPage;
    const StockRecord* stock = page->GetCurrentStock();
    // Drops the lower three hexadecimal digits, so 0x1101 becomes 0x1000. No stock gives 0, as
    // does a missing main frame.
    return stock ? int(stock->stockCode.marketType & 0xFFFFF000) : 0;
}

CommandId ResolveMarketAlias(CommandId command)
{
    return Unalias(kSecondSet, command).value_or(command);
}

bool IsBlockManagerCommand(CommandId command)
{
    command = ResolveMarketAlias(command);
    return command == Command::UserBlockManager || command == Command::SystemBlockManager;
}

// Starts from a copy of the current page, so what is not set here carries over.
PageParam BlockManagerPage(CommandId command, const PageParam& current, const BlockManagerEnd& end, bool hasReport)
{
    PageParam page = current;
    // The key text changes only when the manager was closed over a report: to the chosen block if
    // its file exists, otherwise to an empty text. In other cases the old key text stays.
    if (end.closed && hasReport)
        page.SetKeyText(!end.block.isEmpty() && FileExists(GetBlockFilePath(end.block)) ? end.block : QString());
    const auto kind = qint32(page.kind);
    // The same kinds as in KeepsKindForBlocks(); the two tests have to agree.
    if (kind != 145 && (kind < 151 || kind > 153))
        page.kind = PageKind::QuoteReport;
    page.flags = ResolveMarketAlias(command) == Command::UserBlockManager ? page_flags::kUserBlockReport
                                                                          : page_flags::kSystemBlockReport;
    return page;
}

// The first test that matches decides. An empty result means that the command opens no page,
// whether because the id is unknown or because its block or sub-type does not exist.
std::optional<PageParam> ResolveMarketPage(CommandId command, const PageParam& shown, const QString& tabSet)
{
    PageParam current = shown;
    CheckForeignQuoteKind(current);
    // Has to come before the tests below, since they compare with ids of the first set only.
    command = Unalias(kSecondSet, command).value_or(command);
    if (kPageAsItIs.Contains(command)) {
        if (!KeepsKindForBlocks(current.kind))
            current.kind = PageKind::QuoteReport;
        return current;
    }
    if (const auto found = kFixedMarkets.find(command); found != kFixedMarkets.end())
        return MakeMarketPage(found->second);
    if (const auto found = kChangeRankings.find(command); found != kChangeRankings.end())
        return PageParam{PageKind::Ranking, page_flags::kChangeRanking, StockCode(found->second, "")};
    if (const std::optional<CommandId> subtype = Unalias(kComposites, command)) {
        const std::optional<PageParam> page = CompositePage(command, *subtype);
        return page ? std::optional(KeepSubKind(*page, current)) : std::nullopt;
    }
    if (command == Command::WorldIndexes)
        return MarketListPage(0x5191, {0x5110, 0x5181});
    if (command == Command::AllHongKongStocks)
        return MarketListPage(0x230A,
                              {0x2100, 0x2101, 0x2102, 0x2103, 0x2104, 0x2105, 0x2106, 0x2107, 0x2108, 0x2109, 0x2200});
    if (kAllMarkets.Contains(command))
        return MakeMarketPage(kEveryMarket);
    if (kMarketTabs.Contains(command)) {
        // The tab's position goes into the bits from 8 up: 26229 gives 0x8A00, 26231 gives 0x8A00
        // + 0x200 = 0x8C00.
        const auto family = static_cast<quint32>(command - kMarketTabs.first) << 8;
        return PageParam{PageKind::MarketTabReport, kFirstMarketTabFlags + family, StockCode(kShanghaiA, "")};
    }
    if (kUserBlocks.Contains(command))
        return BlockPage(BlockListOp(BlockListKind::User).value(command - kUserBlocks.first), current, tabSet);
    // The position counts over all groups, just as BuildBlockMenu() hands out the ids.
    if (kSystemBlocks.Contains(command))
        return BlockPage(SystemBlockAt(command - kSystemBlocks.first), current, tabSet);
    if (kSpecialClasses.Contains(command)) {
        const QStringList names = IniFile(GetBlockDefinitionPath(false)).Keys("@股票特别分类@");
        return BlockPage(names.value(command - kSpecialClasses.first), current, tabSet);
    }
    if (kSubtypes.Contains(command)) {
        const std::optional<MarketType> market = FindSubtypeTypeByIdAll(command);
        if (!market)
            return std::nullopt;
        PageParam page = KeepSubKind(MakeMarketPage(*market), current);
        // Only the upper part of the sub-type commands gets a list of markets; the ones before it
        // keep the plain market page.
        if (kListedSubtypes.Contains(command)) {
            GetForeignQuoteKind(page);
            // The last two of the list stay empty.
            page.marketTypes[10] = page.marketTypes[11] = 0;
        }
        return page;
    }
    if (kBlockIndexTypes.Contains(command)) {
        // The block market's sub-types, by their number; a number that it lacks opens nothing.
        const MarketTable* blocks = FindMarketTableExact(kMarketLongName);
        const auto number = std::size_t(command - kBlockIndexTypes.first);
        if (blocks && number < blocks->Head().subtypes.size())
            return MakeMarketPage(blocks->Head().subtypes[number].type);
        return std::nullopt;
    }
    // The flags follow the command: 27331 lies 10 after 27321 and gives 64 + 10 = 74.
    if (kRankings.Contains(command))
        return RankingPage(current, kFirstRankingFlags + quint32(command - kRankings.first));
    return std::nullopt;
}

// A ranking needs a definite market, so a page for any market ranks Shanghai A shares. Bit 0x100
// is added to the given flags: 74, or 0x4A, becomes 0x14A.
PageParam RankingPage(const PageParam& shown, quint32 flags)
{
    const MarketType market = shown.stock.marketType == kAnyMarket ? kShanghaiA : shown.stock.marketType;
    return {PageKind::Ranking, flags | 0x100, StockCode(market, "")};
}

namespace {

/// On a plain menu (the menu bar's) every 20th block after the first starts a new column; the program's own menus
/// scroll instead.
constexpr int kBlocksPerColumn = 20;

MenuItems InBlockColumns(MenuItems blocks, bool ownerDrawn)
{
    // Starts at 20 so that the first column gets no break: 45 blocks break at indexes 20 and 40
    // and fill three columns.
    for (std::size_t index = kBlocksPerColumn; !ownerDrawn && index < blocks.size(); index += kBlocksPerColumn)
        blocks[index].columnBreak = true;
    return blocks;
}

} // namespace

// The first id chooses the list: user blocks, blocks to add or system blocks; another id gives an
// empty menu. These menus begin with a separator. The group name and the owner-drawn flag matter
// only for system blocks, and the second set does not apply to the blocks to add.
MenuItems BuildBlockMenu(CommandId firstId, const QString& checkedBlock, bool secondSet, const QString& groupName,
                         bool ownerDrawn)
{
    // 27476 for 26237, 27497 for 26265.
    const auto secondSetId = [&](CommandId id) {
        for (const Alias& alias : kSecondSet) {
            if (secondSet && id >= alias.target && id < alias.target + alias.range.Count())
                return alias.range.first + (id - alias.target);
        }
        return id;
    };
    MenuItems items{Separator()};
    if (firstId == kUserBlocks.first) {
        CommandId id = kUserBlocks.first;
        // The list is cut to the number of ids, as a further block would take an id outside the
        // user block range.
        for (const QString& name : BlockListOp(BlockListKind::User).mid(0, kUserBlocks.Count()))
            items.push_back(BlockItem(name, secondSetId(id++), checkedBlock));
        return items;
    }
    if (firstId == kBlocksToAdd.first) {
        // As many as there are ids: the next one is the placeholder of the block menu.
        CommandId id = kBlocksToAdd.first;
        for (const QString& name : BlocksToAddList().mid(0, kBlocksToAdd.Count()))
            items.push_back(BlockItem(name, id++, checkedBlock));
        return items;
    }
    if (firstId != kSystemBlocks.first)
        return {};
    if (groupName.isEmpty() && ownerDrawn)
        items.insert(items.end(), {{"系统板块...", Command::PickBlockPage}, Separator()});
    CommandId id = kSystemBlocks.first;
    // The ids run on through all groups, even when just one is wanted. Restarting them for the
    // named group would make its items open blocks of the first group.
    for (const BlockGroup& group : ReadSystemBlockGroups()) {
        MenuItems blocks;
        // Takes only as many blocks as ids are left: at id 26560 that is 26564 + 1 - 26560 = 5.
        // Once 26564 is used, later groups stay empty.
        for (const QString& name : group.blocks.mid(0, std::max(0, kSystemBlocks.last + 1 - id)))
            blocks.push_back(BlockItem(name, secondSetId(id++), checkedBlock));
        blocks = InBlockColumns(std::move(blocks), ownerDrawn);
        // A named group goes straight into the menu instead of a submenu, and the search ends
        // there. A name that matches no group leaves just the separator.
        if (group.name == groupName) {
            items.insert(items.end(), blocks.begin(), blocks.end());
            return items;
        }
        if (groupName.isEmpty()) {
            MenuItem popup = SubMenu(group.name, std::move(blocks));
            // A group without items stays visible but cannot be opened.
            popup.enabled = !popup.children.empty();
            items.push_back(std::move(popup));
        }
    }
    return items;
}

QStringList BlocksToAddList()
{
    // The same list that numbers the user block commands, though its items get ids from their own
    // range.
    return BlockListOp(BlockListKind::User);
}

MenuItems BuildUserBlockMenu(const QString& checkedBlock)
{
    return BuildBlockMenu(kUserBlocks.first, checkedBlock);
}

MenuItems BuildSystemBlockMenu(const QString& checkedBlock, bool ownerDrawn)
{
    return BuildBlockMenu(kSystemBlocks.first, checkedBlock, false, {}, ownerDrawn);
}

} // namespace kav
