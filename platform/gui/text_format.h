#pragma once

#include "platform/gui/export.h"

#include <QFlags>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// How a text is placed in a rectangle. Grid cells and column files store these bits.
enum class TextFlag : unsigned {
    Left = 0,
    Top = 0,
    Center = 0x1,
    Right = 0x2,
    VCenter = 0x4,
    Bottom = 0x8,
    WordBreak = 0x10,
    SingleLine = 0x20,
    ExpandTabs = 0x40,
    NoClip = 0x100,
    NoPrefix = 0x800, ///< kept for stored formats; "&" is always drawn as it stands
    EndEllipsis = 0x8000,
    WordEllipsis = 0x40000,
};

Q_DECLARE_FLAGS(TextFormat, TextFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextFormat)

/// One line in the vertical middle of its rectangle: the usual formats of cells and labels.
inline constexpr TextFormat kTextLeft = TextFlag::SingleLine | TextFlag::VCenter;
inline constexpr TextFormat kTextCenter = kTextLeft | TextFlag::Center;
inline constexpr TextFormat kTextRight = kTextLeft | TextFlag::Right;

/// The same placement as flags of QPainter::drawText.
int ToQtTextFlags(TextFormat format);

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
