#pragma once

#include "uikit/export.h"

#include <QPoint>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class Canvas;

/// The small marks that a button can show beside its caption.
enum class Glyph { ArrowRight, ArrowDown, ArrowLeft, ArrowUp, Close };

inline constexpr int kGlyphSize = 9;

/// Draws the mark in the desktop's button-text colour; nothing for a value outside the strip.
void DrawGlyph(Canvas& dc, Glyph glyph, QPoint topLeft);

} // namespace kav
KAV_UIKIT_END_EXPORTS
