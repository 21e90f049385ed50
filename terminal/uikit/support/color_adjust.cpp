/*
 * Brightens, darkens and resaturates a colour by taking it through hue, luminance and saturation
 * bytes and back. AdjustColor drives both conversions, scaling two of the bytes in between and
 * leaving the hue alone. Components are cut to whole numbers on the way, so even a trip with no
 * adjustment can return a slightly different colour.
 */
#include "uikit/support/color_adjust.h"

#include <algorithm>

namespace kav {
namespace {

// Single precision and reciprocals on purpose: the truncated results depend on them.
constexpr float kBy510 = 1.0F / 510;
constexpr float kBy360 = 1.0F / 360;
constexpr float kBy255 = 1.0F / 255;
constexpr float kBy60 = 1.0F / 60;

std::uint8_t ToByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// Reads one channel off a ramp round the colour circle: up from m1 to m2 over 0 to 60, level until
// 180, down until 240, then m1. Callers pass about -120 to 480, so one wrap is enough.
int HueToComponent(float m1, float m2, float hue)
{
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;

    if (hue < 60)
        return ToByte((m1 + (m2 - m1) * hue * kBy60) * 255);
    if (hue < 180)
        return ToByte(m2 * 255);
    if (hue < 240)
        return ToByte((m1 + (m2 - m1) * (240 - hue) * kBy60) * 255);
    return ToByte(m1 * 255);
}

/// Callers keep the percentage within -100 to 100, which keeps the result a byte.
std::uint8_t Adjusted(int value, int percent)
{
    // 50 per cent takes 100 to 100 + 155 * 50 / 100 = 177; -50 takes it to 50.
    return static_cast<std::uint8_t>(percent > 0 ? value + (255 - value) * percent / 100
                                                 : value * (100 + percent) / 100);
}

} // namespace

Hls RGBToHLS(Color color)
{
    const auto [low, high] = std::minmax({color.Red(), color.Green(), color.Blue()});
    const auto sum = static_cast<float>(high + low);
    const float luminance = sum * kBy510;
    // Greys leave here because their spread of 0 would be a divisor below.
    if (low == high)
        return {0, ToByte(luminance * 255), 0};

    const auto spread = static_cast<float>(high - low);
    const float saturation = spread / (luminance <= 0.5F ? sum : 510 - sum);
    const auto distance = [top = high, scale = 1 / spread](int channel) {
        return static_cast<float>(top - channel) * scale;
    };
    const float red = distance(color.Red());
    const float green = distance(color.Green());
    const float blue = distance(color.Blue());

    float hue = (blue + 6 - green) * 60;
    if (color.Blue() == high)
        hue = (green + 4 - red) * 60;
    else if (color.Green() == high)
        hue = (red + 2 - blue) * 60;
    // Orange (255, 128, 0) reaches about 390 and wraps to 30; pure red stays at 360, so its byte
    // lies near the top and not at 0.
    if (hue > 360)
        hue -= 360;
    return {ToByte(hue * 255 * kBy360), ToByte(luminance * 255), ToByte(saturation * 255)};
}

Color HLSToRGB(Hls hls)
{
    if (hls.saturation == 0)
        return Rgb(hls.luminance, hls.luminance, hls.luminance);

    const float hue = static_cast<float>(hls.hue) * 360 * kBy255;
    const float luminance = static_cast<float>(hls.luminance) * kBy255;
    const float saturation = static_cast<float>(hls.saturation) * kBy255;
    const float m2 = luminance <= 0.5F ? luminance * (1 + saturation) : luminance + saturation - luminance * saturation;
    // m1 and m2 lie equally far below and above the luminance.
    const float m1 = 2 * luminance - m2;
    return Rgb(HueToComponent(m1, m2, hue + 120), HueToComponent(m1, m2, hue), HueToComponent(m1, m2, hue - 120));
}

Color AdjustColor(Color color, int luminancePercent, int saturationPercent)
{
    const Hls hls = RGBToHLS(color);
    return HLSToRGB({hls.hue, Adjusted(hls.luminance, luminancePercent), Adjusted(hls.saturation, saturationPercent)});
}

} // namespace kav
