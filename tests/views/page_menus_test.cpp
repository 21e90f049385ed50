/*
 * Checks the menus of a cut page by building them and looking items up by command id or by text. A
 * test puts a page on show through the desk, then asks the page's Menus() for the chart or report
 * menu, or loads a numbered menu resource directly. What the menus hold depends on the page's
 * kind, its stock and market, the block files and the profile, so blocks and profile entries are
 * written before the menu is built. The later tests flatten a menu into page entries and build it
 * back from them. Menus are returned by value: after a change of page or block the menu has to be
 * asked for again.
 */
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/columns/column_registry.h"
#include "platform/gui/menu_model.h"
#include "reports/table_window.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "views/page/cut_page.h"
#include "views/page/market_commands.h"
#include "views/page/menu_resources.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class PageMenusTest : public testing::Test {
protected:
    // Asks the desk for the page in front at each call. After a key or a Show call this may be
    // another object, so a test that needs one particular page must keep its own reference.
    CViewCutPage& Page() const { return m_desk.Active(); }
    // The stock is put on the chart page whatever page was in front before: Show brings that page
    // forward first, then ShowPage replaces what it displays.
    void ShowTrend(const StockCode& stock) { m_desk.Show(ViewId::TechAnalysis).ShowPage(MakeTrendPage({}, stock)); }
    void ShowKLine(const StockCode& stock) { m_desk.Show(ViewId::TechAnalysis).ShowPage(MakeKLinePage({}, stock)); }
    MenuItems ChartMenu() const { return Page().Menus().BuildChartMenu({}); }
    // Lists the top level only; items inside sub-menus are left out. A separator gives an empty
    // text, so a position in this list is also the position in the menu.
    static QStringList Texts(const MenuItems& menu)
    {
        QStringList texts;
        for (const MenuItem& item : menu)
            texts << item.text;
        return texts;
    }
    /// The texts of the menus that are open, which are closed then.
    static QStringList ShownMenus()
    {
        QStringList shown;
        // Menus that exist but are hidden are top-level widgets as well, hence the test for
        // visibility. The list of widgets is a copy, so closing a menu inside the loop does not
        // disturb the walk.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
                for (const QAction* action : menu->actions())
                    shown << action->text();
                // Closed only after its texts are read. A menu left open would still be the active
                // popup and would be counted again by the next call.
                menu->close();
            }
        }
        return shown;
    }

    // The order of these two members matters: the temporary home is made before the desk and
    // destroyed after it, so the pages have their files for as long as they exist.
    TempHome m_home;
    TestDesk m_desk;
};

TEST_F(PageMenusTest, TheChartMenuIsTheNumberedMenuOfThePageGroupAndTheStocksMarket)
{
    struct Case {
        bool kline;
        StockCode stock;
        int menu;
    };
    // The hundreds follow the kind of chart and the last digit the market: a Hong Kong stock gives
    // 24302 on the intraday chart and 24402 on the K-line chart, forex 24305 and 24405. Futures
    // and foreign stocks share 24303.
    for (const Case& c :
         {Case{false, M::kPufa, 24301}, Case{false, M::kHongKong, 24302}, Case{false, M::kFuture, 24303},
          Case{false, M::kForeign, 24303}, Case{false, M::kForex, 24305}, Case{true, M::kPufa, 24401},
          Case{true, M::kHongKong, 24402}, Case{true, M::kForex, 24405}}) {
        c.kline ? ShowKLine(c.stock) : ShowTrend(c.stock);
        EXPECT_EQ(Page().Menus().ChartMenuId({}), c.menu) << c.stock.GetCode().toStdString() << ' ' << c.kline;
        // The right number alone would not show that a menu stands behind it, so the menu is built
        // too.
        EXPECT_FALSE(ChartMenu().empty());
    }
    // The index charts (groups 6 to 9) share one menu.
    ShowTrend(M::kPufa);
    // F3 turns the stock's intraday chart into an index view, after which the menu number no
    // longer follows the market of the stock.
    QTest::keyClick(&Page(), Qt::Key_F3);
    EXPECT_EQ(Page().Menus().ChartMenuId({}), MenuResource::IndexViews);
    // A number that names no menu shows none.
    EXPECT_FALSE(LoadMenuResource(24304));
    EXPECT_FALSE(LoadMenuResource(-1));
    // The tabs under a K-line chart's big-order figure switch among its three indicators.
    QStringList texts;
    const std::optional<MenuItems> bigOrders = LoadMenuResource(MenuResource::BigOrderList);
    ASSERT_TRUE(bigOrders);
    // Text and command are joined into one string, so a single comparison covers the wording, the
    // order and the run of ids from 28416 to 28418.
    for (const MenuItem& item : *bigOrders)
        texts << item.text + "=" + QString::number(item.command);
    EXPECT_EQ(texts, QStringList({"大单净量=28416", "大单金额(亿)=28417", "散户数量=28418"}));
}

