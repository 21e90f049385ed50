/*
 * Builds property sheets from pages and checks how OK, Apply and Cancel reach them, how the help
 * key is put together and how the sheet fits the screen. DoModal blocks until the sheet closes, so
 * checks on an open sheet are queued with a zero timer beforehand and run inside its event loop.
 * Each queued function closes the sheet as its last step, which lets DoModal return.
 */
#include "tests/support/temp_home.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/dialogs/property_sheet.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Counts the calls a sheet makes to a page. The overrides do not call the base class, so counting
// is all they do.
class CountingPage : public CWekPropertyPage {
public:
    using CWekPropertyPage::CWekPropertyPage;
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    int oks = 0;
    int cancels = 0;
};

TEST(PropertySheetTest, PagesHearOkApplyAndCancel)
{
    CQXPropertySheetBase sheet("系统设置");
    auto* first = new CountingPage("外观");
    auto* second = new CountingPage("数据");
    auto* button = new QPushButton("恢复默认", second);
    sheet.AddPage(first);
    // A null page is dropped without taking an index: the count is 2 and the next page is number
    // 1.
    sheet.AddPage(nullptr);
    sheet.AddPage(second);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetHelpMarker(), "[系统设置-外观]");
    sheet.SetActivePage(1);
    EXPECT_EQ(sheet.GetHelpMarker(), "[系统设置-数据]");
    sheet.Apply();
    // The counts are added up over both pages: 2 calls in all for one Apply.
    EXPECT_EQ(first->oks + second->oks, 2);

    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_TRUE(ControlSkinner::IsSkinned(button)) << "the page's buttons have the kit's look";
        sheet.reject();
    });
    // Rejecting the sheet reaches each page once, whether or not it is the active one.
    sheet.DoModal();
    EXPECT_EQ(first->cancels, 1);
    EXPECT_EQ(second->cancels, 1);
}

TEST(PropertySheetTest, AModelessSheetShowsOnlyItsPagesAndASheetWithoutCaptionHasNoHelp)
{
    CQXPropertySheetBase sheet("预警设置");
    sheet.AddPage(new CWekPropertyPage("条件"));
    sheet.ShowWindow();
    // The buttons still exist in a modeless sheet, so they have to be hidden and disabled rather
    // than looked for in vain.
    const auto buttons = sheet.findChildren<QPushButton*>();
    for (const QPushButton* button : buttons) {
        EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    }
    CQXPropertySheetBase bare({});
    EXPECT_TRUE(bare.GetHelpMarker().isEmpty());
    CQXPropertySheetBase noPage("行情设置");
    EXPECT_EQ(noPage.GetHelpMarker(), "[行情设置]") << "without an active page the key is the caption alone";
}

} // namespace
} // namespace kav

namespace kav {
namespace {

class RefusingSheet : public CQXPropertySheetBase {
public:
    using CQXPropertySheetBase::CQXPropertySheetBase;
    // Refuses once and then agrees: the first call compares 1 > 1, the second 2 > 1. It replaces
    // the base version, so the pages are not told.
    bool Apply() override { return ++applies > 1; }
    int applies = 0;
};

TEST(PropertySheetTest, OpensAtThePageChosenBeforeAndStaysOpenWhileApplyRefuses)
{
    RefusingSheet sheet("属性");
    sheet.AddPage(new CWekPropertyPage("线条风格"));
    sheet.AddPage(new CWekPropertyPage("直线状态"));
    // The page is chosen before the sheet opens, and opening must not return to the first one.
    sheet.SetActivePage(1);
    EXPECT_TRUE(sheet.windowFlags() & Qt::WindowContextHelpButtonHint) << "help sits in the caption";
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_EQ(sheet.GetActivePage()->GetCaption(), "直线状态");
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible()) << "the first Apply refused";
        sheet.accept();
    });
    EXPECT_EQ(sheet.DoModal(), DialogResult::Ok);
    // Each accept() asks Apply once, and only the one that agreed closed the sheet with Ok.
    EXPECT_EQ(sheet.applies, 2);
}

// Gives a widget's rectangle in screen coordinates, the same ones availableGeometry uses; a
// child's own geometry is relative to its parent and could not be compared.
QRect GlobalRect(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

TEST(PropertySheetTest, ASheetTallerThanTheScreenScrollsItsPagesAndKeepsItsButtonsInSight)
{
    CQXPropertySheetBase sheet("系统设置");
    auto* tall = new CWekPropertyPage("基本参数设置");
    const QRect area = sheet.screen()->availableGeometry();
    // Twice the height of the screen forces scrolling up and down, while half its width leaves no
    // need to scroll sideways.
    tall->setMinimumSize(area.width() / 2, area.height() * 2);
    sheet.AddPage(tall);
    sheet.AddPage(new CWekPropertyPage("外观"));
    QTimer::singleShot(0, &sheet, [&] {
        // The frame geometry includes the title bar, which must stay on the screen too.
        EXPECT_TRUE(area.contains(sheet.frameGeometry()))
            << "sheet at " << sheet.frameGeometry().y() << " tall " << sheet.frameGeometry().height();
        for (const QPushButton* button : sheet.findChildren<QPushButton*>())
            if (button->isVisible())
                EXPECT_TRUE(area.contains(GlobalRect(button))) << button->text().toStdString();
        // A QScrollArea holds its widget inside a viewport, so the page's parent is the viewport
        // and the scroll area is one step further up.
        auto* scroller = qobject_cast<QScrollArea*>(tall->parentWidget()->parentWidget());
        ASSERT_NE(scroller, nullptr);
        EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the page scrolls";
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << "the page is as wide as it wants to be";
        sheet.reject();
    });
    sheet.DoModal();
}

TEST(PropertySheetTest, ASheetThatFitsKeepsTheSizeOfItsPages)
{
    CQXPropertySheetBase sheet("属性");
    auto* page = new CWekPropertyPage("线条风格");
    // Taller than the two thirds of the screen that a window gets by itself, short enough to fit.
    const int height = sheet.screen()->availableGeometry().height() * 2 / 3 + 10;
    page->setMinimumSize(300, height);
    sheet.AddPage(page);
    QTimer::singleShot(0, &sheet, [&] {
        // The parent is the viewport, which shrinks when a scroll bar takes room; equal sizes mean
        // the page is shown whole.
        EXPECT_EQ(page->size(), page->parentWidget()->size()) << "no scroll bars";
        EXPECT_GE(page->height(), height);
        EXPECT_GE(page->width(), 300);
        sheet.reject();
    });
    sheet.DoModal();
}

} // namespace
} // namespace kav
