/*
 * Exercises the page that chooses the common indicators and the page that edits named combinations
 * of them. Both draw on the host's formula tables, which the fixture swaps for a small known set
 * and puts back afterwards. The common page works on its lists alone until OnOK writes the formula
 * flags and the bottom indicator order. Combinations live in a profile section as indicators split
 * by ";" with parameters split by ",", and adding an indicator is saved at once while a move waits
 * for a save or OK.
 */
#include "dialogs/indicators/common_tech_page.h"
#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/small/public_input.h"
#include "drawbase/settings/bottom_indicators.h"
#include "formula/language/host_tables.h"
#include "foundation/settings/app_profile.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/drag_list_box.h"
#include "views/page/indicator_lists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Gives each test five technical formulas, two of them flagged Common. The bottom indicator list
// is global, so it is cleared before and after each test; otherwise names from one test would be
// seen by the next.
class IndicatorPages : public testing::Test {
protected:
    IndicatorPages()
    {
        Add("VOL", "成交量", CExpression::Common);
        Add("MACD", "平滑异同平均", CExpression::Common);
        // An empty description makes the lists show the bare name, without a dash.
        Add("KDJ", "", 0);
        Add("MA", "均线", 0);
        Add("MAVOL", "", 0);
        // A formula of another kind, which must not appear in the page's lists of technical
        // indicators.
        GetHostTables().AddFormula({.name = "KSTAR", .kind = FormulaKind::KColor});
        EditBottomIndexList(nullptr, BottomIndexOp::Clear);
    }
    ~IndicatorPages() override
    {
        EditBottomIndexList(nullptr, BottomIndexOp::Clear);
        // Puts back the tables that were in place before the test, dropping the formulas added
        // here.
        GetHostTables() = std::move(m_before);
    }

    static void Add(const QString& name, const QString& description, quint32 flags)
    {
        GetHostTables().AddFormula(
            {.name = name, .kind = FormulaKind::Tech, .description = description, .flags = flags});
    }
    static CExpression* Formula(const QString& name) { return GetHostTables().FindFormula(FormulaKind::Tech, name); }

