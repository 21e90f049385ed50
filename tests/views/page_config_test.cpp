/*
 * Checks how settings files and command numbers turn into pages, titles, menus and addresses.
 * Where files matter, a test writes them into its own temporary home before it calls the code that
 * reads them. Most of the command tests go through ResolveMarketPage, which makes a new page
 * parameter from a command id and the current parameter, or gives nothing. The block menus hand
 * out the ids that it resolves, so the numbering of the menus and of the resolver has to agree.
 */
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "views/config/page_config.h"
#include "views/page/cut_page.h"
#include "views/page/info_addresses.h"
#include "views/page/market_commands.h"
#include "views/page/page_params.h"
#include "views/view_classes.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(PageConfig, InvalidPagesAreDeletedWhenReadUnlessTheyAreBuiltIn)
{
    const TempHome home;
    // 无号 has no page id, and 拆分 is a split page without a file. 内置 and 内置拆分 lack the same things
    // but belong to groups 5 and 20, which are built in, so their sections stay. Group 21 of 外组 is
    // past that range, and it is deleted.
    home.WriteText("SelfDir/页面设置.cfg", "[无号]\r\n描述=x\r\n[拆分]\r\n页面ID=26043\r\n[内置]\r\n所属组别=5\r\n"
                                           "[内置拆分]\r\n页面ID=26043\r\n所属组别=20\r\n[外组]\r\n所属组别=21\r\n");
    home.Write("SelfDir/无号.qte", "data");
    // Entries are read when asked for, so this one reference also sees the settings file that is
    // written anew further down.
    const CPageConfig& config = GetPageConfig();
    CPageEntry entry;
    // No view id, a split page without its file: each goes, page file and section, when it is read.
    for (const char* name : {"无号", "拆分", "内置", "内置拆分", "外组"})
        EXPECT_EQ(config.ReadPageEntry(name, entry), PageSource::None) << name;
    EXPECT_EQ(config.GetPageNames(), QStringList({"内置", "内置拆分"}));
    // The page file was there at the start, so reading nothing shows that it went together with
    // its section.
    EXPECT_TRUE(home.Read("SelfDir/无号.qte").isEmpty());
    // A built-in page is protected from deletion by name too, not only from the clearing that
    // happens on reading.
    EXPECT_FALSE(config.DeletePageByName("内置"));

    // A name that cannot be a file name never opens; without a view id it goes like any other.
    home.WriteText("SelfDir/页面设置.cfg", "[a/b]\r\n描述=x\r\n[c/d]\r\n页面ID=26201\r\n");
    EXPECT_EQ(config.ReadPageEntry("a/b", entry), PageSource::None);
    EXPECT_EQ(config.ReadPageEntry("c/d", entry), PageSource::None);
    EXPECT_EQ(config.GetPageNames(), QStringList({"c/d"}));

    // The settings file just written has no section of this name. The page is found all the same,
    // by its file name with the extension, and counts as the system's.
    EXPECT_EQ(config.ReadPageEntry("拆分页面.qte", entry), PageSource::System);
    EXPECT_EQ(entry.viewId, ViewId::SplitPage);
    EXPECT_FALSE(entry.showInMainMenu);
}

TEST(PageConfig, WritesOnlyPlainNamesAndOverwritablePages)
{
    const TempHome home;
    const CPageConfig& config = GetPageConfig();
    // The name serves as a section head and as a file name: "]" would end the head early, and
    // "../" or a backslash would lead to another folder.
    for (const char* name : {"", "../x", "a]b", "a\\b"})
        EXPECT_FALSE(config.WritePageEntry({.name = name})) << name;
    const CPageEntry page{.viewId = ViewId::Report, .name = "我的", .hotKey = "WD", .notOverwritable = true};
    // The mark on the entry is enough for a refusal, although no page of this name exists yet.
    // Passing true as the second argument overrides it.
    EXPECT_FALSE(config.WritePageEntry(page));
    ASSERT_TRUE(config.WritePageEntry(page, true));
    CPageEntry read;
    EXPECT_EQ(config.ReadPageEntry("我的", read), PageSource::User);
    EXPECT_EQ(read.hotKey, "WD");
}

