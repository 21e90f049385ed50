#include "drawbase/view/qx_dc.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(PaperInk, LightInkPrintsDarkInItsOwnHueAndTheScreenKeepsEveryColour)
{
    QImage paper(8, 8, QImage::Format_RGB32);
    CQXDC printing(&paper, true);
    CQXDC screen(&paper);
    const auto printed = [&](Color color) {
        printing.SetTextColor(color);
        return printing.GetTextColor().ToQColor();
    };
    EXPECT_EQ(printed(kWhite), QColor(Qt::black));
    for (const Color light : {Rgb(192, 192, 192), Rgb(255, 255, 0), Rgb(255, 255, 128)}) {
        const QColor ink = printed(light);
        EXPECT_LT(qGray(ink.rgb()), 100) << light.ToQColor().name().toStdString();
        EXPECT_EQ(ink.hslHue(), light.ToQColor().hslHue());
        screen.SetTextColor(light);
        EXPECT_EQ(screen.GetTextColor(), light);
    }
    // Colours that read on white stay as they are, and the faint grid lines stay faint.
    EXPECT_EQ(printed(Rgb(255, 0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(printed(Rgb(40, 40, 40)), QColor(215, 215, 215));
}

} // namespace
} // namespace kav
