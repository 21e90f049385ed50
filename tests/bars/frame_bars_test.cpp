/*
 * Checks the bars around a page: menus, tool bars, status bar and page tabs. Most tests build a
 * Window, give its page handlers for some commands, call UpdateCommands and look at what the bars
 * show; a click or key then has to come back to the page as a command. The Bars fixture keeps
 * settings in a temporary home, so a second Window in the same test plays the part of a restarted
 * program. The PageTabs tests use CTabManagerWnd alone, with its groups stored in WindowTab.ini.
 * Much of the work happens in later events, hence the many calls of WaitFor and ProcessEvents
 * before a result is read.
 */
#include "bars/frame_bars.h"

#include "bars/main_menu.h"
#include "bars/menu_bar.h"
#include "bars/page_tab_groups.h"
#include "bars/page_tabs.h"
#include "bars/status/status_bar.h"
#include "bars/tool_bar.h"
#include "bars/tool_bar_customize.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/ini.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/menu.h"
#include "views/page/page_menus.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace kav {
namespace {

using testing::ElementsAre;

// Widget and command map in one object: a test adds a handler with a run function and, where
// needed, an enabled function that is asked again at each update.
struct Page : QWidget, CommandMap {};

// Hands the commands that reach the window on to the bars, which is how a command sent to the
// page, such as the switch of the status bar, gets to them when the page has no handler for it.
struct Window : QMainWindow, CommandTarget {
    /// The main tool bar starts hidden; most tests want its buttons, as a user who has switched it on.
    explicit Window(bool showMainToolBar = true)
    {
        // The main window becomes the owner of the page here, so nothing else deletes it.
        setCentralWidget(page);
        if (showMainToolBar)
            bars.ExecuteCommand(Command::MainToolBar);
        show();
    }
    bool ExecuteCommand(CommandId id) override { return bars.ExecuteCommand(id); }
    bool UpdateCommand(CommandState& state) override { return bars.UpdateCommand(state); }

    // Declared before the bars because members are built in this order. The lambda reads the
    // pointer at each call, so a test may put another page in its place later.
    Page* page = new Page;
    FrameBars bars{*this, [this] { return page; }};
};

// Lists the visible actions in order with "|" for a separator. Hidden ones are left out, but
// disabled ones are included, so a greyed button still counts as shown.
QStringList ShownTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QAction* action : widget.actions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? "|" : action->text());
    }
    return texts;
}

// The temporary home is declared first, so it is in place before the sample markets are set up and
// goes away after them.
class Bars : public testing::Test {
    TempHome home;
    SampleMarkets markets;
};

TEST_F(Bars, ShowOnlyWhatThePageHandles)
{
    Window window;
    int runs = 0;
    window.page->Add(Command::TechPage, {.run = [&] { ++runs; }});
    window.page->Add(Command::LargerFont, {.run = [] {}, .enabled = [] { return false; }});
    // The handlers were added after the window was built, so the bars have to ask the page again
    // before their texts are read.
    window.bars.UpdateCommands();
    EXPECT_THAT(ShownTexts(window.bars.MenuBar()), ElementsAre("窗口页面", "技术分析", "系统工具"))
        << "the bars themselves set up the index tickers";

    CFlatToolBar& tools = window.bars.MainToolBar();
    EXPECT_THAT(ShownTexts(tools), ElementsAre("技术分析", "|", "窗口字体放大"));
    // A handler that says it is not enabled greys its button; a command without a handler hides
    // it.
    EXPECT_FALSE(tools.actions().at(tools.CommandToIndex(Command::LargerFont))->isEnabled());
    tools.actions().at(tools.CommandToIndex(Command::TechPage))->trigger();

    // actions() counts hidden menus too, which is why index 3 exists although just three menus are
    // shown.
    QMenu* menu = window.bars.MenuBar().actions().at(3)->menu();
    // Sends the signal that a real opening would send, so that the menu brings its items up to
    // date without a popup on the screen.
    emit menu->aboutToShow();
    ASSERT_THAT(ShownTexts(*menu), ElementsAre("技术分析"));
    menu->actions().first()->trigger();
    // One run comes from the tool button and one from the menu item, which makes two.
    EXPECT_TRUE(WaitFor([&] { return runs == 2; }));
}

TEST_F(Bars, AMarketGroupWithoutAMenuOfItsOwnKeepsTheMenuOfTheLastOne)
{
    Window window;
    window.bars.StatusBar().SetMarketGroup(kGroupForex);
    EXPECT_EQ(window.bars.MenuBar().GetMarketGroup(), kGroupForex);
    // This group has no menu of its own. The status bar accepts it, but the menu bar has to stay
    // on the group before it, here forex.
    window.bars.StatusBar().SetMarketGroup(0x3000);
    EXPECT_EQ(window.bars.MenuBar().GetMarketGroup(), kGroupForex);
    window.bars.StatusBar().SetMarketGroup(kGroupHongKong);
    EXPECT_EQ(window.bars.MenuBar().GetMarketGroup(), kGroupHongKong);
}

