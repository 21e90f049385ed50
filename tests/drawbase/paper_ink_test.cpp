/*
 * Checks the colour swap that a CQXDC makes when it draws on paper, and that wrapping somebody
 * else's painter does not end it. Two canvases get the same calls, one made for paper and one for
 * the screen, and the screen one must hand back each colour unchanged. The swap needs the print
 * substitutes, which are shared by the whole program: they are created after the first check,
 * because a white pen stays white until then.
 */
#include "drawbase/view/qx_dc.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kav {
namespace {

// On paper only the extreme colours swap: white ink becomes black and black fills white. Every other colour, and
// every colour on screen, stays.
TEST(PaperInk, OnlyWhiteInkAndBlackFillsSwapOnPaper)
{
    // An earlier test in the process may have created the substitutes, and the first check needs
    // them gone.
    DestroyPrintSubstitutes();
    QImage paper(8, 8, QImage::Format_RGB32);
    QImage window(8, 8, QImage::Format_RGB32);
    CQXDC printing(&paper, true);
    CQXDC screen(&window);

    printing.SelectPen(Pen{kWhite});
    EXPECT_EQ(printing.GetPen().color, kWhite) << "before the print substitutes exist";
    ASSERT_TRUE(CreatePrintSubstitutes());

    const Color red = Rgb(255, 0, 0);
    const Color darkGrey(0x191817);
    // Only the exact extremes swap: 0x010101 is one step from black and still fills as it is.
    // White and black both end as black ink and as white fill.
    const std::tuple<Color, Color, Color, Color> colours[] = {
        // colour, printed pen and text, printed brush and fill
        {kWhite, kBlack, kBlack, kWhite},
        {kBlack, kBlack, kBlack, kWhite},
        {red, red, red, red},
        {darkGrey, darkGrey, darkGrey, darkGrey},
        {Color(0x010101), Color(0x010101), Color(0x010101), Color(0x010101)},
        {Rgb(192, 192, 192), Rgb(192, 192, 192), Rgb(192, 192, 192), Rgb(192, 192, 192)},
    };
    // The whole pen is replaced, not just its colour: width 3 and the dashes are lost, where the
    // red pen below keeps both.
    printing.SelectPen(Pen{kWhite, 3, PenStyle::Dash});
    EXPECT_EQ(printing.GetPen(), (Pen{kBlack, 1, PenStyle::Solid})) << "the print pen stands in for a white one";
    printing.SelectPen(Pen{Rgb(255, 0, 0), 3, PenStyle::Dash});
    EXPECT_EQ(printing.GetPen(), (Pen{Rgb(255, 0, 0), 3, PenStyle::Dash}));
    // SelectGdi bypasses the swap, for pens and brushes alike.
    printing.SelectGdi(Pen{kWhite, 2});
    EXPECT_EQ(printing.GetPen(), (Pen{kWhite, 2})) << "selected as it is";
    printing.SelectGdi(Brush{kBlack});
    EXPECT_EQ(printing.GetBrush().color, kBlack);
    for (const auto& [colour, pen, text, brush] : colours) {
        SCOPED_TRACE(colour.ToQColor().name().toStdString());
        printing.SelectPen(Pen{colour});
        EXPECT_EQ(printing.GetPen().color, pen);
        printing.SetTextColor(colour);
        EXPECT_EQ(printing.GetTextColor(), text);
        printing.SelectBrush(Brush{colour});
        EXPECT_EQ(printing.GetBrush().color, brush);
        // A solid fill follows the brush rule, so the pixel is compared with the brush colour.
        printing.FillSolidRect({0, 0, 8, 8}, colour);
        EXPECT_EQ(Color(paper.pixelColor(3, 3)), brush);
        // The background colour is kept as given, even black and white on paper.
        printing.SetBkColor(colour);
        EXPECT_EQ(printing.GetBkColor(), colour);

        screen.SelectPen(Pen{colour});
        screen.SetTextColor(colour);
        screen.SelectBrush(Brush{colour});
        EXPECT_EQ(screen.GetPen().color, colour);
        EXPECT_EQ(screen.GetTextColor(), colour);
        EXPECT_EQ(screen.GetBrush().color, colour);
        screen.FillSolidRect({0, 0, 8, 8}, colour);
        EXPECT_EQ(Color(window.pixelColor(3, 3)), colour);
    }
}

TEST(PaperInk, AWrappingCanvasLeavesThePainterUsable)
{
    QImage paper(8, 8, QImage::Format_RGB32);
    // Yellow is neither the colour asked for nor the swapped one, so a white pixel later can only
    // come from the fill.
    paper.fill(Qt::yellow);
    QPainter painter(&paper);
    {
        CQXDC wrapped(painter, true);
        wrapped.FillSolidRect({0, 0, 4, 8}, kBlack);
    }
    // The wrapper's destructor has run by now. Had it ended the painter, the red fill below would
    // paint nothing.
    ASSERT_TRUE(painter.isActive());
    painter.fillRect(4, 0, 4, 8, Qt::red);
    painter.end();
    EXPECT_EQ(paper.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(paper.pixelColor(6, 1), QColor(Qt::red));
}

} // namespace
} // namespace kav
