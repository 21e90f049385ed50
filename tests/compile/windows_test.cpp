/*
 * Drives the formula windows as a user would, by keys, clicks and the calls a host makes, then
 * checks what reached the owner, what the shared host tables hold and what was stored. The fixture
 * gives each test a temporary home with the default files, a loaded library, sample markets and a
 * visible owner window. Owner turns a callback into one string that tests clear and compare. Where
 * a dialog or menu needs an answer during a call, a ModalAnswerer is given its steps before that
 * call. Several tests load the library again before the last lookup, as a restart would.
 */
#include "formula/language/host_tables.h"
#include "formula/records/channels.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/windows/stock_picking.h"
#include "platform/paths.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/library/compile_library.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kav {
namespace {

// Plays the host window. Each callback overwrites the same string, so a test sees only the last
// one and an empty string means that nothing has arrived since it was cleared.
struct Owner : QWidget, DragDataReceiver, UpdateDataReceiver {
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        // The kind is written in hexadecimal. A stock choice has no text and gives "1000 []
        // 600000"; a choice by text has no code and gives "1000 [61] ", with the space at the end.
        received = QString("%1 [%2] %3").arg(int(kind), 0, 16).arg(data.text, data.stock.GetCode());
        return 1;
    }
    // The kind is ignored, so the tests that expect "formula MACD" prove the name and the
    // callback, not the kind it came with.
    bool OnDragFormula(DragKind, const CExpression& formula) override
    {
        received = "formula " + formula.name;
        return true;
    }
    void OnCompileUpdateData(const CompileUpdate& update) override { received = "update " + update.formulaName; }

    QString received;
};

// Common ground of the window tests. A fatal failure in SetUp keeps the test body from running, so
// the bodies can count on the library and the markets.
class FormulaWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the default files must be in the temporary home before the library is
        // read from it.
        ASSERT_TRUE(InstallDefaultFiles() && LoadFormulaLibrary());
        markets.emplace();
        owner.resize(800, 600);
        owner.show();
    }

    // Members are destroyed in reverse order: first the owner with its child windows, then the
    // markets, then the home, so no window outlives the data set up for it.
    TempHome home;
    // Optional so that the markets are built in SetUp, after the default files are installed, and
    // not together with the fixture.
    std::optional<SampleMarkets> markets;
    Owner owner;
};

TEST_F(FormulaWindows, TheWizardSendsWhatWasTyped)
{
    // Typed text and the string expected from Owner. A code, pinyin initials or part of a name end
    // in a stock, "macd" in a formula, and period keys such as "d7" in kind 1012 with the text in
    // capitals. Other numbers pass on as typed, and "zzzz" matches nothing, so nothing is sent.
    const std::pair<QString, QString> cases[] = {
        {"600000", "1000 [] 600000"}, {"pfyh", "1000 [] 600000"}, {"茅台", "1000 [] 600519"}, {"61", "1000 [61] "},
        {"05", "1000 [05] "},         {"8105", "1000 [8105] "},   {"macd", "formula MACD"},   {"d7", "1012 [D7] "},
        {"m2", "1012 [M2] "},         {"0", "1000 [0] "},         {"73", "1000 [73] "},       {"zzzz", ""},
    };
    for (const auto& [typed, expected] : cases) {
        // Without this the "zzzz" case would still hold the "1000 [73] " of the case before it.
        owner.received.clear();
        QWidget* wizard = OpenKeyboardWizard(&owner, typed, {});
        ASSERT_TRUE(wizard);
        QTest::keyClick(wizard->findChild<QLineEdit*>(), Qt::Key_Return);
        EXPECT_EQ(owner.received, expected);
        delete wizard;
    }
    // A start that the wizard does not take gives a null pointer instead of a window.
    EXPECT_FALSE(OpenKeyboardWizard(&owner, "+", {}));
}

