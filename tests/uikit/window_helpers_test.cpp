/*
 * Checks the window helpers on real widgets: centring, the visible style, drawing from an image
 * strip, the main work area and the holder of a resource library. Expected places are computed
 * from the current screen and from the widgets themselves, so the tests do not depend on one
 * display size. The drawing test paints into an image in memory and reads single pixels back.
 */
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"
#include "uikit/support/window_helpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(WindowHelpers, CentringKeepsTheSizeEvenWhenTheWindowIsLargerThanTheScreen)
{
    // A null window has to be accepted and ignored.
    CenterWindowOnScreen(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(screen.width() + 400, screen.height() + 200);
    CenterWindowOnScreen(&window);
    EXPECT_EQ(window.size(), QSize(screen.width() + 400, screen.height() + 200));
    // A window 400 wider than the screen has about 200 hanging over on the left when centred. A
    // helper that clamped the place to the screen would give left equal to screen.left() and fail
    // here.
    EXPECT_LT(window.frameGeometry().left(), screen.left());
    EXPECT_LT(window.frameGeometry().top(), screen.top());

    // The own style counts, not whether the parents show.
    QWidget parent;
    QWidget child(&parent);
    EXPECT_TRUE(HasVisibleStyle(&child));
    child.hide();
    EXPECT_FALSE(HasVisibleStyle(&child));
    EXPECT_FALSE(HasVisibleStyle(nullptr));
}

TEST(WindowHelpers, AFocusedImageGetsADottedBoxOfTwelveByFourteenAndIsDrawnUnblended)
{
    // A sheet of 32 by 16 cut into 16 by 16 holds two images, with the indexes 0 and 1. Index 1 is
    // therefore the last valid one, and index 5 has to be refused.
    QImage sheet(32, 16, QImage::Format_RGB32);
    sheet.fill(QColor(10, 200, 30));
    const ImageStrip images(sheet, {16, 16});
    QImage picture(60, 60, QImage::Format_RGB32);
    const QColor ground(0, 0, 0);
    picture.fill(ground);
    {
        // The block ends the painter before the pixels of the picture are read.
        QPainter painter(&picture);
        Canvas dc(painter);
        EXPECT_TRUE(DrawImageListItem(images, dc, 1, {20, 20}, ImageStyle::Focused));
        EXPECT_FALSE(DrawImageListItem(images, dc, 5, {40, 40}));
    }
    // The outline runs from (19, 20) to (30, 33) in the reverse of the background colour; the image covers all
    // of it but its left edge.
    const QColor outline = SchemeColor(ColorId::Background).Reversed().ToQColor();
    int marks = 0;
    // The left edge covers the 14 rows from 20 to 33. A solid line would give 14 marks and a
    // missing one 0; a dotted line lies in between.
    for (int y = 20; y <= 33; ++y)
        marks += picture.pixelColor(19, y) == outline;
    EXPECT_GE(marks, 5) << "a dotted line";
    EXPECT_LT(marks, 14);
    EXPECT_NE(picture.pixelColor(19, 34), outline) << "the box ends 13 below the image's top";
    EXPECT_EQ(picture.pixelColor(18, 25), ground) << "nothing left of the box";
    EXPECT_EQ(picture.pixelColor(25, 25), QColor(10, 200, 30)) << "the image itself, not blended";
}

TEST(WindowHelpers, TheMainWorkAreaIsWhatTheBarsLeaveOfTheMainWindow)
{
    struct Host : CWekMainHost {
        Host()
        {
            main.setCentralWidget(central);
            main.addToolBar("bar")->addAction("x");
        }
        // The work area is measured on this widget, which the tool bar has already made smaller,
        // not on the whole main window.
        QWidget* GetFrameWindow() override { return central; }
        QMainWindow main;
        // Set before the constructor's body runs, which hands it to the main window; that window
        // owns and deletes it.
        QWidget* central = new QWidget;
    } host;
    host.main.setGeometry(100, 80, 800, 600);
    host.main.show();
    // Lets the show and the layout take effect, so that the central widget has its final place and
    // size.
    QApplication::processEvents();
    // Nothing is passed in: that the host exists is enough for its frame window to be found.
    const QRect area = GetMainWorkArea();
    EXPECT_EQ(area, QRect(host.central->mapToGlobal(QPoint(0, 0)), host.central->size()));
    EXPECT_LT(area.height(), 600) << "less the tool bar";
}

TEST(WindowHelpers, AResourceLibraryThatIsNotInstalledLeavesTheHolderEmpty)
{
    CResourceLibrary library;
    EXPECT_FALSE(library.Load("NoSuchResources"));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.WekGetFile(), nullptr);
    // After a failed load, both getters have to give null instead of a stale handle.
    EXPECT_EQ(library.WekLoad(), nullptr);
}

} // namespace
} // namespace kav
