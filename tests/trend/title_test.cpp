/*
 * Paints a title into a small black image and reads the pixels back, to show that the text stays
 * within its rectangle and when nothing is painted at all. A page that logs repaint requests shows
 * what setting a text asks for.
 */
#include "trend/figures/draw_title.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "tests/drawbase/support/chart_page.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace kav {
namespace {

/// Keeps the areas that the objects ask to be painted again.
struct RepaintLog : TestChartPage {
    void InvalidateArea(std::optional<Rect> area) override
    {
        // A request without an area is logged as an empty rectangle.
        asked.push_back(area.value_or(Rect{}));
        TestChartPage::InvalidateArea(area);
    }
    std::vector<Rect> asked;
};

TEST(Title, ALongTextIsCutAtTheRectangleAndTheSameTextIsPaintedAgain)
{
    const Rect box{20, 5, 60, 25};
    CDrawTitle title(box, "上证综合指数全收益指数");
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        CQXDC dc(painter);
        title.Draw(dc, nullptr);
    }
    const QRgb text = SchemeColor(ColorId::NameText).ToQColor().rgb();
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                continue;
            ASSERT_TRUE(box.Contains({x, y})) << x << "," << y;
            // Blended edge pixels are not counted, yet they too must lie in the box.
            inside += image.pixel(x, y) == text;
        }
    }
    EXPECT_GT(inside, 0);

    RepaintLog page;
    // The unchanged text must still ask for exactly one repaint, of the box.
    title.SetText(title.GetText(), &page);
    EXPECT_EQ(page.asked, std::vector{box});
}

TEST(Title, OneMadeByItsClassNameIsEmptyAndDrawsNothing)
{
    const std::unique_ptr<CDrawTitle> title = CDrawTitle::CreateObject();
    EXPECT_TRUE(title->GetText().isEmpty());
    title->MoveRect({0, 0, 100, 30}, nullptr);
    // Given both a rectangle and a text, it must still leave the image black.
    title->SetText("上证指数");
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        CQXDC dc(painter);
        title->Draw(dc, nullptr);
    }
    QImage black(100, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(image, black);
}

} // namespace
} // namespace kav
