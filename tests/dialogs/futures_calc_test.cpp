/*
 * Follows a futures trade from the bare calculation up to the dialogs that feed it.
 * CalculateFutures combines a contract, the settings, two prices and a number of lots;
 * FuturesSettings loads and saves contracts and limits in an INI file. The calculator dialog owns
 * its settings, and the settings dialog edits them through a pointer, so changes show in the
 * calculator at once. They reach the file when the calculator is destroyed, which is why the long
 * dialog test closes a block before it reads the file again.
 */
#include "dialogs/tools/futures_calc_dialog.h"
#include "dialogs/tools/futures_settings.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/screenshot.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The margin rate is a percentage, and without feePerLot the fee is in thousandths of the amount
// traded: 8 gives 4800 on 60000, and 2 gives 120.
const FuturesContract kSoy{.name = "大豆", .marginRate = 8, .fee = 2, .unitsPerLot = 10};

TEST(FuturesCalc, ATradeOfSeveralUnitsALotSpreadsItsFeeOverEveryUnit)
{
    FuturesSettings settings({});
    // Both limits are percentages of the opening price, counted from the break-even price: 3012.2
    // + 30 = 3042.2 and 3012.2 - 60 = 2952.2.
    settings.minimumProfit = 1;
    settings.maximumLoss = 2;
    FuturesResult r = CalculateFutures(kSoy, settings, 3000, 3100, 2);
    EXPECT_FLOAT_EQ(r.openAmount, 60000);
    EXPECT_FLOAT_EQ(r.closeAmount, 62000);
    EXPECT_FLOAT_EQ(r.openMargin, 4800);
    EXPECT_FLOAT_EQ(r.closeMargin, 4960);
    // The fee is taken on opening and on closing: (60000 + 62000) * 2 / 1000 = 244. The profit is
    // then 2000 - 244 = 1756.
    EXPECT_FLOAT_EQ(r.fee, 244);
    EXPECT_FLOAT_EQ(r.profit, 1756);
    // 244 yuan over 20 tons: 12.2 a ton.
    EXPECT_FLOAT_EQ(r.breakEven, 3012.2F);
    EXPECT_FLOAT_EQ(r.minimumProfitPrice, 3042.2F);
    EXPECT_FLOAT_EQ(r.maximumLossPrice, 2952.2F);
    EXPECT_NEAR(r.profitRate, 1756.0 / (244 + 4800 + 4960) * 100, 1e-3);

    FuturesContract perLot = kSoy;
    perLot.feePerLot = true;
    perLot.fee = 10;
    // Direction 1 earns on a falling price, so the signs turn: (3000 - 3100) * 20 - 40 = -2040.
    // Break-even lies below the opening price, at 3000 - 40 / 20 = 2998, and the minimum profit
    // another 30 lower.
    settings.direction = 1;
    r = CalculateFutures(perLot, settings, 3000, 3100, 2);
    EXPECT_FLOAT_EQ(r.fee, 40);
    EXPECT_FLOAT_EQ(r.profit, -2040);
    EXPECT_FLOAT_EQ(r.breakEven, 2998);
    EXPECT_FLOAT_EQ(r.minimumProfitPrice, 2968);

    // No lots, or a contract without units: nothing to divide.
    r = CalculateFutures(perLot, settings, 3000, 3100, 0);
    // With no units to spread the fee over, break-even falls back to the opening price.
    EXPECT_FLOAT_EQ(r.breakEven, 3000);
    EXPECT_FLOAT_EQ(r.profitRate, 0);
    perLot.unitsPerLot = 0;
    EXPECT_TRUE(std::isfinite(CalculateFutures(perLot, settings, 3000, 3100, 2).breakEven));
}

