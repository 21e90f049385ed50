/*
 * Covers the dialog that edits the periods of the cost distribution curves. It has two pages,
 * flame and activity, with separate periods but one list widget that moves to the current page.
 * Changes go to settings shared by the whole process and to the profile. The drawing mode, held as
 * an option, decides which page opens first and whether the curve colours count from 0 or 1.
 */
#include "chart/cost/cost_distribution.h"
#include "chart/cost/cost_settings.h"
#include "dialogs/cost/move_cost_dialog.h"
#include "dialogs/settings/setting_list.h"
#include "drawbase/settings/public_data.h"
#include "foundation/settings/app_profile.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/tab_ctrl.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

class MoveCost : public test::SettingsHome {
protected:
    void SetUp() override
    {
        test::SettingsHome::SetUp();
        // Default settings fill both lists with ten periods. The flame list is emptied here so
        // that tests can add their own, while the activity list stays full.
        GetCostDistributionSettings() = {};
        GetCostDistributionSettings().flame = {.days = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, .count = 0};
        // The modes are cleared together before one is set, so that exactly one is active.
        data.ClearOption(Option::CostModes);
        data.SetOption(Option::CostFlame);
    }
    void TearDown() override
    {
        GetCostDistributionSettings() = {};
        test::SettingsHome::TearDown();
    }
    // Reads the lines of the page that is current, since both pages use the same list.
    static QStringList Lines(CMoveCostDlg& dialog)
    {
        QStringList lines;
        for (int row = 0; row < dialog.List().GetItemCount(); ++row)
            lines += dialog.List().GetItem(row)->text;
        return lines;
    }
};

TEST_F(MoveCost, PeriodsAreListedInOrderKeptOnceAndSaved)
{
    CMoveCostDlg dialog;
    dialog.Create();
    EXPECT_EQ(dialog.Pages().currentIndex(), 0) << "火焰山 while it is drawn";
    EXPECT_TRUE(dialog.TriangularButton().isChecked());
    // Added out of order on purpose: 5, 3, 20 must be listed as 3, 5, 20.
    for (int days : {5, 3, 20})
        EXPECT_TRUE(dialog.AddPeriod(days));
    EXPECT_FALSE(dialog.AddPeriod(5));
    EXPECT_FALSE(dialog.AddPeriod(0));
    EXPECT_EQ(Lines(dialog), (QStringList{"3天前成本分布", "5天前成本分布", "20天前成本分布"}));

    // The block is in the profile already, as a new start reads it.
    const MoveCostSettings saved = GetCostDistributionSettings();
    // Wiping the settings in memory brings back the ten default periods, so the three added ones
    // can return only from the profile.
    GetCostDistributionSettings() = {};
    ASSERT_TRUE(LoadMoveCostData());
    EXPECT_EQ(GetCostDistributionSettings().flame, saved.flame);

    dialog.List().setCurrentRow(0);
    dialog.OnDelete();
    EXPECT_EQ(Lines(dialog), (QStringList{"5天前成本分布", "20天前成本分布"}));
    // After deleting the first line the selection stays on row 0, which now holds the 5-day
    // period.
    EXPECT_EQ(dialog.List().currentRow(), 0);
    EXPECT_EQ(GetCostDistributionSettings().flame.count, 2);

    // A copy, not a reference, so it keeps the state from before the tab changes and can be
    // compared with it.
    const MoveCostSettings before = GetCostDistributionSettings();
    dialog.Pages().setCurrentIndex(1);
    EXPECT_EQ(dialog.List().parentWidget(), dialog.Pages().currentWidget());
    EXPECT_EQ(Lines(dialog).size(), 10) << "the other page's own list";
    EXPECT_EQ(Lines(dialog).front(), "10天内成本分布");
    dialog.Pages().setCurrentIndex(0);
    EXPECT_EQ(Lines(dialog), (QStringList{"5天前成本分布", "20天前成本分布"}));
    dialog.Pages().setCurrentIndex(1);
    EXPECT_EQ(GetCostDistributionSettings().flame, before.flame) << "a tab change changes no list";
    EXPECT_EQ(GetCostDistributionSettings().activity, before.activity);
    // The activity page already has ten periods, so an eleventh is refused with a message, which
    // this answers with Ok.
    test::ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(dialog.AddPeriod(15));
    EXPECT_EQ(user.Texts(), QStringList{"现在最多只能设置10组数据"});

    dialog.EvenButton().click();
    EXPECT_EQ(GetCostDistributionSettings().spreading, CostSpreading::Even);
}

