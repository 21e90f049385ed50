#include "drawbase/view/qx_dc.h"

#include "drawbase/settings/public_data.h"

#include <algorithm>

namespace kav {

namespace {

/// Shades just above black, such as the grid lines of the intraday and K-line charts, print as light as they look
/// on screen.
constexpr int kDarkShade = 64;

bool IsDarkShade(Color color)
{
    return std::max({color.Red(), color.Green(), color.Blue()}) < kDarkShade;
}

Color Inverted(Color color)
{
    return Rgb(255 - color.Red(), 255 - color.Green(), 255 - color.Blue());
}

} // namespace

Color CQXDC::InkColor(Color color) const
{
    if (!IsPrinting())
        return color;
    // Black ink stays black: it is what white ink becomes.
    return color == kWhite ? kBlack : color != kBlack && IsDarkShade(color) ? Inverted(color) : color;
}

Color CQXDC::FillColor(Color color) const
{
    if (!IsPrinting())
        return color;
    // The paper takes the place of the scheme's backgrounds, or a dark scheme would print as a black sheet.
    for (const ColorId background : {ColorId::Background, ColorId::FigureBackground, ColorId::OuterFrameBackground}) {
        if (color == SchemeColor(background))
            return kWhite;
    }
    return IsDarkShade(color) ? Inverted(color) : color;
}

} // namespace kav
