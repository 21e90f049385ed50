#pragma once

#include "platform/gui/export.h"

#include "platform/gui/color.h"

#include <qnamespace.h>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// Line styles, numbered as colour schemes, formulas and drawing files store them.
enum class PenStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5, ///< draws nothing
};

/// The style of a stored number; anything unknown is solid.
constexpr PenStyle PenStyleFromStored(int stored)
{
    return stored >= 0 && stored <= static_cast<int>(PenStyle::Null) ? static_cast<PenStyle>(stored) : PenStyle::Solid;
}

/// Qt's own dash pattern of a style, for controls that show a sample line (the canvas draws its own patterns).
Qt::PenStyle ToQtPenStyle(PenStyle style);

/// A plain value: `Pen{color}`, `Pen{color, 2}`, `Pen{color, 1, PenStyle::Dot}`. Width 0 draws as width 1.
struct Pen {
    Color color;
    int width = 1;
    PenStyle style = PenStyle::Solid;

    static constexpr Pen Null() { return {kBlack, 1, PenStyle::Null}; }
    constexpr bool IsNull() const { return style == PenStyle::Null; }

    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

/// A solid fill, or none: `Brush{color}`, `Brush::Null()`.
struct Brush {
    Color color = kWhite;
    bool hollow = false;

    static constexpr Brush Null() { return {kBlack, true}; }

    friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
