/*
 * Checks how two chosen stocks become the text of a spread formula, and how the dialog that
 * gathers them refuses incomplete input. The formula test calls BuildSpreadFormula directly; the
 * dialog tests press the real buttons of CTLFXdlg while a ModalAnswerer answers the box that opens
 * and keeps its text. The refusals of OK are taken in turn in one dialog, whose stocks and
 * expressions carry over from click to click, so their order matters.
 */
#include "dialogs/tools/tlfx_dialog.h"
#include "formula/language/host_tables.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

TEST(SpreadFormula, PriceLinesAndTheResultLine)
{
    SpreadChoice choice{.name1 = "浦发 银行",
                        .code1 = "600000",
                        .name2 = "招商银行",
                        .code2 = "600036",
                        .field = 1,
                        .method = 0,
                        .op = "-",
                        .expression1 = "d1",
                        .expression2 = "d2"};
    // Method 0 flags both price lines and leaves the result plain. The blank inside "浦发 银行" is
    // gone from the line's name and from the result that refers to it.
    EXPECT_EQ(BuildSpreadFormula(choice), "浦发银行:\"600000$close\",1073807360;\r\n"
                                          "招商银行:\"600036$close\",1073807360;\r\n"
                                          "计算结果:浦发银行-招商银行;\r\n");

    // Shown over each other, the flag goes on the result; the expressions name the lines.
    choice.method = 1;
    choice.field = 2;
    choice.op = "/";
    choice.expression1 = "d1*2";
    choice.expression2 = "(d2+1)";
    // In the result d1 and d2 give way to the stock names and the rest of each expression stays,
    // so "d1*2" and "(d2+1)" joined by "/" keep their own brackets.
    EXPECT_EQ(BuildSpreadFormula(choice), "浦发银行:\"600000$HIGH\";\r\n"
                                          "招商银行:\"600036$HIGH\";\r\n"
                                          "计算结果:浦发银行*2/(招商银行+1),1073807360;\r\n");

    choice.name2 = "  ";
    EXPECT_TRUE(BuildSpreadFormula(choice).isEmpty()) << "a name of blanks only";
}

class SpreadDialog : public test::SettingsHome {
protected:
    SampleMarkets markets;
};

TEST_F(SpreadDialog, OkTellsWhatIsMissingAndKeepsTheDialogOpen)
{
    CTLFXdlg dialog(nullptr);
    dialog.ShowWindow();
    // The dialog opens with field 1 and method 0, the pair whose text the formula test spells out
    // first.
    EXPECT_EQ(dialog.windowTitle(), "套利分析");
    EXPECT_EQ(dialog.Fields().checkedId(), 1);
    EXPECT_EQ(dialog.Methods().checkedId(), 0);
    {
        // The answerer has to be there before the click, which does not return while a modal box
        // is open. Its own scope keeps the texts of each click apart.
        test::ModalAnswerer user(DialogResult::Ok);
        FindControl<QPushButton>(&dialog, 1)->click();
        EXPECT_EQ(user.Texts(), QStringList{"必须选择代码！"});
    }
    // A stock dropped on the dialog goes nowhere without a page to show it in.
    dialog.SetStock(0, M::Stock(M::kPufa, "浦发银行"));
    dialog.SetStock(1, M::Stock(M::kVanke, "万科"));
    EXPECT_EQ(dialog.StockEdit(0).text(), "600000 - 浦发银行");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        FindControl<QPushButton>(&dialog, 1)->click();
        EXPECT_EQ(user.Texts(), QStringList{"套利分析公式没有定义！"});
    }
    // An expression without its variable is said so, and nothing else.
    const auto formulas = GetHostTables().formulas;
    CExpression formula;
    formula.name = "TLFX";
    formula.kind = FormulaKind::Tech;
    // With a formula named TLFX in the table, OK gets past the refusal above and comes to the
    // expressions.
    GetHostTables().AddFormula(formula);
    dialog.ExpressionEdit(0).setText("x");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        FindControl<QPushButton>(&dialog, 1)->click();
        EXPECT_EQ(user.Texts(), QStringList{"请使用默认的变量名\" d1 \"！"});
    }
    // A name of blanks fails the text before the expressions are looked at.
    dialog.SetStock(1, M::Stock(M::kVanke, "  "));
    {
        test::ModalAnswerer user(DialogResult::Ok);
        FindControl<QPushButton>(&dialog, 1)->click();
        EXPECT_EQ(user.Texts(), QStringList{"解析套利分析公式错误！"});
    }
    // The host tables outlive this test, so the formulas go back to what they were before TLFX was
    // added.
    GetHostTables().formulas = formulas;
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SpreadDialog, TheStockPickerOffersTheContracts)
{
    CTLFXdlg dialog(nullptr);
    dialog.ShowWindow();
    test::ModalAnswerer user(DialogResult::Cancel);
    FindControl<QPushButton>(&dialog, 10064)->click();
    EXPECT_EQ(user.Texts(), QStringList{"选择合约"}) << "the picker is held to the futures markets";
    // Cancelling the picker leaves the second stock unset.
    EXPECT_FALSE(dialog.Stock(1));
}

} // namespace
} // namespace kav
