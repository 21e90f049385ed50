/*
 * Checks colour conversion and adjustment, then the objects that change a canvas for the length of
 * a scope. The colour tests compare exact results where the arithmetic gives them and allow a
 * small error elsewhere. The canvas test nests scopes, reads the canvas inside each one, and reads
 * it again after the closing brace, so the order of destruction is part of what it checks.
 */
#include "uikit/support/color_adjust.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ColorAdjustTest, ConvertsToHueLuminanceAndSaturationAndBack)
{
    const struct {
        // The lowest byte of the number is red, so 0x0000FF is red and its luminance is (255 + 0)
        // / 2, cut to 127.
        Color color;
        Hls hls;
    } cases[] = {
        {Color(0xFFFFFF), {0, 255, 0}},
        {Color(0x808080), {0, 128, 0}},
        {Color(0x0000FF), {255, 127, 255}}, // red: a hue of exactly 360 degrees stays
        {Color(0x000000), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RGBToHLS(c.color), c.hls) << c.color.Stored();
        // Only the greys are checked exactly on the way back.
        if (c.hls.saturation == 0)
            EXPECT_EQ(HLSToRGB(c.hls), c.color);
    }
    for (const std::uint8_t hue : {0, 77, 200})
        EXPECT_EQ(HLSToRGB({hue, 90, 0}), Rgb(90, 90, 90)) << "no saturation: the grey of the luminance";
}

TEST(ColorAdjustTest, AdjustingByNothingKeepsTheColourAndFullAmountsReachTheEnds)
{
    for (const Color color : {Color(0x3C3C3C), Color(0x0000FF), Color(0xC56A31), Color(0x15BFFF)}) {
        const Color same = AdjustColor(color, 0, 0);
        // Eight-bit hue, luminance and saturation lose detail, so each channel may come back up to
        // 6 levels away.
        EXPECT_LE(std::abs(same.Red() - color.Red()), 6) << color.Stored();
        EXPECT_LE(std::abs(same.Green() - color.Green()), 6) << color.Stored();
        EXPECT_LE(std::abs(same.Blue() - color.Blue()), 6) << color.Stored();
    }
    EXPECT_EQ(AdjustColor(Color(0xC56A31), 100, 0), kWhite);
    EXPECT_EQ(AdjustColor(Color(0xC56A31), -100, 0), kBlack);
    const Color pale = AdjustColor(Color(0xC56A31), 0, -100);
    EXPECT_EQ(pale.Red(), pale.Green());
    EXPECT_EQ(pale.Green(), pale.Blue());
}

} // namespace
} // namespace kav

#include "uikit/support/scoped_gdi.h"

#include <QImage>

namespace kav {
namespace {

TEST(ScopedGdiTest, EachObjectPutsBackWhatItReplacedAndTheBufferArrivesInOnePiece)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        Canvas dc(&image);
        dc.SelectPen({Rgb(1, 2, 3)});
        {
            ScopedPen pen(dc, Rgb(200, 0, 0));
            EXPECT_EQ(pen.GetColor(), Rgb(200, 0, 0));
            pen.SetColor(Rgb(0, 200, 0));
            EXPECT_EQ(dc.GetPen().color, Rgb(0, 200, 0));
            const ScopedBrush none(dc, std::nullopt);
            EXPECT_TRUE(dc.GetBrush().hollow);
        }
        EXPECT_EQ(dc.GetPen().color, Rgb(1, 2, 3));
        EXPECT_FALSE(dc.GetBrush().hollow);

        const Font before = dc.GetFont();
        {
            // This one is asked for the weight the font already has, so it makes no font.
            const ScopedBoldFont already(dc, before.Stored().weight == StoredFont::kBold);
            EXPECT_FALSE(already.MadeFont());
            const ScopedBoldFont bold(dc, true);
            EXPECT_TRUE(bold.MadeFont());
            EXPECT_EQ(dc.GetFont().Stored().weight, StoredFont::kBold);
            const ScopedStockFont stock(dc, StockFont::DefaultGui, Rgb(9, 9, 9));
            EXPECT_EQ(dc.GetTextColor(), Rgb(9, 9, 9));
        }
        EXPECT_EQ(dc.GetFont(), before);
        EXPECT_NE(dc.GetTextColor(), Rgb(9, 9, 9));

        {
            CBufferDC buffer(dc, Rect{10, 10, 30, 20});
            // The fill covers the whole image, yet only the buffer's rectangle may change: (15,
            // 15) lies inside it, (5, 5) and (35, 25) outside.
            buffer.FillSolidRect(Rect{0, 0, 40, 30}, Rgb(0, 0, 255));
            EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::white)) << "nothing before the end";
        }
    }
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "only the area arrives";
    EXPECT_EQ(image.pixelColor(35, 25), QColor(Qt::white));
}

} // namespace
} // namespace kav
