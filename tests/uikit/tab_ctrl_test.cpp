/*
 * Draws tab bars and lists into images or shows them as real windows, then checks pixels, geometry
 * and repaints against what the controls promise. Small subclasses make the results readable: one
 * gives the selected tab a colour of its own, another notes the arrows' place before the control
 * changes it. The expected border and background colours come from GetGdiSet(), so the tests
 * follow the palette instead of repeating it. Tests that only need a picture use Screenshot; those
 * that depend on clicks or later repaints show the window and wait until it is exposed.
 */
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"
#include "uikit/lists/simple_lists.h"
#include "uikit/support/gdi_set.h"
#include "uikit/tabs/tab_ctrl.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Gives the selected tab and the others different strong colours, so that one pixel tells which
// tab was painted there.
class ColouredTabs : public CWekDrawTabCtrl {
protected:
    std::optional<Color> GetSelTabBkColor() const override { return Rgb(0, 0, 200); }
    std::optional<Color> GetTabBkColor() const override { return Rgb(0, 200, 0); }
};

TEST(DrawTabCtrlTest, TabsHangFromTheTopLineAndTheSelectedOneIsOnTop)
{
    // The top edge reaches 7 beyond the rectangle on both sides (10 - 7 = 3, 60 + 7 = 67) and the
    // bottom edge stands 5 inside it (15 and 55). Adjoining tabs therefore overlap near the top
    // line.
    const QPolygon shape = CWekDrawTabCtrl::TabShape(QRect(10, 0, 50, 20));
    EXPECT_EQ(shape, QPolygon({{3, 1}, {15, 19}, {55, 19}, {67, 1}}));

    ColouredTabs tabs;
    for (const char* text : {"日线", "周线", "月线"})
        tabs.addTab(text);
    // The middle tab has a neighbour on both sides, so its overlaps can be seen.
    tabs.setCurrentIndex(1);
    tabs.resize(tabs.sizeHint());
    const QImage picture = Screenshot(tabs);
    EXPECT_GT(CountPixels(picture, QColor(0, 0, 200)), 100);
    EXPECT_GT(CountPixels(picture, QColor(0, 200, 0)), 200);
    // Where the selected tab overlaps its neighbours, it is drawn over them.
    const QRect selected = tabs.tabRect(1);
    // This point lies within 7 pixels of the border between the two tabs and close to the top,
    // where the first tab's shape reaches as well. It would be green if the tabs were simply
    // painted from left to right with the selected one not raised.
    EXPECT_EQ(picture.pixelColor(selected.left() + 2, selected.top() + 3), QColor(0, 0, 200));
    // The first tab closes on the left edge down to seven twelfths of its height.
    const int edge = tabs.tabRect(0).height() * 7 / 12 - 1;
    EXPECT_EQ(picture.pixelColor(0, edge - 1), GetGdiSet().shadow.ToQColor());
    EXPECT_NE(picture.pixelColor(0, edge + 2), GetGdiSet().shadow.ToQColor());
}

/// The union of a tab bar's scroll arrows.
QRect ArrowsOf(const QTabBar& bar)
{
    QRect both;
    // isVisibleTo asks whether a button would show if the bar did, so arrows that the bar has
    // hidden are left out even while the bar itself is not on screen. Without arrows the result is
    // an empty rectangle.
    for (const QToolButton* button : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisibleTo(&bar))
            both |= button->geometry();
    return both;
}

/// Keeps where the tab bar put the arrows before they were narrowed.
class ArrowSpy : public CWekDrawTabCtrl {
public:
    // Overwritten at each layout, so it belongs to the latest one.
    QRect system;

protected:
    void tabLayoutChange() override
    {
        // Has to be read before the base class runs, because that call narrows the arrows. Read
        // afterwards, it would hold the narrowed place and the test would have nothing to compare
        // with.
        system = ArrowsOf(*this);
        CWekDrawTabCtrl::tabLayoutChange();
    }
};

TEST(DrawTabCtrlTest, WithManyTabsTheArrowsStandSixteenPixelsNarrowerAtTheSamePlace)
{
    ArrowSpy tabs;
    tabs.setUsesScrollButtons(true);
    for (int i = 0; i < 20; ++i)
        tabs.addTab(QString("指标%1").arg(i));
    // Twenty tabs do not fit into 200 pixels, which is what brings up the arrows.
    tabs.resize(200, 30);
    tabs.show();
    ASSERT_FALSE(tabs.system.isEmpty());
    // The right edge stays where it was, the left one moves 16 to the right, and the height loses
    // 2 at the top and 2 at the bottom.
    EXPECT_EQ(ArrowsOf(tabs), tabs.system.adjusted(16, 2, 0, -2));
    tabs.resize(220, 30); // placed again after a resize, and narrowed once only
    EXPECT_EQ(ArrowsOf(tabs), tabs.system.adjusted(16, 2, 0, -2));
}

