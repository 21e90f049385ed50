#include "download/sheet/data_sheet.h"
#include "tests/support/temp_home.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

QStringList ShownButtons(const QWidget& sheet)
{
    QStringList texts;
    for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (!button->isHidden() && button->window() == &sheet && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

// The data management sheet: the build page, then the install page, opened on the first; it has neither OK nor
// Apply, and its Cancel leaves it.
TEST(DataSheet, HoldsTheBuildAndInstallPagesAndOnlyALeaveButton)
{
    const TempHome home;
    CDownloadData sheet("数据管理", nullptr, 0);
    sheet.AddDataPages();
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0), sheet.BuildPage());
    EXPECT_EQ(sheet.GetPage(1), sheet.SetupPage());
    sheet.ShowWindow();
    EXPECT_EQ(sheet.windowTitle(), "数据管理");
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
    const QStringList buttons = ShownButtons(sheet);
    EXPECT_TRUE(buttons.contains("退出")) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains("应用(&A)")) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains("确定")) << buttons.join(',').toStdString();
    sheet.reject();

    // A sheet given no pages by this call keeps its Apply button.
    CQXPropertySheetBase plain("数据管理", nullptr, 0);
    plain.AddPage(new CDataBuildData(&plain));
    plain.ShowWindow();
    EXPECT_TRUE(ShownButtons(plain).contains("应用(&A)"));
    plain.reject();
}

} // namespace
} // namespace kav
