#pragma once

#include "drawbase/export.h"

#include "platform/gui/canvas.h"

#include <QString>

#include <cstdint>
#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The small markers beside changing figures. The low half of a value is non-zero for the upward
/// set, and the high half is the shape.
enum class MarkGlyph : std::uint32_t {
    DownTriangle = 0x00000,
    UpTriangle = 0x00001,
    DownArrow = 0x10000,
    UpArrow = 0x10001,
    RightTriangle = 0x20001,
    LargeDownArrow = 0x30000,
    LargeUpArrow = 0x30001,
    Level = 0x40001,
};

/// Draws the marker, about ten pixels in size, with its top left near the point.
void DrawMarkGlyph(Canvas& dc, QPoint topLeft, Color color, MarkGlyph glyph);

/// The up, down or flat colour for a text that starts with "+", "-" or anything else.
Color GetSignColor(const QString& text);

struct SignedTextStyle {
    std::optional<Color> color = {}; ///< none: by the sign
    bool glyph = false;              ///< a triangle left of a text with a sign
    bool drawText = true;
    bool keepSign = false;                ///< draw the first character too
    bool alignRight = false;              ///< the point is the text's top right instead of its top left
    int clipRight = 0;                    ///< with `format`: where the text's rectangle ends at the latest
    int clipBottom = 0;                   ///< the bottom of the row, which also centres the glyph
    TextFormat format = {};               ///< none: plain output at the point
    std::optional<Color> background = {}; ///< with `format`: filled behind the text
};

/// Draws a text of FormatNumberText in the current font, coloured by its sign; returns its width.
int DrawSignedText(Canvas& dc, const QString& text, QPoint at, const SignedTextStyle& style = {});

/// Draws a text aligned in a rectangle and returns the x of its left edge. With a `decimalFont` and
/// TextFlag::SingleLine, what follows the decimal point is drawn in that font and the point is left
/// out; `unclipped` lets those parts run past the rectangle.
int DrawAlignedText(Canvas& dc, const QString& text, const Rect& rect, TextFormat format,
                    const Font* decimalFont = nullptr, bool unclipped = false);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