TEST(PageConfig, ZeroPartsOfAMarketPatternMatchAnything)
{
    CPageEntry page;
    // The list is decimal: 4096 is 0x1000 and 8449 is 0x2101. 0x1202 fits the first, whose lower
    // parts are zero; 0x2101 equals the second, and 0x2102 differs from it in the last part.
    page.ParseOpenTypes("4096,8449");
    EXPECT_TRUE(page.MatchesMarketType(0x1202));
    EXPECT_TRUE(page.MatchesMarketType(0x2101));
    EXPECT_FALSE(page.MatchesMarketType(0x2102));

    // 4352 is 0x1100, so its second digit counts and 0x1201 fails, while 4096 leaves that digit
    // open. An empty list sets no limit at all.
    const struct {
        const char* list;
        int type;
        bool matches;
    } cases[] = {
        {"4352,0", 0x2101, true}, // 0 is all wildcards
        {"4352,0", 0x1201, true}, {"4096", 0x1101, true}, {"4096", 0x1202, true},
        {"4096", 0x2101, false},  {"", 0x3301, true},     {"4352", 0x1201, false},
    };
    for (const auto& row : cases) {
        // One entry is used for all rows, so parsing has to replace the former patterns. If it
        // added to them, the 0 of the first row would go on matching everything.
        page.ParseOpenTypes(row.list);
        EXPECT_EQ(page.MatchesMarketType(MarketType(row.type)), row.matches) << row.list << " " << row.type;
    }
}

TEST(PageConfig, PageFilesMakeTheirViewsByClassName)
{
    for (const char* name : {"CDiroDodir", "CViewReport", "CViewMulti", "CViewMenuPage", "CViewDetail",
                             "CViewReportAnalysis", "CQXSplitViewBase", "CViewRight"}) {
        ASSERT_TRUE(GetViewClassByName(name)) << name;
        // The lookup gives a function that makes the view. The test owns the result and deletes it
        // at the end of each round.
        const std::unique_ptr<CViewCutPage> view((*GetViewClassByName(name))());
        EXPECT_EQ(view->GetClassName(), name);
    }
    EXPECT_FALSE(GetViewClassByName("CNoSuchView"));
    EXPECT_FALSE(CreatePageView("CNoSuchView", nullptr));
}

// Lives outside the test because the hook's lambda captures nothing.
int g_hongKongWarnings = 0;

TEST(PageTitles, TheStyleBitsNameThePageOfATitleCommandAndOnlyThePlainSetWarnsOfHongKong)
{
    const TempHome home;
    // The id of each style decides which set of titles it uses, so the four names written here
    // stand for the ids 4, 2, 0 and 1.
    IniFile styles(GetStyleFilePath());
    for (const auto& [name, id] :
         {std::pair{"紧凑", 4}, std::pair{"短题", 2}, std::pair{"普通", 0}, std::pair{"框线", 1}})
        styles.SetInt(name, "风格ID", id);
    const ScopedHook counted(SetHongKongTrendHook, [] { ++g_hongKongWarnings; });
    constexpr MarketType kHongKong = kMarketHongKongMain;
    constexpr MarketType kShanghaiIndex = kMarketShanghai; // its index
    struct Case {
        const char* style;
        MarketType market;
        CommandId command;
        const char* title;
        int warnings;
    };
    // The same command on market 0x1101 reads 技术分析图 with id 4, 股票技术页 with 2, 股票技术 with 0, and has
    // no title with 1. A warning is expected in one row only: the Hong Kong trend page with id 0.
    // The index market and the Back command have no title.
    for (const Case& c :
         {Case{"紧凑", 0x1101, Command::TechPage, "技术分析图", 0},
          Case{"短题", 0x1101, Command::TechPage, "股票技术页", 0},
          Case{"普通", 0x1101, Command::TechPage, "股票技术", 0},
          Case{"紧凑", kHongKong, Command::TrendPage, "港股大利市", 0},
          Case{"短题", kHongKong, Command::TrendPage, "港股分时页", 0},
          Case{"普通", kHongKong, Command::TrendPage, "港股实时", 1},
          Case{"普通", kGroupForex | 0x100, Command::TrendPage, "外汇分时", 0},
          Case{"紧凑", 0x1101, Command::PriceTable, "分价图", 0}, Case{"普通", 0x1101, 26201, "报价", 0},
          Case{"框线", 0x1101, Command::TechPage, "", 0}, Case{"紧凑", kShanghaiIndex, Command::TechPage, "", 0},
          Case{"普通", 0x1101, Command::Back, "", 0}}) {
        // The second half accepts a style that is already the current one, as in rows that repeat
        // the style of the row before.
        ASSERT_TRUE(GetPublicData()->Style().SelectStyle(c.style) || GetPublicData()->GetCurrentStyleName() == c.style);
        // Reset after the style is chosen, so that only the title lookup below is counted.
        g_hongKongWarnings = 0;
        EXPECT_EQ(GetPageTitleByCommand(c.market, c.command), c.title) << c.style << ' ' << c.command;
        EXPECT_EQ(g_hongKongWarnings, c.warnings) << c.style << ' ' << c.command;
    }
}

