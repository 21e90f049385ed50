/*
 * Drives the two Gann parameter dialogs through their modal loops and checks what reaches the
 * caller's record. Answers are queued on a ModalAnswerer before the dialog is opened, because the
 * opening call returns only once the dialog has ended. On accept a dialog stores its fields one
 * after another and stops at the first it refuses, showing a message and staying open. Fields
 * stored by then remain in the record, even if the dialog is cancelled afterwards.
 */
#include "dialogs/gann/gann_dialogs.h"

#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/text/edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(GannDialogs, NumbersTakeDigitsSignsAndPointsAndEmptyIsZero)
{
    struct Case {
        const char* text;
        bool decimal;
        std::optional<double> value;
    };
    // Spaces around a number are dropped. "4-2" passes because its characters are allowed ones,
    // and the value is what can be read up to the second sign, 4. Without decimals a point is
    // refused, while a minus is still taken.
    for (const Case& c : {Case{" 12.5 ", true, 12.5}, Case{"", true, 0.0}, Case{"1a", true, std::nullopt},
                          Case{"2.5", false, std::nullopt}, Case{"-3", false, -3.0}, Case{"4-2", true, 4.0}}) {
        EXPECT_EQ(ParseGannNumber(c.text, c.decimal), c.value) << c.text;
    }
}

TEST(GannDialogs, TheSquareLoadsTheRecordAndStoresTheFieldsBeforeARefusedOne)
{
    TempHome home;
    GannSquareParams params{.startPrice = 10, .factor = 0.1, .gridCount = 25, .arrangement = 0, .showNumbers = 1};
    test::ModalAnswerer user;
    // The record is captured by reference so that the callback can look at it between the two
    // accepts, while the dialog is still open.
    user.Do<CDlgGannSquareParam>([&params](CDlgGannSquareParam& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "江恩正方参数设置");
        EXPECT_EQ(dialog.StartPrice().text(), "10.000");
        EXPECT_EQ(dialog.Step().currentText(), "0.100");
        EXPECT_EQ(dialog.Cells().currentText(), "25 *");
        EXPECT_TRUE(dialog.ShowNumbers().isChecked());
        dialog.Step().setEditText("1");
        // The count is read from the text in front of the star, so "7 *" is stored as 7.
        dialog.Cells().setCurrentText("7 *");
        dialog.Algorithm().setCurrentIndex(1);
        dialog.StartPrice().setText("9x");
        dialog.accept();
        // The refused price keeps the dialog open, with step, cells and algorithm already stored.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_DOUBLE_EQ(params.factor, 1);
        EXPECT_EQ(params.gridCount, 7);
        EXPECT_EQ(params.algorithm, 1);
        EXPECT_DOUBLE_EQ(params.startPrice, 10);
        EXPECT_EQ(params.showNumbers, 1);
        dialog.ShowNumbers().setChecked(false);
        // An empty price is valid and reads as 0, so the second accept closes the dialog and
        // startPrice ends at 0.
        dialog.StartPrice().setText("");
        dialog.accept();
    });
    user.Do<CMessageBox>([](CMessageBox& box) { box.accept(); });
    EXPECT_TRUE(EditGannSquareParams(nullptr, params));
    // Entry 0 belongs to the dialog itself; the message raised from inside it is entry 1.
    EXPECT_EQ(user.Texts().value(1), "起始价格输入不合法!");
    EXPECT_DOUBLE_EQ(params.startPrice, 0);
    EXPECT_DOUBLE_EQ(params.factor, 1);
    EXPECT_EQ(params.gridCount, 7);
    EXPECT_EQ(params.algorithm, 1);
    EXPECT_EQ(params.showNumbers, 0);
}

TEST(GannDialogs, ACellCountWithAPointIsRefused)
{
    TempHome home;
    GannSquareParams params{.startPrice = 10, .factor = 0.1, .gridCount = 9};
    test::ModalAnswerer user;
    user.Do<CDlgGannSquareParam>([](CDlgGannSquareParam& dialog) {
        // Lets the box hold a text that is not among its entries.
        dialog.Cells().setEditable(true);
        dialog.Cells().setEditText("9.5");
        dialog.Step().setEditText("10");
        dialog.accept();
    });
    user.Do<CMessageBox>([](CMessageBox& box) { box.accept(); });
    // The refusal leaves the dialog open, so a third answer is needed to end its modal loop.
    user.Press(DialogResult::Cancel);
    CDlgGannSquareParam dialog(nullptr, params);
    EXPECT_EQ(dialog.DoModal(), DialogResult::Cancel);
    EXPECT_EQ(user.Texts().value(1), "格数输入不合法!");
    EXPECT_DOUBLE_EQ(params.factor, 10) << "the step before the refused cells is already stored";
    EXPECT_EQ(params.gridCount, 9);
}

TEST(GannDialogs, TheHexagonDateLoadsAndStoresUnchanged)
{
    TempHome home;
    GannHexagonParams params{.startPrice = 10.25, .factor = 10, .startDate = 20080105};
    test::ModalAnswerer user;
    user.Do<CDlgGannHexagon>([](CDlgGannHexagon& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "江恩六角参数设置");
        EXPECT_EQ(dialog.Date().date(), QDate(2008, 1, 5));
        EXPECT_EQ(dialog.StartPrice().text(), "10.250");
        EXPECT_EQ(dialog.Coefficient().currentText(), "10.000");
        // Another field is changed so that the accept visibly stores something while the date
        // makes its round trip.
        dialog.Coefficient().setEditText("1");
        dialog.accept();
    });
    EXPECT_TRUE(EditGannHexagonParams(nullptr, params));
    EXPECT_EQ(params.startDate, 20080105);
    EXPECT_DOUBLE_EQ(params.factor, 1);
}

TEST(GannDialogs, TheHexagonStoresThePriceBeforeARefusedCoefficient)
{
    TempHome home;
    GannHexagonParams params{.startPrice = 10, .factor = 10, .startDate = 20080105};
    test::ModalAnswerer user;
    user.Do<CDlgGannHexagon>([](CDlgGannHexagon& dialog) {
        dialog.StartPrice().setText("12");
        dialog.Coefficient().setEditText("1..x");
        dialog.accept();
    });
    user.Do<CMessageBox>([](CMessageBox& box) { box.accept(); });
    user.Press(DialogResult::Cancel);
    // A false result does not mean an untouched record: the price went from 10 to 12 before the
    // coefficient was refused.
    EXPECT_FALSE(EditGannHexagonParams(nullptr, params));
    EXPECT_EQ(user.Texts().value(1), "变换系数输入不合法!");
    EXPECT_DOUBLE_EQ(params.startPrice, 12);
    EXPECT_DOUBLE_EQ(params.factor, 10);
}

} // namespace
} // namespace kav
