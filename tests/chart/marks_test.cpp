/*
 * Draws single marks and anchored texts into small black off-screen images and checks which pixels
 * come out lit. The mark tests share one path: DrawMark makes a fresh image with one mark at a
 * known centre, then LitBounds gives its extent and Lit probes single pixels. The anchored text
 * tests first check the plain arithmetic of AnchoredTextStart, then draw through DrawAnchoredText
 * and look for the result where that arithmetic puts it.
 */
#include "chart/painter/marks.h"
#include "platform/gui/canvas.h"
#include "tests/support/screenshot.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The middle pixel of the 41 by 41 image that DrawMark makes, with 20 pixels on each side. A mark
// of size 5 spans about 15 to 25, so the image's edge does not cut it.
constexpr QPoint kCentre{20, 20};

/// The lit pixels of one mark drawn white on black, with a white brush.
QImage DrawMark(int shape, double size, const QString& text = {})
{
    QImage image(41, 41, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and anything that is not black counts as lit.
    image.fill(Qt::black);
    Canvas dc(&image);
    dc.SelectPen(Pen{kWhite});
    dc.SelectBrush(Brush{kWhite});
    dc.SetTextColor(kWhite);
    DrawMarkShape(dc, kCentre.x(), kCentre.y(), shape, size, text);
    return image;
}

QRect LitBounds(const QImage& image)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel. An image with nothing
    // lit therefore returns an empty rectangle, which the tests use to tell that nothing was
    // drawn.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Qt::black)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool Lit(const QImage& image, QPoint point)
{
    return image.pixelColor(point) != Qt::black;
}

TEST(MarkShapes, EachShapeHasItsExtentAndItsCentre)
{
    struct Case {
        int shape;
        QRect bounds; ///< of the lit pixels, for size 5
        bool centreLit;
    };
    // The brush in use is white, so a dark centre shows that a shape ignores the brush and draws
    // its outline alone. QRect takes both corners as inside: 15 to 24 is 10 pixels wide, 15 to 25
    // is 11.
    const Case cases[] = {
        {MarkShape::Plus, QRect(QPoint(15, 15), QPoint(24, 24)), true},
        {MarkShape::Square, QRect(QPoint(15, 15), QPoint(25, 25)), false},
        {MarkShape::Diamond, QRect(QPoint(15, 15), QPoint(25, 25)), false},
        {MarkShape::Circle, QRect(QPoint(15, 15), QPoint(24, 24)), false},
        {MarkShape::Dot, QRect(QPoint(15, 15), QPoint(24, 24)), true},
        {MarkShape::FilledSquare, QRect(QPoint(15, 15), QPoint(24, 24)), true},
        {MarkShape::FilledDiamond, QRect(QPoint(15, 15), QPoint(25, 25)), true},
    };
    for (const Case& test : cases) {
        const QImage image = DrawMark(test.shape, 5);
        const QRect bounds = LitBounds(image);
        // Polygons may leave out a pixel of their far edges.
        EXPECT_TRUE(test.bounds.contains(bounds))
            << test.shape << " " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        EXPECT_GE(bounds.width(), test.bounds.width() - 1) << test.shape;
        EXPECT_GE(bounds.height(), test.bounds.height() - 1) << test.shape;
        EXPECT_EQ(Lit(image, kCentre), test.centreLit) << test.shape;
    }
    // A shape number without a mark draws nothing at all.
    for (const int unknown : {0, 3, 0x8000})
        EXPECT_TRUE(LitBounds(DrawMark(unknown, 5)).isEmpty()) << unknown;
}

TEST(MarkShapes, ArrowsPointTheirWay)
{
    // Both span 2b/sqrt(3) above the centre and b/sqrt(3) below it; the up arrow is wide at the bottom.
    for (const int shape : {MarkShape::UpArrow, MarkShape::DownArrow}) {
        const QImage image = DrawMark(shape, 6);
        const QRect bounds = LitBounds(image);
        // For b = 6 the top is 20 - 6.93, about 13, and the bottom 20 + 3.46, about 23, for both
        // arrows. The extent cannot tell them apart; the two probes below do, since 4 pixels left
        // of the centre only the wide end is lit.
        EXPECT_EQ(bounds.top(), 13) << shape;
        EXPECT_GE(bounds.bottom(), 22) << shape;
        EXPECT_LE(bounds.bottom(), 23) << shape;
        const bool up = shape == MarkShape::UpArrow;
        EXPECT_EQ(Lit(image, {kCentre.x() - 4, 22}), up) << shape;
        EXPECT_EQ(Lit(image, {kCentre.x() - 4, 14}), !up) << shape;
    }
}

TEST(MarkShapes, InvertedSquareTurnsItsSquareAround)
{
    const QImage image = DrawMark(MarkShape::InvertedSquare, 6);
    // The square starts half its size up and left of the centre, 20 - 3 = 17. Black inverts to
    // white, so 36 white pixels mean that all 6 by 6 were turned.
    EXPECT_EQ(LitBounds(image), QRect(17, 17, 6, 6));
    EXPECT_EQ(CountPixels(image, Qt::white), 36);
}

TEST(MarkShapes, TextStartsHalfTheSizeUpAndLeft)
{
    const QRect bounds = LitBounds(DrawMark(MarkShape::Text, 8, "B"));
    ASSERT_FALSE(bounds.isEmpty());
    // Half of size 8 off the centre is 16. The glyph may begin a little later than its cell, hence
    // a range and not one value.
    EXPECT_GE(bounds.left(), 16);
    EXPECT_GE(bounds.top(), 16);
    EXPECT_LT(bounds.left(), 22);
}

TEST(AnchoredText, StartsWhereItsAnchorsSay)
{
    struct Case {
        int alignH;
        int alignV;
        QPoint start;
    };
    // The text is 40 by 10 and its anchor {100, 100}. Center takes 20 off x and Right 40; Middle
    // takes 5 off y and Bottom 10. Center with Bottom gives {80, 90}.
    const Case cases[] = {
        {TextAnchor::Left, TextAnchor::Top, {100, 100}},    {TextAnchor::Left, TextAnchor::Middle, {100, 95}},
        {TextAnchor::Center, TextAnchor::Top, {80, 100}},   {TextAnchor::Center, TextAnchor::Middle, {80, 95}},
        {TextAnchor::Center, TextAnchor::Bottom, {80, 90}}, {TextAnchor::Right, TextAnchor::Top, {60, 100}},
        {TextAnchor::Right, TextAnchor::Middle, {60, 95}},  {TextAnchor::Right, TextAnchor::Bottom, {60, 90}},
        {TextAnchor::Left, TextAnchor::Bottom, {100, 90}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(AnchoredTextStart({100, 100}, {40, 10}, {.alignH = test.alignH, .alignV = test.alignV}), test.start)
            << test.alignH << "/" << test.alignV;
    }
    // Turned by a right angle, a centred text runs upwards from below its anchor.
    const QPoint turned = AnchoredTextStart({100, 100}, {40, 10},
                                            {.alignH = TextAnchor::Center, .alignV = TextAnchor::Middle, .angle = 90});
    // Unturned, the start lies 20 left of the anchor and 5 above it. The turn makes that 5 left
    // and 20 below: {95, 120}, give or take one for rounding.
    EXPECT_NEAR(turned.x(), 95, 1);
    EXPECT_NEAR(turned.y(), 120, 1);
}

TEST(AnchoredText, DrawsItsBoxAndTurnsWithItsAngle)
{
    const auto draw = [](const AnchoredText& how) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::black);
        Canvas dc(&image);
        // The box check below measures the text with this same font, so the two have to change
        // together.
        dc.SelectFont(Font("宋体", 12));
        dc.SetTextColor(kWhite);
        DrawAnchoredText(dc, {60, 60}, "MMMMMM", how);
        return image;
    };
    const QRect flat = LitBounds(draw({.alignH = TextAnchor::Center}));
    EXPECT_GT(flat.width(), 2 * flat.height());
    EXPECT_NEAR(flat.center().x(), 60, 3);

    // Center works along the direction of the text, so after the turn it is the vertical middle
    // that falls on the anchor.
    const QRect upright = LitBounds(draw({.alignH = TextAnchor::Center, .angle = 90}));
    EXPECT_GT(upright.height(), 2 * upright.width());
    EXPECT_NEAR(upright.center().y(), 60, 3);

    const QImage boxed = draw({.alignH = TextAnchor::Center, .box = Pen{Color(0x0000FF)}});
    const QSize size = Font("宋体", 12).TextSize("MMMMMM");
    const QPoint start = AnchoredTextStart({60, 60}, size, {.alignH = TextAnchor::Center});
    EXPECT_EQ(Color(boxed.pixelColor(start)), Color(0x0000FF));
    // The lower edge is looked for three rows short of the measured text height, at half the
    // width.
    EXPECT_EQ(Color(boxed.pixelColor(start + QPoint(size.width() / 2, size.height() - 3))), Color(0x0000FF));
}

} // namespace
} // namespace kav