TEST(MarketCommands, BlocksHaveOneIdInBothSetsAndTakeTheirTabSetsMarket)
{
    const TempHome home;
    // Four groups for four cases: 地区 and 行业 have one block each, 概念 is empty, and 指数板块 has a block
    // but does not appear in the menus.
    home.WriteText("Block/block.def", "[地区]\r\n北京=\r\n[指数板块]\r\n上证50=\r\n[行业]\r\n银行=\r\n[概念]\r\n");
    home.WriteText("Setting/ReportTab.ini", "[1000]\r\n银行=82;8200;1201\r\n北京=82;8200;1102,1202\r\n");
    const PageParam current = MakeMarketPage(0x1101);
    // 26265 is 北京, whose tab set lists 1102 and 1202, and the page stays with the current 0x1101.
    // 银行 lists 1201 alone, so its command 27498 moves the page to 0x1201.
    EXPECT_EQ(ResolveMarketPage(26265, current)->stock.marketType, 0x1101);
    EXPECT_EQ(ResolveMarketPage(26266, current)->keyText, "银行");
    EXPECT_EQ(ResolveMarketPage(27498, current)->stock.marketType, 0x1201);
    // Two blocks have ids, 北京 and 银行, so the third id leads nowhere.
    EXPECT_FALSE(ResolveMarketPage(26267, current));
    // Writes the top level of a menu as one text, with "-" for a separator and "(off)" for a
    // disabled item. Submenus are not looked into.
    const auto shape = [](const MenuItems& menu) {
        QStringList texts;
        for (const MenuItem& item : menu)
            texts << (item.IsSeparator() ? "-" : item.text + (item.enabled ? "" : "(off)"));
        return texts.join(' ');
    };
    EXPECT_EQ(shape(BuildSystemBlockMenu()), "- 地区 行业 概念(off)") << "the menu bar's";
    EXPECT_EQ(shape(BuildSystemBlockMenu({}, true)), "- 系统板块... - 地区 行业 概念(off)");
    EXPECT_EQ(BuildSystemBlockMenu({}, true).at(1).command, Command::PickBlockPage);
    // Index 2 is 行业, after the separator and 地区. Ids run on from group to group, so its first
    // block has the second id.
    EXPECT_EQ(BuildSystemBlockMenu().at(2).children.at(0).command, 26266);
    // Both sets name the same block.
    EXPECT_EQ(ResolveMarketPage(27497, current)->keyText, ResolveMarketPage(26265, current)->keyText);
    // The flag chooses the second set of ids: 银行 is 27497 + 1 = 27498 there, as it is 26265 + 1 =
    // 26266 in the first.
    EXPECT_EQ(BuildBlockMenu(26265, {}, true).at(2).children.at(0).command, 27498);
    // One group alone keeps the ids of the whole menu.
    const MenuItems trades = BuildBlockMenu(26265, "银行", false, "行业");
    ASSERT_EQ(trades.size(), 2U);
    EXPECT_TRUE(trades[0].IsSeparator());
    EXPECT_EQ(trades[1].command, 26266);
    EXPECT_TRUE(trades[1].checked);
}

TEST(MarketCommands, APlainMenuOfSystemBlocksStartsANewColumnAfterEveryTwentyBlocks)
{
    const TempHome home;
    QString trades = "[行业]\r\n";
    // 45 blocks make two full columns of twenty and a rest of five, so two breaks are due.
    for (int block = 1; block <= 45; ++block)
        trades += QString("行业%1=\r\n").arg(block);
    home.WriteText("Block/block.def", trades);
    // Collects the positions of the items that begin a new column.
    const auto breaks = [](const MenuItems& blocks) {
        QList<int> at;
        for (int index = 0; index < int(blocks.size()); ++index) {
            if (blocks[index].columnBreak)
                at << index;
        }
        return at;
    };
    const MenuItems plain = BuildSystemBlockMenu();
    ASSERT_EQ(plain.size(), 2U);
    ASSERT_EQ(plain[1].children.size(), 45U);
    EXPECT_EQ(breaks(plain[1].children), (QList<int>{20, 40})) << "the 21st and the 41st block";
    // The group is taken from the end because this form of the menu has further entries in front
    // of it.
    EXPECT_EQ(breaks(BuildSystemBlockMenu({}, true).back().children), QList<int>{}) << "the program's own menus";
}

