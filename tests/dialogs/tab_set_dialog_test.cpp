/*
 * Exercises the dialog in which the tabs of a report strip are put together from a tree of blocks
 * and a list of chosen tabs. It works in two ways: with a category, accept writes the tabs to the
 * user's ini file and leaves the shipped file alone; with lines given through SetTabLines, accept
 * only makes the edited lines available from GetTabLines. Category or lines are set before the
 * dialog is shown, and a tab is a title with a definition of fields parted by ';'. The tests also
 * cover the small dialogs for a tab's properties and a new category's name.
 */
#include "dialogs/tabs/tab_set_dialog.h"
#include "foundation/blocks/block_files.h"
#include "platform/ini.h"
#include "reports/report_tabs.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

class TabSets : public test::SettingsHome {
protected:
    static QStringList Titles(const QListWidget& list)
    {
        QStringList titles;
        for (int row = 0; row < list.count(); ++row)
            titles += list.item(row)->text();
        return titles;
    }
    static QTreeWidgetItem* Root(QTreeWidget& tree, const QString& text)
    {
        // Looks only at the top level, because a title may occur again deeper in the tree. Returns
        // null when there is no such root, so callers check the result before they rely on it.
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            if (tree.topLevelItem(i)->text(0) == text)
                return tree.topLevelItem(i);
        }
        return nullptr;
    }
    static QByteArray Shipped() { return ReadBytes(GetReportTabIniPath()); }
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    SampleMarkets markets;
};