TEST_F(MoveCost, EachLineShowsTheColourOfItsCurve)
{
    CMoveCostDlg dialog;
    dialog.Create();
    for (int days : {5, 3, 20})
        ASSERT_TRUE(dialog.AddPeriod(days));
    CSettingListBox& list = dialog.List();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const bool flame : {true, false}) {
        dialog.Pages().setCurrentIndex(flame ? 0 : 1);
        QCoreApplication::processEvents();
        const QImage image = list.viewport()->grab().toImage();
        // Rows 0 and 1 are compared after the loop, so both must exist.
        ASSERT_GT(list.GetItemCount(), 1);
        for (int row = 0; row < list.GetItemCount(); ++row) {
            SCOPED_TRACE(row);
            // Counted from 1 while the flame mountain is drawn.
            const Color expected = GetCostLayerColor(flame ? CostMode::Flame : CostMode::Activity, row + 1);
            const QRect box = list.BoxRect(row);
            ASSERT_EQ(box.width(), 58);
            EXPECT_EQ(image.pixelColor(box.center()), expected.ToQColor());
            // A second point near the corner shows that the colour fills the box and is not just a
            // mark in its middle.
            EXPECT_EQ(image.pixelColor(box.left() + 3, box.top() + 3), expected.ToQColor());
        }
        EXPECT_NE(image.pixelColor(list.BoxRect(0).center()), image.pixelColor(list.BoxRect(1).center()));
    }
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, 1936)->isVisible());
}

TEST_F(MoveCost, TheDrawingModeChoosesTheFirstPageAndTheCurvesCount)
{
    // The flame mountain and the plain distribution open 火焰山, the activity 活跃度; the curves count from 1 while
    // the flame mountain is drawn, else from 0.
    struct Case {
        Option mode;
        int page;
        int first;
    };
    for (const Case& c :
         {Case{Option::CostFlame, 0, 1}, Case{Option::CostPlain, 0, 0}, Case{Option::CostActivity, 1, 0}}) {
        SCOPED_TRACE(static_cast<unsigned>(c.mode));
        data.ClearOption(Option::CostModes);
        data.SetOption(c.mode);
        // Brings back the ten default periods on both pages, undoing the empty flame list of
        // SetUp.
        GetCostDistributionSettings() = {};
        CMoveCostDlg dialog;
        dialog.Create();
        EXPECT_EQ(dialog.Pages().currentIndex(), c.page);
        for (const int page : {0, 1}) {
            dialog.Pages().setCurrentIndex(page);
            // The page picks the set of colours and the mode picks the first number. In plain mode
            // row 0 of the first page has flame colour 0; in flame mode it has flame colour 1.
            const CostMode curves = page == 0 ? CostMode::Flame : CostMode::Activity;
            ASSERT_EQ(dialog.List().GetItemCount(), 10);
            for (int row = 0; row < 10; ++row)
                EXPECT_EQ(dialog.List().GetItem(row)->value, GetCostLayerColor(curves, row + c.first).Stored());
        }
        EXPECT_NE(FindControl<QPushButton>(&dialog, 2), nullptr) << "关闭";
    }
}

TEST_F(MoveCost, ThePlainModeOpensNoDialog)
{
    data.ClearOption(Option::CostModes);
    data.SetOption(Option::CostPlain);
    const test::ModalAnswerer user; // a dialog that opened would fail the test, unanswered
    // The check for the mode is in this function: the dialog class itself opens in plain mode, as
    // the test above shows.
    ShowMoveCostDialog(nullptr);
    EXPECT_TRUE(user.Texts().isEmpty());
}

} // namespace
} // namespace kav