TEST_F(Bars, ToolBarButtonsAreCellsOfTheStripAndAClickRunsTheCommandOnce)
{
    Window window;
    int runs = 0;
    window.page->Add(Command::TrendPage, {.run = [&] { ++runs; }});
    window.page->Add(Command::TechPage, {.run = [] {}});
    window.bars.UpdateCommands();
    CCommandToolBarCtrl& tools = window.bars.MainToolBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAction* trend = tools.actions().at(window.bars.MainToolBar().CommandToIndex(Command::TrendPage));
    QWidget* button = tools.widgetForAction(trend);
    ASSERT_TRUE(button && button->isVisible());
    // A button's geometry is given in the coordinates of the bar that holds it, so its centre can
    // be passed on as it is.
    EXPECT_EQ(tools.ButtonFromPoint(button->geometry().center()), Command::TrendPage);
    EXPECT_EQ(tools.LoadToolTipText(Command::TrendPage), "分时走势图");
    EXPECT_EQ(trend->iconText(), "分时");
    const QImage trendPicture = trend->icon().pixmap(18).toImage();
    const QImage techPicture =
        tools.actions().at(window.bars.MainToolBar().CommandToIndex(Command::TechPage))->icon().pixmap(18).toImage();
    // If the cells of the strip were counted wrongly and all buttons drew the same one, the two
    // pictures would be equal.
    EXPECT_NE(trendPicture, techPicture) << "each button has its own cell";

    QTest::mouseClick(button, Qt::LeftButton);
    // Lets events that are still waiting run first, so that a second run of the command would be
    // counted too.
    ProcessEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(Bars, ButtonsFollowWhatAPageCanDoOnceItsDataComesWithoutTheUserDoingAnything)
{
    Window window;
    bool hasStock = false;
    for (const CommandId id : {Command::TrendPage, Command::TechPage, Command::MultiStockChart})
        window.page->Add(id, {.run = [] {}, .enabled = [&] { return hasStock; }});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CFlatToolBar& tools = window.bars.MainToolBar();
    const auto enabled = [&](CommandId id) { return tools.actions().at(tools.CommandToIndex(id))->isEnabled(); };
    // The buttons have to be seen disabled first; otherwise the wait at the end could succeed on a
    // state left from before the data came.
    ASSERT_TRUE(WaitFor([&] { return !enabled(Command::TrendPage); }));
    QTest::qWait(300); // what the opening of the window brings

    // The rows of a ranking arrive after it opened: the page only repaints.
    hasStock = true;
    // Repainting is the sole trigger here. The test never calls UpdateCommands, so the bars have
    // to notice the change by themselves.
    window.page->update();
    EXPECT_TRUE(WaitFor([&] {
        return enabled(Command::TrendPage) && enabled(Command::TechPage) && enabled(Command::MultiStockChart);
    }));
}

TEST_F(Bars, ANarrowWindowDropsTheToolBarsTextsBeforeItsButtonsAndAWideOneGetsThemBack)
{
    Window window;
    window.page->AddRange(1, 65535, {.run = [](CommandId) {}}); // every button is shown
    window.resize(1900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.bars.UpdateCommands();
    CFlatToolBar& tools = window.bars.MainToolBar();
    EXPECT_TRUE(WaitFor([&] { return tools.toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }));
    // No UpdateCommands follows from here on: the change of width alone has to switch the style,
    // in both directions.
    window.resize(160, 600);
    EXPECT_TRUE(WaitFor([&] { return tools.toolButtonStyle() == Qt::ToolButtonIconOnly; }));
    window.resize(1900, 600);
    EXPECT_TRUE(WaitFor([&] { return tools.toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }));
}

TEST_F(Bars, AtEveryWidthTheToolBarKeepsOneLookOnceItHasChosen)
{
    // Between the width that the buttons take with their texts and what their bare icons suggest, a bar that judged
    // the two looks differently would go from one to the other at each update, which come with every repaint.
    Window window;
    window.page->AddRange(1, 65535, {.run = [](CommandId) {}}); // every button is shown
    window.resize(1900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CFlatToolBar& tools = window.bars.MainToolBar();
    std::vector<int> changing;
    // Steps through 126 widths, from 1200 to 1700. At each one the bar may change its look during
    // the first six updates, but not in the four that follow.
    for (int width = 1200; width <= 1700; width += 4) {
        window.resize(width, 600);
        int changes = 0;
        // The lambda counts in a variable of this turn of the loop, so the connection has to be
        // cut before the turn ends.
        const auto changed = QObject::connect(&tools, &QToolBar::toolButtonStyleChanged, [&] { ++changes; });
        for (int update = 0; update < 6; ++update) {
            window.bars.UpdateCommands();
            ProcessEvents();
        }
        const int settled = changes;
        for (int update = 0; update < 4; ++update) {
            window.bars.UpdateCommands();
            ProcessEvents();
        }
        QObject::disconnect(changed);
        // Collecting the widths instead of failing at once makes a failure list the whole span in
        // which the bar flickers.
        if (changes != settled)
            changing.push_back(width);
    }
    EXPECT_THAT(changing, testing::IsEmpty());
}

// Near the width that the texts need, the bar came to icons or to texts by the way that it was shown before.
TEST_F(Bars, OneWidthOfTheToolBarGivesOneWayOfShowingItsTextsWhicheverWayItWasShownBefore)
{
    Window window;
    window.page->AddRange(1, 65535, {.run = [](CommandId) {}});
    window.resize(1900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.bars.UpdateCommands();
    CFlatToolBar& tools = window.bars.MainToolBar();
    // The size hints added up below have to be those of buttons with texts, so the bar must have
    // reached this style first.
    ASSERT_TRUE(WaitFor([&] { return tools.toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }));

    // What the buttons take with their texts, as the bar lays them out, is what the bar counts with, in both ways.
    const QMargins margins = tools.contentsMargins() + tools.layout()->contentsMargins();
    // Adds up margins, handle and, for each visible action with a widget, the widget's size hint
    // and one spacing. TextsWidth has to arrive at the same sum.
    int laidOut = margins.left() + margins.right() + tools.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent);
    for (QAction* action : tools.actions()) {
        if (action->isVisible() && tools.widgetForAction(action))
            laidOut += tools.widgetForAction(action)->sizeHint().width() + tools.layout()->spacing();
    }
    const int needed = tools.TextsWidth();
    EXPECT_EQ(needed, laidOut);
    // The width for the texts must not depend on the style in use. If it shrank with bare icons,
    // the bar would believe that the texts fit, show them, and find them too wide again.
    tools.setToolButtonStyle(Qt::ToolButtonIconOnly);
    EXPECT_EQ(tools.TextsWidth(), needed);

    // What the window has beyond the bar. Adding it to a wanted bar width gives the window width
    // to set, so the bar can be tested to the pixel.
    const int besides = window.width() - tools.width();
    // Two widths on either side of the limit: at needed - 1 the bar must show icons, while needed
    // itself is already enough for the texts.
    for (const int width : {needed - 40, needed - 1, needed, needed + 40}) {
        window.resize(width + besides, 600);
        ASSERT_TRUE(WaitFor([&] { return tools.width() == width; })) << width << " " << tools.width();
        std::vector<Qt::ToolButtonStyle> ends;
        for (const Qt::ToolButtonStyle from : {Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly}) {
            // Sets the style by force, so that each width is reached once from texts and once from
            // icons.
            tools.setToolButtonStyle(from);
            window.bars.UpdateCommands();
            const Qt::ToolButtonStyle expected =
                width >= needed ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
            EXPECT_TRUE(WaitFor([&] { return tools.toolButtonStyle() == expected; })) << width << " from " << from;
            QTest::qWait(50); // and it stays so
            ends.push_back(tools.toolButtonStyle());
        }
        EXPECT_EQ(ends.front(), ends.back()) << width;
    }
}

TEST_F(Bars, IndicatorAndPeriodButtonsSendTheirCommandsToThePage)
{
    Window window;
    std::vector<CommandId> sent;
    // The range takes in the four commands pressed below, and the one handler receives the id,
    // which shows what was sent and in what order.
    window.page->AddRange(Command::TrendIndicators, Command::PeriodMenu,
                          {.run = [&](CommandId id) { sent.push_back(id); }});
    window.bars.UpdateCommands();
    CFlatToolBar& tools = window.bars.MainToolBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (CommandId command :
         {Command::PeriodMenu, Command::TrendIndicators, Command::SwingIndicators, Command::VolumeIndicators}) {
        QWidget* button = tools.widgetForAction(tools.actions().at(tools.CommandToIndex(command)));
        ASSERT_TRUE(button && button->isVisible()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The page, which shows their menus at the cursor, gets each once.
    EXPECT_TRUE(WaitFor([&] { return sent.size() == 4; }));
    // Four commands have arrived by now; one more round of events would bring in a duplicate
    // before the list is compared.
    ProcessEvents();
    EXPECT_THAT(sent, ElementsAre(Command::PeriodMenu, Command::TrendIndicators, Command::SwingIndicators,
                                  Command::VolumeIndicators));
}

// The chart's pan, zoom and vertical stretch buttons, each with its tip, send their commands to the page in order.
TEST_F(Bars, TheChartsMoveAndStretchButtonsSendTheirCommandsToThePage)
{
    Window window;
    window.resize(1900, 600);
    std::vector<CommandId> sent;
    window.page->AddRange(Command::PanLeft, Command::LastPan, {.run = [&](CommandId id) { sent.push_back(id); }});
    window.bars.UpdateCommands();
    CFlatToolBar& tools = window.bars.MainToolBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const char* const tips[] = {"分析图左移",   "分析图右移",   "分析图缩小",   "分析图放大",
                                "上方垂直压缩", "上方垂直放大", "下方垂直压缩", "下方垂直放大"};
    std::vector<CommandId> pressed;
    // The tips stand in the order of the command numbers, so counting up from PanLeft pairs each
    // tip with its command.
    CommandId command = Command::PanLeft;
    for (const char* tip : tips) {
        const int index = tools.CommandToIndex(command);
        ASSERT_GE(index, 0) << tip;
        EXPECT_EQ(tools.LoadToolTipText(command), tip);
        QWidget* button = tools.widgetForAction(tools.actions().at(index));
        ASSERT_TRUE(button && button->isVisible()) << tip;
        QTest::mouseClick(button, Qt::LeftButton);
        // Notes the command just pressed and moves on to the next one.
        pressed.push_back(command++);
    }
    // Proves that the tips cover the range exactly: after eight steps the counter must stand one
    // past LastPan. A command added to the range without a tip fails here.
    ASSERT_EQ(command, Command::LastPan + 1);
    (void)Screenshot(tools, "main-tool-bar");
    EXPECT_TRUE(WaitFor([&] { return sent.size() == pressed.size(); }));
    ProcessEvents();
    EXPECT_EQ(sent, pressed);
}

TEST_F(Bars, AcceleratorsWorkInFullScreenAndLeaveThePageKeysAlone)
{
    Window window;
    std::vector<CommandId> sent;
    // The page accepts every number in this range, so a key that the bars turn into a command
    // shows up in the list whatever the command is.
    window.page->AddRange(1, 65535, {.run = [&](CommandId id) { sent.push_back(id); }});
    window.bars.SetFullScreen(true);
    window.activateWindow();
    // Key shortcuts work in the active window, so the keys must not be sent earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.bars.MenuBar().isVisible());
    EXPECT_TRUE(window.bars.StatusBar().isVisible());

    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F10, Qt::Key_Delete, Qt::Key_Return, Qt::Key_F11})
        QTest::keyClick(window.page, key);
    for (Qt::Key key : {Qt::Key_2, Qt::Key_0, Qt::Key_Return})
        QTest::keyClick(window.page, key, Qt::AltModifier);
    ProcessEvents();
    // Nine keys were pressed and four commands came. The other keys were left to the page and must
    // not show up here.
    EXPECT_THAT(sent, ElementsAre(29935, 29947, 29955, 29996));
}

// A key with Ctrl or Alt that a menu item names beside its text runs that item's command from every page; the plain
// function keys, Enter and Del are the pages' own. Ctrl+O is the main window's own key for opening a page file.
TEST_F(Bars, EveryKeyWithAModifierThatAMenuNamesRunsItsCommand)
{
    const std::vector<Accelerator> accelerators = GetAccelerators();
    int named = 0;
    // Held in a std::function so that the lambda can call itself for submenus. A failed ASSERT
    // ends just the walk of the list at hand.
    const std::function<void(const MenuItems&)> walk = [&](const MenuItems& items) {
        for (const MenuItem& item : items) {
            walk(item.children);
            // The key stands after the tab in an item's text. An item without a tab gives an empty
            // string and is skipped, but its children have been walked by then.
            const QString keys = item.text.section('\t', 1);
            if (!keys.contains('+') || item.command == Command::OpenPageFile)
                continue;
            const QKeySequence sequence = QKeySequence::fromString(keys);
            // The comparison below looks at the first key combination alone, so a text that is
            // read as none or as several has to fail here.
            ASSERT_EQ(sequence.count(), 1) << qPrintable(item.text);
            ++named;
            EXPECT_TRUE(std::ranges::any_of(accelerators, [&](const Accelerator& accelerator) {
                return accelerator.keys == sequence[0] && accelerator.command == item.command;
            })) << qPrintable(item.text);
        }
    };
    for (MarketType group : {kGroupDomestic, kGroupHongKong, kGroupFutures, kGroupForeign, kGroupForex})
        walk(BuildMainMenu(group));
    // Guards against a test that passes because it found no keys at all, for example after a
    // change in how the texts are written.
    EXPECT_GT(named, 20);
}

// A page whose Down key moves its current row at once, as a report does.
struct RowPage : Page {
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Down)
            ++row;
    }
    int row = 1;
};

TEST_F(Bars, AnAcceleratorActsOnThePageAsItWasWhenItsKeyCame)
{
    Window window;
    auto* page = new RowPage;
    // The bars ask for the page through this pointer, so it is changed before setCentralWidget,
    // which lets the old page go.
    window.page = page;
    window.setCentralWidget(page);
    std::vector<int> added;
    page->Add(Command::AddCustomStock, {.run = [&] { added.push_back(page->row); }});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A busy program takes the keys that queued up in one go, with no turn of the event loop between them.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(page, Qt::Key_Down);
        QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    }
    ProcessEvents();
    // The row starts at 1 and each Down comes before its Ctrl+Z, so the commands see 2, 3 and 4.
    // Commands held back until the events were processed would see 4 three times.
    EXPECT_THAT(added, ElementsAre(2, 3, 4));
}