TEST(MarketCommands, TheUserBlockMenuHasTwentyItemsAtMost)
{
    const TempHome home;
    QStringList names;
    for (int block = 1; block <= 21; ++block)
        names << QString("组%1").arg(block);
    // join puts the "=" and line end between names only, so the last name needs its own.
    home.WriteText("Block/UsrDefblock.def", "[自定义板块]\r\n" + names.join("=\r\n") + "=\r\n");
    // Makes sure that more blocks exist than the menu may show; otherwise the limit would not be
    // tested.
    ASSERT_GT(BlockListOp(BlockListKind::User).size(), 20);
    const MenuItems items = BuildBlockMenu(26237);
    ASSERT_EQ(items.size(), 21U) << "a separator and twenty blocks";
    EXPECT_TRUE(items.front().IsSeparator());
    // The ids begin at 26237 behind the separator, so the twentieth block has 26237 + 19 = 26256.
    EXPECT_EQ(items.back().command, 26256);
    EXPECT_EQ(BuildBlockMenu(26237, {}, true).at(1).command, 27476);
}

TEST(MarketCommands, BlockAndSubtypeReportsKeepTheKindsThatThePageHasByCommand)
{
    const TempHome home;
    const SampleMarkets markets;
    home.WriteText("Block/block.def", "[行业]\r\n银行=\r\n");
    // The sub-types have to be added before the market table is read below, where the command id
    // of one of them is looked up.
    ASSERT_TRUE(AddCategorySubtypes());
    const CommandId allAShares = FindMarketTableExact(0x1100)->Head().categories.at(1).commandId;
    // Stops the test if the category found is not in the range of sub-type commands, since the
    // rows for it would then check something else.
    ASSERT_GE(allAShares, 26576);
    ASSERT_LE(allAShares, 27037);
    constexpr CommandId kBlock = Command::FirstSystemBlock;
    constexpr CommandId kShenzhenComposite = Command::ShenzhenComposite;
    constexpr CommandId kShanghaiA = Command::ShanghaiAReport;
    // Resolves the command as from a page of the given kind. It gives -1 when there is no page, a
    // value that no row expects.
    const auto kindOf = [](CommandId command, int currentKind) {
        PageParam current = MakeMarketPage(0x1101);
        current.kind = PageKind(currentKind);
        const std::optional<PageParam> page = ResolveMarketPage(command, current);
        return page ? int(page->kind) : -1;
    };
    // A current kind outside the kept ones falls back to the command's own: 130 for blocks and
    // sub-types, 272 for the composite ranking. So a block turns 144 into 130 but leaves 145
    // alone.
    const struct {
        CommandId command;
        int current;
        int kind;
    } cases[] = {
        // Blocks keep 145 and 151-153.
        {kBlock, 130, 130},
        {kBlock, 145, 145},
        {kBlock, 151, 151},
        {kBlock, 152, 152},
        {kBlock, 153, 153},
        {kBlock, 144, 130},
        // Sub-types and composite rankings keep 153 alone.
        {allAShares, 130, 130},
        {allAShares, 153, 153},
        {allAShares, 145, 130},
        {kShenzhenComposite, 130, 272},
        {kShenzhenComposite, 153, 153},
        {kShenzhenComposite, 151, 272},
        // Where the command names a kind, it is that kind.
        {kShanghaiA, 153, 130},
        {kShanghaiA, 145, 130},
    };
    for (const auto& [command, current, kind] : cases)
        EXPECT_EQ(kindOf(command, current), kind) << command << " from kind " << current;
}

TEST(MarketCommands, TheBlockMarketOpensBySubtypeNumber)
{
    const TempHome home;
    const SampleMarkets markets;
    home.WriteText("Block/block.def", "[行业]\r\n银行=\r\n");
    home.WriteText("Block/银行.blk", "");
    // Comes after both files are written and before the command is resolved, which needs the block
    // market set up.
    ASSERT_TRUE(InitUserBlocks(true));
    const std::optional<PageParam> blocks = ResolveMarketPage(27209, MakeMarketPage(0x1101));
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->stock.marketType, 0x1401) << "the type word of the block market's first sub-type";
    // Compares with the record of the market's first entry too, so the number in the command and
    // the type in the code table cannot drift apart.
    EXPECT_EQ(blocks->stock.marketType, GetStockRecord(BlockMarketCode(0))->stockCode.marketType);
    EXPECT_FALSE(ResolveMarketPage(27210, MakeMarketPage(0x1101))) << "the market has one sub-type";
}