TEST(DrawTabCtrlTest, EveryTabButTheSelectedOneHasATopEdgeInTheBorderPen)
{
    ColouredTabs tabs;
    for (const char* text : {"日线", "周线"})
        tabs.addTab(text);
    tabs.setCurrentIndex(1);
    tabs.resize(tabs.sizeHint());
    const QImage picture = Screenshot(tabs);
    const QRect first = tabs.GetItemRect(0);
    const QRect second = tabs.GetItemRect(1);
    // One pixel below the top of the rectangle is the row where TabShape puts the top edge. The
    // selected tab shows its own fill in that row instead of the border.
    EXPECT_EQ(picture.pixelColor(first.center().x(), first.top() + 1), GetGdiSet().shadow.ToQColor());
    EXPECT_EQ(picture.pixelColor(second.center().x(), second.top() + 1), QColor(0, 0, 200));
}

/// Collects the areas that a widget paints.
class PaintSpy : public QObject {
public:
    // Keeps a reference, so the region has to outlive the spy.
    PaintSpy(QWidget* widget, QRegion& painted) : m_painted(painted) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on, so the widget still paints as usual.
        return false;
    }

private:
    QRegion& m_painted;
};

TEST(SimpleListTest, AListWithoutImagesSelectsRowsAndMovesColumnsAndItsHeaderHookLetsClicksThrough)
{
    CSimpleListCtrl plain;
    plain.SetColumns({"代码", "名称"});
    // Polishing normally comes with the first show; asking for it here lets the settings be read
    // without a window.
    plain.ensurePolished();
    EXPECT_EQ(plain.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(plain.header()->sectionsMovable());
    EXPECT_EQ(plain.palette().color(QPalette::Base), GetGdiSet().ListBackground().ToQColor());

    CSimpleListCtrl withImages;
    withImages.SetImageList({QPixmap(16, 16)});
    withImages.ensurePolished();
    EXPECT_EQ(withImages.selectionBehavior(), QAbstractItemView::SelectItems) << "its ways stay as they were";
    EXPECT_FALSE(withImages.header()->sectionsMovable());
    EXPECT_EQ(withImages.palette().color(QPalette::Base), GetGdiSet().ListBackground().ToQColor());

    ASSERT_TRUE(plain.InstallHeaderHook(3));
    EXPECT_EQ(plain.GetHeaderHook()->Option(), 3);
    // A header sends sectionClicked only while its sections are clickable.
    plain.header()->setSectionsClickable(true);
    plain.resize(300, 120);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    int clicked = -1;
    QObject::connect(plain.header(), &QHeaderView::sectionClicked, [&](int section) { clicked = section; });
    // Five pixels into the second column and halfway down, clear of the border between the
    // columns, where a press could start a resize.
    QTest::mouseClick(plain.header()->viewport(), Qt::LeftButton, {},
                      {plain.header()->sectionViewportPosition(1) + 5, plain.header()->height() / 2});
    EXPECT_EQ(clicked, 1);
}

TEST(KavListTest, OnlyTheFirstSelectedRowIsBlue)
{
    CKavListCtrlBase list;
    list.SetColumns({"名称"});
    for (int row = 0; row < 3; ++row)
        list.InsertItem(row, QString("行%1").arg(row));
    list.topLevelItem(1)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    EXPECT_EQ(list.FirstSelectedRow(), 1);
    list.resize(200, 120);
    const QImage picture = Screenshot(list);
    // visualItemRect counts from the viewport, but the picture is of the whole list with its
    // header and frame, hence the shift.
    const QRect second = list.visualItemRect(list.topLevelItem(1)).translated(list.viewport()->pos());
    const QRect third = list.visualItemRect(list.topLevelItem(2)).translated(list.viewport()->pos());
    // Half of the area is enough, since the text covers some of the blue.
    EXPECT_GT(CountPixels(picture, QColor(49, 106, 197), second), second.width() * second.height() / 2);
    EXPECT_EQ(CountPixels(picture, QColor(49, 106, 197), third), 0);

    // Dropping the first selected row makes the next one blue, although its own selection stays.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QRegion painted;
    // Installed only after the window is exposed, so that the painting of the first show does not
    // count as the repaint awaited below.
    PaintSpy spy(list.viewport(), painted);
    list.topLevelItem(1)->setSelected(false);
    EXPECT_TRUE(WaitFor([&] { return painted.contains(list.visualItemRect(list.topLevelItem(2)).center()); }));
}

} // namespace
} // namespace kav
