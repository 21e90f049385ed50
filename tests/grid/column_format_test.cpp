/*
 * Works the column format dialog through its own controls and checks what it loads from the column
 * definitions and writes back to them. The controls are found by type and position, so the tests
 * depend on the order in which the dialog creates them. Definitions are shared by the whole
 * process: a test changes one, hands columns to the dialog, lets it accept or leave a row, and
 * reads the same definition again. Values must therefore be set before the dialog is given its
 * columns, and the fixture frees the groups after each test.
 */
#include "grid/dialogs/column_format_dialog.h"
#include "tests/support/temp_home.h"
#include "uikit/lists/drag_list_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace kav {
namespace {

struct ColumnFormat : testing::Test {
    // Runs before the members are destroyed, so the groups are torn down while the temporary home
    // still exists. Freeing them writes definitions to the settings file.
    ~ColumnFormat() override { FreeColumnGroups(); }
    /// In the order in which the dialog makes them: groups, type, colour, decoration.
    QComboBox* Combo(int index) { return dialog.findChildren<QComboBox*>().at(index); }
    // Index 0 is the column's title and index 1 its width.
    QLineEdit* Edit(int index) { return dialog.findChildren<QLineEdit*>().at(index); }
    QListWidget* List() { return dialog.findChild<QListWidget*>(); }

    // Stands before the dialog so that the home is in place when the dialog is constructed and
    // outlives it.
    TempHome home;
    CColumnFormatDlg dialog;
};

TEST_F(ColumnFormat, FlagsReadBackAsTheirListEntries)
{
    // Flags of -1 mean that nothing was set, and no list entry is chosen for them.
    const std::pair<int, int> types[] = {{-1, -1}, {0x10000, 0}, {0x0A000000, 5}, {0x0C000000, 6}, {0x08000000, 7}};
    for (auto [flags, index] : types)
        EXPECT_EQ(CColumnFormatDlg::TypeIndexOf(flags), index) << flags;
    // Here -1 gives the first entry instead of none. Two bits together have an entry of their own:
    // 0x600 is 0x200 with 0x400 and reads as 4, not as 1 or 2.
    const std::pair<int, int> decorations[] = {{-1, 0},    {0x100, 0}, {0x200, 1}, {0x400, 2},
                                               {0x800, 3}, {0x600, 4}, {0xC00, 5}};
    for (auto [flags, index] : decorations)
        EXPECT_EQ(CColumnFormatDlg::DecorationIndexOf(flags), index) << flags;
}

TEST_F(ColumnFormat, TheLabelsKeysGoToTheControlsUnderThem)
{
    // Only labels with a mnemonic are collected. A label that is missing gives a null pointer in
    // the lookups below, which equals no control, so the check fails without a crash.
    std::map<QString, QWidget*> buddies;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().contains('&'))
            buddies[label->text()] = label->buddy();
    }
    EXPECT_EQ(buddies["可用字段选自(&T):"], Combo(0));
    EXPECT_EQ(buddies["可用字段(&V):"], List());
    QStringList greyed;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!button->isEnabled())
            greyed += button->text();
    }
    EXPECT_EQ(greyed, (QStringList{"新建字段(&N)", "删除字段(&L)"}));
}

TEST_F(ColumnFormat, AnUnsetColumnIsWrittenWithFlagsOfItsOwn)
{
    BuildColumnRegistry();
    // Without this start the rest would prove nothing: the flags written below must come from the
    // dialog alone.
    ASSERT_EQ(GetColumnDef(Column::Last)->displayFlags, ColumnFlag::Unset);
    dialog.SetGroup("股票行情字段", "现价");
    dialog.show();
    EXPECT_EQ(List()->currentItem()->text(), "现价");
    EXPECT_TRUE(Combo(0)->isEnabled());
    EXPECT_EQ(Combo(1)->currentIndex(), -1) << "no type";
    EXPECT_EQ(Combo(3)->currentIndex(), 0) << "自动";

    // Entry 5 is the type 0x0A000000 in the table of the first test, which is what the type bits
    // must hold after accepting.
    Combo(1)->setCurrentIndex(5);
    Edit(1)->setText("11");
    dialog.accept();
    const GridColumnDef& def = *GetColumnDef(Column::Last);
    EXPECT_EQ(def.displayFlags & 0x0E1F0000, 0x0A000000);
    EXPECT_EQ(def.displayFlags & 0x400000, 0) << "one column clears the best width";
    EXPECT_EQ(def.width, 11);
    EXPECT_TRUE(ReadColumnProperty(Column::Last).endsWith(";11"));
}