TEST(MarketCommands, TheTwoCommandsOfThePageAsItIsKeepItsParameterWithoutAForeignListOfMarkets)
{
    const decltype(PageParam::marketTypes) markets{0x5110, 0x5120};
    // For 0x1101 the list of markets is dropped, and for 0x5110 and 0x5210 it is kept. 0x5210 is
    // not in the list itself, so membership does not decide. The kind stays as well, except that
    // kind 1 becomes QuoteReport.
    const struct {
        CommandId command;
        PageKind current;
        MarketType market;
        PageKind kind;
        bool keepsList;
    } cases[] = {
        {27296, PageKind(1), 0x1101, PageKind::QuoteReport, false},
        {27297, PageKind(145), 0x1101, PageKind(145), false},
        {27296, PageKind(152), 0x5110, PageKind(152), true},
        {27297, PageKind::QuoteReport, 0x5210, PageKind::QuoteReport, true},
    };
    for (const auto& [command, current, market, kind, keepsList] : cases) {
        PageParam shown{current, 0x8300, StockCode(market, "600000")};
        shown.SetKeyText("银行");
        shown.marketTypes = markets;
        const std::optional<PageParam> page = ResolveMarketPage(command, shown);
        ASSERT_TRUE(page) << command;
        // Starts as a copy of the shown parameter, so flags, key text and stock code all have to
        // come through unchanged.
        PageParam expected = shown;
        expected.kind = kind;
        if (!keepsList)
            expected.marketTypes = {};
        EXPECT_EQ(*page, expected) << command << " from " << int(current);
    }
    PageParam shown = MakeMarketPage(0x1101);
    shown.marketTypes = markets;
    // A command that names a market of its own does not carry the list over.
    EXPECT_EQ(ResolveMarketPage(Command::ShanghaiAReport, shown)->marketTypes, decltype(markets){});
}

TEST(InfoAddresses, TemplateIsNoFormatString)
{
    const TempHome home;
    const StockRecord stock{.stockCode = {0x2100, "H00&01"}};
    // Without an address in the profile the result is empty, whatever the stock.
    EXPECT_TRUE(BuildF10Address(stock).isEmpty());
    WriteProfileString("F10URL", "Url", "http://example.org/%n%20/%s");
    // Only %s is replaced, while %n and %20 stay as they are. The code loses its leading H, and
    // its "&" is escaped to %26, so H00&01 becomes 00%2601.
    EXPECT_EQ(BuildF10Address(stock), "http://example.org/%n%20/00%2601");
}

TEST(InfoAddresses, NewsAddressesComeFromTheMarketsKeyWithTheStocksCodeAndNames)
{
    const TempHome home;
    home.WriteText("Default/KeshNews.ini", "[CodeNew]\r\n2100=http://news.example/hk/@@@CODE@@@\r\n"
                                           "1101=http://news.example/sh?c=@@@CODE@@@&n=@@@NAME@@@&t=@@@BIG5NAME@@@\r\n"
                                           "[TabNew]\r\n要闻=http://news.example/top\r\n");
    // The key 1201 is in this file alone and the others are in the one under Default, so a lookup
    // has to consult both.
    home.WriteText("Setting/KeshNews.ini", "[CodeNew]\r\n1201=http://own.example/@@@CODE@@@\r\n");
    const StockRecord hongKong{.stockCode = {0x2100, "000005"}, .name = "汇丰控股"};
    // The name has plain blanks around it and a full-width one inside. None of them reaches the
    // address, and the BIG5NAME part gets the name in traditional characters.
    const StockRecord shanghai{.stockCode = {0x1101, "600000"}, .name = " 浦发　银行 "};
    const StockRecord shenzhen{.stockCode = {0x1201, "000002"}, .name = "万科Ａ"};
    const StockRecord futures{.stockCode = {0x4201, "IF01"}, .name = "沪深主力"};
    // The Hong Kong code loses its first digit: 000005 goes in as 00005.
    EXPECT_EQ(ReadNewsAddress(&hongKong, "CodeNew", "CodeNew"), "http://news.example/hk/00005");
    EXPECT_EQ(ReadNewsAddress(&shanghai, "CodeNew", "CodeNew"),
              "http://news.example/sh?c=600000&n=浦发银行&t=浦發銀行");
    EXPECT_EQ(ReadNewsAddress(&shenzhen, "CodeNew", "CodeNew"), "http://own.example/000002");
    // Neither file has a key 4201, so there is no address.
    EXPECT_TRUE(ReadNewsAddress(&futures, "CodeNew", "CodeNew").isEmpty());
    // Without a stock the name given is itself the key, looked up in the section given.
    EXPECT_EQ(ReadNewsAddress(nullptr, "要闻", "TabNew"), "http://news.example/top");
}

} // namespace
} // namespace kav
