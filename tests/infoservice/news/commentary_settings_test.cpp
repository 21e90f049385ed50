#include "comm/connection/comm_data_manager.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/news/commentary_settings.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "uikit/lists/list_ctrl_base.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(CommentarySettings, ListsTheCategoriesAndWritesWhatIsSwitchedOff)
{
    const TempHome home;
    home.WriteText(
        "Setting/serversetting.ini",
        "[实时解盘-263]\r\n1=盘中直播;x\r\n2=午间点评\r\n[实时解盘-266]\r\n6=机构观点\r\n[实时解盘-258]\r\n5=\r\n");
    WriteProfileString("UserData", "实时解盘", "2");
    {
        CDlgRealTimeInfoSetting page;
        CWekListCtrlBase& list = *page.List();
        ASSERT_EQ(list.GetItemCount(), 3);
        // 266 comes first; the categories of 263 go in at its place, the later before the earlier.
        EXPECT_EQ(list.GetItemText(0), "机构观点");
        EXPECT_EQ(list.GetItemText(1), "午间点评");
        EXPECT_EQ(list.GetItemText(2), "盘中直播");
        EXPECT_FALSE(list.GetCheck(1));
        EXPECT_TRUE(list.GetCheck(2));
        EXPECT_TRUE(list.isEnabled());
        page.resize(400, 320);
        page.show();
        // The names take 0.4 of the list's width, the servers 0.49.
        const int width = list.viewport()->width();
        EXPECT_EQ(list.columnWidth(0), int(width * 0.4));
        EXPECT_EQ(list.columnWidth(1), int(width * 0.49));
        KeepScreenshot(page.grab().toImage(), "commentary-settings");
        // The user switches a category off with a click on its row.
        const QRect row = list.visualItemRect(list.topLevelItem(0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_FALSE(list.GetCheck(0));
        page.OnOK();
    }
    EXPECT_EQ(GetProfileString("UserData", "实时解盘"), "6;2");
    EXPECT_EQ(GetProfileInt("UserData", "RealtimeInfoOpen"), 1);
    {
        CDlgRealTimeInfoSetting page;
        page.List()->SetCheck(2, false);
        page.OnOK(); // every category off is the commentary off, the box unchecked as it is
    }
    EXPECT_EQ(GetProfileInt("UserData", "RealtimeInfoOpen"), 0);
    CDlgRealTimeInfoSetting off;
    EXPECT_TRUE(off.SwitchOff()->isChecked());
    EXPECT_FALSE(off.List()->isEnabled());
    // Started again, the page reads the profile afresh.
    WriteProfileInt("UserData", "RealtimeInfoOpen", 1);
    off.OnInitDialog();
    EXPECT_FALSE(off.SwitchOff()->isChecked());
    EXPECT_TRUE(off.List()->isEnabled());
    EXPECT_EQ(off.List()->GetItemCount(), 3);
}

TEST(CommentarySettings, NamesTheServerOfEachCategory)
{
    const TempHome home;
    home.WriteText("Setting/serversetting.ini", "[实时解盘-258]\r\n5=盘中直播\r\n[实时解盘-263]\r\n1=港股点评\r\n");
    CCommDataManager& connections = GetCommDataManager();
    connections.CloseAll();
    EXPECT_EQ(GetServerCodeName(0x0102), "未知"); // no connection yet
    EXPECT_EQ(GetServerCodeName(0x0200), "未知"); // no kind at all
    ASSERT_GT(connections.CreateConnections(), 0);
    CommThreadData* quotes = connections.GetRecord(ConnectionKind::Quote);
    ASSERT_NE(quotes, nullptr);
    quotes->Connection().options.name = "行情主站";
    {
        const CDlgRealTimeInfoSetting page;
        const CWekListCtrlBase& list = *page.List();
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0), "港股点评");
        EXPECT_EQ(list.GetItemText(1, 1), "行情主站");
        if (!connections.GetRecord(ConnectionKind::HongKong))
            EXPECT_EQ(list.GetItemText(0, 1), "未知");
    }
    connections.CloseAll();
}

} // namespace
} // namespace kav
