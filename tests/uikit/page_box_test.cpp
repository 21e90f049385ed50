/*
 * Puts a CCutPageBox on a plain QWidget and checks its geometry, kind, flags and drawn pixels. The
 * kind fixes the number of rows and so the height, either directly through SetKind or together
 * with the values through SetData, which does nothing until the page is shown. BoxOnPage supplies
 * the box as a child of its page, while one test builds it as a window of its own. The colour test
 * changes settings shared by the whole program and puts them back at its end.
 */
#include "uikit/tips/page_box.h"

#include "drawbase/settings/public_data.h"
#include "tests/support/screenshot.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using Kind = CCutPageBox::Kind;

const QStringList kStockValues{"+09:31", "+10.12", "+0.12", "-9.98", " 250"};

struct BoxOnPage {
    BoxOnPage()
    {
        page.resize(400, 300);
        box.Create(&page, &page);
    }
    // The page is declared before the box because members are built in this order and destroyed in
    // reverse: the box's initialiser takes the page's address, and the box must be gone before the
    // page is.
    QWidget page;
    CCutPageBox box{&page, true};
};

TEST(PageBox, StartsOneLineOfTheWidestTimeHighAndTakesTheHeightOfItsKind)
{
    BoxOnPage fixture;
    CCutPageBox& box = fixture.box;
    // The expected size is measured with the box's own font, so the test holds on machines whose
    // fonts differ. The 2 pixels added each way come on top of the text.
    const QSize line = SchemeFont(FontId::FloatingWindow).TextSize("19990909");
    EXPECT_EQ(box.geometry(), QRect(0, 30, line.width() + 2, line.height() + 2));
    EXPECT_FALSE(box.isHidden());
    EXPECT_EQ(box.GetFlags(), CCutPageBox::FixedDisplay);

    // Kind 0 draws the ten rows of a stock, but SetKind leaves the box as it is.
    EXPECT_EQ(CCutPageBox::PaintRows(Kind::None), 10);
    box.SetKind(Kind::None, &fixture.page);
    EXPECT_EQ(box.height(), line.height() + 2);
    EXPECT_EQ(box.GetKind(), Kind::None);
    // Without a host nothing is resized.
    box.SetKind(Kind::KLine, nullptr);
    EXPECT_EQ(box.height(), line.height() + 2);

    const struct {
        Kind kind;
        int rows;
    } kinds[] = {{Kind::KLine, 18},
                 {Kind::KLineWithNetValue, 20},
                 {Kind::KLineWithInterest, 20},
                 {Kind::Index, 8},
                 {Kind::Forex, 8},
                 {Kind::Stock, 10}};
    // Only the height follows the kind: with a row height of 15, KLine gives 15 * 18 + 2 = 272 and
    // Index 15 * 8 + 2 = 122. The width stays that of the widest time. All kinds run on one box,
    // so each call must also undo the height of the one before.
    for (const auto& [kind, rows] : kinds) {
        box.SetKind(kind, &fixture.page);
        EXPECT_EQ(box.GetKind(), kind);
        EXPECT_EQ(box.height(), box.GetRowHeight() * rows + 2) << static_cast<int>(kind);
        EXPECT_EQ(box.width(), line.width() + 2);
        EXPECT_EQ(CCutPageBox::PaintRows(kind), rows);
    }
}

TEST(PageBox, HidesWithoutValuesAndChangesNothingWhileTheMainWindowIsMinimised)
{
    BoxOnPage fixture;
    CCutPageBox& box = fixture.box;
    // This call has to come before show(): on a hidden page SetData returns without even taking
    // over the kind, which therefore stays None.
    box.SetData(kStockValues, Kind::Stock, &fixture.page);
    EXPECT_EQ(box.GetKind(), Kind::None) << "the page is not shown";

    fixture.page.show();
    box.SetData(kStockValues, Kind::Stock, &fixture.page);
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.GetKind(), Kind::Stock);
    Screenshot(fixture.page, "page_box");

    box.SetData({}, Kind::Stock, &fixture.page);
    EXPECT_TRUE(box.isHidden());
    // The second empty list shows that hiding is no toggle: a box already hidden stays hidden.
    box.SetData({}, Kind::Stock, &fixture.page);
    EXPECT_TRUE(box.isHidden());

    fixture.page.showMinimized();
    // The kind differs from the one set before, so a call that was ignored can be told from one
    // that was carried out: GetKind still answers Stock.
    box.SetData(kStockValues, Kind::KLine, &fixture.page);
    EXPECT_TRUE(box.isHidden());
    EXPECT_EQ(box.GetKind(), Kind::Stock);
}