TEST_F(FormulaWindows, TheWizardFollowsArrowsBackspaceAndEscape)
{
    // A QPointer becomes null when the widget is destroyed, which is how the Escape check below
    // sees that the wizard is gone.
    QPointer<QWidget> wizard = OpenKeyboardWizard(&owner, "6", {});
    auto* edit = wizard->findChild<QLineEdit*>();
    // The opening "6" and "005" make "6005", and Backspace leaves "600". Down then leaves the
    // first match for the next, so Return sends 600132 and not 600000.
    QTest::keyClicks(edit, "005");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Down);
    Screenshot(owner, "wizard");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(owner.received, "1000 [] 600132");

    wizard = OpenKeyboardWizard(&owner, "6", {});
    QTest::keyClick(wizard->findChild<QLineEdit*>(), Qt::Key_Escape);
    // The wizard may delete itself from the event loop, so events have to run before the pointer
    // is read.
    ProcessEvents();
    EXPECT_FALSE(wizard);
}

TEST_F(FormulaWindows, TheEditorPointsAtAnErrorAndStoresOnlyWhatCompiles)
{
    // The cast gives null for a null answer as well as for a widget that is no dialog, so the one
    // assertion below covers both.
    auto* editor = qobject_cast<QDialog*>(GetCompileDll().OpenExpress(ExpressKind::NewFormula, {.owner = &owner}));
    ASSERT_TRUE(editor);
    auto* text = editor->findChild<QPlainTextEdit*>("text");
    editor->findChild<QLineEdit*>("name")->setText("中价");
    text->setPlainText("中价:\nHIGH+NOPE;");
    // A refused accept must leave the editor and its text in place: both are used again for the
    // corrected formula.
    editor->accept();
    Screenshot(*editor, "formula-editor");
    // Blocks count from 0, so 1 is the second line, where NOPE stands, not the line that opens the
    // statement.
    EXPECT_EQ(text->textCursor().blockNumber(), 1);
    EXPECT_EQ(editor->findChild<QLabel*>("message")->text(), "未定义的名称\"NOPE\"");
    EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, "中价"));

    text->setPlainText("中价:(HIGH+LOW)/2;");
    editor->accept();
    EXPECT_EQ(owner.received, "update 中价");
    // Loading again before the lookup checks that the formula comes back from the library as after
    // a restart.
    ASSERT_TRUE(LoadFormulaLibrary());
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "中价"));
}

TEST_F(FormulaWindows, TheFunctionMenuCutsLongHelpLinesAndInsertsTheName)
{
    auto* editor = qobject_cast<QDialog*>(GetCompileDll().OpenExpress(ExpressKind::NewFormula, {.owner = &owner}));
    ASSERT_TRUE(editor);
    // Found by its label; it stays null when no button carries that label, which the assertion
    // catches.
    QPushButton* functions = nullptr;
    for (QPushButton* button : editor->findChildren<QPushButton*>())
        functions = button->text() == "插入函数" ? button : functions;
    ASSERT_TRUE(functions);
    QStringList entries;
    int widest = 0;
    {
        // The block ends this answerer before the second one takes over for the next click.
        test::ModalAnswerer user;
        user.Do<QMenu>([&](QMenu& menu) {
            for (const QAction* item : menu.actions()) {
                // Texts and widths are taken while the menu is open, since the menu need not
                // outlive the click. Closing it without a choice leaves the editor empty for the
                // exact comparison below.
                entries << item->text();
                widest = std::max(widest, menu.fontMetrics().horizontalAdvance(item->text()));
            }
            menu.close();
        });
        functions->click();
    }
    // The anchor and the escaped bracket pick the entry of DRAWSL itself, not one that only
    // mentions it. Without a match value(0) is an empty string, so the checks fail without an
    // index error.
    const QString drawsl = entries.filter(QRegularExpression("^DRAWSL\\(")).value(0);
    EXPECT_TRUE(drawsl.startsWith("DRAWSL(X,P,K,N,E): ")) << qPrintable(drawsl);
    EXPECT_TRUE(drawsl.endsWith("…")) << qPrintable(drawsl);
    // The limit grows with the font: at a font height of 16 pixels an entry may be 496 wide.
    EXPECT_LE(widest, 31 * editor->fontMetrics().height());
    {
        test::ModalAnswerer user;
        // The entry shows the arguments, but only the bare name may end up in the text.
        user.Choose("CROSS(A,B)");
        functions->click();
    }
    EXPECT_TRUE(WaitFor([&] { return editor->findChild<QPlainTextEdit*>("text")->toPlainText() == "CROSS"; }));
    editor->close();
}