TEST_F(Bars, EveryGroupHasTheSameMenusAndListsItsMarkets)
{
    for (MarketType group : {kGroupHongKong, kGroupFutures, kGroupForeign, kGroupForex}) {
        MenuItems menus = BuildMainMenu(group);
        // Compares the titles of the top level alone; the items below them may differ between
        // groups, as the next line shows for the 180-minute period.
        EXPECT_TRUE(std::ranges::equal(menus, BuildMainMenu(kGroupDomestic), {}, &MenuItem::text, &MenuItem::text));
        EXPECT_EQ(FindMenuItem(menus, "180分钟线") != nullptr, group == kGroupForex);
        // The sample markets give each of these groups one table, hence one entry and no
        // separator.
        EXPECT_EQ(BuildMarketItems(group).size(), 1u);
    }
}

// Without a moving-average formula the technical-analysis menu still offers its group switch, saying that there is no
// group, as the chart's own menu does; the page in front decides whether it shows.
TEST_F(Bars, TheMovingAverageSwitchOfTheTechnicalAnalysisMenuSaysWhenThereIsNoGroup)
{
    MenuItems groups = BuildMaGroupMenu();
    ASSERT_EQ(groups.size(), 1u) << "no group is set up here";
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    // The result points into the menus built above, so they have to stay alive and unchanged while
    // it is used.
    MenuItems* tech = FindSubMenuByText(menus, "技术分析");
    ASSERT_NE(tech, nullptr);
    const MenuItems* shown = FindSubMenuByText(*tech, "均线组切换");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ(shown->front().text, "无均线");
    EXPECT_EQ(shown->front().command, Command::NoMaGroup);
    // The entry has a command but no function of its own, so choosing it goes the way of other
    // commands, to the page.
    EXPECT_FALSE(shown->front().run) << "the page in front answers for it";
}