TEST(PageBox, KeepsItsNewPlaceAndRegainsItsSizeWhenExpanded)
{
    BoxOnPage fixture;
    CCutPageBox& box = fixture.box;
    fixture.page.show();
    box.SetData(kStockValues, Kind::Stock, &fixture.page);
    const QSize expanded = box.size();
    // The click lands 8 pixels in from the top right corner. The width is read at each call
    // because the corner moves with the size: collapsed to 30 pixels, the box is clicked at x =
    // 22.
    const auto toggle = [&] { QTest::mouseClick(&box, Qt::LeftButton, {}, {box.width() - 8, 8}); };
    toggle();
    EXPECT_TRUE(box.IsCollapsed());
    EXPECT_EQ(box.geometry(), QRect(0, 30, 30, 20));
    // Collapsed, the box keeps its size as the figures change.
    box.SetData(kStockValues, Kind::KLine, &fixture.page);
    EXPECT_EQ(box.size(), QSize(30, 20));

    // The box moves by the distance between press and pointer: (342, 12) - (2, 2) = (340, 10),
    // which takes it from (0, 30) to (340, 40).
    QTest::mousePress(&box, Qt::LeftButton, {}, {2, 2});
    QTest::mouseMove(&box, {342, 12});
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {342, 12});
    EXPECT_EQ(box.pos(), QPoint(340, 40));
    toggle();
    EXPECT_FALSE(box.IsCollapsed());
    // The size that returns is the one from before the collapse, taken with ten Stock rows,
    // although KLine values were set in between. The place is the one it was dragged to while
    // collapsed.
    EXPECT_EQ(box.geometry(), QRect({340, 40}, expanded));
}

TEST(PageBox, APopUpLargerThanTheAreaEndsAtItsRightAndBottomEdges)
{
    // The area ends at x = 400 and y = 250. A box of 500 by 400 goes to 400 - 500 = -100 and 250 -
    // 400 = -150. The second ends at 350 + 80 = 430, so it moves left to 320, and from y = 20 down
    // to the top edge at 50. The third fits and stays.
    const QRect area(100, 50, 300, 200);
    EXPECT_EQ(CCutPageBox::KeepInside({0, 0, 500, 400}, area), QRect(-100, -150, 500, 400));
    EXPECT_EQ(CCutPageBox::KeepInside({350, 20, 80, 60}, area), QRect(320, 50, 80, 60));
    EXPECT_EQ(CCutPageBox::KeepInside({150, 100, 80, 60}, area), QRect(150, 100, 80, 60));
}

TEST(PageBox, SplitsAMinuteStampOfAKLineInYellowAndDrawsADateWhole)
{
    // The first and last cases share one text and differ only in kind, the first and third share
    // the kind and differ only in text: both together decide whether a part is yellow.
    const struct {
        QString time;
        Kind kind;
        bool yellow;
    } cases[] = {{"+01051030", Kind::KLine, true},
                 {"+12319999", Kind::KLineWithNetValue, true},
                 {"+20240105", Kind::KLine, false},
                 {"+01051030", Kind::Stock, false}};
    // Every other text in white, so that the only yellow is the clock part.
    std::vector<std::pair<ColorProperty*, Color>> saved;
    for (const ColorId id : {ColorId::DateTime, ColorId::CodeText, ColorId::Up, ColorId::Down, ColorId::Flat,
                             ColorId::CurrentVolume, ColorId::Amount, ColorId::FixedText}) {
        ColorProperty* item = GetPublicData()->GetColorItem(id);
        saved.emplace_back(item, item->color);
        item->color = Rgb(255, 255, 255);
    }
    for (const auto& [time, kind, yellow] : cases) {
        BoxOnPage fixture;
        fixture.page.show();
        QStringList values(10, "+1.00");
        values[0] = time;
        fixture.box.SetData(values, kind, &fixture.page);
        const QImage picture = fixture.box.grab().toImage();
        bool found = false;
        for (int y = 0; y < picture.height() && !found; ++y) {
            // Only a pure yellow pixel counts, so blended edges of the glyphs are passed over.
            // Both loops stop at the first hit.
            for (int x = 0; x < picture.width() && !found; ++x)
                found = picture.pixelColor(x, y) == QColor(255, 255, 0);
        }
        EXPECT_EQ(found, yellow) << time.toStdString() << " kind " << static_cast<int>(kind);
    }
    // The items belong to the shared settings, not to this test; left white, they would change
    // what later tests draw.
    for (const auto& [item, color] : saved)
        item->color = color;
}

TEST(PageBox, APopUpIsPlacedByItsHostsWindowAndShowsWhileTheMainWindowDoes)
{
    QWidget page;
    page.setGeometry(200, 150, 400, 300);
    page.show();
    // The window system may move a window as it maps it, so the global position is compared only
    // after the page is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    CCutPageBox box;
    ASSERT_TRUE(box.Create(&page, &page));
    EXPECT_TRUE(box.isWindow());
    EXPECT_EQ(box.pos(), page.mapToGlobal(QPoint(0, 30)));
    box.SetData(kStockValues, Kind::Index, &page);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.GetKind(), Kind::Index);
}

TEST(PageBox, TheFixedDisplayCommandTogglesItsFlag)
{
    BoxOnPage fixture;
    // A new box has the flag set, so the first command clears it and the second sets it again.
    fixture.box.OnFixedDisplay();
    EXPECT_EQ(fixture.box.GetFlags() & CCutPageBox::FixedDisplay, 0);
    fixture.box.OnFixedDisplay();
    EXPECT_NE(fixture.box.GetFlags() & CCutPageBox::FixedDisplay, 0);
}

} // namespace
} // namespace kav
