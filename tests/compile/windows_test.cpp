#include "formula/language/host_tables.h"
#include "formula/library/compile_library.h"
#include "formula/records/channels.h"
#include "platform/paths.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace kav {
namespace {

struct Owner : QWidget, DragDataReceiver, UpdateDataReceiver {
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        received = QString("%1 [%2] %3").arg(int(kind), 0, 16).arg(data.text, data.stock.GetCode());
        return 1;
    }
    bool OnDragFormula(DragKind, const CExpression& formula) override
    {
        received = "formula " + formula.name;
        return true;
    }
    void OnCompileUpdateData(const CompileUpdate& update) override { received = "update " + update.formulaName; }

    QString received;
};

class FormulaWindows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InstallDefaultFiles() && LoadFormulaLibrary());
        markets.emplace();
        owner.resize(800, 600);
        owner.show();
    }

    TempHome home;
    std::optional<SampleMarkets> markets;
    Owner owner;
};

TEST_F(FormulaWindows, TheWizardSendsWhatWasTyped)
{
    const std::pair<QString, QString> cases[] = {
        {"600000", "1000 [] 600000"}, {"pfyh", "1000 [] 600000"}, {"茅台", "1000 [] 600519"},
        {"61", "1000 [61] "},         {"05", "1000 [05] "},       {"8105", "1000 [8105] "},
        {"macd", "formula MACD"},     {"d7", "1012 [D7] "},       {"zzzz", ""},
    };
    for (const auto& [typed, expected] : cases) {
        owner.received.clear();
        QWidget* wizard = OpenKeyboardWizard(&owner, typed, {});
        ASSERT_TRUE(wizard);
        QTest::keyClick(wizard->findChild<QLineEdit*>(), Qt::Key_Return);
        EXPECT_EQ(owner.received, expected);
        delete wizard;
    }
    EXPECT_FALSE(OpenKeyboardWizard(&owner, "+", {}));
}

TEST_F(FormulaWindows, TheWizardFollowsArrowsBackspaceAndEscape)
{
    QPointer<QWidget> wizard = OpenKeyboardWizard(&owner, "6", {});
    auto* edit = wizard->findChild<QLineEdit*>();
    QTest::keyClicks(edit, "005");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Down);
    Screenshot(owner, "wizard");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(owner.received, "1000 [] 600132");

    wizard = OpenKeyboardWizard(&owner, "6", {});
    QTest::keyClick(wizard->findChild<QLineEdit*>(), Qt::Key_Escape);
    ProcessEvents();
    EXPECT_FALSE(wizard);
}

TEST_F(FormulaWindows, TheEditorPointsAtAnErrorAndStoresOnlyWhatCompiles)
{
    auto* editor = qobject_cast<QDialog*>(GetCompileDll().OpenExpress(ExpressKind::NewFormula, {.owner = &owner}));
    ASSERT_TRUE(editor);
    auto* text = editor->findChild<QPlainTextEdit*>("text");
    editor->findChild<QLineEdit*>("name")->setText("中价");
    text->setPlainText("中价:\nHIGH+NOPE;");
    editor->accept();
    Screenshot(*editor, "formula-editor");
    EXPECT_EQ(text->textCursor().blockNumber(), 1);
    EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, "中价"));

    text->setPlainText("中价:(HIGH+LOW)/2;");
    editor->accept();
    EXPECT_EQ(owner.received, "update 中价");
    ASSERT_TRUE(LoadFormulaLibrary());
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "中价"));
}

} // namespace
} // namespace kav