TEST_F(Bars, TheLinkCommandsOfAGroupStandInItsMenusUnderTheirOwnTexts)
{
    const struct {
        MarketType group;
        CommandId command;
        const char* text;
    } cases[] = {
        {kGroupFutures, Command::FuturesTrades, "成交明细"},
        {kGroupFutures, Command::FuturesPriceTable, "价量分布"},
        {kGroupFutures, Command::BigFontQuote, "期货大字报价"},
        {kGroupFutures, Command::FuturesTrend, "期货分时走势"},
        {kGroupFutures, Command::FuturesTechAnalysis, "期货技术分析"},
        {kGroupFutures, Command::FuturesTick, "期货TICK走势"},
        {kGroupForex, Command::ForexTrades, "外汇成交明细"},
        {kGroupForex, Command::ForexTrend, "外汇分时走势"},
        {kGroupForex, Command::ForexTechAnalysis, "外汇技术分析"},
        {kGroupHongKong, Command::HangSengIndex, "恒生指数(HSI)"},
        {kGroupHongKong, Command::AllHongKongStocks, "所有港股"},
        {kGroupHongKong, Command::HongKongWarrants, "港股权证即时行情"},
        {kGroupHongKong, Command::HongKongBullBear, "港股牛熊证行情"},
        {kGroupHongKong, Command::HongKongTechAnalysis, "港股技术分析"},
        {kGroupHongKong, Command::HongKongTick, "港股TICK走势"},
    };
    // Looks an item up by its command and then compares the text, so a wrong caption is reported
    // as such and not as a missing item.
    for (const auto& [group, command, text] : cases) {
        SCOPED_TRACE(command);
        MenuItems menus = BuildMainMenu(group);
        const MenuItem* item = FindMenuItem(menus, command);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, QString(text));
    }
}

TEST_F(Bars, TheBlockSettingsOfTheQuoteMenuAndTheCustomStockSettingsOfTheToolsOpenOneWindow)
{
    MenuItems menus = BuildMainMenu(kGroupDomestic);
    // Here the lookup goes by text, because both items carry the same command and a search by
    // command could not tell them apart.
    for (const QString text : {"板块设置(&B)...", "设置自选(&B)..."}) {
        const MenuItem* item = FindMenuItem(menus, text);
        ASSERT_NE(item, nullptr) << qPrintable(text);
        EXPECT_EQ(item->command, Command::EditCustomStocks) << qPrintable(text);
    }
    const MenuItem* calculation = FindMenuItem(menus, "板块组合计算(&U)...");
    ASSERT_NE(calculation, nullptr);
    EXPECT_EQ(calculation->command, Command::BlockCalculation);
}

TEST_F(Bars, TheFuturesMenuLeavesTheHongKongIndexFuturesToHongKongAndTheBlockIndicesOut)
{
    // Adds three markets to the samples: one that the futures menu lists, one that it leaves out,
    // and one that belongs to the Hong Kong group.
    for (const auto& [type, name] : {std::pair{kMarketOpenFund, "开放基金"}, std::pair{kMarketBlockIndex, "板块指数"},
                                     std::pair{kMarketHongKongFutures, "股指期货"}})
        ImportMarketBlock(EncodeMarketBlock(
            SampleMarkets::Block(name, {SampleMarkets::Stock({type, "X00001"}, name)}, 1, {{570, 690}})));
    const auto texts = [](MarketType group) {
        QStringList shown;
        for (const MenuItem& item : BuildMarketItems(group))
            shown << (item.IsSeparator() ? "-" : item.text);
        return shown;
    };
    // A separator follows every table that listed something while tables follow, here the block indices, which list
    // nothing; the menu shows no separator at its end.
    EXPECT_THAT(texts(kGroupFutures), ElementsAre("期货", "-", "开放基金", "-"));
    // The index futures are the last table of this group, so no separator follows them.
    EXPECT_THAT(texts(kGroupHongKong), ElementsAre("香港主板", "-", "股指期货"));
    EXPECT_EQ(texts(kGroupForeign).size(), 1);

    // Asked for a new column, the first entry begins it; else a separator may lead. The count takes separators in.
    MenuItems menu;
    // Counts 期货, a separator, 开放基金 and a separator, which makes 4. The column break belongs to the
    // first entry alone, not to the one of the next table.
    EXPECT_EQ(AppendMarketMenuItems(menu, kGroupFutures, true, true, true), 4);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[0].columnBreak);
    EXPECT_FALSE(menu[2].columnBreak);
    menu.clear();
    // Without the column and the separators between tables, a leading separator and the two names
    // remain, which makes 3.
    EXPECT_EQ(AppendMarketMenuItems(menu, kGroupFutures, false, false, true), 3);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_TRUE(menu[0].IsSeparator());
    EXPECT_EQ(menu[1].text, "期货");
    EXPECT_EQ(menu[2].text, "开放基金");

    // With no tables left, the list for a menu of its own has one disabled entry in place of an
    // empty popup, whereas appending adds nothing.
    DestroyAllMarketTables();
    const std::vector<MenuItem> none = BuildMarketItems(kGroupForex);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "无");
    EXPECT_FALSE(none[0].enabled);
    // The menu still holds the three entries from before; the result counts what this call added,
    // so it is 0.
    EXPECT_EQ(AppendMarketMenuItems(menu, kGroupForex, false, true, true), 0);
}