TEST_F(PageMenusTest, TheIntradayMenuIsTheSameForEveryMarketButForTheOpenInterest)
{
    struct Case {
        StockCode stock;
        bool openInterest;
    };
    // One sample of each market, with the future as the one that expects the open interest. Adding
    // a market to the intraday menu means adding a row here.
    for (const Case& c : {Case{M::kPufa, false}, Case{M::kHongKong, false}, Case{M::kFuture, true},
                          Case{M::kForeign, false}, Case{M::kForex, false}}) {
        ShowTrend(c.stock);
        MenuItems menu = ChartMenu();
        const std::string market = c.stock.GetCode().toStdString();
        EXPECT_TRUE(FindMenuItem(menu, Command::StockInfo)) << market;
        // Compares presence with the flag, so the item is required for the future and forbidden
        // for the other four.
        EXPECT_EQ(FindMenuItem(menu, Command::OpenInterestTrend) != nullptr, c.openInterest) << market;
        EXPECT_FALSE(FindMenuItem(menu, Command::ToggleRightPanel)) << market;
        // Blocks are chosen in the block manager, not from a list in the menu.
        const MenuItem* blocks = FindMenuItem(menu, "加入到板块...");
        // The test stops here when the item is missing, because the next lines read through the
        // pointer.
        ASSERT_TRUE(blocks) << market;
        EXPECT_EQ(blocks->command, Command::AddToBlock) << market;
        EXPECT_TRUE(blocks->children.empty()) << market;
        EXPECT_FALSE(FindSubMenuByText(menu, "加入到板块")) << market;
    }
}

