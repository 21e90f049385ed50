/*
 * Paints gradients, bands, outlined shapes and solid columns into a small in-memory image and
 * compares single pixels with colours worked out by hand. The fixture fills the image with one
 * paper colour first, so a pixel that still has it was not painted. Painting happens in an inner
 * block, which destroys the Canvas before the image is read. Many of the checks sit on the pixel
 * just inside or just outside an edge, because the drawing routines differ in which borders they
 * include.
 */
#include "drawbase/drawing/figure_text.h"
#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The alpha byte has to be 0xFF: pixel() of an RGB32 image returns opaque values, and with another
// alpha the comparison in Untouched would fail on a blank image.
constexpr QRgb kPaper = 0xFF102030;

class Gradients : public testing::Test {
protected:
    Gradients() { image.fill(kPaper); }

    QColor At(int x, int y) const { return image.pixelColor(x, y); }
    bool Untouched() const
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kPaper)
                    return false;
            }
        }
        return true;
    }

    QImage image{QSize(40, 300), QImage::Format_RGB32};
};

TEST_F(Gradients, ARectangleReachesItsEndColourOnItsLastRow)
{
    {
        Canvas dc(&image);
        // Row 254, the bottom of the rectangle, is painted too and has the full end colour.
        // Halfway down, 255 * 127 / 254 is 127.5, and 127 is expected.
        ASSERT_TRUE(CPublicData::DrawGradientRect(dc, {0, 0, 10, 254}, kBlack, kWhite));
        // Left equals right here, so there is no width: the call reports false and column 20 keeps
        // the paper colour.
        EXPECT_FALSE(CPublicData::DrawGradientRect(dc, {20, 5, 20, 9}, kBlack, kWhite));
    }
    EXPECT_EQ(At(5, 0), Qt::black);
    EXPECT_EQ(At(5, 127), QColor(127, 127, 127));
    EXPECT_EQ(At(5, 254), Qt::white);
    EXPECT_EQ(At(20, 7), QColor(kPaper));
}

TEST_F(Gradients, ALineRunsPixelByPixelFromTheFirstColourTowardsTheSecond)
{
    {
        Canvas dc(&image);
        // Ten pixels share a difference of 100, so each step adds 10. The end point is not
        // painted: the last pixel has 90 and the one at the second coordinate stays paper.
        DrawGradientLine(dc, 3, 10, 3, 20, kBlack, Rgb(100, 0, 0), 1);
        DrawGradientLine(dc, 5, 2, 15, 2, kBlack, Rgb(0, 0, 100), 0);
    }
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(At(3, 10 + k), QColor(10 * k, 0, 0)) << k;
        EXPECT_EQ(At(5 + k, 2), QColor(0, 0, 10 * k)) << k;
    }
    EXPECT_EQ(At(3, 20), QColor(kPaper));
    EXPECT_EQ(At(4, 12), QColor(kPaper));
    EXPECT_EQ(At(15, 2), QColor(kPaper));
}

TEST_F(Gradients, ABandPainterTakesOneBandForEachStepOfTheWidestChannel)
{
    const Color red10 = Rgb(10, 0, 0);
    {
        Canvas dc(&image);
        // The widest channel difference is 10, so 100 rows give ten bands of 10 rows; band k
        // covers rows 120 + 10k to 129 + 10k.
        DrawGradientRect(dc, 0, 120, 9, 220, false, kBlack, red10);
        // Across, the bands start at the origin whatever the left and top.
        DrawGradientRect(dc, 25, 160, 30, 109, true, kBlack, red10);
        DrawGradientRect(dc, 0, 230, 39, 299, false, red10, red10);
    }
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(At(0, 120 + 10 * k), QColor(k, 0, 0)) << "band " << k;
        EXPECT_EQ(At(9, 129 + 10 * k), QColor(k, 0, 0)) << "the right column is painted too";
        // Thirty columns in ten bands make 3 columns a band, so 3k + 2 is the last column of band
        // k.
        EXPECT_EQ(At(3 * k + 2, 105), QColor(k, 0, 0)) << "across, band " << k;
    }
    // Painted downwards, the right column 9 belongs to the area but the bottom row 220 does not.
    // Painted across it is the other way round: row 109 is in, column 30 is out.
    EXPECT_EQ(At(10, 170), QColor(kPaper));
    EXPECT_EQ(At(0, 220), QColor(kPaper));
    // Column 20 lies in band 20 / 3 = 6.
    EXPECT_EQ(At(20, 109), QColor(6, 0, 0)) << "across, the bottom row is painted";
    EXPECT_EQ(At(20, 110), QColor(kPaper));
    EXPECT_EQ(At(30, 105), QColor(kPaper));
    EXPECT_EQ(At(20, 260), QColor(kPaper)) << "equal colours take no band";
}