TEST_F(FormulaWindows, NewTextAndCommonFlagsAreStoredAndSurviveARestart)
{
    // The text mixes quotes, a "$" reference and CRLF line ends, with one more line break at its
    // end. The last check of this test shows what of that is stored.
    const FormulaMessage spread{.kind = FormulaMessage::Kind::NewText,
                                .name = "TLFX",
                                .text = "甲:\"600000$close\",1073807360;\r\n计算结果:甲*2;\r\n",
                                .owner = &owner};
    EXPECT_EQ(GetCompileDll().OnMessage(spread), 1);
    EXPECT_EQ(owner.received, "update TLFX");
    // The copy keeps the name TLFX, so a refused text must also leave the formula stored a moment
    // ago alone. The second attempt uses another name, where there is nothing to replace.
    FormulaMessage broken = spread;
    broken.text = "甲:NOPE(;";
    EXPECT_EQ(GetCompileDll().OnMessage(broken), 0);
    broken.name = "无此公式";
    EXPECT_EQ(GetCompileDll().OnMessage(broken), 0);

    // The settings page clears every common flag, then sets those of the new choice, each with a notice.
    std::vector<CExpression*> common;
    // The collected pointers lead to the entries of the host tables themselves, so a flag set
    // through them below changes the library's own formula, not a copy.
    for (auto& [key, formula] : GetHostTables().formulas) {
        if (formula.TestFlag(CExpression::Common)) {
            formula.ClearFlag(CExpression::Common);
            common.push_back(&formula);
            EXPECT_EQ(GetCompileDll().OnMessage({.name = formula.name}), 1);
        }
    }
    // The first two get their flag back, in the other order, and the third stays cleared. The test
    // therefore needs at least three common formulas in the default library.
    for (CExpression* formula : {common[1], common[0]}) {
        formula->SetFlag(CExpression::Common);
        EXPECT_EQ(GetCompileDll().OnMessage({.name = formula->name}), 1);
    }
    // The names are copied, because the tables are loaded again below and the pointers should not
    // be relied on after that. The kept formula went off and on again; the dropped one only went
    // off.
    const QString kept = common[0]->name;
    const QString dropped = common[2]->name;
    GetCompileDll().OpenExpress(ExpressKind::TakeCommonSet, {});
    // Lets work that waits in the event loop finish before the files are read.
    ProcessEvents();
    // Only the formulas whose flag ended elsewhere than it began became the user's.
    EXPECT_TRUE(home.Read("Formula/User/技术指标-" + kept + ".txt").isEmpty());
    EXPECT_FALSE(home.Read("Formula/User/技术指标-" + dropped.toUpper() + ".txt").isEmpty());

    ASSERT_TRUE(LoadFormulaLibrary());
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, kept)->TestFlag(CExpression::Common));
    EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, dropped)->TestFlag(CExpression::Common));
    // CRLF has become a plain line feed and the line break at the end is gone; the quoted
    // reference is unchanged.
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "TLFX")->text,
              "甲:\"600000$close\",1073807360;\n计算结果:甲*2;");
}

TEST_F(FormulaWindows, AReceivedFormulaFileIsInstalledOnlyWhenAllOfItCompiles)
{
    const QString good = home.WriteText("ExternDll/new.fun", "[技术指标] 中价\n公式:\n中价:(HIGH+LOW)/2;\n");
    // The first formula compiles and the second does not. Finding no 甲 afterwards proves that
    // nothing is installed from a file that is good only in part.
    const QString bad =
        home.WriteText("ExternDll/bad.fun", "[技术指标] 甲\n公式:\n甲:C;\n[技术指标] 乙\n公式:\n乙:NOPE;\n");
    // Both texts compile here; it is the name ".." that must be refused, since user formulas are
    // stored in files that carry their name.
    const QString unsafe =
        home.WriteText("ExternDll/unsafe.fun", "[技术指标] 甲\n公式:\n甲:C;\n[技术指标] ..\n公式:\nX:C;\n");
    {
        test::ModalAnswerer user;
        // One Ok for each of the three installations, whose messages are then read from Texts in
        // the same order.
        user.Press(DialogResult::Ok).Press(DialogResult::Ok).Press(DialogResult::Ok);
        GetCompileDll().OpenExpress(ExpressKind::InstallFile, {.owner = &owner, .text = bad});
        GetCompileDll().OpenExpress(ExpressKind::InstallFile, {.owner = &owner, .text = unsafe});
        // Asked before the good file is installed, so the answer concerns the two refused files
        // alone.
        EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, "甲"));
        GetCompileDll().OpenExpress(ExpressKind::InstallFile, {.owner = &owner, .text = good});
        ASSERT_EQ(user.Texts().size(), 3);
        // Only the beginning is compared, up to the name of the formula at fault; the other two
        // messages are compared whole.
        EXPECT_TRUE(user.Texts()[0].startsWith("公式文件无法安装: 乙")) << qPrintable(user.Texts()[0]);
        EXPECT_EQ(user.Texts()[1], "公式文件无法安装: 公式名称不可用: ..");
        EXPECT_EQ(user.Texts()[2], "已安装公式: 中价");
    }
    EXPECT_EQ(owner.received, "update 中价");
    ASSERT_TRUE(LoadFormulaLibrary());
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "中价"));
}