TEST_F(PageMenusTest, TheStarFieldMenuTakesItsAxisListsFromTheProfile)
{
    std::optional<MenuItems> menu = LoadMenuResource(MenuResource::StarField);
    ASSERT_TRUE(menu);
    EXPECT_EQ(Texts(*menu), QStringList({"返回\tEsc", "分时走势", "技术分析\tF5", "个股资料\tF10", "备忘录...", "",
                                         "选择星空", "选择X轴", "选择Y轴", "参数设置...", "", "所属板块...\tCtrl+R",
                                         "加入到板块...\tCtrl+Z", "全屏显示\tALT+ENTER"}));
    // Pairs of position and command. Positions 5 and 10 are separators, and 7 and 8 carry the axis
    // lists that are looked at further down, so they have no row here.
    const std::pair<int, CommandId> commands[] = {{0, 30009}, {1, 42466},  {2, 30012},  {3, 30014}, {4, 29804},
                                                  {9, 29232}, {11, 30045}, {12, 29998}, {13, 29996}};
    for (const auto& [index, command] : commands)
        EXPECT_EQ((*menu)[std::size_t(index)].command, command) << index;
    // Neither text stands in the top-level list checked above, so the lookup by command must reach
    // into sub-menus.
    EXPECT_EQ(FindMenuItem(*menu, 29179)->text, "价盘星空图");
    EXPECT_EQ(FindMenuItem(*menu, 29180)->text, "涨盘星空图");

    // The X list of the profile replaces its placeholder; the empty Y list keeps "Y可选".
    WriteProfileInt("星空图X", "29190", 11151);
    // The key of a profile entry is the command id and its value the column id: the entry 29192
    // with the value 10049 becomes an item with command 29192 whose text is the name of column
    // 10049.
    WriteProfileInt("星空图X", "29192", 10049);
    FillStarAxisMenus(*menu);
    // A reference into the menu itself, not a copy. The second fill further down works on the same
    // menu, so entries read through this list are only those of the first fill until then.
    const MenuItems& x = (*menu)[7].children;
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].command, 29190);
    EXPECT_EQ(x[0].text, GetColumnName(11151));
    EXPECT_EQ(x[1].command, 29192);
    EXPECT_EQ(x[1].text, GetColumnName(10049));
    // One entry is left because the Y section of the profile is still empty. Its command 29211 is
    // also the first key written to that section below, so a real axis later takes over the
    // placeholder's id.
    ASSERT_EQ((*menu)[8].children.size(), 1u);
    EXPECT_EQ((*menu)[8].children[0].text, "Y可选");
    EXPECT_EQ((*menu)[8].children[0].command, 29211);

    // Fifteen known columns stand in two menu columns of 10 and 5; a column that the registry lacks is left out.
    for (int j = 0; j < 15; ++j)
        WriteProfileInt("星空图Y", QString::number(29211 + j), j % 2 ? 11151 : 10049);
    // The sixteenth entry names a column that the registry lacks. Sixteen keys from 29211 to 29226
    // are stored, yet the list below has fifteen items.
    WriteProfileInt("星空图Y", "29226", 98765);
    FillStarAxisMenus(*menu);
    const MenuItems& y = (*menu)[8].children;
    ASSERT_EQ(y.size(), 15u);
    // The break belongs to the item that starts the second column: items 0 to 9 fill the first,
    // item 10 carries the mark, and items 11 to 14 follow it without one.
    for (std::size_t j = 0; j < y.size(); ++j)
        EXPECT_EQ(y[j].columnBreak, j == 10) << j;
}

TEST_F(PageMenusTest, EachGannMenuOffersTheOtherFigure)
{
    // The two menus differ only in their third item: the square's menu leads to the hexagon with
    // 30075 and the hexagon's to the square with 30074. One expected list therefore serves both.
    for (const auto& [id, other, command] : {std::tuple(int(MenuResource::GannSquare), "江恩六角", 30075),
                                             std::tuple(int(MenuResource::GannHexagon), "江恩正方", 30074)}) {
        const std::optional<MenuItems> menu = LoadMenuResource(id);
        ASSERT_TRUE(menu);
        EXPECT_EQ(Texts(*menu),
                  QStringList({"返回\tEsc", "技术分析\tF5", other, "个股资料\tF10", "备忘录...", "", "参数设置...", "",
                               "所属板块...\tCtrl+R", "加入到板块...\tCtrl+Z", "全屏显示\tALT+ENTER"}))
            << id;
        const std::pair<int, CommandId> commands[] = {{0, 30009}, {1, 30012}, {2, command}, {3, 30014}, {4, 29804},
                                                      {6, 30080}, {8, 30045}, {9, 29998},   {10, 29996}};
        for (const auto& [index, expected] : commands)
            EXPECT_EQ((*menu)[std::size_t(index)].command, expected) << id << ' ' << index;
    }
}

TEST_F(PageMenusTest, AStockOfTheCustomBlockIsTakenOffItFromTheTopOfTheMenu)
{
    // The stock must be in the block file before the menu is built, since its membership decides
    // between the item that removes it and the one that adds it.
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {{M::kPufa}});
    ShowKLine(M::kPufa);
    MenuItems menu = ChartMenu();
    EXPECT_EQ(menu.front().text, "删除自选股");
    EXPECT_EQ(menu.front().command, Command::DeleteCustomStock);
    EXPECT_FALSE(FindMenuItem(menu, Command::AddCustomStock));

    // Under another name of the custom block it leaves the block shown.
    GetPublicData()->SetSelfBlockName("我的股票");
    // Puts the standard name back however the test ends, also when an assertion leaves it early.
    // The name lies in the shared public data and would otherwise carry over to later code.
    const auto restore = qScopeGuard([] { GetPublicData()->SetSelfBlockName(kSelfBlockName); });
    menu = ChartMenu();
    EXPECT_EQ(menu.front().text, "从当前板块删除");
    EXPECT_EQ(menu.front().command, Command::RemoveFromBlock);

    // A stock outside the block keeps the offer to add it.
    ShowKLine(M::kBeer);
    menu = ChartMenu();
    EXPECT_EQ(menu.front().command, Command::Back);
    EXPECT_TRUE(FindMenuItem(menu, "加入到自选股\tCtrl+Z"));
}

