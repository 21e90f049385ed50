/*
 * Checks a dialog bar as a tool bar of a main window and as the holder of one content widget. The
 * first test grabs the docked bar and counts the pixels that differ from its palette colour. The
 * second swaps the content and watches the old one being freed.
 */
#include "uikit/bars/dialog_bar.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStyleOptionToolBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(DialogBarTest, PaintsOnlyItsBackgroundAndDocksLikeAToolBar)
{
    QMainWindow window;
    auto* bar = new CDialogBarBase("颜色条");
    QPalette colours = bar->palette();
    colours.setColor(QPalette::Window, QColor(10, 20, 30));
    bar->setPalette(colours);
    // With Qt's own background filling off, the colour found below must come from the bar's
    // painting.
    bar->setAutoFillBackground(false);
    window.addToolBar(Qt::LeftToolBarArea, bar);
    window.setCentralWidget(new QWidget);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());

    // No frame and no grip: an empty bar is one colour to its edges.
    const QImage picture = bar->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    int others = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            others += picture.pixelColor(x, y).rgb() != QColor(10, 20, 30).rgb();
    EXPECT_EQ(others, 0);

    // The grip's place still moves the bar, as the style lays it out.
    QStyleOptionToolBar option;
    // initFrom fills in only the general widget state, so the movable feature is set by hand.
    option.initFrom(bar);
    option.features = QStyleOptionToolBar::Movable;
    EXPECT_FALSE(bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).isEmpty());
}

TEST(DialogBarTest, TakesOneContentAndFreesTheOneBefore)
{
    CDialogBarBase bar("地址栏");
    // The QPointer turns null when the label is deleted.
    QPointer<QLabel> first = new QLabel("一");
    bar.SetContent(first);
    EXPECT_EQ(bar.GetContent(), first);
    EXPECT_EQ(first->parentWidget(), &bar);
    auto* second = new QLabel("二");
    bar.SetContent(second);
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(bar.GetContent(), second);
    EXPECT_EQ(bar.actions().size(), 1);
    bar.SetContent(nullptr);
    EXPECT_EQ(bar.GetContent(), nullptr);
    EXPECT_TRUE(bar.actions().isEmpty());
}

} // namespace
} // namespace kav