TEST_F(TabSets, ADefinitionFollowsTheCategoryAndTheItem)
{
    // Category, tree item, definition.
    const struct {
        const char* category;
        const char* item;
        // An empty definition means that the item cannot become a tab in this category, as for the
        // parent item "所有板块".
        const char* definition;
    } cases[] = {
        {"国内期货", "全部", "82;8100;4100;期货;4"},
        {"国际指数", "全部", "82;8100;5100;外盘;8"},
        {"我的页", "全部", "82;8100;1101;"},
        {"我的页", "科技", "82;200;1101;科技"},
        {"沪深股票", "自选板块", "82;300;;40"},
        {"沪深股票", "系统板块", "82;200;1101;股票;20"},
        {"沪深股票", "所有板块", ""},
        {"沪深股票", "港股", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CZubTabManageSet dialog;
        dialog.SetCategory(c.category);
        dialog.show();
        if (dialog.GetCategory() != c.category) // a category the files do not have
            dialog.SetCategory(c.category);
        QTreeWidgetItem item(QStringList{c.item});
        // With -1 in this role, the definition follows from the category and the item's text
        // alone. The item after the loop carries a number there instead, and that number appears
        // in its definition.
        item.setData(0, Qt::UserRole, -1);
        EXPECT_EQ(dialog.DefinitionFor(item), c.definition);
        dialog.reject();
    }
    CZubTabManageSet dialog;
    dialog.show();
    QTreeWidgetItem subtype(QStringList{"外汇"});
    // Definitions write the number in hexadecimal, so this gives the field 8101 and not the
    // decimal 33025.
    subtype.setData(0, Qt::UserRole, 0x8101);
    subtype.setText(0, "美元");
    EXPECT_TRUE(dialog.DefinitionFor(subtype).startsWith("82;8100;8101;"));
}

TEST_F(TabSets, ATabAddedToACategoryIsWrittenToTheUsersFileOnly)
{
    // Adds a block to a group of the system blocks before the dialog reads them, so that the tree
    // has something to offer below that root.
    ASSERT_TRUE(IniFile(GetBlockDefinitionPath(true)).Set("行业板块", "有色金属", "1"));
    const QByteArray shipped = Shipped();
    QString blockName;
    {
        CZubTabManageSet dialog;
        dialog.SetCategory("国内期货");
        dialog.show();
        ASSERT_EQ(dialog.GetCategory(), "国内期货");
        const QStringList before = Titles(dialog.Chosen());
        ASSERT_GE(before.size(), 3);
        // A system block, listed under its group.
        QTreeWidgetItem* system = Root(dialog.Tree(), "系统板块");
        ASSERT_NE(system, nullptr);
        ASSERT_GT(system->childCount(), 0);
        ASSERT_GT(system->child(0)->childCount(), 0);
        QTreeWidgetItem* block = nullptr;
        for (int group = 0; group < system->childCount() && !block; ++group) {
            for (int i = 0; i < system->child(group)->childCount() && !block; ++i) {
                // Takes the first block that is not yet a tab, since a title already in the list
                // would not be added again. The test on block in both loop conditions ends the
                // search at the first hit.
                if (!before.contains(system->child(group)->child(i)->text(0)))
                    block = system->child(group)->child(i);
            }
        }
        ASSERT_NE(block, nullptr);
        dialog.Tree().setCurrentItem(block);
        dialog.AddSelected();
        dialog.AddSelected(); // once only
        EXPECT_EQ(Titles(dialog.Chosen()).count(block->text(0)), 1);
        // Kept as text, because the tree item goes away with the dialog at the end of this block.
        blockName = block->text(0);
        dialog.Chosen().setCurrentRow(1);
        dialog.RemoveSelected();
        dialog.accept();
    }
    EXPECT_EQ(Shipped(), shipped);
    const IniFile user(GetReportTabUsrIniPath());
    // "4000" is the section of the category 国内期货. The block's name serves as the key and also as
    // the last field of the definition.
    EXPECT_EQ(user.String("4000", blockName), "82;200;4100;" + blockName);
    EXPECT_FALSE(user.Value("4000", "自定")) << "the removed tab";
    EXPECT_TRUE(LoadTabSetLines("4000").contains(blockName + "=82;200;4100;" + blockName))
        << "the strip reads the user's set";

    // The shipped set comes back with 还原; an emptied category keeps its section with no tabs.
    CZubTabManageSet dialog;
    dialog.SetCategory("国内期货");
    dialog.show();
    // Brings back the shipped tabs in the open dialog: the added block goes and the removed tab
    // returns, although the user's file was written just before.
    dialog.RestoreDefaults();
    EXPECT_FALSE(Titles(dialog.Chosen()).contains(blockName));
    EXPECT_TRUE(Titles(dialog.Chosen()).contains("自定"));
    dialog.RemoveAll();
    dialog.accept();
    EXPECT_TRUE(IniFile(GetReportTabUsrIniPath()).Sections().contains("4000"));
    EXPECT_TRUE(IniFile(GetReportTabUsrIniPath()).Keys("4000").isEmpty());
}

TEST_F(TabSets, ATabIsKnownByItsWholeTitle)
{
    CZubTabManageSet dialog;
    // The existing title begins with the title about to be added, so a comparison by prefix would
    // wrongly treat the new tab as present. The second AddSelected meets an equal title and adds
    // nothing.
    dialog.SetTabLines({"自选板块二=82;300;;40"});
    dialog.show();
    QTreeWidgetItem* own = Root(dialog.Tree(), "自选板块");
    ASSERT_NE(own, nullptr);
    dialog.Tree().setCurrentItem(own);
    dialog.AddSelected();
    dialog.AddSelected();
    EXPECT_EQ(Titles(dialog.Chosen()), (QStringList{"自选板块二", "自选板块"}));
    EXPECT_EQ(dialog.Chosen().currentRow(), 1);
}

TEST_F(TabSets, ListModeHandsTheEditedLinesBackAndPropertiesRewriteADefinition)
{
    CZubTabManageSet dialog;
    // Two of the four lines are dropped: "坏" has no '=' and "乙" has only two fields. The other two
    // keep their order.
    dialog.SetTabLines({"甲=82;200;1101;甲", "坏", "乙=82;300", "丙=82;8100;1101;股票;1"});
    dialog.show();
    EXPECT_FALSE(dialog.Categories().isVisible());
    EXPECT_EQ(Titles(dialog.Chosen()), (QStringList{"甲", "丙"}));
    dialog.Chosen().setCurrentRow(1);
    // Moves 丙 from row 1 to row 0, which is why it comes first in the lines handed back.
    dialog.MoveSelected(-1);
    test::ModalAnswerer user;
    user.Do<ZubTabPropertySet>([](ZubTabPropertySet& properties) {
        EXPECT_EQ(properties.windowTitle(), "丙属性设置");
        EXPECT_EQ(properties.Tags().currentText(), "分类股");
        EXPECT_EQ(properties.Popups().currentText(), "沪深股票");
        // Changing the tag fills the pop-up list anew, so a pop-up has to be chosen after the tag
        // and not before it.
        properties.Tags().setCurrentIndex(properties.Tags().findText("自选股"));
        EXPECT_EQ(properties.Popups().count(), 2); // empty and 自选股
        properties.Tags().setCurrentIndex(properties.Tags().findText("分类股"));
        EXPECT_EQ(properties.Popups().currentText(), "沪深股票") << "the definition's pop-up is chosen again";
        properties.Tags().setCurrentIndex(properties.Tags().findText("自选股"));
        properties.Popups().setCurrentIndex(1);
        properties.accept();
    });
    dialog.EditSelected();
    dialog.accept();
    ASSERT_EQ(dialog.GetTabLines().size(), 2);
    EXPECT_TRUE(dialog.GetTabLines()[0].startsWith("丙=82;300;"));
    EXPECT_TRUE(dialog.GetTabLines()[0].endsWith(";丙;40;"));
    // The tab that was not edited comes back exactly as it went in.
    EXPECT_EQ(dialog.GetTabLines()[1], "甲=82;200;1101;甲");
}

TEST_F(TabSets, RemovingSelectsThePlaceOnePastTheRemovedOneAndKeepsEachDefinition)
{
    CZubTabManageSet dialog;
    dialog.SetTabLines({"甲=82;200;1101;甲", "乙=82;300;;40", "丙=82;8100;1101;股票;1", "丁=82;200;1101;丁"});
    dialog.show();
    dialog.Chosen().setCurrentRow(1);
    dialog.RemoveSelected();
    // With 乙 gone from row 1 the list is 甲, 丙, 丁, and the selection goes to row 2, which is 丁, not
    // to 丙 that moved into the gap. Removing 丁 at the end then falls back to the last entry, 丙.
    EXPECT_EQ(dialog.Chosen().currentItem()->text(), "丁");
    dialog.RemoveSelected();
    EXPECT_EQ(dialog.Chosen().currentItem()->text(), "丙") << "past the end: the last entry";
    dialog.accept();
    EXPECT_EQ(dialog.GetTabLines(), (QStringList{"甲=82;200;1101;甲", "丙=82;8100;1101;股票;1"}));
}

TEST_F(TabSets, TabPropertiesWakeWithTheChosenListAndTheSystemBlocksHaveTheirOwnImage)
{
    CZubTabManageSet dialog;
    dialog.SetTabLines({"甲=82;200;1101;甲"});
    dialog.show();
    EXPECT_FALSE(dialog.Properties().isEnabled());
    QFocusEvent focusIn(QEvent::FocusIn);
    // The focus event is sent directly, so the result does not depend on whether the window system
    // really gives the dialog the focus.
    QApplication::sendEvent(&dialog.Chosen(), &focusIn);
    EXPECT_TRUE(dialog.Properties().isEnabled());
    QApplication::sendEvent(&dialog.Tree(), &focusIn);
    EXPECT_FALSE(dialog.Properties().isEnabled());

    // QIcon cannot be compared, so both icons are drawn at 16 by 16 and their pixels are compared.
    const auto image = [](const QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage(); };
    QTreeWidgetItem* system = Root(dialog.Tree(), "系统板块");
    QTreeWidgetItem* all = Root(dialog.Tree(), "全部");
    // Guards the calls below, which use the roots and their first children without a further
    // check.
    ASSERT_TRUE(system && all && system->childCount() > 0 && all->childCount() > 0);
    EXPECT_FALSE(image(all).isNull());
    EXPECT_EQ(image(all), image(all->child(0)));
    EXPECT_EQ(image(all), image(Root(dialog.Tree(), "股票")));
    EXPECT_EQ(image(system), image(system->child(0)));
    EXPECT_NE(image(system), image(all));
}

TEST_F(TabSets, ANewCategoryStartsEmpty)
{
    CZubTabManageSet dialog;
    dialog.show();
    test::ModalAnswerer user;
    user.Do<CNewTabDlg>([](CNewTabDlg& ask) {
        EXPECT_EQ(ask.windowTitle(), "Dialog");
        ask.Edit().setText("我的分类");
        ask.accept();
    });
    dialog.NewCategory();
    // The new category becomes the current one at once.
    EXPECT_EQ(dialog.GetCategory(), "我的分类");
    EXPECT_EQ(dialog.Chosen().count(), 0);
    // The name dialog checks nothing: an empty name comes back as it is.
    user.Do<CNewTabDlg>([](CNewTabDlg& ask) { ask.accept(); });
    CNewTabDlg empty;
    EXPECT_EQ(empty.DoModal(), DialogResult::Ok);
    EXPECT_EQ(empty.GetName(), "");
    // The two lookups run in opposite directions: one from a section number to the category's
    // name, the other from a name to its section.
    EXPECT_EQ(TabCategoryName("2000"), "香港股市");
    EXPECT_EQ(TabCategorySection("外汇市场"), "8000");
}

} // namespace
} // namespace kav
