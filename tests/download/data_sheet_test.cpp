#include "download/sheet/data_sheet.h"
#include "foundation/pages/drag_data.h"
#include "platform/clock.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/lists/list_ctrl_base.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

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

/// The text of the message box that comes next, which is then closed (a question so answered "否").
struct NextMessage {
    QString text;

    NextMessage()
    {
        QTimer::singleShot(0, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                for (const QLabel* label : box->findChildren<QLabel*>())
                    text += label->text();
                box->close();
            }
        });
    }
};

// The marked rows make the range list and the period the dates: a range of today alone, the last N days (none
// or 0: from today, with 0 in the field), and N reaching back before 1987 refused; a stock comes in a row of its
// own each time it is added.
TEST(BuildPage, TheMarkedRowsAndThePeriodMakeTheRequest)
{
    const TempHome home;
    const SampleMarkets markets;
    std::vector<DataJob> jobs;
    const DataJobRunner before = SetDataJobRunner([&](const DataJob& job) {
        jobs.push_back(job);
        return true;
    });
    CDownloadData sheet("数据管理", nullptr, 0);
    sheet.AddDataPages();
    sheet.ShowWindow();
    CDataBuildData& page = *sheet.BuildPage();
    CWekListCtrlBase& list = *page.List();
    ASSERT_GT(list.GetItemCount(), 0);
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_TRUE(list.GetCheck(row)) << list.GetItemText(row).toStdString();
    page.PathEdit()->setText(home.Path("out.dfx"));
    const QDate today = Now().date();
    const int todayNumber = today.year() * 10000 + today.month() * 100 + today.day();

    std::optional<BuildDataRequest> request = page.MakeRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->startDate, todayNumber);
    EXPECT_EQ(request->endDateOrDays, todayNumber);
    EXPECT_NE(std::ranges::find(request->stocks, SampleMarkets::kPufa), request->stocks.end());

    QLineEdit* days = nullptr;
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        if (edit->validator())
            days = edit;
    }
    ASSERT_NE(days, nullptr);
    page.SetDaysMode(true);
    for (const char* text : {"", "0"}) {
        days->setText(text);
        request = page.MakeRequest();
        ASSERT_TRUE(request) << text;
        EXPECT_EQ(request->startDate, todayNumber) << text;
        EXPECT_EQ(request->endDateOrDays, 0) << text;
    }
    days->setText("20000");
    {
        const NextMessage message;
        EXPECT_FALSE(page.MakeRequest());
        EXPECT_EQ(message.text, " 您输入的数值太大,导致了时间越界,请重新调整！ ");
    }

    // Nothing marked is refused; a stock added twice is two rows, and one stock of the range.
    page.SetDaysMode(false);
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetCheck(row, false);
    {
        const NextMessage message;
        EXPECT_FALSE(page.MakeRequest());
        EXPECT_EQ(message.text, " 设置有误，请重新调整！ ");
    }
    const int rows = list.GetItemCount();
    EXPECT_EQ(page.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kPufa)), 1);
    EXPECT_EQ(page.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kPufa)), 1);
    ASSERT_EQ(list.GetItemCount(), rows + 2);
    EXPECT_EQ(list.GetItemText(rows), "600000");
    EXPECT_TRUE(list.GetCheck(rows + 1));
    EXPECT_TRUE(page.OnBuild());
    ASSERT_EQ(jobs.size(), 1u);
    const auto* build = std::get_if<DfxBuildParams>(&jobs[0]);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->stocks, std::vector<StockCode>{SampleMarkets::kPufa});
    EXPECT_EQ(build->outputPath, home.Path("out.dfx"));
    EXPECT_TRUE(WaitFor([&] { return !sheet.isVisible(); }));
    SetDataJobRunner(before);
}

} // namespace
} // namespace kav
