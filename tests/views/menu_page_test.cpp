/*
 * Follows the menu page from its text format to the pages that its entries open. Header and entry
 * strings are split first, then the page is walked by keys inside a desk of frames, and command
 * strings are run directly. Some commands ask a picker before they open a page; it gets the page
 * parameter, may change it, and cancels by returning false. The picker set by SetMenuPagePicker
 * outlives a test, so each test that sets one clears it at its end.
 */
#include "chart/objects/draw_list.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "views/pages/menu_page.h"
#include "views/view_id.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(MenuPageText, HeaderAndEntryTextsSplitAsWritten)
{
    // The fields are columns, rows, style words and title. An empty title becomes three blanks
    // instead of an empty text.
    const MenuLevelHeader plain = ParseMenuHeader("2;3;;");
    EXPECT_EQ(plain.columns, 2);
    EXPECT_EQ(plain.rows, 3);
    EXPECT_EQ(plain.style, 0u);
    EXPECT_EQ(plain.title, "   ");
    // Style words are parted by blanks and each adds its flag, so three words give a mask of three
    // flags.
    const MenuLevelHeader styled = ParseMenuHeader("1;0;cur inv RHF;大盘分析");
    EXPECT_EQ(styled.style, ListStyle::CurrentIcon | ListStyle::Checkered | ListStyle::CompactRows);
    EXPECT_EQ(styled.title, "大盘分析");

    QString command;
    // The split is at the last question mark: the first one stays in the displayed text, and
    // "132;321" is the command.
    EXPECT_EQ(SplitMenuText("沪深?A股?132;321", &command), "沪深?A股");
    EXPECT_EQ(command, "132;321");
    // Without a question mark all of it is display text, and the command is emptied, not left at
    // "132;321" from the call before.
    EXPECT_EQ(SplitMenuText("技术分析", &command), "技术分析");
    EXPECT_TRUE(command.isEmpty());
}

class MenuPageTest : public testing::Test {
protected:
    // Brings the menu page to the front as well as returning it. The cast relies on
    // ViewId::MainMenu standing for this class.
    CViewMenuPage& Menu() { return static_cast<CViewMenuPage&>(m_desk.Show(ViewId::MainMenu)); }

    TempHome m_home;
    TestDesk m_desk;
    // Answers the query for the active host from this desk. It is declared after m_desk so that it
    // is destroyed first, while the desk it reads still exists.
    ScopedHook<std::function<CWekMainHost*()>> m_activeHost{SetActiveHostQuery,
                                                            [this]() -> CWekMainHost* { return m_desk.ActiveFrame(); }};
};

TEST_F(MenuPageTest, WalksDownAndBackAndOpensAnIndexInTheChartPage)
{
    CViewMenuPage& menu = Menu();
    ASSERT_NE(menu.GetList(), nullptr);
    EXPECT_EQ(menu.GetLevelTitle(), "主菜单");
    // Esc at the root does nothing.
    EXPECT_FALSE(menu.GoBack());
    EXPECT_TRUE(menu.GetPath().empty());

    menu.GetList()->SelectItem(0, &menu);
    EXPECT_TRUE(menu.RouteKeyToFocusPage({VirtualKey::Enter}));
    EXPECT_EQ(menu.GetLevelTitle(), "大盘分析");
    // The path has one element for each level below the root, so it is empty at the root and has
    // one here.
    ASSERT_EQ(menu.GetPath().size(), 1u);

    // Back up with the entry that led down selected.
    menu.RouteKeyToFocusPage({VirtualKey::Escape});
    EXPECT_EQ(menu.GetLevelTitle(), "主菜单");
    EXPECT_EQ(menu.GetList()->GetCurrentIndex(), 0);

    // "1.上证综指?18": only the display part is shown, the command opens the index.
    menu.RouteKeyToFocusPage({VirtualKey::Enter});
    // The Enter above went down through the entry that Esc had left selected. Index 0 now means
    // the first entry of the lower level.
    menu.GetList()->SelectItem(0, &menu);
    EXPECT_TRUE(menu.RouteKeyToFocusPage({VirtualKey::Enter}));
    CViewCutPage& chart = m_desk.Active();
    EXPECT_NE(&chart, static_cast<CViewCutPage*>(&menu));
    ASSERT_NE(chart.GetCurrentStock(), nullptr);
    EXPECT_EQ(StockCode::FromRecord(chart.GetCurrentStock()),
              StockCode::FromRecord(GetIndexStockRecord(index_kind::kShanghaiComposite)));
}