TEST_F(PageMenusTest, AnIndexHasNoStockInformationInItsChartMenu)
{
    for (const auto& [stock, info] : {std::pair{M::kPufa, true}, std::pair{M::kShanghaiIndex, false},
                                      std::pair{M::kShenzhenIndex, false}, std::pair{M::kHongKong, true}}) {
        // Both charts are tried for each stock because they take their menus from different
        // numbers; the rule about indexes has to hold in either.
        for (const bool kline : {false, true}) {
            kline ? ShowKLine(stock) : ShowTrend(stock);
            MenuItems menu = ChartMenu();
            EXPECT_EQ(FindMenuItem(menu, Command::StockInfo) != nullptr, info)
                << stock.GetCode().toStdString() << ' ' << kline;
        }
    }
}

TEST_F(PageMenusTest, TheIndexViewOfThePageIsCheckedInItsMenu)
{
    ShowTrend(M::kPingan);
    QTest::keyClick(&Page(), Qt::Key_F4);
    // A precondition: F4 on a Shenzhen stock must have led to this index view, or the checks on
    // the mark would look at the wrong menu.
    ASSERT_EQ(Page().GetPageParam().kind, PageKind::ShenzhenLead);
    const MenuItems menu = ChartMenu();
    // The cast only fits the lookup's non-const parameter; the test reads the item and changes
    // nothing through it.
    const MenuItem* lead = FindMenuItem(const_cast<MenuItems&>(menu), Command::ShenzhenLeadView);
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->text, "深证领先指标\tF4");
    EXPECT_EQ(lead->checked, true);
    int checked = 0;
    // Runs over the whole id range, both ends included. Each view must have an item and exactly
    // one may be marked, so a second mark left behind by another view would be caught.
    for (CommandId id = Command::FirstIndexView; id <= Command::LastIndexView; ++id) {
        const MenuItem* item = FindMenuItem(const_cast<MenuItems&>(menu), id);
        ASSERT_TRUE(item) << id;
        checked += item->checked == true;
    }
    EXPECT_EQ(checked, 1);
}

TEST_F(PageMenusTest, TheBlocksToAddToAreNumberedFromTheirFirstIdAsFarAsThereAreIds)
{
    // Six user blocks are more than the ids can take: the range from FirstBlockToAdd to
    // LastBlockToAdd holds five. The list must stop there rather than run on into the next
    // command's number.
    for (const QString& block : {"甲", "乙", "丙", "丁", "戊", "己"})
        ASSERT_TRUE(BlockFileOp(block, BlockOp::Create, {.section = kUserBlockSection}));
    ShowKLine(M::kPufa);
    const MenuItems menu = ChartMenu();
    const MenuItem* blocks = FindMenuItem(const_cast<MenuItems&>(menu), "加入到板块");
    ASSERT_TRUE(blocks);
    QStringList texts;
    CommandId next = Command::FirstBlockToAdd;
    for (const MenuItem& item : blocks->children) {
        // A separator has no block and must not use up an id, or the numbers after it would be off
        // by one.
        if (item.IsSeparator())
            continue;
        EXPECT_EQ(item.command, next++) << qPrintable(item.text);
        texts << item.text;
    }
    // After the last item the counter stands one past the range, which shows that the ids were
    // used without a gap and to the end.
    EXPECT_EQ(next, Command::LastBlockToAdd + 1);
    EXPECT_EQ(texts, BlocksToAddList().mid(0, 5));
    EXPECT_EQ(texts.front(), kSelfBlockName);
}