TEST_F(ColumnFormat, AllFieldsTogetherWriteTheBoxesAndTheHiddenBitsIntoEveryColumn)
{
    BuildColumnRegistry();
    GridColumnDef& last = *GetColumnDef(Column::Last);
    // One bit for each rule checked below: 0x200000 is the fixed bit, 0x20000 a type, and 0x1000
    // belongs to a box that is not ticked.
    last.displayFlags = 0x200000 | 0x20000 | 0x1000;
    last.format = CellFormat::Center;
    GridColumnDef& name = *GetColumnDef(Column::Name);
    name.displayFlags = 0x400000;
    const int nameWidth = name.width;
    const QString nameTitle = name.title;
    dialog.SetGridColumns({{"现价", Column::Last}, {"名称", Column::Name}});
    dialog.show();
    // Ticking this box makes accepting write to both columns, not just to the current one.
    dialog.findChildren<QCheckBox*>().front()->click(); // 选中以上全部字段
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open to save again";
    // Nothing chosen: the fixed bit is cleared and the best width set in every column, the boxes written as
    // they stand; type, width, name and alignment stay.
    EXPECT_EQ(last.displayFlags & 0x600000, 0x400000);
    EXPECT_EQ(name.displayFlags & 0x600000, 0x400000);
    EXPECT_EQ(last.displayFlags & 0x1000, 0);
    EXPECT_EQ(last.displayFlags & 0x0E1F0000, 0x20000);
    EXPECT_EQ(last.format, CellFormat::Center);
    EXPECT_EQ(name.width, nameWidth);
    EXPECT_EQ(name.title, nameTitle);

    // One column: the fixed bit as it was loaded, the best width cleared, the width kept in its byte.
    last.displayFlags |= 0x200000;
    // The second click unticks the box, so that the next accept concerns the current column alone.
    dialog.findChildren<QCheckBox*>().front()->click();
    ASSERT_EQ(List()->currentRow(), 0);
    Edit(1)->setText("300");
    dialog.accept();
    EXPECT_EQ(last.width, GridColumnDef::kMaxWidth);
    EXPECT_EQ(last.displayFlags & 0x600000, 0x200000) << "one column keeps its fixed bit";
}

TEST_F(ColumnFormat, TheAbsoluteBoxFollowsTheStoredBitsOnLoadAndTheTypeListWhenChosen)
{
    BuildColumnRegistry();
    // Set before the columns are handed over, since the dialog reads the bits when it loads a
    // column.
    GetColumnDef(Column::Last)->displayFlags = 0x100000; // 备注型
    GetColumnDef(Column::Name)->displayFlags = 0x40000;  // 浮点型
    dialog.SetGridColumns({{"现价", Column::Last}, {"名称", Column::Name}});
    dialog.show();
    QCheckBox* absolute = nullptr;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->text() == "列排序时将数值取绝对值。")
            absolute = box;
    }
    ASSERT_TRUE(absolute);
    EXPECT_EQ(Combo(1)->currentIndex(), 4);
    EXPECT_FALSE(absolute->isEnabled()) << "loaded: only number and floating point enable it";
    // The box already stands at 4, and a combo box signals no change when it is set to the index
    // it has. Going through 3 makes the choice of 4 count as one.
    Combo(1)->setCurrentIndex(3);
    EXPECT_FALSE(absolute->isEnabled());
    Combo(1)->setCurrentIndex(4);
    EXPECT_TRUE(absolute->isEnabled()) << "chosen: every type but text and date enables it";
    // Loading the second column applies the rule for loading again, and its floating point type
    // enables the box.
    List()->setCurrentRow(1);
    EXPECT_TRUE(absolute->isEnabled());
}

TEST_F(ColumnFormat, AGridListsItsOwnColumnsAndAColumnKeepsWhatWasTypedWhenLeft)
{
    dialog.SetGridColumns({{"现价", Column::Last}, {"名称", Column::Name}});
    dialog.show();
    EXPECT_FALSE(Combo(0)->isEnabled());
    ASSERT_EQ(List()->count(), 2);
    const auto* drag = qobject_cast<CDragListBoxEx*>(List());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetMode(), DragListMode::ApplyBeforeLeaving);
    QTest::keyClicks(Edit(0), "X");
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(1)).center());
    // Nothing was accepted here: leaving the row is what stored the typed title.
    EXPECT_EQ(GetColumnDef(Column::Last)->title, "现价X");
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(Edit(0)->text(), "名称");

    // The first selection change wakes the group list; a group chosen there lists its own columns.
    ASSERT_TRUE(Combo(0)->isEnabled());
    ASSERT_GE(Combo(0)->count(), 2);
    // Any index but the current one, because setting the same index again would signal no change.
    const int other = Combo(0)->currentIndex() == 0 ? 1 : 0;
    Combo(0)->setCurrentIndex(other);
    const GridColumnGroup* group = FindColumnGroup(Combo(0)->currentText());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(List()->count(), int(group->columns.size()));
    EXPECT_EQ(List()->currentRow(), 0);
}

} // namespace
} // namespace kav
