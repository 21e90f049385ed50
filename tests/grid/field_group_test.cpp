/*
 * Drives the field group dialog through its own widgets and checks what the lists show and what is
 * stored. The fixture seeds a temporary home with two column sets and builds the column registry,
 * and a test then emplaces the dialog for one use: column sets, ranking items, star axes or linked
 * pages. Entries move between the available and the chosen list, and accept or reject ends the
 * dialog. Emplacing again destroys the earlier dialog, so the next one starts from stored data or
 * new arguments. The numbering of ranking commands is also tested alone, without a dialog.
 */
#include "drawbase/settings/scheme_templates.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "grid/columns/column_registry.h"
#include "grid/dialogs/field_group_dialog.h"
#include "grid/dialogs/rank_items.h"
#include "tests/support/temp_home.h"
#include "uikit/lists/drag_list_box.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace kav {
namespace {

struct FieldGroups : testing::Test {
    FieldGroups()
    {
        // The set 股票 holds 10058 and 10049, shown as 代码 and 现价 in key order. The tests treat it as
        // a system set and 我的 as a user's set.
        home.WriteText("Setting/TableColGroup.cfg", "[股票]\r\n0=10058\r\n1=10049\r\n[我的]\r\n0=10058\r\n");
        BuildColumnRegistry();
    }
    ~FieldGroups() override { FreeColumnGroups(); }
    /// Available, then chosen.
    QListWidget* List(int index) { return dialog->findChildren<QListWidget*>().at(index); }
    // Position 0 is the combo box that selects where the available fields come from, so the sets
    // are at 1. Both lookups rest on the order in which the dialog creates its children.
    QComboBox* Sets() { return dialog->findChildren<QComboBox*>().at(1); }
    QPushButton* Button(const QString& text)
    {
        // The caption has to match in full, with arrows and the mnemonic in brackets; a caption
        // not found gives null.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    QStringList Texts(QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    // Members are destroyed in reverse order, so the dialog goes before the home.
    TempHome home;
    std::optional<CFieldGroupDlg> dialog;
};

TEST_F(FieldGroups, AddingMarksTheFieldOnceAndANewSetLeadsWithTheIdentifyingColumns)
{
    dialog.emplace("股票");
    dialog->show();
    EXPECT_EQ(Texts(List(1)), (QStringList{"代码", "现价"}));
    // A star after the title marks an available field that is already chosen.
    EXPECT_TRUE(Texts(List(0)).contains("现价*"));
    const int name = int(Texts(List(0)).indexOf("名称"));
    ASSERT_GE(name, 0);
    List(0)->setCurrentRow(name);
    ASSERT_TRUE(dialog->MoveListItem(List(0)));
    EXPECT_EQ(List(0)->item(name)->text(), "名称*");
    // The row now reads 名称* and is moved a second time. The chosen list must stay at three
    // entries, with 名称 current.
    List(0)->setCurrentRow(name);
    dialog->MoveListItem(List(0));
    EXPECT_EQ(Texts(List(1)), (QStringList{"代码", "现价", "名称"}));
    EXPECT_EQ(List(1)->currentItem()->text(), "名称");

    List(1)->setCurrentRow(0);
    dialog->MoveListItem(List(1));
    EXPECT_EQ(Texts(List(1)), (QStringList{"现价", "名称"}));
    EXPECT_EQ(List(1)->currentRow(), 1) << "one past the removed place in the shortened list";
    // The list is searched for whole strings, so this also proves that the star is gone.
    EXPECT_TRUE(Texts(List(0)).contains("代码"));

    const ColumnId other = Column::Volume;
    using Ids = std::vector<ColumnId>;
    // RowNumber and Name are pulled to the front in that order, and Code is not added. When the
    // fields contain none of the identifying columns, Code and Name are put before them.
    EXPECT_EQ(CFieldGroupDlg::OrderForNewSet({other, Column::Name, Column::RowNumber}),
              (Ids{Column::RowNumber, Column::Name, other}));
    EXPECT_EQ(CFieldGroupDlg::OrderForNewSet({other}), (Ids{Column::Code, Column::Name, other}));
}

// The groups offered are every group of the registry but the internal one.
TEST_F(FieldGroups, TheGroupListOffersTenGroupsWithoutTheInternalOne)
{
    QComboBox combo;
    EXPECT_EQ(FillGroupCombo({}, &combo, {}, FieldGroupUse::ColumnSets), 10);
    EXPECT_EQ(combo.findText("内部使用"), -1);
    EXPECT_GE(combo.findText("自定义"), 0);
}

TEST_F(FieldGroups, AFieldWhoseTitleBeginsAChosenOneCanBeAddedAndRemoved)
{
    // Two fields, the title of the first beginning that of the second.
    GetColumnDef(Column::Volume)->title = "量";
    GetColumnDef(Column::LastVolume)->title = "量比";
    dialog.emplace("股票");
    dialog->show();
    const QStringList available = Texts(List(0));
    const int shorter = int(available.indexOf("量"));
    const int longer = int(available.indexOf("量比"));
    ASSERT_GE(shorter, 0);
    ASSERT_GE(longer, 0);
    // The longer title is added first, so a search by prefix for 量 would meet 量比 before the right
    // entry.
    List(0)->setCurrentRow(longer);
    dialog->MoveListItem(List(0));
    List(0)->setCurrentRow(shorter);
    dialog->MoveListItem(List(0));
    // The first two entries are the stored 代码 and 现价, hence mid(2).
    EXPECT_EQ(Texts(List(1)).mid(2), (QStringList{available[longer], available[shorter]}));
    EXPECT_EQ(List(0)->item(shorter)->text(), available[shorter] + "*");

    // Row 3 is the shorter title, after two stored entries and the longer one. Its removal may
    // clear only its own star.
    List(1)->setCurrentRow(3);
    dialog->MoveListItem(List(1));
    EXPECT_EQ(List(0)->item(shorter)->text(), available[shorter]);
    EXPECT_EQ(List(0)->item(longer)->text(), available[longer] + "*");
}

TEST_F(FieldGroups, TheLabelsKeysGoToTheControlsUnderThem)
{
    dialog.emplace("股票");
    std::map<QString, QWidget*> buddies;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // Only labels with a mnemonic are collected. A caption missing from the map yields a null
        // buddy below, which fails the comparison.
        if (label->text().contains('&'))
            buddies[label->text()] = label->buddy();
    }
    EXPECT_EQ(buddies["可用字段选自(&T):"], dialog->findChildren<QComboBox*>().at(0));
    EXPECT_EQ(buddies["可用字段(&V):"], List(0));
    EXPECT_EQ(buddies["字段分组列表(&C):"], Sets());
    EXPECT_EQ(buddies["按此顺序显示这些字段(&O):"], List(1));
}

TEST_F(FieldGroups, ASystemSetMayNotBeEmptiedAndClearingAUsersSetDeletesItAtOnce)
{
    dialog.emplace("股票");
    dialog->show();
    Button("<- 全部删除(&R)")->click();
    EXPECT_EQ(List(1)->count(), 0);
    QString said;
    QTimer answer;
    // The message box runs its own event loop inside accept(), so the timer has to be started
    // before that call. It polls every 10 ms, ignores the dialog itself, notes the title of the
    // box and closes it so that accept() can return.
    answer.callOnTimeout([&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != &*dialog) {
            said = box->findChildren<QLabel*>().isEmpty() ? QString() : box->windowTitle();
            box->close();
            answer.stop();
        }
    });
    answer.start(10);
    dialog->accept();
    EXPECT_EQ(said, "错误");
    EXPECT_TRUE(dialog->isVisible());
    // Emptying the list on screen has not touched the stored set, which still has its two fields.
    EXPECT_EQ(LoadColumnGroup("股票").size(), 2u) << "a system set stays";