TEST_F(PageMenusTest, TheReportMenuOfABlockOffersItsRemovalAndExport)
{
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {{M::kPufa}});
    BlockFileOp("银行", BlockOp::AddStockArray, {{M::kBeer}});
    CViewCutPage& report = m_desk.Show(ViewId::Report);
    // The command that removes a stock depends on the block: the custom block has a command of its
    // own, any other block such as the second one here the general removal.
    for (const auto& [block, first] : {std::pair{QString(kSelfBlockName), Command::DeleteCustomStock},
                                       std::pair{QString("银行"), Command::RemoveFromBlock}}) {
        ASSERT_TRUE(report.ShowPage(MakeBlockPage(block)));
        ASSERT_TRUE(report.HasReportHost());
        const MenuItems menu = report.Menus().BuildReportMenu();
        ASSERT_FALSE(menu.empty()) << qPrintable(block);
        EXPECT_EQ(menu.front().command, first) << qPrintable(block);
        EXPECT_EQ(std::ranges::count(menu, first, &MenuItem::command), 1) << "offered once, as the block's";
        const QStringList texts = Texts(menu);
        const qsizetype exported = texts.indexOf("导出" + block);
        ASSERT_GE(exported, 0) << qPrintable(texts.join(','));
        // value() gives an empty text for a position past the end, so a menu that is too short
        // fails the comparison instead of reading out of range.
        EXPECT_EQ(texts.value(exported + 1), "从文件导入...");
        EXPECT_EQ(texts.value(exported + 2), "批量加入板块...");
    }
    // An empty grid has nothing to add to a block, but a file to take stocks from.
    BlockFileOp("空", BlockOp::Replace);
    // Replace without stocks leaves a block that exists and is empty, which is what brings the
    // page to show an empty grid.
    ASSERT_TRUE(report.ShowPage(MakeBlockPage("空")));
    const MenuItems empty = report.Menus().BuildReportMenu(MenuResource::EmptyReport);
    EXPECT_FALSE(FindMenuItem(const_cast<MenuItems&>(empty), Command::BatchAddToBlock));
    EXPECT_EQ(Texts(empty).count("从文件导入..."), 1) << qPrintable(Texts(empty).join(','));
    // On the frame's own page the empty grid has the report menu; on another page the menu of an empty report.
    EXPECT_EQ(report.Menus().ReportMenuId(MenuResource::EmptyReport), 24601);
}