TEST_F(MenuPageTest, PickerCommandsOpenNothingWhenCancelled)
{
    // Only "105" gets as far as the picker. The empty text and "999" fail before that, so the
    // count ends at 1.
    int asked = 0;
    SetMenuPagePicker([&](CViewCutPage&, int mode, PageParam&) {
        ++asked;
        EXPECT_EQ(mode, 2048);
        return false;
    });
    CViewMenuPage& menu = Menu();
    EXPECT_FALSE(menu.RunMenuPageCommand("105"));
    EXPECT_FALSE(menu.RunMenuPageCommand(""));
    EXPECT_FALSE(menu.RunMenuPageCommand("999"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(&m_desk.Active(), static_cast<CViewCutPage*>(&menu));
    SetMenuPagePicker({});
}

TEST_F(MenuPageTest, AnyPageRunsThePickersOfTheFramesReportCommands)
{
    std::vector<std::pair<int, quint32>> asked;
    SetMenuPagePicker([&](CViewCutPage&, int mode, PageParam& page) {
        // Notes the mode and the flags as they are when the picker is called, before a page opens.
        asked.emplace_back(mode, page.flags);
        return true;
    });
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    // 29887, 29888 and 29889: the custom stocks, a category and a block.
    EXPECT_TRUE(RunMenuPageCommand(chart, "130;768"));
    EXPECT_EQ(m_desk.Active().GetViewId(), ViewId::Report);
    // The command before left the report page active, so the chart page is brought to the front
    // again for the next one.
    m_desk.Show(ViewId::TechAnalysis);
    EXPECT_TRUE(RunMenuPageCommand(chart, "130;256"));
    m_desk.Show(ViewId::TechAnalysis);
    EXPECT_TRUE(RunMenuPageCommand(chart, "130;512"));
    // The number after the semicolon arrives in the flags with 0x8000 added: 768 is 0x300 and
    // gives 0x8300, 256 gives 0x8100 and 512 gives 0x8200.
    EXPECT_EQ(asked, (std::vector<std::pair<int, quint32>>{{4096, 0x8300}, {4096, 0x8100}, {4096, 0x8200}}));
    SetMenuPagePicker({});
}

TEST_F(MenuPageTest, APickedMarketThatNamesAUserReportPageOpensInThatPage)
{
    m_home.WriteText("SelfDir/页面设置.cfg", "[银行]\r\n页面ID=26201\r\n[券商]\r\n页面ID=26201\r\n");
    // Both sections are report pages by their id 26201, but only this one gets a page on the desk
    // to be found.
    m_desk.AddUserPage("银行");
    QString picked;
    // The text is captured by reference, so setting picked later changes what the picker answers.
    SetMenuPagePicker([&](CViewCutPage&, int, PageParam& page) {
        page.SetKeyText(picked);
        return true;
    });
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    picked = "银行";
    EXPECT_TRUE(RunMenuPageCommand(chart, "130;768"));
    EXPECT_EQ(&m_desk.Active(), m_desk.UserPage("银行"));
    // A name that is no report page of the user's opens in the report page.
    m_home.WriteText("SelfDir/页面设置.cfg", "[银行]\r\n页面ID=29856\r\n");
    // The desk still has its page 银行. Only the id in the settings has changed, and that is enough
    // to send the command to the report page.
    m_desk.Show(ViewId::TechAnalysis);
    EXPECT_TRUE(RunMenuPageCommand(chart, "130;768"));
    EXPECT_EQ(m_desk.Active().GetViewId(), ViewId::Report);
    SetMenuPagePicker({});
}

TEST_F(MenuPageTest, CommandsRunWhileAnyChildFrameIsActiveAndOpenFromIt)
{
    CViewCutPage& menu = Menu();
    // The chart page is in front; the menu page, whose frame is not, still runs the command.
    m_desk.Show(ViewId::TechAnalysis);
    EXPECT_FALSE(menu.GetChildFrame()->IsActiveFrame());
    EXPECT_TRUE(RunMenuPageCommand(menu, "18"));
    ASSERT_NE(m_desk.Active().GetCurrentStock(), nullptr);
    EXPECT_EQ(StockCode::FromRecord(m_desk.Active().GetCurrentStock()),
              StockCode::FromRecord(GetIndexStockRecord(index_kind::kShanghaiComposite)));

    // The picker runs over the page in front, and the report opens from there.
    CViewCutPage* pickedOver = nullptr;
    SetMenuPagePicker([&](CViewCutPage& over, int, PageParam&) {
        pickedOver = &over;
        return true;
    });
    // Taken before the command runs, because the report page is the active one afterwards.
    CViewCutPage& front = m_desk.Active();
    EXPECT_TRUE(RunMenuPageCommand(menu, "130;768"));
    EXPECT_EQ(pickedOver, &front);
    EXPECT_EQ(m_desk.Active().GetViewId(), ViewId::Report);
    SetMenuPagePicker({});
}

} // namespace
} // namespace kav