    static QStringList Texts(const QListWidget& list)
    {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts += list.item(row)->text();
        return texts;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the earlier selection.
    static void Select(QListWidget& list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list.setCurrentItem(found.front());
    }

    TempHome home;
    // Taken before the constructor body runs, so the formulas added there go into empty tables and
    // the former content is kept for the destructor.
    HostTables m_before = std::exchange(GetHostTables(), {});
};

TEST_F(IndicatorPages, TheCommonPageListsMarksAndMovesIndicators)
{
    CCommonTechSetDlg page;
    EXPECT_EQ(Texts(page.ChosenList()), (QStringList{"VOL-成交量", "MACD-平滑异同平均"}));
    // The full list is sorted by name, and a star marks an indicator that is already chosen.
    EXPECT_EQ(Texts(page.AllList()), (QStringList{"KDJ", "MA-均线", "MACD-平滑异同平均*", "MAVOL", "VOL-成交量*"}));

    Select(page.AllList(), "VOL-成交量*");
    EXPECT_FALSE(page.AddButton().isEnabled());
    page.MoveListItem(page.AllList()); // only selects the chosen entry
    EXPECT_EQ(page.ChosenList().count(), 2);
    EXPECT_EQ(page.ChosenList().currentRow(), 0);
    EXPECT_FALSE(page.UpButton().isEnabled());
    EXPECT_TRUE(page.DownButton().isEnabled());

    // "MA" is a prefix of two others: each entry is matched by its formula.
    Select(page.AllList(), "MA-均线");
    EXPECT_TRUE(page.AddButton().isEnabled());
    // Adding stars the entry, moves the selection on to the next row and appends the indicator to
    // the chosen list, where it is selected. As the last entry it cannot go down.
    page.MoveListItem(page.AllList());
    EXPECT_EQ(page.AllList().item(1)->text(), "MA-均线*");
    EXPECT_EQ(page.AllList().currentRow(), 2);
    EXPECT_EQ(page.ChosenList().currentItem()->text(), "MA-均线");
    EXPECT_FALSE(page.DownButton().isEnabled());
    // Two steps up take MA from row 2 to row 0, past MACD and VOL.
    page.MoveChosenItem(true);
    page.MoveChosenItem(true);
    EXPECT_EQ(Texts(page.ChosenList()), (QStringList{"MA-均线", "VOL-成交量", "MACD-平滑异同平均"}));

    page.ChosenList().setCurrentRow(2);
    // The same call works in the other direction: given the chosen list, it removes the entry, and
    // the full list selects the indicator again, now without its star.
    page.MoveListItem(page.ChosenList());
    EXPECT_EQ(page.ChosenList().currentRow(), 1); // the last went: the one before
    EXPECT_EQ(page.AllList().currentItem()->text(), "MACD-平滑异同平均");
    EXPECT_EQ(page.AllList().item(3)->text(), "MAVOL"); // untouched

    // Nothing is applied before OK.
    EXPECT_TRUE(Formula("MACD")->TestFlag(CExpression::Common));
    EXPECT_FALSE(Formula("MA")->TestFlag(CExpression::Common));
    page.OnOK();
    EXPECT_FALSE(Formula("MACD")->TestFlag(CExpression::Common));
    EXPECT_TRUE(Formula("MA")->TestFlag(CExpression::Common));
    // The names follow the order of the chosen list, not that of the tables, where VOL was added
    // before MA.
    EXPECT_EQ(GetIndexListMap().Names(), (QStringList{"MA", "VOL"}));

    // A new start builds the list again from the flags and the kept order, and the tabs follow it.
    EditBottomIndexList(nullptr, BottomIndexOp::Clear);
    EXPECT_EQ(GetIndexListMap().Names(), (QStringList{"MA", "VOL"}));
    EXPECT_EQ(GetBottomIndicatorNames(), (QStringList{"MA", "VOL"}));
}

TEST_F(IndicatorPages, ADoubleClickMovesAnIndicatorToTheOtherList)
{
    CCommonTechSetDlg page;
    page.resize(500, 300);
    page.show();
    // The rows need their layout before visualItemRect can give a place to click on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (CDragListBoxEx* list : {&page.AllList(), &page.ChosenList()}) {
        EXPECT_EQ(list->GetMode(), DragListMode::IndicatorList);
        for (int row = 0; row < list->count(); ++row)
            EXPECT_NE(list->GetItemData(row), 0) << "an entry without its record shows empty";
    }
    const auto doubleClick = [](CDragListBoxEx& list, int row) {
        list.setCurrentRow(row);
        // Item views take mouse events on their viewport, and visualItemRect uses the viewport's
        // coordinates.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    };
    doubleClick(page.AllList(), 1); // MA-均线
    EXPECT_EQ(Texts(page.ChosenList()), (QStringList{"VOL-成交量", "MACD-平滑异同平均", "MA-均线"}));
    EXPECT_EQ(page.AllList().item(1)->text(), "MA-均线*");
    doubleClick(page.ChosenList(), 0);
    EXPECT_EQ(Texts(page.ChosenList()), (QStringList{"MACD-平滑异同平均", "MA-均线"}));
    EXPECT_EQ(page.AllList().item(4)->text(), "VOL-成交量");
}

TEST_F(IndicatorPages, TheAllListSortsChineseNamesInTheOrderOfTheirStoredBytes)
{
    // GBK puts 阿 (B0A2) before 中 (D6D0); their UTF-16 order is the other way round.
    Add("中线", "", 0);
    // Added second on purpose: neither the order of adding nor UTF-16 order, 4E2D before 963F,
    // would give the expected result.
    Add("阿隆", "", 0);
    CCommonTechSetDlg page;
    const QStringList texts = Texts(page.AllList());
    // The fixture's ASCII names sort before any GBK lead byte, so the two Chinese names are the
    // last entries.
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{"阿隆", "中线"}));
}

TEST_F(IndicatorPages, RemovingAllChosenClearsTheMarksAndCancelChangesNothing)
{
    {
        CCommonTechSetDlg page;
        page.RemoveAllChosen();
        EXPECT_EQ(page.ChosenList().count(), 0);
        EXPECT_FALSE(page.RemoveButton().isEnabled());
        EXPECT_FALSE(Texts(page.AllList()).join(' ').contains('*'));
        // The lists were emptied on the page only, so cancelling leaves both the flags and the
        // stored order as the fixture made them.
        page.OnCancel();
    }
    EXPECT_EQ(GetIndexListMap().Names(), (QStringList{"VOL", "MACD"}));
    EXPECT_TRUE(Formula("VOL")->TestFlag(CExpression::Common));
}