TEST_F(Gradients, BandsFromANegativeEdgeDrawNothing)
{
    {
        Canvas dc(&image);
        // Each rectangle is negative on the edge from which its bands run, yet overlaps the image,
        // so a band that was merely clipped would show.
        DrawGradientBands(dc, {-5, 0, 10, 10}, kWhite, kBlack, Qt::Horizontal);
        DrawGradientBands(dc, {0, -5, 10, 10}, kWhite, kBlack, Qt::Vertical);
        DrawMarkGlyph(dc, {20, 20}, kWhite, static_cast<MarkGlyph>(0x40000)); // the downward set has no shape 4
    }
    EXPECT_TRUE(Untouched());
}

TEST_F(Gradients, BandColoursMoveByWholeStepsRoundedTowardZero)
{
    {
        Canvas dc(&image);
        // Two pixels of extent make two bands. The first has the start colour, the second has
        // moved by half the difference, cut to an integer. Only the columns are shifted by one, to
        // 9 and 10; the rows stay at 10 and 11.
        DrawGradientBands(dc, {10, 10, 12, 20}, Rgb(255, 101, 0), kBlack, Qt::Horizontal);
        DrawGradientBands(dc, {20, 10, 30, 12}, kBlack, Rgb(255, 101, 0), Qt::Vertical);
    }
    EXPECT_EQ(At(9, 15), QColor(255, 101, 0)) << "the columns begin one pixel left";
    EXPECT_EQ(At(10, 15), QColor(128, 51, 0)) << "255 - 255 / 2 and 101 - 101 / 2 in integers";
    EXPECT_EQ(At(11, 15), QColor(kPaper));
    EXPECT_EQ(At(25, 10), Qt::black);
    EXPECT_EQ(At(25, 11), QColor(127, 50, 0));
}

TEST_F(Gradients, AnOutlineInTheBackgroundColourIsSetOffByOneStepOfRed)
{
    {
        // Red 0 can only go up, to 1, while red 50 goes down to 49; green and blue stay as they
        // are.
        Canvas dc(&image);
        DrawRoundGradient(dc, {0, 0, 20, 12}, {4, 4},
                          {.top = kWhite, .bottom = kWhite, .outline = Rgb(0, 9, 9), .background = Rgb(0, 9, 9)});
        DrawRoundGradient(dc, {0, 20, 20, 32}, {4, 4},
                          {.top = kWhite, .bottom = kWhite, .outline = Rgb(50, 9, 9), .background = Rgb(50, 9, 9)});
    }
    EXPECT_EQ(At(10, 0), QColor(1, 9, 9));
    EXPECT_EQ(At(10, 20), QColor(49, 9, 9));
    EXPECT_EQ(At(10, 6), Qt::white);
}

TEST_F(Gradients, AColumnIsAQuarterOfItsWidthDeep)
{
    const Color red = Rgb(200, 40, 40);
    // 200 is 0xC8 and becomes 0xC0, which is 192; 40 is 0x28 and becomes 0x20, which is 32.
    const QColor shade(192, 32, 32); // the low four bits of each channel cleared
    {
        Canvas dc(&image);
        // A width of 10 gives a depth of 10 / 4 = 2, and a width of 3 gives 0, which leaves only
        // the front face.
        DrawSolidBar(dc, {10, 100, 20, 150}, BarStyle::Column, red);
        DrawSolidBar(dc, {30, 100, 33, 150}, BarStyle::Column, red);
    }
    EXPECT_EQ(At(9, 120), QColor(200, 40, 40)) << "the front face starts one pixel left";
    EXPECT_EQ(At(21, 120), shade) << "side face";
    EXPECT_EQ(At(15, 99), shade) << "top face";
    EXPECT_EQ(At(15, 97), QColor(kPaper)) << "no deeper than 2";
    EXPECT_EQ(At(31, 99), QColor(kPaper)) << "a column of width 3 has no top face";
    EXPECT_EQ(At(33, 120), QColor(kPaper)) << "nor a side face";
}

} // namespace
} // namespace kav
