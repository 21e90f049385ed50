#pragma once

#include "platform/gui/export.h"

#include <QColor>

#include <cstdint>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// An opaque colour in the form that files and formulas store it: 0x00BBGGRR.
class Color {
public:
    constexpr Color() = default;
    /// From the stored form; the top byte is ignored.
    constexpr explicit Color(std::uint32_t stored) : m_stored(stored & 0xFFFFFF) {}
    Color(const QColor& color) : Color(Rgb(color.red(), color.green(), color.blue())) {}

    /// Each channel is taken modulo 256.
    static constexpr Color Rgb(int red, int green, int blue)
    {
        return Color(static_cast<std::uint32_t>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16));
    }

    constexpr std::uint32_t Stored() const { return m_stored; }
    constexpr int Red() const { return static_cast<int>(m_stored & 0xFF); }
    constexpr int Green() const { return static_cast<int>(m_stored >> 8 & 0xFF); }
    constexpr int Blue() const { return static_cast<int>(m_stored >> 16); }

    /// Every channel inverted.
    constexpr Color Reversed() const { return Color(~m_stored); }
    constexpr QColor ToQColor() const { return QColor(Red(), Green(), Blue()); }

    friend constexpr bool operator==(Color, Color) = default;

private:
    std::uint32_t m_stored = 0;
};

constexpr Color Rgb(int red, int green, int blue)
{
    return Color::Rgb(red, green, blue);
}

inline constexpr Color kBlack{0x000000};
inline constexpr Color kWhite{0xFFFFFF};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
