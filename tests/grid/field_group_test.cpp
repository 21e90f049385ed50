#include "drawbase/settings/scheme_templates.h"
#include "grid/columns/column_registry.h"
#include "grid/dialogs/field_group_dialog.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace kav {
namespace {

struct FieldGroups : testing::Test {
    FieldGroups()
    {
        home.WriteText("Setting/TableColGroup.cfg", "[股票]\r\n0=10058\r\n1=10049\r\n[我的]\r\n0=10058\r\n");
        BuildColumnRegistry();
    }
    ~FieldGroups() override { FreeColumnGroups(); }
    /// Available, then chosen.
    QListWidget* List(int index) { return dialog->findChildren<QListWidget*>().at(index); }
    QComboBox* Sets() { return dialog->findChildren<QComboBox*>().at(1); }
    QPushButton* Button(const QString& text)
    {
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

    TempHome home;
    std::optional<CFieldGroupDlg> dialog;
};

TEST_F(FieldGroups, AddingMarksTheFieldOnceAndANewSetLeadsWithTheIdentifyingColumns)
{
    dialog.emplace("股票");
    dialog->show();
    EXPECT_EQ(Texts(List(1)), (QStringList{"代码", "现价"}));
    EXPECT_TRUE(Texts(List(0)).contains("现价*"));
    const int name = int(Texts(List(0)).indexOf("名称"));
    ASSERT_GE(name, 0);
    List(0)->setCurrentRow(name);
    ASSERT_TRUE(dialog->MoveListItem(List(0)));
    EXPECT_EQ(List(0)->item(name)->text(), "名称*");
    List(0)->setCurrentRow(name);
    dialog->MoveListItem(List(0));
    EXPECT_EQ(Texts(List(1)), (QStringList{"代码", "现价", "名称"}));
    EXPECT_EQ(List(1)->currentItem()->text(), "名称");

    List(1)->setCurrentRow(0);
    dialog->MoveListItem(List(1));
    EXPECT_EQ(Texts(List(1)), (QStringList{"现价", "名称"}));
    EXPECT_TRUE(Texts(List(0)).contains("代码"));

    const ColumnId other = Column::Volume;
    using Ids = std::vector<ColumnId>;
    EXPECT_EQ(CFieldGroupDlg::OrderForNewSet({other, Column::Name, Column::RowNumber}),
              (Ids{Column::RowNumber, Column::Name, other}));
    EXPECT_EQ(CFieldGroupDlg::OrderForNewSet({other}), (Ids{Column::Code, Column::Name, other}));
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
    List(0)->setCurrentRow(longer);
    dialog->MoveListItem(List(0));
    List(0)->setCurrentRow(shorter);
    dialog->MoveListItem(List(0));
    EXPECT_EQ(Texts(List(1)).mid(2), (QStringList{available[longer], available[shorter]}));
    EXPECT_EQ(List(0)->item(shorter)->text(), available[shorter] + "*");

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
        if (label->text().contains('&'))
            buddies[label->text()] = label->buddy();
    }
    EXPECT_EQ(buddies["可用字段选自(&T):"], dialog->findChildren<QComboBox*>().at(0));
    EXPECT_EQ(buddies["可用字段(&V):"], List(0));
    EXPECT_EQ(buddies["字段分组列表(&C):"], Sets());
    EXPECT_EQ(buddies["按此顺序显示这些字段(&O):"], List(1));
}

TEST_F(FieldGroups, ASystemSetMayNotBeEmptiedAndClearingAUsersSetDeletesIt)
{
    dialog.emplace("股票");
    dialog->show();
    Button("<- 全部删除(&R)")->click();
    EXPECT_EQ(List(1)->count(), 0);
    QString said;
    QTimer answer;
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
    EXPECT_EQ(LoadColumnGroup("股票").size(), 2u) << "a system set stays";

    Sets()->setCurrentIndex(Sets()->findText("我的"));
    Button("<- 全部删除(&R)")->click();
    EXPECT_TRUE(GetTemplateNames(TemplateKind::ColumnGroups).contains("我的")) << "kept until the dialog saves";
    dialog->reject();
    EXPECT_TRUE(GetTemplateNames(TemplateKind::ColumnGroups).contains("我的"));

    dialog.emplace("我的");
    dialog->show();
    Button("<- 全部删除(&R)")->click();
    dialog->accept();
    EXPECT_FALSE(GetTemplateNames(TemplateKind::ColumnGroups).contains("我的"));
}

} // namespace
} // namespace kav