    Sets()->setCurrentIndex(Sets()->findText("我的"));
    Button("<- 全部删除(&R)")->click();
    // Checked before accept or reject, since the deletion must not wait for the dialog to end.
    EXPECT_FALSE(GetTemplateNames(TemplateKind::ColumnGroups).contains("我的")) << "gone from the file at once";
    dialog->reject();
    EXPECT_FALSE(GetTemplateNames(TemplateKind::ColumnGroups).contains("我的")) << "a cancel does not bring it back";
}

TEST(RankItems, CommandIdsFollowTheNamesAndStopAt27280)
{
    const std::map<int, RankItemRecord> names{{10049, {10049, 0, 0, "价高", ""}},
                                              {10050, {10050, 0, 0, "涨多", "跌多"}}};
    const std::vector<RankItemRecord> items = NumberRankItems(
        {{10049, "现价"}, {10050, "涨跌"}, {10051, "总手"}, {10099, std::nullopt}, {10052, "现手"}}, names);
    ASSERT_EQ(items.size(), 4u);
    const auto ids = [](const RankItemRecord& item) {
        return std::pair(item.descendingCommand, item.ascendingCommand);
    };
    // Record n of the result, counted from 0, has 27221 + 2n for descending and the next number
    // for ascending. An empty ascending name gives 0 instead, as for 价高 here.
    EXPECT_EQ(ids(items[0]), std::pair(27221, 0));
    EXPECT_EQ(ids(items[1]), std::pair(27223, 27224));
    EXPECT_EQ(ids(items[2]), std::pair(27225, 0));
    // With no entry in the names map, the column title serves as the descending name.
    EXPECT_EQ(items[2].descendingName, "总手");
    // A column without a definition is not written but uses up its position.
    EXPECT_EQ(ids(items[3]), std::pair(27227, 0));

    std::vector<RankChoice> many;
    std::map<int, RankItemRecord> both;
    // Forty candidates with both names exceed the range. Thirty records fit, and the last has
    // 27221 + 2 * 29 = 27279 and 27280.
    for (int id = 10100; id < 10140; ++id) {
        many.push_back({id, "名"});
        both[id] = {id, 0, 0, "降", "升"};
    }
    const std::vector<RankItemRecord> full = NumberRankItems(many, both);
    ASSERT_EQ(full.size(), 30u);
    EXPECT_EQ(ids(full.back()), std::pair(27279, 27280));
    EXPECT_EQ(RankItemRecord::FromBytes(full.back().ToBytes()).ascendingName, "升");
    EXPECT_EQ(full.back().ToBytes().size(), RankItemRecord::kSize);
}