// The first window is gone before the second is built, so hiding the status bar and moving the
// tool bar can come back through the saved settings alone.
TEST_F(Bars, LayoutSurvivesARestart)
{
    {
        Window window;
        SendCommand(window.page, Command::StatusBar);
        window.addToolBar(Qt::BottomToolBarArea, &window.bars.MainToolBar());
        window.bars.SaveLayout();
    }
    Window window;
    EXPECT_FALSE(window.bars.StatusBar().isVisible());
    EXPECT_EQ(window.toolBarArea(&window.bars.MainToolBar()), Qt::BottomToolBarArea);
}

TEST_F(Bars, TheMainToolBarStartsHiddenAndItsSwitchKeepsItsStyleWord)
{
    const auto style = [] { return GetProfileInt("工具条", "主工具条", -1); };
    {
        // Built without the constructor's own switch, so that the commands counted below are the
        // only ones that change the bar.
        Window window(false);
        EXPECT_FALSE(window.bars.MainToolBar().isVisible());
        EXPECT_TRUE(window.bars.StatusBar().isVisible());
        // The two values differ in the bit 0x10000000, which is set while the bar is shown.
        // Starting hidden, three switches give shown, hidden, shown.
        for (const int stored : {0x50002FB4, 0x40002FB4, 0x50002FB4}) {
            SendCommand(window.page, Command::MainToolBar);
            EXPECT_EQ(window.bars.MainToolBar().isVisible(), stored == 0x50002FB4);
            EXPECT_EQ(style(), stored);
        }
        window.bars.SaveLayout();
    }
    // Shown when the terminal closed, and still it starts hidden; a stored style keeps its other bits.
    ASSERT_TRUE(WriteProfileInt("工具条", "主工具条", 0x50402FB4));
    Window window(false);
    EXPECT_FALSE(window.bars.MainToolBar().isVisible());
    SendCommand(window.page, Command::MainToolBar);
    SendCommand(window.page, Command::MainToolBar);
    // The stored word had 0x00400000 set as well. Switching on and off again clears the bit for
    // shown and must leave that one, so 0x50402FB4 becomes 0x40402FB4.
    EXPECT_EQ(style(), 0x40402FB4);
}

TEST_F(Bars, AHiddenBarMakesItsButtonsWhenFirstShownAsABarShownFromTheStartHasThem)
{
    // Gives both windows the same handlers, without which the comparison of their bars at the end
    // would mean nothing.
    const auto handle = [](Window& window) {
        window.page->Add(Command::TechPage, {.run = [] {}});
        window.page->Add(Command::LargerFont, {.run = [] {}, .enabled = [] { return false; }});
    };
    Window shownFirst;
    handle(shownFirst);
    shownFirst.bars.UpdateCommands();

    Window window(false);
    handle(window);
    window.bars.UpdateCommands();
    CFlatToolBar& tools = window.bars.MainToolBar();
    const QList<CFlatToolBar*> bars = window.findChildren<CFlatToolBar*>();
    // The search compares the id of each bar. The first star gives the pointer that was found, the
    // second the bar itself.
    CFlatToolBar& drawing = **std::ranges::find(bars, ToolBarId::Drawing, &CFlatToolBar::GetId);
    EXPECT_TRUE(tools.actions().isEmpty() && drawing.actions().isEmpty()) << "nothing is made for a hidden bar";
    // Asks for the state of the switch as a menu would: the command has to be answered and also be
    // visible to count as offered.
    const auto drawingSwitchOffered = [&] {
        CommandState state{.id = Command::DrawingToolBar};
        return window.bars.UpdateCommand(state) && state.visible;
    };
    EXPECT_FALSE(drawingSwitchOffered()) << "the page handles no drawing command, so the drawing bar shows nothing";
    // A handler for one drawing command is enough to make the switch of the drawing bar appear, in
    // the main tool bar as well. Both windows get it so that they stay comparable.
    for (Window* each : {&window, &shownFirst}) {
        each->page->Add(Command::FirstLineTool, {.run = [] {}});
        each->bars.UpdateCommands();
    }
    EXPECT_TRUE(drawingSwitchOffered());
    EXPECT_TRUE(drawing.actions().isEmpty()) << "the drawing bar is still hidden";

    // No UpdateCommands follows: showing the bar has to create the buttons and also bring them to
    // the current state, with the font button greyed.
    window.bars.ExecuteCommand(Command::MainToolBar);
    ASSERT_TRUE(tools.isVisible());
    EXPECT_THAT(ShownTexts(tools), ElementsAre("技术分析", "|", "画线工具条", "|", "窗口字体放大"));
    EXPECT_FALSE(tools.actions().at(tools.CommandToIndex(Command::LargerFont))->isEnabled());
    CFlatToolBar& first = shownFirst.bars.MainToolBar();
    EXPECT_EQ(ShownTexts(tools), ShownTexts(first));
    EXPECT_EQ(tools.GetLayout(), first.GetLayout());
    EXPECT_EQ(tools.iconSize(), first.iconSize());
    EXPECT_EQ(tools.toolButtonStyle(), first.toolButtonStyle());
    for (const CommandId command : first.GetButtonCommands()) {
        EXPECT_EQ(tools.GetButtonText(command), first.GetButtonText(command));
        // Icons have no comparison of their own, so both are drawn at the same size and compared
        // as images.
        EXPECT_EQ(tools.GetButtonIcon(command).pixmap(18).toImage(), first.GetButtonIcon(command).pixmap(18).toImage());
    }
}

