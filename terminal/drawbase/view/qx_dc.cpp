#include "drawbase/view/qx_dc.h"

#include "drawbase/settings/public_data.h"

#include <QColor>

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

/// Light ink (grey legends, yellow lines) would hardly show on white paper: it keeps its hue, darkened.
constexpr int kLightInk = 160; // of 255, as perceived
constexpr double kPaperInkLightness = 0.2;

Color ReadableOnPaper(Color color)
{
    const QColor shown = color.ToQColor();
    if (qGray(shown.rgb()) <= kLightInk)
        return color;
    return QColor::fromHslF(shown.hslHueF(), shown.hslSaturationF(), kPaperInkLightness);
}

} // namespace

Color CQXDC::InkColor(Color color) const
{
    if (!IsPrinting())
        return color;
    // Black ink stays black: it is what white ink becomes.
    if (color == kWhite)
        return kBlack;
    return color != kBlack && IsDarkShade(color) ? Inverted(color) : ReadableOnPaper(color);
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