TEST(FuturesCalc, SettingNumbersTakeDigitsAndAPointOnly)
{
    // An empty field is a valid 0, which differs from a refused text: that gives no value at all.
    EXPECT_EQ(ParseSettingNumber(""), 0.0F);
    EXPECT_EQ(ParseSettingNumber("12.5"), 12.5F);
    // The full-width digits must fail too, so a test for any Unicode digit would be too lax.
    for (const char* bad : {"8%", "-1", "1.2.3", "１２", "1e3"})
        EXPECT_FALSE(ParseSettingNumber(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(TrimmedNumber(12.5F), "12.5");
    EXPECT_EQ(TrimmedNumber(10), "10");
    EXPECT_EQ(TrimmedNumber(0.023F), "0.023");
}

class FuturesFile : public test::SettingsHome {
protected:
    // Initialized after the SettingsHome constructor and before SetUp(), so the path may rely on
    // what that constructor prepares but not on SetUp().
    QString path = FuturesSettingsPath();
};

TEST_F(FuturesFile, ContractsGoBackAsTheyCameAndDeletedOnesStayDeleted)
{
    FuturesSettings shipped(path);
    ASSERT_EQ(shipped.contracts.size(), 3u) << "the sample market's contracts";
    EXPECT_EQ(shipped.contracts[0].name, "虚构大豆");
    EXPECT_FLOAT_EQ(shipped.contracts[0].unitsPerLot, 10);
    EXPECT_TRUE(shipped.contracts[0].feePerLot);

    WriteIniString("futures", "五段", "1;2;3;0;4", path);
    FuturesSettings settings(path);
    EXPECT_EQ(settings.contracts.size(), 3u) << "a line of five parts is skipped";
    // Adding at the end and erasing the first shows that the order of the remaining contracts
    // survives the file, and that an erased contract is not read back.
    settings.contracts.push_back(kSoy);
    settings.contracts.erase(settings.contracts.begin());
    settings.maximumLoss = 2.5F;
    settings.direction = 1;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadIniString("futures", "大豆", path), "8.000;2.000;10.000000;0;0.000;0");
    EXPECT_EQ(ReadIniString("system", "Loss", path), "2.500");

    const FuturesSettings again(path);
    EXPECT_EQ(again.contracts, settings.contracts);
    EXPECT_FLOAT_EQ(again.maximumLoss, 2.5F);
    EXPECT_EQ(again.direction, 1);
}

TEST_F(FuturesFile, TheCalculatorWorksWithTheContractChosenAndItsSettings)
{
    // One answer is queued for each of the four messages below. The index given to told() is the
    // position of the message, so a new message in between shifts the later ones.
    test::ModalAnswerer user;
    for (int i = 0; i < 4; ++i)
        user.Press(DialogResult::Ok);
    auto told = [&user] { return user.Texts(); };
    {
        CDlgFuturesCalc dialog(nullptr, path);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "期货计算器");
        EXPECT_EQ(dialog.Contracts().currentText(), "虚构大豆");
        dialog.Field(10342).setText("3000");
        dialog.Field(10343).setText("3100");
        dialog.Field(10344).setText("2");
        QTest::mouseClick(FindControl<QPushButton>(&dialog, 1), Qt::LeftButton);
        EXPECT_EQ(dialog.Field(10327).text(), "8") << "2 yuan a lot, both ways";
        // 8 yuan over 2 lots of 10 units adds 0.4 to the opening price.
        EXPECT_EQ(dialog.Field(10332).text(), "3000.4");
        Screenshot(dialog, "futures_calc");

        // A bad margin is told and ends the taking of fields; the dialog still ends with OK, the fee and the
        // later fields keeping their old values.
        {
            const float minimumProfit = dialog.Settings().minimumProfit;
            CDlgFuturesSetting bad(&dialog);
            bad.SetSettings(&dialog.Settings(), 0);
            bad.show();
            EXPECT_EQ(bad.Field(10038).text(), "10");
            // The fee is valid, yet it is not stored, because the margin is taken before it and
            // stops the rest.
            bad.Field(10037).setText("5");
            bad.Field(10036).setText("8%");
            bad.Field(10039).setText("7");
            QTest::mouseClick(FindControl<QPushButton>(&bad, 1), Qt::LeftButton);
            EXPECT_EQ(told().value(0), "不合法的保证金比例!");
            EXPECT_FALSE(bad.isVisible());
            EXPECT_EQ(bad.result(), QDialog::Accepted);
            EXPECT_FLOAT_EQ(dialog.Settings().contracts[0].fee, 2);
            EXPECT_FLOAT_EQ(dialog.Settings().minimumProfit, minimumProfit);
        }
        // A bad maximum loss skips only itself.
        {
            CDlgFuturesSetting loss(&dialog);
            loss.SetSettings(&dialog.Settings(), 0);
            loss.show();
            loss.Field(10039).setText("7");
            loss.Field(10040).setText("x");
            QTest::mouseClick(FindControl<QPushButton>(&loss, 1), Qt::LeftButton);
            EXPECT_EQ(told().value(1), "不合法的最大止损!");
            EXPECT_FLOAT_EQ(dialog.Settings().minimumProfit, 7);
        }

        // OK edits the contract chosen, whatever the name box now says.
        CDlgFuturesSetting settings(&dialog);
        settings.SetSettings(&dialog.Settings(), 0);
        settings.show();
        settings.Field(10037).setText("5");
        settings.Field(10036).setText("9");
        settings.Names().setEditText("改了名字");
        QTest::mouseClick(FindControl<QPushButton>(&settings, 1), Qt::LeftButton);
        EXPECT_FALSE(settings.isVisible());
        EXPECT_FLOAT_EQ(dialog.Settings().contracts[0].marginRate, 9);
        EXPECT_FLOAT_EQ(dialog.Settings().contracts[0].fee, 5);
        EXPECT_EQ(dialog.Settings().contracts.size(), 3u) << "no contract of the typed name";

        // The T+0 box clears the flag kept in the file.
        dialog.Settings().t0 = 1;
        FindControl<QCheckBox>(&dialog, 10341)->click();
        EXPECT_EQ(dialog.Settings().t0, 0);

        // Index 2 is the last of three contracts; after its deletion the selection moves down to
        // 1, the highest index left.
        settings.SetSettings(&dialog.Settings(), 2);
        settings.OnDelete();
        EXPECT_EQ(settings.Selected(), 1) << "the last contract";
        // This name still belongs to a remaining contract, so adding it must be refused.
        settings.Names().setCurrentText("虚构股指");
        settings.OnAdd();
        EXPECT_EQ(told().value(2), "对不起，此名称已使用!");
    }
    // The calculator saved its settings when it went.
    const FuturesSettings saved(path);
    ASSERT_EQ(saved.contracts.size(), 2u);
    EXPECT_FLOAT_EQ(saved.contracts[0].marginRate, 9);
    // The deleted contract's key must leave the file as well, or the next load would bring it
    // back.
    EXPECT_TRUE(ReadIniString("futures", "虚构中证", path).isEmpty());

    RemoveFile(path);
    CDlgFuturesCalc empty(nullptr, path);
    empty.show();
    QTest::mouseClick(FindControl<QPushButton>(&empty, 1), Qt::LeftButton);
    EXPECT_EQ(told().value(3), "计算失败");
}

TEST_F(FuturesFile, DeletingTheLastContractLeavesNoneSelected)
{
    FuturesSettings settings({});
    settings.contracts = {kSoy};
    CDlgFuturesSetting dialog;
    dialog.SetSettings(&settings, 0);
    dialog.show();
    // No index is left to fall back on, so the selection becomes -1 rather than 0, which would
    // point past the end of the empty vector.
    dialog.OnDelete();
    EXPECT_TRUE(settings.contracts.empty());
    EXPECT_EQ(dialog.Selected(), -1);
}

} // namespace
} // namespace kav
