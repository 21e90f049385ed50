/*
 * Exercises a share trade calculator twice: first as a plain calculation from input figures to
 * formatted text, then through its dialog with typed fields, key presses and button clicks. The
 * dialog test of the figures starts from values written to the profile, expects them in the
 * fields, and at the end expects the values left in the fields to be back in the profile.
 * ShowInvestCalculator returns the dialog that is already open, so a test that opens it must also
 * close it.
 */
#include "dialogs/tools/invest_calc.h"
#include "dialogs/tools/invest_calc_dialog.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/screenshot.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(InvestCalc, TradeFiguresFollowTheFeesAndTheirMinimum)
{
    struct Case {
        InvestInput input;
        InvestResult expected;
    };
    // In the first row buying costs 10000 x 0.0055 = 55 and selling 11000 x 0.0055 = 60.5, so
    // 10055 goes in, 10939.5 comes out, and 884.5 / 10055 gives 8.80%. The break-even price there
    // is 1.0055 x 10 / 0.9945 = 10.111. Where the minimum fee applies, as in the second row, it is
    // added for both sides: (1000 + 5 + 5) / 100 = 10.100. The last row has no trade, just a bonus
    // and a dividend: (10 - 0.5) / 1.3 = 7.308.
    const Case cases[] = {
        {{.quantity = 1000, .feeRate = 0.0055, .minimumFee = 10, .buyPrice = 10, .sellPrice = 11},
         {.breakEven = "10.111",
          .moneyIn = "10055.000",
          .moneyOut = "10939.500",
          .totalFee = "115.500",
          .profit = "884.500",
          .profitRatio = "8.80%",
          .exRights = "0.000"}},
        // The fee of 3 is below the minimum, so each side costs 5.
        {{.quantity = 100, .feeRate = 0.003, .minimumFee = 5, .buyPrice = 10, .sellPrice = 10},
         {.breakEven = "10.100",
          .moneyIn = "1005.000",
          .moneyOut = "995.000",
          .totalFee = "10.000",
          .profit = "-10.000",
          .profitRatio = "-1.00%",
          .exRights = "0.000"}},
        // Nothing entered yet: each side still costs the minimum fee.
        {{.feeRate = 0.0055, .minimumFee = 10},
         {.breakEven = "0.000",
          .moneyIn = "10.000",
          .moneyOut = "-10.000",
          .totalFee = "20.000",
          .profit = "-20.000",
          .profitRatio = "-200.00%",
          .exRights = "0.000"}},
        // Bought, no sell price: the sale side costs its minimum fee too.
        {{.quantity = 100, .feeRate = 0.0055, .minimumFee = 10, .buyPrice = 10},
         {.breakEven = "10.200",
          .moneyIn = "1010.000",
          .moneyOut = "-10.000",
          .totalFee = "20.000",
          .profit = "-1020.000",
          .profitRatio = "-100.99%",
          .exRights = "0.000"}},
        {{.bonusShares = 0.3, .dividend = 0.5, .basePrice = 10},
         {.breakEven = "0.000",
          .moneyIn = "0.000",
          .moneyOut = "0.000",
          .totalFee = "0.000",
          .profit = "0.000",
          .profitRatio = "0.000",
          .exRights = "7.308"}},
    };
    for (const Case& c : cases) {
        // Results are compared as text, so the rounding to three decimals is part of what is
        // checked.
        const InvestResult r = CalculateInvest(c.input);
        EXPECT_EQ(r.breakEven, c.expected.breakEven);
        EXPECT_EQ(r.moneyIn, c.expected.moneyIn);
        EXPECT_EQ(r.moneyOut, c.expected.moneyOut);
        EXPECT_EQ(r.totalFee, c.expected.totalFee);
        EXPECT_EQ(r.profit, c.expected.profit);
        // With no money put in, as in the last row, there is nothing to divide by and the ratio is
        // "0.000" without a percent sign.
        EXPECT_EQ(r.profitRatio, c.expected.profitRatio);
        EXPECT_EQ(r.exRights, c.expected.exRights);
    }
}

TEST(InvestCalc, ARateOfTenPerMilleBreaksEvenLikeAnyOther)
{
    // The fee is 100 on a value of 10000, well above the minimum of 5, so the rate alone sets the
    // break-even price.
    const InvestResult r =
        CalculateInvest({.quantity = 1000, .feeRate = 0.01, .minimumFee = 5, .buyPrice = 10, .sellPrice = 10});
    EXPECT_EQ(r.breakEven, "10.202") << "(1.01 x 10) / 0.99";
    // The text holds a rate per thousand, so 5.5 becomes 0.0055, and blanks around the number are
    // ignored.
    EXPECT_DOUBLE_EQ(FeeRateFromText(" 5.5 "), 0.0055);
}