/// Shows the formula of that name as the user would, by a double click in the list.
void DoubleClick(QWidget& window, const QString& name)
{
    // The formulas stand below group items, hence the recursive search. An assertion here leaves
    // only this helper, not the test that called it, so the caller goes on and fails at its own
    // checks.
    auto* tree = window.findChild<QTreeWidget*>();
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << qPrintable(name);
    // Emitting the signal does not select anything, unlike a real double click, so the current
    // item is set first.
    tree->setCurrentItem(found[0]);
    emit tree->itemDoubleClicked(found[0], 0);
}

TEST_F(FormulaWindows, ChoosersSendTheChoiceAndThePickerReturnsIt)
{
    const std::pair<ExpressKind, QString> choosers[] = {
        {ExpressKind::ChooseIndicator, "MACD"},
        {ExpressKind::ChooseTradingSystem, "均线系统"},
        {ExpressKind::ChooseColourRule, "十字星"},
    };
    for (const auto& [kind, name] : choosers) {
        owner.received.clear();
        test::ModalAnswerer user;
        user.Do<QDialog>([&](QDialog& chooser) { DoubleClick(chooser, name); });
        QPointer<QWidget> chooser = GetCompileDll().OpenExpress(kind, {.owner = &owner, .text = "请选择"});
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->windowTitle(), "请选择");
        // A chooser lists its kind only, and changes no formula.
        const auto* tree = chooser->findChild<QTreeWidget*>();
        int shownKinds = 0;
        for (int group = 0; tree && group < tree->topLevelItemCount(); ++group)
            shownKinds += !tree->topLevelItem(group)->isHidden();
        // Groups of other kinds may exist but must be hidden. A missing tree counts 0 and fails
        // here too.
        EXPECT_EQ(shownKinds, 1);
        for (const QPushButton* button : chooser->findChildren<QPushButton*>())
            EXPECT_TRUE(button->isHidden() || !QStringList({"新建", "修改", "删除"}).contains(button->text()))
                << button->text().toStdString();
        // The choice may reach the owner only after OpenExpress has returned, so the test waits
        // for it and has checked the open window before that.
        ASSERT_TRUE(WaitFor([&] { return !owner.received.isEmpty(); }));
        EXPECT_EQ(owner.received, "formula " + name);
    }

    owner.received.clear();
    // Starts with a name of its own, so that the change to KDJ can be seen.
    CExpression chosen{.name = "none"};
    test::ModalAnswerer user;
    // The two steps serve the two calls below in turn: the first picks KDJ, the second cancels.
    user.Do<QDialog>([](QDialog& picker) { DoubleClick(picker, "KDJ"); }).Press(DialogResult::Cancel);
    GetCompileDll().OpenExpress(ExpressKind::PickIndicator, {.owner = &owner, .chosen = &chosen});
    EXPECT_EQ(chosen.name, "KDJ");
    // A picked indicator goes into chosen alone; the owner hears nothing of it.
    EXPECT_EQ(owner.received, "");
    GetCompileDll().OpenExpress(ExpressKind::PickIndicator, {.owner = &owner, .chosen = &chosen});
    // Cancelling leaves the earlier choice as it was.
    EXPECT_EQ(chosen.name, "KDJ");
}