TEST_F(PageMenusTest, ThePageMenuOfEachGroupComesFlatWithItsSubMenusAfterTheirEntries)
{
    // Each row holds a step that brings up the page, one text its menu must have and one that
    // belongs to another group's menu. The steps are functions so that each page is shown only
    // when its turn comes.
    struct Case {
        std::function<void()> show;
        QString has;
        QString lacks;
    };
    for (const Case& c :
         {Case{[this] { m_desk.Show(ViewId::Report).OpenDefaultPage(); }, "设置显示字段...", "加入到板块"},
          Case{[this] { ShowTrend(M::kPufa); }, "技术分析\tF5", "常用指标"},
          Case{[this] { ShowKLine(M::kPufa); }, "常用指标", "大盘分析"},
          Case{[this] {
                   ShowTrend(M::kPufa);
                   QTest::keyClick(&Page(), Qt::Key_F3);
               },
               "大盘分析", "常用指标"}}) {
        c.show();
        const std::optional<MenuItems> menu = Page().BuildPageMenu();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(FindMenuItem(const_cast<MenuItems&>(*menu), c.has)) << qPrintable(c.has);
        EXPECT_FALSE(FindMenuItem(const_cast<MenuItems&>(*menu), c.lacks)) << qPrintable(c.lacks);

        // Starts at -1, a value no menu can have, so a call that forgot to write the count would
        // be noticed.
        int count = -1;
        const std::vector<PageMenuEntry>* entries = Page().GetPageMenuItems(nullptr, count);
        ASSERT_TRUE(entries);
        EXPECT_EQ(count, std::ssize(*entries));
        // The same pointer must come back: the page owns the list, and the caller neither copies
        // nor frees it.
        EXPECT_EQ(Page().GetPageMenuItems(nullptr, count), entries) << "kept by the page";
        // The menu made back from the entries is the one shown.
        const MenuItems shown = ResolveMenu(*menu, &Page());
        // The flat entries must be enough to rebuild the menu, and they are compared with the
        // resolved form that the page displays.
        EXPECT_EQ(Texts(MenuFromEntries(*entries)), Texts(shown));
    }
    // On the chart of a chart page the chart shows its own menu.
    ShowTrend(M::kPufa);
    const QPoint onChart = Page().GetCurrentPanel()->GetRect().ToQRect().center();
    int count = -1;
    // With a point on the chart the page hands out no entries. It answers null with a count of 0,
    // and the chart opens its own popup, which ShownMenus below reads and closes.
    EXPECT_EQ(Page().GetPageMenuItems(&onChart, count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ShownMenus().contains("技术分析\tF5"));
}

TEST_F(PageMenusTest, AFlatMenuHasOneEntryForEachItemAndSkipsDisabledCommandsOfItsOwnLevelOnly)
{
    const MenuItems menu{
        {.text = "甲", .command = 1},
        {.text = "乙", .command = 2, .enabled = false},
        Separator(),
        SubMenu("丙", {{.text = "丁", .command = 3, .enabled = false}, {.text = "戊", .command = 4, .checked = true}}),
        {.text = QString(70, 'x'), .command = 5}};
    std::vector<PageMenuEntry> all;
    // Seven entries come from five items: each top-level item gives one, and the two items of the
    // sub-menu follow their parent.
    EXPECT_EQ(FlattenMenuItems(all, &menu, 0, false), 7);
    // The columns are text, id, level, enabled and checked. A separator becomes "-" with id 0, a
    // sub-menu gets id -1 and its items level 1, and the text of 70 characters is cut to 64.
    const std::vector<PageMenuEntry> expected{{"甲", 1, 0},
                                              {"乙", 2, 0, false},
                                              {"-", 0, 0},
                                              {"丙", -1, 0},
                                              {"丁", 3, 1, false},
                                              {"戊", 4, 1, true, true},
                                              {QString(64, 'x'), 5, 0}};
    EXPECT_EQ(all, expected);
    std::vector<PageMenuEntry> enabled;
    // One entry fewer than before: item 2 is disabled at the top level and drops out, while the
    // disabled item 3 lies in the sub-menu and stays.
    EXPECT_EQ(FlattenMenuItems(enabled, &menu, 0, true), 6);
    EXPECT_EQ(std::ranges::count(enabled, 2, &PageMenuEntry::id), 0);
    EXPECT_EQ(std::ranges::count(enabled, 3, &PageMenuEntry::id), 1) << "a sub-menu keeps its disabled ones";
    std::vector<PageMenuEntry> none;
    EXPECT_EQ(FlattenMenuItems(none, nullptr, 0, false), 0);
    EXPECT_TRUE(none.empty());
    // And back.
    const MenuItems back = MenuFromEntries(all);
    // The level of the entries is what puts the items back into their sub-menu: seven entries
    // become five items again, the fourth with two children.
    ASSERT_EQ(back.size(), 5u);
    EXPECT_TRUE(back[2].IsSeparator());
    ASSERT_EQ(back[3].children.size(), 2u);
    EXPECT_EQ(back[3].children[1].checked, true);
    EXPECT_FALSE(back[1].enabled);
}

TEST_F(PageMenusTest, AFundamentalAnalysisPageNamesTheAnalysisInTheCaption)
{
    ShowTrend(M::kPufa);
    EXPECT_TRUE(m_desk.Title().contains(Page().GetCurrentStock()->name)) << qPrintable(m_desk.Title());
    Page().AddViewStyle(ViewStyle::FundamentalAnalysis);
    // The caption is worked out again only on this call in the test, after the style has been set;
    // it then holds the name of the analysis and no longer that of the stock.
    Page().UpdateFrameTitle();
    EXPECT_EQ(m_desk.Title(), "基本面分析");
}

} // namespace
} // namespace kav
