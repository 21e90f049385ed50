#include "uikit/tips/page_box.h"

#include "tests/support/screenshot.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(PageBox, CollapsesMovesWithinItsPageAndHidesWithoutValues)
{
    const QStringList values{"+09:31", "+10.12", "+0.12", "-9.98", " 250"};
    QWidget page;
    page.resize(400, 300);
    CCutPageBox box(&page);
    box.SetData(values, CCutPageBox::Kind::Stock);
    EXPECT_TRUE(box.isHidden());

    page.show();
    box.SetData(values, CCutPageBox::Kind::Stock);
    ASSERT_TRUE(box.isVisible());
    Screenshot(page, "page_box");
    const QSize expanded = box.size();
    const auto toggle = [&] { QTest::mouseClick(&box, Qt::LeftButton, {}, {box.width() - 8, 8}); };
    toggle();
    EXPECT_EQ(box.size(), QSize(30, 20));

    QTest::mousePress(&box, Qt::LeftButton, {}, {2, 2});
    QTest::mouseMove(&box, {900, 12});
    QTest::mouseRelease(&box, Qt::LeftButton);
    EXPECT_EQ(box.pos(), QPoint(370, 40));
    toggle();
    EXPECT_EQ(box.geometry(), QRect({400 - expanded.width(), 40}, expanded));

    box.SetData({}, CCutPageBox::Kind::Stock);
    EXPECT_TRUE(box.isHidden());
}

} // namespace
} // namespace kav