TEST_F(FormulaWindows, TheManagerShowsWholeNames)
{
    QWidget* opened = nullptr;
    // The call answers whether it opened; the window itself comes back through the last argument.
    ASSERT_TRUE(GetCompileDll().OpenCompile(&owner, CompileMode::FormulaManager, &opened));
    const QPointer<QWidget> window = opened;
    auto* tree = window ? window->findChild<QTreeWidget*>() : nullptr;
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->findItems("个股趋势参考线", Qt::MatchRecursive | Qt::MatchExactly).size(), 1);
    // Rows of a closed group do not count in the size hint of a column, so all groups are opened
    // before the widths are compared.
    for (int group = 0; group < tree->topLevelItemCount(); ++group)
        tree->topLevelItem(group)->setExpanded(true);
    // QTreeView makes this function protected while its base class has it public, so the call goes
    // through the base.
    EXPECT_GE(tree->columnWidth(0), static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0))
        << "a long name of a kind opened later";
    // A description cut in its column shows whole as the tip.
    const QTreeWidgetItem* kxzz = tree->findItems("KXZZ", Qt::MatchRecursive | Qt::MatchExactly).value(0);
    ASSERT_TRUE(kxzz);
    EXPECT_EQ(kxzz->toolTip(1), GetHostTables().FindFormula(FormulaKind::Tech, "KXZZ")->description);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window; }));
}

TEST_F(FormulaWindows, TheManagerChoosesWhatWasWrittenAndSaysWhatADeletionBringsBack)
{
    QWidget* opened = nullptr;
    ASSERT_TRUE(GetCompileDll().OpenCompile(&owner, CompileMode::FormulaManager, &opened));
    const QPointer<QWidget> window = opened;
    auto* tree = window ? window->findChild<QTreeWidget*>() : nullptr;
    ASSERT_TRUE(tree);
    // Gives the first button with that label. The cast on the null pointer gives both returns the
    // same type, which a lambda without a written return type needs.
    const auto button = [&](const QString& text) {
        for (QPushButton* each : window->findChildren<QPushButton*>()) {
            if (each->text() == text)
                return each;
        }
        return static_cast<QPushButton*>(nullptr);
    };
    // A new condition, written while the search shows nothing of it.
    window->findChild<QLineEdit*>()->setText("不会有的名字");
    // The current group decides the kind of the new formula: its item is later expected under this
    // same group.
    tree->setCurrentItem(tree->findItems("条件选股", Qt::MatchExactly)[0]);
    {
        test::ModalAnswerer user;
        user.Do<QDialog>([](QDialog& editor) {
            editor.findChild<QLineEdit*>("name")->setText("放量");
            editor.findChild<QPlainTextEdit*>("text")->setPlainText("VOL>REF(VOL,1);");
            editor.accept();
        });
        button("新建")->click();
    }
    // The search text above would have hidden the new formula, so the manager must clear the
    // search as well as select the item.
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), "放量");
    EXPECT_EQ(tree->currentItem()->parent()->text(0), "条件选股");
    EXPECT_TRUE(window->findChild<QLineEdit*>()->text().isEmpty());

    // Deleting it brings nothing back; deleting the user's copy of a stock formula brings the stock one back.
    CExpression macd = *GetHostTables().FindFormula(FormulaKind::Tech, "MACD");
    // Changes a copy; the tables follow only with SaveUserFormula. The first parameter is 12 in
    // the stock formula, so 10 marks the user's version until its deletion brings 12,26,9 back.
    macd.parameters[0].value = 10;
    ASSERT_TRUE(SaveUserFormula(macd));
    // Selects the formula, answers Yes to the question and returns the text of that question, or
    // an empty string if none was asked.
    const auto deleteAnswering = [&](const QString& name) {
        tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
        test::ModalAnswerer user;
        user.Press(DialogResult::Yes);
        button("删除")->click();
        return user.Texts().value(0);
    };
    EXPECT_EQ(deleteAnswering("放量"), "删除公式 放量 吗?");
    EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Explorer, "放量"));
    // The second line appears for MACD because a stock formula stands behind the user's copy; 放量
    // has none and gets the plain question.
    EXPECT_EQ(deleteAnswering("MACD"), "删除公式 MACD 吗?\n随程序提供的公式将恢复原样。");
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "MACD")->GetParamValuesText(), "12,26,9");
    window->close();
}