TEST_F(FieldGroups, RankingItemsKeepTheirFriendlyNamesAndDropCodeAndName)
{
    dialog.emplace(FieldGroupUse::RankItems, nullptr);
    dialog->show();
    // The title is sought without a star, so a field can be added only once this way. ASSERT_TRUE
    // leaves just the lambda, and the test itself runs on.
    const auto add = [&](const QString& title) {
        List(0)->setCurrentRow(int(Texts(List(0)).indexOf(title)));
        ASSERT_TRUE(dialog->MoveListItem(List(0)));
    };
    add("代码");
    add("现价");
    QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText("价格最高");
    add("涨跌");
    // The edits follow the current entry: 涨跌 has just become current and has no name of its own
    // yet, while the text typed for 现价 is kept.
    EXPECT_TRUE(edits[0]->text().isEmpty());
    dialog->accept();

    const QString profile = GetAppProfilePath();
    // 代码 was accepted into the chosen list but is not written, and it uses up no command number:
    // 现价 still gets 27221.
    EXPECT_EQ(ReadIniSectionKeys("排名菜单项目", profile), (QStringList{"10049", "10050"}));
    const auto read = [&](int id) {
        return RankItemRecord::FromBytes(
            ReadEncodedIniString("排名菜单项目", QString::number(id), RankItemRecord::kSize, profile).value());
    };
    EXPECT_EQ(read(10049).descendingCommand, 27221);
    EXPECT_EQ(read(10049).descendingName, "价格最高");
    EXPECT_EQ(read(10050).descendingCommand, 27223);
    EXPECT_EQ(read(10050).descendingName, "涨跌");

    // The next dialog shows the stored names again.
    dialog.emplace(FieldGroupUse::RankItems, nullptr);
    dialog->show();
    EXPECT_EQ(Texts(List(1)), (QStringList{"现价", "涨跌"}));
    EXPECT_EQ(dialog->findChildren<QLineEdit*>().at(0)->text(), "价格最高");
}

TEST_F(FieldGroups, StarAxesKeepEachAxisChoiceAndWriteOnlyTheChosenKeys)
{
    // All ten keys hold the same column, and the chosen list must show ten entries, so duplicates
    // are not merged.
    for (int key = 29190; key < 29200; ++key)
        WriteProfileInt("星空图X", QString::number(key), 10049);
    dialog.emplace(FieldGroupUse::StarAxes, nullptr);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "选项");
    EXPECT_FALSE(Button("另存为(&S)...")->isVisibleTo(&*dialog)) << "an axis choice is no named set";
    EXPECT_EQ(List(1)->count(), 10);
    Button("<- 全部删除(&R)")->click();
    for (const QString title : {"现价", "涨跌", "总手"}) {
        List(0)->setCurrentRow(int(Texts(List(0)).indexOf(title)));
        dialog->MoveListItem(List(0));
    }
    // Switching to the second axis shows its own empty choice; switching back must bring the three
    // fields of the first from the dialog, as nothing has been accepted yet.
    QList<QRadioButton*> axes = dialog->findChildren<QRadioButton*>();
    axes[1]->click();
    EXPECT_EQ(List(1)->count(), 0);
    axes[0]->click();
    EXPECT_EQ(Texts(List(1)), (QStringList{"现价", "涨跌", "总手"}));
    dialog->accept();
    // Ten keys were stored before. Writing three fields has to remove 29193 to 29199, or old
    // entries would return.
    EXPECT_EQ(ReadIniSectionKeys("星空图X", GetAppProfilePath()), (QStringList{"29190", "29191", "29192"}));
    EXPECT_EQ(GetProfileInt("星空图X", "29192"), 10051);
}