TEST_F(Bars, EveryButtonHasAnIcon)
{
    const Window window;
    for (CFlatToolBar* bar : window.findChildren<CFlatToolBar*>()) {
        // A hidden bar has no buttons yet, so each bar is shown before its actions are looked at.
        // The list includes buttons that are invisible because the page has no handler for them.
        bar->show();
        ASSERT_FALSE(bar->actions().isEmpty());
        for (QAction* button : bar->actions())
            EXPECT_TRUE(button->isSeparator() || !button->icon().pixmap(18).isNull()) << qPrintable(button->text());
    }
}

TEST_F(Bars, TheDrawingBarEndsWithClearingAllDrawings)
{
    const Window window;
    const QList<CFlatToolBar*> bars = window.findChildren<CFlatToolBar*>();
    const auto drawing = std::ranges::find(bars, ToolBarId::Drawing, &CFlatToolBar::GetId);
    ASSERT_NE(drawing, bars.end());
    (*drawing)->show();
    const QList<QAction*> buttons = (*drawing)->actions();
    // Finds the button by the command number that its action carries as data, so the text can be
    // checked separately.
    const auto clear = std::ranges::find_if(buttons, [](const QAction* button) { return button->data() == 30102; });
    ASSERT_NE(clear, buttons.end());
    EXPECT_EQ((*clear)->text(), "清除所有画线");
}

TEST_F(Bars, TheButtonsThatASideBarHasNoRoomForComeInAMenuOfItsOverflowButton)
{
    Window window;
    std::vector<CommandId> run;
    window.page->AddRange(1, 65535, {.run = [&](CommandId id) { run.push_back(id); }});
    window.bars.UpdateCommands();
    window.bars.UpdateCommands();
    // Too low for all the drawing buttons, which forces some of them into the overflow.
    window.resize(800, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<CFlatToolBar*> bars = window.findChildren<CFlatToolBar*>();
    CFlatToolBar& drawing = **std::ranges::find(bars, ToolBarId::Drawing, &CFlatToolBar::GetId);
    drawing.show();
    // This is the name that Qt itself gives to the extension button of a tool bar; there is no
    // public function that returns it.
    auto* more = drawing.findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_TRUE(more);
    // The layout settles in later events. Both conditions are needed, since the click goes to the
    // button and the menu is made of the hidden ones.
    ASSERT_TRUE(WaitFor([&] { return more->isVisible() && !drawing.HiddenButtons().isEmpty(); }));
    ASSERT_EQ(drawing.HiddenButtons().back()->text(), "画线列表");

    test::ModalAnswerer user;
    // The answer has to be set up before the click, because the menu that the click opens waits
    // for a choice.
    user.Choose("画线列表");
    QTest::mouseClick(more, Qt::LeftButton);
    ProcessEvents();
    EXPECT_THAT(run, ElementsAre(Command::ListDrawings));
    // value(0) gives an empty text when no menu came up, so the test fails with a message instead
    // of reading past the end of the list.
    EXPECT_TRUE(user.Texts().value(0).endsWith("画线列表")) << qPrintable(user.Texts().join(' '));
    // The bar stays as narrow as it was: the page beside it is not covered.
    EXPECT_LT(drawing.width(), 2 * more->width() + 20);
}

TEST(PageTabs, SignalOnlyWhatTheUserDoesAndFollowTheirFrames)
{
    CTabManagerWnd tabs;
    QSignalSpy activated(&tabs, &CTabManagerWnd::PageActivated);
    QSignalSpy closed(&tabs, &CTabManagerWnd::CloseRequested);
    QSignalSpy opened(&tabs, &CTabManagerWnd::OpenRequested);
    QWidget report;
    auto chart = std::make_unique<QWidget>();
    tabs.AddPageTab(&report, "报价");
    tabs.AddPageTab(chart.get(), "分时");
    // The chart already has a tab, so this changes the title instead of adding a tab. With the
    // entry that has no page, three tabs result.
    tabs.AddPageTab(chart.get(), "K线");
    tabs.AddPageTab(nullptr, "A&H");
    // Choosing the active page from code must not look like a user's click; the activation signal
    // stays silent until the clicks below.
    tabs.SetActivePage(chart.get());
    tabs.show();
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), "K线");
    EXPECT_TRUE(activated.empty());

    // Clicks a little inside the tab's upper left corner, in the coordinates of the tab bar.
    const auto click = [&](int tab, Qt::MouseButton button) {
        QTest::mouseClick(&tabs, button, {}, tabs.tabRect(tab).topLeft() + QPoint(5, 5));
    };
    click(0, Qt::LeftButton);
    click(2, Qt::LeftButton);
    // The middle button just asks for closing. The tab stays, with its page, until the page itself
    // is destroyed below.
    click(1, Qt::MiddleButton);
    EXPECT_EQ(activated.value(0).value(0).value<QWidget*>(), &report);
    // A tab without a page asks for its page to be opened by name, with the single "&" it was
    // given.
    EXPECT_EQ(opened.value(0).value(0).toString(), "A&H");
    EXPECT_EQ(closed.value(0).value(0).value<QWidget*>(), chart.get());

    chart.reset();
    EXPECT_EQ(tabs.count(), 2);
    // Removing the tab of the page in front may make another tab current, but that is not the
    // user's doing, so the one activation from the click remains.
    EXPECT_EQ(activated.size(), 1);
}