TEST_F(IndicatorPages, TheCombinationStoreKeepsParameters)
{
    // The doubled and the trailing ";" make empty parts, which are skipped on reading; saving the
    // result writes the tidy form without them.
    WriteProfileString("我的收藏夹", "趋势", "MACD,12,26,9;;KDJ;");
    const std::vector<TechUnionItem> items = ParseTechUnion("趋势");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (TechUnionItem{"MACD", {"12", "26", "9"}}));
    EXPECT_EQ(items[1], (TechUnionItem{"KDJ", {}}));
    ASSERT_TRUE(SaveTechUnion("趋势", items));
    EXPECT_EQ(GetProfileString("我的收藏夹", "趋势"), "MACD,12,26,9;KDJ");
    // A combination without a name has no key to be stored under, so the save reports failure.
    EXPECT_FALSE(SaveTechUnion("", items));
    ASSERT_TRUE(SaveTechUnion("趋势", {{"VOL", {}}, {"", {"5"}}}));
    EXPECT_EQ(GetProfileString("我的收藏夹", "趋势"), "VOL;") << "an unnamed last item is left out after its \";\"";

    // The combo of the names holds the stored names in file order and nothing that it held before.
    QComboBox names;
    // One entry is unknown to the store and one is known, so a fill that did not clear the box
    // first would show a stale name or a double.
    names.addItems({"旧组合", "趋势"});
    FillTechUnionCombo(names);
    QStringList filled;
    for (int index = 0; index < names.count(); ++index)
        filled << names.itemText(index);
    EXPECT_EQ(filled, ReadTechUnionNames());
    EXPECT_EQ(filled.count("趋势"), 1);
    EXPECT_FALSE(filled.contains("旧组合"));
}