TEST_F(FieldGroups, LinkedPagesNumberTheNamedPagesAndGiveBackTheChoiceInOrder)
{
    const std::vector<LinkablePage> pages{{3, "日线图"}, {4, ""}, {5, "走势图"}, {6, "股市要闻"}};
    dialog.emplace(QString("分析单元：2"), pages, std::vector<int>{5}, nullptr);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "请给\"分析单元：2\"设定关联页面");
    // The page with the empty name is left out and takes no number, so 走势图 is 2 although it is
    // third in the input.
    EXPECT_EQ(Texts(List(0)), (QStringList{"1、日线图", "2、走势图", "3、股市要闻"})) << "offered unmarked";
    EXPECT_EQ(Texts(List(1)), QStringList{"2、走势图"});
    EXPECT_FALSE(Button("上移(&U)")->isVisibleTo(&*dialog));
    EXPECT_FALSE(Button("字段属性(&P)")->isVisibleTo(&*dialog));
    EXPECT_FALSE(Button("另存为(&S)...")->isVisibleTo(&*dialog));
    List(0)->setCurrentRow(2);
    ASSERT_TRUE(dialog->MoveListItem(List(0)));
    List(0)->setCurrentRow(0);
    ASSERT_TRUE(dialog->MoveListItem(List(0)));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The result holds page ids, not the numbers shown, in the order chosen: 5 from the start,
    // then 6 and 3.
    EXPECT_EQ(dialog->GetLinkedPages(), (std::vector<int>{5, 6, 3}));

    // Taking all out gives no page; without an owner nothing is offered and OK keeps the dialog.
    dialog.emplace(QString("分析单元：2"), pages, std::vector<int>{3, 5}, nullptr);
    dialog->show();
    // The mnemonic of this button is S here, not R as for column sets, and the lookup needs the
    // exact caption.
    Button("<- 全部删除(&S)")->click();
    EXPECT_EQ(Texts(List(0)), (QStringList{"1、日线图", "2、走势图", "3、股市要闻"}));
    dialog->accept();
    EXPECT_TRUE(dialog->GetLinkedPages().empty());
    dialog.emplace(std::nullopt, pages, std::vector<int>{5}, nullptr);
    dialog->show();
    // Without an owner the placeholder stays in the title as it is.
    EXPECT_EQ(dialog->windowTitle(), "请给\"%s\"设定关联页面");
    EXPECT_EQ(List(0)->count() + List(1)->count(), 0);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
}

// Both lists are drag lists: a double click moves the entry, and the entry of page 0 is drawn like any other.
TEST_F(FieldGroups, ADoubleClickMovesAnEntryAndTheEntryOfId0IsDrawn)
{
    dialog.emplace(QString("分析单元：2"), std::vector<LinkablePage>{{0, "首页"}, {5, "走势图"}}, std::vector<int>{},
                   nullptr);
    dialog->show();
    // Painting and mouse input below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*dialog));
    auto* available = qobject_cast<CDragListBoxEx*>(List(0));
    auto* chosen = qobject_cast<CDragListBoxEx*>(List(1));
    ASSERT_TRUE(available && chosen);
    EXPECT_EQ(available->GetMode(), DragListMode::MoveToOther);
    EXPECT_EQ(chosen->GetMode(), DragListMode::MoveToOther);

    // The rectangle is in viewport coordinates, which suit both the grabbed image and the click.
    // Pixels darker than half lightness count as text.
    const QRect first = available->visualItemRect(available->item(0));
    const QImage shown = available->viewport()->grab().toImage();
    int ink = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            ink += shown.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 10) << "the text of page 0 is drawn";

    QTest::mouseDClick(available->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(Texts(chosen), QStringList{"1、首页"});
    dialog->accept();
    // Id 0 is a valid page and must come back as a choice, not as an empty result.
    EXPECT_EQ(dialog->GetLinkedPages(), std::vector<int>{0});
}

} // namespace
} // namespace kav
