#include "dialogs/keyboard/multi_period_dialog.h"
#include "foundation/settings/app_profile.h"
#include "foundation/time/periods.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(MultiPeriodPrompt, ShowsAndStoresTheNumberOfItsKind)
{
    TempHome home;
    {
        CInputMultiPeriod ask;
        ask.show(); // the stored values are read as it opens
        EXPECT_EQ(ask.Number().text(), "10");
        EXPECT_EQ(ask.GetUnit(), "日");
        ask.Minutes().setChecked(true);
        EXPECT_EQ(ask.Number().text(), "3");
        EXPECT_EQ(ask.GetUnit(), "分");
        ask.Number().setText("15");
        ask.accept();
    }
    EXPECT_EQ(GetProfileInt("多日线天数", "多周期类型"), 1);
    EXPECT_EQ(GetProfileInt("多日线天数", "多分钟"), 15);
    EXPECT_EQ(GetPeriodName(Period::Multi)->name, "15分钟线");

    CInputMultiPeriod again;
    again.show(); // the stored values are read as it opens
    EXPECT_TRUE(again.Minutes().isChecked());
    EXPECT_EQ(again.Number().text(), "15");
    again.Minutes().setChecked(false);
    again.Number().clear();
    QTest::keyClicks(&again.Number(), "x"); // typed as the user types it
    test::ModalAnswerer user(DialogResult::Ok);
    again.accept();
    EXPECT_EQ(user.Texts().size(), 1);
    EXPECT_EQ(GetProfileInt("多日线天数", "多周期类型"), 1) << "nothing stored";
    again.reject();

    // Any whole number is taken as typed.
    {
        CInputMultiPeriod days;
        days.Minutes().setChecked(false);
        days.Number().clear();
        QTest::keyClicks(&days.Number(), "40000");
        days.accept();
    }
    EXPECT_EQ(GetProfileInt("多日线天数", "多日线天数"), 40000);
    {
        CInputMultiPeriod days;
        days.Number().setText("0"); // a whole number too: below 1 the period readers take their default
        days.accept();
        EXPECT_EQ(days.result(), QDialog::Accepted);
    }
    EXPECT_EQ(GetProfileInt("多日线天数", "多日线天数"), 0);
    EXPECT_EQ(GetPeriodName(Period::Multi)->name, "10日线");
    WriteProfileInt("多日线天数", "多分钟", 15);

    // The seconds kind, which only the keyboard route writes, shows the minutes.
    WriteProfileInt("多日线天数", "多周期类型", 2);
    CInputMultiPeriod seconds;
    seconds.show(); // the stored values are read as it opens
    EXPECT_TRUE(seconds.Minutes().isChecked());
    EXPECT_EQ(seconds.Number().text(), "15");
    EXPECT_EQ(seconds.GetUnit(), "分");
}

} // namespace
} // namespace kav
