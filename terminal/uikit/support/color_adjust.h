#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <cstdint>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// Hue (0 to 255 for the full circle), luminance and saturation.
struct Hls {
    std::uint8_t hue = 0;
    std::uint8_t luminance = 0;
    std::uint8_t saturation = 0;

    friend bool operator==(const Hls&, const Hls&) = default;
};

Hls RGBToHLS(Color color);
Color HLSToRGB(Hls hls);

/// Moves luminance and saturation towards their maximum (positive) or zero (negative), by -100 to 100 per cent.
Color AdjustColor(Color color, int luminancePercent, int saturationPercent);

} // namespace kav
KAV_UIKIT_END_EXPORTS
