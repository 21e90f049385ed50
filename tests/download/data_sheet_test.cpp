#include "download/sheet/data_sheet.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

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

TEST(InstallPage, EachFormatSendsItsFlagsAndFormatNumber)
{
    const struct {
        int listIndex;
        std::uint16_t flags;
        std::uint8_t format;
    } cases[] = {
        {0, 0x0028, 0}, // the data file of another analysis program
        {1, 0x0048, 1}, // a folder of another program's data
        {2, 0x8008, 3}, // a finance statement file
        {3, 0x0088, 3},
    };
    for (const auto& row : cases) {
        const InstallDataRequest request = InstallDataRequest::ForFormat(row.listIndex, "x.dat");
        EXPECT_EQ(request.flags, row.flags) << row.listIndex;
        EXPECT_EQ(request.format, row.format) << row.listIndex;
        EXPECT_EQ(request.path, "x.dat");
    }
}

// The browse button names what it looks for once a format is chosen; an install without a path browses and hands
// nothing over, one with a path hands it to the data worker and closes the sheet.
TEST(InstallPage, TheButtonFollowsTheFormatAndAnEmptyPathOnlyBrowses)
{
    const TempHome home;
    std::vector<DataJob> jobs;
    const DataJobRunner before = SetDataJobRunner([&](const DataJob& job) {
        jobs.push_back(job);
        return true;
    });
    CDownloadData sheet("数据管理", nullptr, 1);
    sheet.AddDataPages();
    sheet.ShowWindow();
    CDataSetupData& page = *sheet.SetupPage();
    auto* formats = page.findChild<QComboBox*>();
    QPushButton* browse = nullptr;
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == "浏览(&B)...")
            browse = button;
    }
    ASSERT_NE(browse, nullptr) << "the button reads 浏览(&B)... until a format is chosen";
    ASSERT_EQ(formats->currentIndex(), 0);
    page.PathEdit()->setText("a.dfx");
    formats->setCurrentIndex(1);
    EXPECT_EQ(browse->text(), "查找路径...");
    EXPECT_TRUE(page.PathEdit()->text().isEmpty());
    formats->setCurrentIndex(2);
    EXPECT_EQ(browse->text(), "查找文件...");

    // The file dialog that an empty path opens is cancelled.
    bool browsed = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            browsed = true;
            dialog->close();
        }
    });
    EXPECT_FALSE(page.OnInstall());
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(jobs.empty());

    page.PathEdit()->setText(home.Path("report.dat"));
    EXPECT_TRUE(page.OnInstall());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<StatementPackage>(jobs[0]));
    EXPECT_TRUE(WaitFor([&] { return !sheet.isVisible(); }));
    SetDataJobRunner(before);
}

} // namespace
} // namespace kav