TEST_F(FormulaWindows, WhatTheManagersSearchFindsFirstIsShownByEnter)
{
    QWidget* opened = nullptr;
    ASSERT_TRUE(GetCompileDll().OpenCompile(&owner, CompileMode::FormulaManager, &opened));
    const QPointer<QWidget> window = opened;
    auto* search = window ? window->findChild<QLineEdit*>() : nullptr;
    ASSERT_TRUE(search);
    // Setting the text is enough to search: the first match becomes current before any key is
    // pressed.
    search->setText("金叉");
    const QTreeWidgetItem* current = window->findChild<QTreeWidget*>()->currentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(0), "MACD金叉");
    QTest::keyClick(search, Qt::Key_Return);
    // Enter in the search field does what a double click on the item would: the owner gets the
    // formula and the manager closes.
    EXPECT_TRUE(WaitFor([&] { return owner.received == "formula MACD金叉"; })) << qPrintable(owner.received);
    EXPECT_TRUE(WaitFor([&] { return !window; }));
}

TEST_F(FormulaWindows, ThePickingWindowsFollowTheFormulasWrittenAndDeletedBesideThem)
{
    const auto names = [](const QListWidget& list) {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts << list.item(row)->text();
        return texts;
    };
    // Both windows are open at the same time, so each save or deletion below has to reach the two
    // of them.
    const QPointer picking =
        qobject_cast<StockPickingWindow*>(GetCompileDll().OpenExpress(ExpressKind::CustomPicking, {.owner = &owner}));
    const QPointer test =
        qobject_cast<SystemTestWindow*>(GetCompileDll().OpenExpress(ExpressKind::SystemTest, {.owner = &owner}));
    ASSERT_TRUE(picking && test);
    QListWidget& conditions = *picking->Formulas();
    // The check mark and the current row are separate states, and a refill of the list must keep
    // both.
    conditions.findItems("创新高", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    conditions.setCurrentItem(conditions.findItems("创新高", Qt::MatchExactly).value(0));
    EXPECT_EQ(test->Code()->text(), "600000");
    // The last row is taken so that a refill that falls back to the first row shows up whenever
    // there is more than one system.
    test->Systems()->setCurrentRow(test->Systems()->count() - 1);
    const QString system = test->Systems()->currentItem()->text();

    const CExpression quiet{.name = "缩量", .kind = FormulaKind::Explorer, .text = "VOL<MA(VOL,5)*0.7;"};
    const CExpression turtle{.name = "海龟", .kind = FormulaKind::System, .text = "ENTERLONG:C>REF(HHV(H,20),1);"};
    // One condition and one trading system, so each window gets a new entry of its own kind. The
    // lists are read right after the saves, without running events, so they must be up to date
    // when SaveUserFormula returns.
    ASSERT_TRUE(SaveUserFormula(quiet) && SaveUserFormula(turtle));
    EXPECT_TRUE(names(conditions).contains("缩量"));
    EXPECT_TRUE(names(*test->Systems()).contains("海龟"));
    EXPECT_EQ(conditions.currentItem()->text(), "创新高");
    // The item is looked up again because a refill may have replaced the one checked earlier.
    EXPECT_EQ(conditions.findItems("创新高", Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    EXPECT_EQ(test->Systems()->currentItem()->text(), system);

    ASSERT_TRUE(DeleteUserFormula(quiet));
    EXPECT_FALSE(names(conditions).contains("缩量"));
    EXPECT_EQ(conditions.findItems("创新高", Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    picking->close();
    test->close();

    // Opened on the stock in front, the test starts on it.
    const QPointer onStock = qobject_cast<SystemTestWindow*>(
        GetCompileDll().OpenExpress(ExpressKind::SystemTest, {.owner = &owner, .text = "600519"}));
    ASSERT_TRUE(onStock);
    // Without a stock in the call the earlier window started on 600000, so this code can only come
    // from the text passed in.
    EXPECT_EQ(onStock->Code()->text(), "600519");
    onStock->close();
}

// The indicator picking window keeps the line chosen of its indicator when a formula written beside it refills it.
TEST_F(FormulaWindows, TheIndicatorPickingWindowKeepsItsLineWhenTheFormulasChange)
{
    const QPointer picking = qobject_cast<StockPickingWindow*>(
        GetCompileDll().OpenExpress(ExpressKind::IndicatorPicking, {.owner = &owner}));
    // Lines may be null, so it is checked here before anything is chosen in it.
    ASSERT_TRUE(picking && picking->Lines());
    QListWidget& indicators = *picking->Formulas();
    QListWidgetItem* macd = indicators.findItems("MACD", Qt::MatchExactly).value(0);
    ASSERT_NE(macd, nullptr);
    indicators.setCurrentItem(macd);
    // A second line has to exist, because index 1 is chosen: index 0 would not tell a kept choice
    // from a reset one.
    ASSERT_GT(picking->Lines()->count(), 1);
    picking->Lines()->setCurrentIndex(1);
    const QString line = picking->Lines()->currentText();

    // A condition, not an indicator like MACD: even a change of another kind must leave the chosen
    // indicator and its line alone.
    const CExpression quiet{.name = "缩量", .kind = FormulaKind::Explorer, .text = "VOL<MA(VOL,5)*0.7;"};
    ASSERT_TRUE(SaveUserFormula(quiet));
    EXPECT_EQ(indicators.currentItem()->text(), "MACD");
    EXPECT_EQ(picking->Lines()->currentText(), line);
    EXPECT_TRUE(DeleteUserFormula(quiet));
    picking->close();
}

TEST_F(FormulaWindows, AWholeParameterCanBecomeAFraction)
{
    // Saved with the whole value 2, which the field below must show as "2", without decimals.
    ASSERT_TRUE(SaveUserFormula(
        {.name = "宽带", .kind = FormulaKind::Tech, .text = "A: C*P;", .parameters = {{.name = "P", .value = 2}}}));
    auto* dialog = qobject_cast<QDialog*>(
        GetCompileDll().OpenExpress(ExpressKind::AdjustParameters, {.owner = &owner, .name = "宽带"}));
    ASSERT_TRUE(dialog);
    auto* value = dialog->findChild<QDoubleSpinBox*>();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), "2");
    QLineEdit* field = value->findChild<QLineEdit*>();
    // Selecting first lets the typed text replace the 2 instead of joining it.
    field->selectAll();
    QTest::keyClicks(field, "2.5");
    dialog->accept();
    // 2.5 has an exact binary form, so a plain comparison is enough; a field that took whole
    // numbers only would not give it.
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "宽带")->parameters.at(0).value, 2.5);
    EXPECT_EQ(owner.received, "update 宽带");
}

TEST_F(FormulaWindows, AClosedWindowIsGoneHoweverOftenItIsOpened)
{
    // A terminal stays open all day: windows that nobody keeps must not pile up hidden under their owner.
    const auto express = [&](ExpressKind kind) {
        // The kind is copied because the returned function outlives this call, and a reference to
        // the parameter would dangle.
        return [&, kind] { return GetCompileDll().OpenExpress(kind, {.owner = &owner, .name = "MACD"}); };
    };
    const std::pair<const char*, std::function<QWidget*()>> openings[] = {
        {"manager",
         [&] {
             QWidget* opened = nullptr;
             return GetCompileDll().OpenCompile(&owner, CompileMode::FormulaManager, &opened) ? opened : nullptr;
         }},
        {"finder", express(ExpressKind::FindFormula)},
        {"chooser", express(ExpressKind::ChooseIndicator)},
        {"editor", express(ExpressKind::EditFormula)},
        {"new formula", express(ExpressKind::NewFormula)},
        {"parameters", express(ExpressKind::AdjustParameters)},
    };
    for (const auto& [what, open] : openings) {
        SCOPED_TRACE(what);
        // Repeated, so that a second opening after a close is covered as well as the first.
        for (int round = 0; round < 5; ++round) {
            const QPointer<QWidget> window = open();
            ASSERT_TRUE(window);
            ASSERT_TRUE(window->isVisible());
            QTest::keyClick(window, Qt::Key_Escape);
            // Hidden is not enough: the pointer becomes null only when the window is destroyed,
            // which may take a turn of the event loop.
            EXPECT_TRUE(WaitFor([&] { return !window; })) << "round " << round;
        }
        // Finds hidden dialogs too, including any that was opened beside the window the pointer
        // follows.
        EXPECT_TRUE(owner.findChildren<QDialog*>().isEmpty());
    }
}

} // namespace
} // namespace kav
