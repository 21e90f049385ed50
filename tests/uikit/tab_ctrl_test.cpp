#include "tests/support/screenshot.h"
#include "uikit/lists/simple_lists.h"
#include "uikit/support/gdi_set.h"
#include "uikit/tabs/tab_ctrl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

class ColouredTabs : public CWekDrawTabCtrl {
protected:
    std::optional<Color> GetSelTabBkColor() const override { return Rgb(0, 0, 200); }
    std::optional<Color> GetTabBkColor() const override { return Rgb(0, 200, 0); }
};

TEST(DrawTabCtrlTest, TabsHangFromTheTopLineAndTheSelectedOneIsOnTop)
{
    const QPolygon shape = CWekDrawTabCtrl::TabShape(QRect(10, 0, 50, 20));
    EXPECT_EQ(shape, QPolygon({{3, 1}, {15, 19}, {55, 19}, {67, 1}}));

    ColouredTabs tabs;
    for (const char* text : {"日线", "周线", "月线"})
        tabs.addTab(text);
    tabs.setCurrentIndex(1);
    tabs.resize(tabs.sizeHint());
    const QImage picture = Screenshot(tabs);
    EXPECT_GT(CountPixels(picture, QColor(0, 0, 200)), 100);
    EXPECT_GT(CountPixels(picture, QColor(0, 200, 0)), 200);
    // Where the selected tab overlaps its neighbours, it is drawn over them.
    const QRect selected = tabs.tabRect(1);
    EXPECT_EQ(picture.pixelColor(selected.left() + 2, selected.top() + 3), QColor(0, 0, 200));
    // The first tab closes on the left edge down to seven twelfths of its height.
    const int edge = tabs.tabRect(0).height() * 7 / 12 - 1;
    EXPECT_EQ(picture.pixelColor(0, edge - 1), GetGdiSet().shadow.ToQColor());
    EXPECT_NE(picture.pixelColor(0, edge + 2), GetGdiSet().shadow.ToQColor());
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
    const QRect second = list.visualItemRect(list.topLevelItem(1)).translated(list.viewport()->pos());
    const QRect third = list.visualItemRect(list.topLevelItem(2)).translated(list.viewport()->pos());
    EXPECT_GT(CountPixels(picture, QColor(49, 106, 197), second), second.width() * second.height() / 2);
    EXPECT_EQ(CountPixels(picture, QColor(49, 106, 197), third), 0);
}

} // namespace
} // namespace kav