TEST_F(IndicatorPages, TheDefaultCombinationIsWrittenAndLocked)
{
    EXPECT_TRUE(ReadTechUnionNames().isEmpty()) << "reading writes nothing";
    CTechUnionDlg page;
    // Constructing the page writes the default combination, here the two indicators that the
    // fixture flags as Common.
    EXPECT_EQ(GetProfileString("我的收藏夹", "缺省"), "VOL;MACD");
    EXPECT_EQ(page.Names().currentText(), "缺省");
    EXPECT_EQ(Texts(page.List()), (QStringList{"VOL-成交量", "MACD-平滑异同平均"}));
    // With a row selected, the buttons below can't be disabled merely for want of a selection.
    page.List().setCurrentRow(0);
    for (QPushButton* button : {&page.SaveButton(), &page.DeleteButton(), &page.AddButton(), &page.RemoveButton(),
                                &page.UpButton(), &page.DownButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    test::ModalAnswerer user(DialogResult::Ok);
    page.DeleteCombination();
    EXPECT_EQ(user.Texts(), QStringList{"“缺省”组合图不能删除!"});
    EXPECT_EQ(GetProfileString("我的收藏夹", "缺省"), "VOL;MACD");
}

TEST_F(IndicatorPages, ACombinationFindsItsIndicatorsInAnyLetterCase)
{
    WriteProfileString("我的收藏夹", "小写", "macd,12;Vol");
    CTechUnionDlg page;
    page.Names().setCurrentIndex(page.Names().findText("小写"));
    // The texts come from the formulas found, so they show the table's spelling and not the stored
    // one.
    EXPECT_EQ(Texts(page.List()), (QStringList{"MACD-平滑异同平均", "VOL-成交量"}));
}

TEST_F(IndicatorPages, ASavedCombinationIsListedOnceInTheInformationTree)
{
    QTreeWidget tree;
    // Takes the first place in the tree, so the favourites folder is expected at index 1.
    new QTreeWidgetItem(&tree, {"系统信息"});
    // The hook's lambda refers to the tree, which is declared first and therefore outlives the
    // hook.
    const ScopedHook folder(&CTechUnionDlg::SetInfoTreeFolderSource,
                            [&tree](int id) -> QWidget* { return id == 4 ? &tree : nullptr; });
    WriteProfileString("我的收藏夹", "趋势", "MACD");
    WriteProfileString("我的收藏夹", "波段", "KDJ");
    CTechUnionDlg page;
    // The first name is saved twice; the second time its existing entry must be found instead of a
    // new one being added.
    for (const QString name : {"趋势", "波段", "趋势"}) {
        page.Names().setCurrentIndex(page.Names().findText(name));
        page.SaveCombination();
    }
    page.Names().setCurrentIndex(page.Names().findText("缺省"));
    page.OnOK(); // the default combination too, as it stands
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    const QTreeWidgetItem& favourites = *tree.topLevelItem(1);
    EXPECT_EQ(favourites.text(0), "我的收藏夹");
    QStringList listed;
    for (int index = 0; index < favourites.childCount(); ++index)
        listed += favourites.child(index)->text(0);
    EXPECT_EQ(listed, (QStringList{"趋势", "波段", "缺省"}));
    EXPECT_EQ(GetProfileString("我的收藏夹", "缺省"), "VOL;MACD");
}

TEST_F(IndicatorPages, ACombinationIsSavedAsEditedAndDeleted)
{
    WriteProfileString("我的收藏夹", "缺省", "VOL;MACD");
    WriteProfileString("我的收藏夹", "趋势", "MACD,12,26,9;未知,3");
    CTechUnionDlg page;
    page.Names().setCurrentIndex(page.Names().findText("趋势"));
    // A name that is no technical indicator is dropped on load; the parameters of the others are kept.
    EXPECT_EQ(Texts(page.List()), (QStringList{"MACD-平滑异同平均"}));
    EXPECT_TRUE(page.AddButton().isEnabled());

    // Stands in for the picking dialog, so AddIndicator gets KDJ without a modal loop.
    const ScopedHook picker(&CTechUnionDlg::SetIndicatorPicker,
                            [](QWidget*, const QString& caption) -> std::optional<TechUnionItem> {
                                EXPECT_EQ(caption, "请选择显示指标...");
                                return TechUnionItem{"KDJ", {}};
                            });
    // The rewrite also drops the unknown indicator from the profile, since it was never loaded
    // into the list.
    page.AddIndicator();
    EXPECT_EQ(GetProfileString("我的收藏夹", "趋势"), "MACD,12,26,9;KDJ"); // saved at once
    EXPECT_EQ(page.List().currentRow(), 1);
    // The move is held by the page until OnOK writes the new order; the parameters travel with
    // MACD.
    page.MoveIndicator(true);
    page.OnOK();
    EXPECT_EQ(GetProfileString("我的收藏夹", "趋势"), "KDJ;MACD,12,26,9");

    {
        test::ModalAnswerer user;
        // The first accept raises the refusal message from inside this callback, and the Ok queued
        // below answers it. The second accept then closes the box with the free name.
        user.Do<CDlgPublicInput>([](CDlgPublicInput& input) {
            input.Edit().setText("趋势"); // a name in use is refused and the box stays
            input.accept();
            EXPECT_TRUE(input.isVisible());
            input.Edit().setText("波段");
            input.accept();
        });
        user.Press(DialogResult::Ok);
        page.SaveCombinationAs();
        EXPECT_EQ(user.Texts().value(1), "该命名已经存在，请重新输入");
    }
    EXPECT_EQ(page.Names().currentText(), "波段");
    // The copy takes over the indicators and parameters of the combination it was saved from.
    EXPECT_EQ(GetProfileString("我的收藏夹", "波段"), "KDJ;MACD,12,26,9");

    test::ModalAnswerer user(DialogResult::Yes);
    page.DeleteCombination();
    EXPECT_EQ(user.Texts(), QStringList{"你确定要删除命名为：“波段”的指标组合图？"});
    // The fallback comes back only if the key is absent, which tells a deleted combination from
    // one stored empty.
    EXPECT_EQ(GetProfileString("我的收藏夹", "波段", "gone"), "gone");
    EXPECT_EQ(page.Names().currentText(), "趋势");

    // OK with no name saves nothing.
    page.List().clear();
    page.Names().setEditable(true);
    page.Names().setEditText({});
    page.OnOK();
    EXPECT_EQ(GetProfileString("我的收藏夹", "趋势"), "KDJ;MACD,12,26,9");
}

} // namespace
} // namespace kav