// GoogleTest wants one fixture class for a whole suite, so these TEST_F cases need a suite name
// other than the InvestCalc of the plain tests.
class InvestCalcDialog : public test::SettingsHome {};

TEST_F(InvestCalcDialog, CalculatesTypedFiguresAndKeepsItsRateOnClosing)
{
    // Written before the dialog opens, because the fields are expected to start with these values.
    // The minimum fee is reformatted on the way: "3" shows as "3.000".
    WriteProfileString("UserData", "PoundAge", "7.5");
    WriteProfileString("UserData", "MinPound", "3");
    CDlgInvestCalc* dialog = ShowInvestCalculator(nullptr);
    EXPECT_EQ(ShowInvestCalculator(nullptr), dialog) << "one calculator for the program";
    EXPECT_EQ(dialog->windowTitle(), "股市计算器");
    EXPECT_EQ(dialog->FeeRate().currentText(), "7.5");
    EXPECT_EQ(dialog->Field(10243).text(), "3.000");

    EXPECT_EQ(SendDragData(dialog, DragKind::Stock, DragDataInfo::ForStock({0x1101, "600000"})), 1);
    EXPECT_EQ(dialog->Field(10230).text(), "600000") << "the wizard's choice";
    // These are the figures of the first row in the calculation test, so the results after the
    // click must match that row.
    dialog->FeeRate().setCurrentText("5.5");
    dialog->Field(10243).setText("10");
    dialog->Field(10231).setText("1000");
    dialog->Field(10233).setText("10");
    dialog->Field(10234).setText("11");
    // Enter in a field moves on and calculates nothing.
    const QString before = dialog->Field(10236).text();
    // The field needs the focus first, otherwise the check that Enter moved it away would prove
    // nothing.
    dialog->Field(10231).setFocus();
    QTest::keyClick(&dialog->Field(10231), Qt::Key_Return);
    EXPECT_EQ(dialog->Field(10236).text(), before);
    EXPECT_FALSE(dialog->Field(10231).hasFocus());
    // Nor does it press "重置" when that has the focus.
    FindControl<QPushButton>(dialog, 10301)->setFocus();
    QTest::keyClick(FindControl<QPushButton>(dialog, 10301), Qt::Key_Return);
    EXPECT_EQ(dialog->Field(10231).text(), "1000");

    // The results are filled in by this click, not while typing.
    QTest::mouseClick(FindControl<QPushButton>(dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog->Field(10236).text(), "10055.000");
    EXPECT_EQ(dialog->Field(10043).text(), "10939.500");
    EXPECT_EQ(dialog->Field(10046).text(), "8.80%");
    Screenshot(*dialog, "invest_calc");

    // Resetting also sets the minimum fee to 0, which is why the money put in is 0.000 here and
    // not the bare minimum fee of 10.
    QTest::mouseClick(FindControl<QPushButton>(dialog, 10301), Qt::LeftButton);
    EXPECT_EQ(dialog->Field(10231).text(), "0");
    EXPECT_EQ(dialog->Field(10236).text(), "0.000") << "no quantity, no price and a minimum fee of 0";
    EXPECT_EQ(dialog->FeeRate().currentText(), "5.5") << "the rate stays";

    dialog->FeeRate().setCurrentText("6.5");
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    // The rate was changed after the last calculation, so closing alone stores it. The stored
    // minimum is the one left by the reset, not the 3 written at the start.
    EXPECT_EQ(GetProfileString("UserData", "PoundAge"), "6.5");
    EXPECT_EQ(GetProfileString("UserData", "MinPound"), "0.000");
}

TEST_F(InvestCalcDialog, TheCalculatorOpensInTheMiddleOfItsPage)
{
    // The page is the right half of its window.
    QWidget window;
    window.setGeometry(0, 0, 1400, 900);
    // Declared after its parent, so it is destroyed first and detaches itself; the window never
    // tries to delete a stack object.
    QWidget page(&window);
    page.setGeometry(700, 0, 700, 900);
    window.show();
    CDlgInvestCalc* dialog = ShowInvestCalculator(&page);
    const QPoint middle = page.mapToGlobal(page.rect().center());
    // The page's middle lies about 350 pixels right of the window's, so a dialog centred on the
    // window would fail. The 2 pixels allow for rounding with odd sizes.
    EXPECT_LE((dialog->frameGeometry().center() - middle).manhattanLength(), 2);
    dialog->close();
    QApplication::processEvents();
}

} // namespace
} // namespace kav