TEST(PageTabs, AFreezeHoldsTheBarUntilTheFirstScopeEnds)
{
    {
        // Without a tab manager a scope changes nothing.
        const CTabManagerWnd::FreezeTabs alone;
        EXPECT_EQ(CTabManagerWnd::Instance(), nullptr);
        EXPECT_EQ(ReleaseTabManagerUpdateLock(), nullptr);
    }
    CTabManagerWnd tabs;
    tabs.show();
    // The manager registers itself when it is built, and the scopes find it through Instance
    // without being given a pointer.
    ASSERT_EQ(CTabManagerWnd::Instance(), &tabs);
    QWidget page;
    {
        const CTabManagerWnd::FreezeTabs outer;
        EXPECT_TRUE(tabs.IsBusy());
        EXPECT_FALSE(tabs.updatesEnabled());
        {
            // The scopes share one flag and do not count. The end of this inner scope therefore
            // releases the bar although the outer one still lives.
            const CTabManagerWnd::FreezeTabs inner;
        }
        EXPECT_FALSE(tabs.IsBusy());
        EXPECT_TRUE(tabs.updatesEnabled());
        // The manager's own work sets the flag and clears it at its end, like a scope.
        const CTabManagerWnd::FreezeTabs again;
        tabs.AddPageTab(&page, "报价");
        // The scope above is still open, yet adding the tab has cleared the flag. Code that needs
        // the bar frozen across such a call has to freeze it again.
        EXPECT_FALSE(tabs.IsBusy());
    }
    // Returns the manager it released, or null when there is none, as at the start of this test.
    // Calling it when nothing is locked does no harm.
    EXPECT_EQ(ReleaseTabManagerUpdateLock(), &tabs);
    tabs.AddPageTab(&page, "分时");
    EXPECT_FALSE(tabs.IsBusy());
    EXPECT_EQ(tabs.tabText(0), "分时");
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(Bars, TheCustomiseListsDrawEachButtonOnAFaceBesideItsTextOnWhite)
{
    Window window;
    CFlatToolBar& tools = window.bars.MainToolBar();
    test::ModalAnswerer user;
    // The function is set up beforehand and runs once the dialog is open, since OnCustomize does
    // not return until the dialog is closed.
    user.Do<CCustomizeDialog>([&](CCustomizeDialog& dialog) {
        QListWidget& available = dialog.Available();
        QListWidget& current = dialog.Current();
        EXPECT_EQ(available.item(0)->text(), "分割符");
        EXPECT_EQ(current.sizeHintForRow(0), tools.iconSize().height() + 6);
        current.setCurrentRow(0);
        // A selected row is painted in the highlight colour, which would cover the two colours
        // checked below.
        current.clearSelection();
        const QRect row = current.visualItemRect(current.item(0));
        // visualItemRect counts from the viewport, so the viewport is what gets grabbed, not the
        // list with its frame.
        const QImage image = current.viewport()->grab().toImage();
        // One point lies over the middle of the picture's column near the top of the row, the
        // other at the right end of the row beyond the text.
        const QPoint face(row.left() + 2 + tools.iconSize().width() / 2, row.top() + 2);
        const QPoint text(row.right() - 4, row.center().y());
        EXPECT_EQ(image.pixelColor(text), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(face), current.palette().color(QPalette::Button));
        // Without this the dialog would stay open and OnCustomize would never come back.
        dialog.reject();
    });
    tools.OnCustomize();
}

TEST_F(Bars, CustomisingChangesTheBarAtOnceResetTakesItBackAndTheLayoutSurvivesARestart)
{
    // The first four entries are enough to see the changes made here. A 0 in a layout stands for a
    // separator.
    const auto start = [](const CFlatToolBar& bar) {
        const ToolBarLayout layout = bar.GetLayout();
        return ToolBarLayout(layout.begin(), layout.begin() + 4);
    };
    ToolBarLayout changed;
    {
        Window window;
        CFlatToolBar& tools = window.bars.MainToolBar();
        EXPECT_THAT(start(tools),
                    ElementsAre(Command::Back, 0, Command::CustomStockQuotes, Command::ShanghaiShenzhenQuotes));
        test::ModalAnswerer user;
        user.Do<CCustomizeDialog>([&](CCustomizeDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "自定义工具栏 - 主工具条");
            EXPECT_EQ(dialog.Available().count(), 1) << "only a separator is left to add";
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().contains('&'))
                    EXPECT_NE(label->buddy(), nullptr) << "without one the label shows its '&'";
            }
            dialog.Current().setCurrentRow(0);
            dialog.RemoveSelected(); // 返回
            EXPECT_EQ(tools.CommandToIndex(Command::Back), -1) << "the bar follows at once";
            EXPECT_EQ(dialog.Available().count(), 2);
            // Removing the first button has left separator, 自选, 沪深, so row 2 is 沪深, and moving it
            // by -1 puts it before 自选.
            dialog.Current().setCurrentRow(2);
            dialog.MoveSelected(-1); // 沪深 before 自选
            dialog.Available().setCurrentRow(0);
            // The new entry goes in before the selected row, so the layout now begins with 0, 0,
            // 沪深, 自选, as checked after the dialog.
            dialog.Current().setCurrentRow(0);
            dialog.AddSelected(); // a separator first
            changed = tools.GetLayout();
            dialog.TextOptions().setCurrentIndex(2);
            // Setting the index from code does not send activated, which Qt keeps for a choice by
            // the user, so the test sends it.
            emit dialog.TextOptions().activated(2);
            EXPECT_EQ(tools.toolButtonStyle(), Qt::ToolButtonIconOnly);
            dialog.reject();
        });
        tools.OnCustomize();
        EXPECT_THAT(start(tools), ElementsAre(0, 0, Command::ShanghaiShenzhenQuotes, Command::CustomStockQuotes));

        user.Do<CCustomizeDialog>([&](CCustomizeDialog& dialog) {
            dialog.Current().setCurrentRow(2);
            dialog.RemoveSelected();
            dialog.TextOptions().setCurrentIndex(0);
            emit dialog.TextOptions().activated(0);
            dialog.TextOptions().setCurrentIndex(1);
            emit dialog.TextOptions().activated(1);
            // Reset has to undo this dialog's removal but keep the changes of the dialog before,
            // which were already accepted into the bar.
            FindControl<QPushButton>(&dialog, CCustomizeDialog::kReset)->click();
            EXPECT_EQ(dialog.TextOptions().currentText(), "显示文字标签");
            EXPECT_EQ(dialog.Current().count(), int(changed.size()));
            dialog.reject();
        });
        tools.OnCustomize();
        EXPECT_EQ(tools.GetLayout(), changed) << "reset goes back to where this customisation began";
        // Layout and text option do not go back alike: the text option ends with texts under the
        // icons, although the first dialog had chosen icons alone.
        EXPECT_EQ(tools.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    // The test never calls SaveLayout, so the customised layout and text option have to be kept
    // without it.
    Window restarted;
    EXPECT_EQ(restarted.bars.MainToolBar().GetLayout(), changed);
    EXPECT_EQ(restarted.bars.MainToolBar().GetTextOption(), ToolBarText::UnderIcons);
    EXPECT_EQ(restarted.bars.MainToolBar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// Gives the texts as the tab bar holds them, so an "&" in a page's name appears doubled.
QStringList TabTitles(const CTabManagerWnd& tabs)
{
    QStringList titles;
    for (int index = 0; index < tabs.count(); ++index)
        titles << tabs.tabText(index);
    return titles;
}

TEST(PageTabs, ListTheGroupInUseAndForgetAPageThatCannotOpen)
{
    TempHome home;
    // A group is a section of this file, and its pages are numbered keys from 1 in the order of
    // the tabs. With no choice stored, 默认分组 is the group in use.
    ASSERT_TRUE(IniFile(GetSettingFile("WindowTab.ini")).Edit([](IniDocument& file) {
        file.Set("默认分组", "1", "动态显示牌");
        file.Set("默认分组", "2", "技术分析");
        file.Set("盯盘", "1", "技术分析");
        file.Set("盯盘", "2", "A&H");
    }));
    EXPECT_EQ(GetCurrentTabGroup(), "默认分组");
    EXPECT_EQ(GetTabGroups(), (QStringList{"默认分组", "盯盘"}));

    CTabManagerWnd tabs;
    tabs.ShowTabGroup();
    EXPECT_EQ(TabTitles(tabs), (QStringList{"动态显示牌", "技术分析"}));
    QWidget chart;
    tabs.AddPageTab(&chart, "技术分析");
    EXPECT_EQ(tabs.count(), 2) << "the page takes its group's tab";

    {
        // Destroyed at the end of the block. Its tab stays because the group names the page; a
        // page outside the group would lose its tab.
        QWidget closing;
        tabs.AddPageTab(&closing, "动态显示牌");
    }
    EXPECT_EQ(TabTitles(tabs), (QStringList{"动态显示牌", "技术分析"})) << "a closed page of the group keeps its tab";
    tabs.SelectTabGroup("盯盘");
    // The tab bar reads a single "&" as a shortcut mark, so the title doubles it, while the stored
    // name keeps one.
    EXPECT_EQ(TabTitles(tabs), (QStringList{"技术分析", "A&&H"})) << "an open page stays";
    EXPECT_TRUE(AddPageToTabGroup("分时走势"));
    // Adding a page that the group already has succeeds and changes nothing; the list below names
    // it once.
    EXPECT_TRUE(AddPageToTabGroup("分时走势"));
    EXPECT_EQ(GetTabGroupPages("盯盘"), (QStringList{"技术分析", "A&H", "分时走势"}));

    tabs.ForgetPage("A&H");
    // 分时走势 is in the stored group but has no tab here, because adding a page to a group does not
    // touch the tabs that are shown.
    EXPECT_EQ(TabTitles(tabs), QStringList{"技术分析"});
    EXPECT_EQ(GetTabGroupPages("盯盘"), (QStringList{"技术分析", "分时走势"}));
    tabs.ForgetPage("技术分析");
    EXPECT_EQ(tabs.count(), 1) << "the tab of an open page stays";
    // Forgetting a page takes it out of the other groups as well, not just the one in use.
    EXPECT_EQ(GetTabGroupPages("默认分组"), QStringList{"动态显示牌"});

    // A second manager beside the first reads the same settings, so it shows what a restarted
    // program would. The page that was open has no tab here, as its group no longer names it.
    CTabManagerWnd restarted;
    restarted.ShowTabGroup();
    EXPECT_EQ(GetCurrentTabGroup(), "盯盘");
    EXPECT_EQ(TabTitles(restarted), QStringList{"分时走势"});
}

TEST(PageTabs, ClosingTheTabOfAPageThatIsNotOpenTakesItOutOfTheGroupInUseForGood)
{
    TempHome home;
    ASSERT_TRUE(IniFile(GetSettingFile("WindowTab.ini")).Edit([](IniDocument& file) {
        file.Set("默认分组", "1", "动态显示牌");
        file.Set("默认分组", "2", "我的页面");
        file.Set("盯盘", "1", "我的页面");
    }));
    CTabManagerWnd tabs;
    tabs.ShowTabGroup();
    ASSERT_EQ(TabTitles(tabs), (QStringList{"动态显示牌", "我的页面"}));
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    // The page of this tab is not open, so there is nothing to close: the click removes the tab
    // and the stored entry itself.
    QTest::mouseClick(&tabs, Qt::MiddleButton, {}, tabs.tabRect(1).center());
    EXPECT_EQ(TabTitles(tabs), QStringList{"动态显示牌"});
    EXPECT_EQ(GetTabGroupPages("默认分组"), QStringList{"动态显示牌"}) << "the tab comes back with its group";
    EXPECT_EQ(GetTabGroupPages("盯盘"), QStringList{"我的页面"}) << "another group keeps it";

    CTabManagerWnd restarted;
    restarted.ShowTabGroup();
    EXPECT_EQ(TabTitles(restarted), QStringList{"动态显示牌"});

    // Names the group to change, so a group that is not in use can be edited; the entry of the
    // same page in the other group stays.
    EXPECT_TRUE(RemovePageFromTabGroup("我的页面", "默认分组"));
    EXPECT_EQ(GetTabGroupPages("盯盘"), QStringList{"我的页面"});
    EXPECT_TRUE(RemovePageFromTabGroup("我的页面", "盯盘"));
    EXPECT_TRUE(GetTabGroupPages("盯盘").isEmpty());
}

TEST(PageTabs, TheDefaultGroupStaysOfferedWhileItHoldsNoPage)
{
    TempHome home;
    EXPECT_EQ(GetTabGroups(), QStringList{"默认分组"});
    CTabManagerWnd tabs;
    // Selecting a name that does not exist yet creates the group and puts it in use, without any
    // page.
    tabs.SelectTabGroup("盯盘");
    EXPECT_EQ(GetCurrentTabGroup(), "盯盘");
    EXPECT_EQ(GetTabGroups(), (QStringList{"默认分组", "盯盘"})) << "the way back";

    tabs.SelectTabGroup("默认分组");
    EXPECT_EQ(GetTabGroups(), (QStringList{"默认分组", "盯盘"})) << "a new group stays while it is empty";
    EXPECT_TRUE(GetTabGroupPages("盯盘").isEmpty());
    // No group is named here, so the page goes into the one in use, which is the default group
    // again.
    EXPECT_TRUE(AddPageToTabGroup("动态显示牌"));
    EXPECT_EQ(GetTabGroupPages("默认分组"), QStringList{"动态显示牌"});
    // Group names become section names of the settings file, where brackets mark a section, so
    // such a name is refused.
    EXPECT_FALSE(AddTabGroup("[x]"));
}

} // namespace
} // namespace kav
