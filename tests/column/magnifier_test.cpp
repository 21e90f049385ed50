/*
 * Tests the chart's magnifier twice: inside a K-line panel, where the shared switch must take it
 * off the page, and as a picture of its own painted into an image, where single pixels tell frame,
 * bitmap and background apart.
 */
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/magnifier.h"
#include "comm/answer.h"
#include "drawbase/view/qx_dc.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

namespace kav {
namespace {

TEST_F(ChartTest, TheMagnifierSwitchHidesIt)
{
    SampleMarkets markets;
    SampleFormulas formulas;
    auto& panel = page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa),
                                              CCutTechAnalysis::Options());
    const RequestHead head{.type = RequestType::KLineHistory,
                           .requestId = NextRequestId(0),
                           .owner = panel.GetOwnerValue(),
                           .stock = SampleMarkets::kPufa};
    panel.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(400))));
    panel.StepZoomLevel(-5);
    page.Click({400, 200});
    // (77, 21) is the corner where the frame's left and top lines meet. A new shot is taken on
    // each call, so the same check serves before and after the switch is turned.
    const auto hasFrame = [this] { return page.Shot().pixelColor(77, 21) == Qt::white; };
    ASSERT_TRUE(MagnifierEnabled());
    EXPECT_TRUE(hasFrame());
    MagnifierEnabled() = false;
    page.update();
    EXPECT_FALSE(hasFrame());
    // The switch outlives the test, so it is turned on again for the tests that follow.
    MagnifierEnabled() = true;
}

TEST_F(ChartTest, TheMagnifierStretchesItsBitmapAndFramesItInWhite)
{
    CDrawMagnifier picture(CDrawMagnifier::kPlace);
    picture.SetView(&page);
    QImage image(300, 200, QImage::Format_RGB32);
    // The magenta ground shows where nothing was painted. The device context ends with the lambda,
    // so the painting is finished before a pixel is read.
    const auto drawn = [&] {
        image.fill(Qt::magenta);
        CQXDC dc(&image);
        picture.Refresh(&page, &dc);
    };
    EXPECT_FALSE(picture.IsVisible()) << "hidden at first";
    EXPECT_EQ(picture.GetStyle() & 0xFFF, 0xF42u);
    picture.Show(true);
    ASSERT_TRUE(picture.IsVisible());
    drawn();
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::magenta)) << "no bitmap, no picture";

    ASSERT_TRUE(picture.CreateBitmap(&page));
    picture.GetBitmap()->fill(Qt::red);
    drawn();
    for (const QPoint white : {QPoint(77, 100), QPoint(228, 100), QPoint(150, 21), QPoint(150, 143)})
        EXPECT_EQ(image.pixelColor(white), QColor(Qt::white)) << white.x() << "," << white.y();
    // The frame's right line stands at x = 228 and its lower one at y = 143, but the stretched
    // bitmap goes on to x = 230 and y = 144; at 231 and 145 the background begins.
    for (const QPoint red : {QPoint(229, 100), QPoint(230, 144), QPoint(150, 22)})
        EXPECT_EQ(image.pixelColor(red), QColor(Qt::red)) << red.x() << "," << red.y();
    for (const QPoint outside : {QPoint(231, 100), QPoint(150, 145), QPoint(76, 100)})
        EXPECT_EQ(image.pixelColor(outside), QColor(Qt::magenta)) << outside.x() << "," << outside.y();

    MagnifierEnabled() = false;
    // The picture was visible until now, so asking to show it with the switch off has to end in a
    // hidden one.
    picture.Show(true);
    EXPECT_FALSE(picture.IsVisible()) << "the switch vetoes showing";
    MagnifierEnabled() = true;
}

} // namespace
} // namespace kav
