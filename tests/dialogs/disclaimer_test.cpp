/*
 * Checks that the disclaimer dialog shows its page and stores whether it appears at start, and
 * that a hook hears of Hong Kong trend pages only. The choice passes from one dialog to the next
 * through the profile.
 */
#include "dialogs/tools/disclaimer_dialog.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "foundation/settings/app_profile.h"
#include "platform/scoped_hook.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/screenshot.h"
#include "views/page/page_params.h"

#include <QCheckBox>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace kav {
namespace {

class Disclaimer : public test::SettingsHome {};

TEST_F(Disclaimer, ShowsTheShippedPageAndKeepsTheChoiceToShowIt)
{
    EXPECT_TRUE(CDlgLimit::ShownAtStart()) << "shown until the user says otherwise";
    {
        CDlgLimit dialog;
        EXPECT_EQ(dialog.windowTitle(), "免责条款");
        EXPECT_TRUE(dialog.Page().toPlainText().contains("不构成任何投资建议"));
        EXPECT_TRUE(dialog.ShowAtStart().isChecked());
        dialog.show();
        Screenshot(dialog, "disclaimer");
        dialog.ShowAtStart().setChecked(false);
        dialog.accept();
    }
    // The stored flag is the reverse of the check box: 1 means not shown at start.
    EXPECT_EQ(GetProfileInt("CDlgLimit", "StartUp"), 1);
    EXPECT_FALSE(CDlgLimit::ShownAtStart());
    CDlgLimit again;
    EXPECT_FALSE(again.ShowAtStart().isChecked());
}

// A global, so that the hook's lambda needs no capture.
int g_hongKongTrends = 0;

TEST(DisclaimerHook, IsToldOfTheTrendPagesOfHongKongStocksOnly)
{
    const ScopedHook counted(SetHongKongTrendHook, [] { ++g_hongKongTrends; });
    g_hongKongTrends = 0;
    // This call and the next each miss one condition: first a trend page outside the Hong Kong
    // group, then a Hong Kong code on another page.
    GetPageTitleByCommand(0x1101, Command::TrendPage);
    GetPageTitleByCommand(kGroupHongKong | 0x100, Command::TechPage);
    EXPECT_EQ(g_hongKongTrends, 0);
    GetPageTitleByCommand(kGroupHongKong | 0x100, Command::TrendPage);
    EXPECT_EQ(g_hongKongTrends, 1);
}

} // namespace
} // namespace kav
