#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"
#include "platform/gui/image_strip.h"

#include <QPoint>
#include <QSize>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class Canvas;

/// The small marks that a button can show beside its caption: the cells of the glyph strip, in order.
enum class Glyph { ArrowRight, ArrowDown, ArrowLeft, ArrowUp, Close };

inline constexpr int kGlyphSize = 9;

/// Pictures of one size side by side in one strip; one cell is drawn at a time, optionally with one colour
/// transparent, and the classic greys of the picture take the desktop's button colours.
class CGlyphImageStrip {
public:
    /// Cells of 16 x 15 until `SetCellSize`.
    CGlyphImageStrip() = default;

    void SetCellSize(QSize size) { m_cellSize = size; }
    QSize GetCellSize() const { return m_cellSize; }
    /// Replaces the strip by the picture; false, and no strip, when it cannot be read.
    bool LoadStrip(const QString& path);
    bool IsLoaded() const { return !m_strip.IsEmpty(); }
    /// The strip's width over the cell width.
    int GetImageCount() const { return m_strip.Count(); }
    /// Black, dark grey, light grey and white of the picture become button text, shadow, face and highlight. 1 done,
    /// 0 without a strip.
    int MapTo3dColors();
    void SetTransparentColor(std::optional<Color> color) { m_transparent = color; }

    /// Starts drawing at the size given (the cell size for a size of 0 or less); false without a strip.
    bool PrepareDraw(QSize destination = {});
    /// Draws cell `index` at the point; false, and nothing drawn, for an index outside the strip.
    bool DrawImage(Canvas& dc, QPoint topLeft, int index) const;
    void EndDraw();
    /// Draws the picture with every pixel of the key colour left out, at `destination` size when one is given.
    static void DrawTransparent(Canvas& dc, QPoint topLeft, const QImage& source, Color key,
                                std::optional<QSize> destination = std::nullopt);

    /// The program's glyph strip: 9 x 9 cells of the button glyphs, magenta transparent, in the button colours. It
    /// loads on first use and, while it cannot, is tried again at the next call; false while it is not there.
    bool EnsureGlyphStrip(const QString& path);

private:
    QImage CellImage(int index, qreal devicePixelRatio) const;

    QSize m_cellSize{16, 15};
    QSize m_destination; ///< of the drawing in hand; empty outside one
    ImageStrip m_strip;
    bool m_mapTo3d = false;
    std::optional<Color> m_transparent;
};

/// Draws one cell of the glyph strip at the point, in the desktop's button-text colour; nothing for a value outside
/// the strip, or while the strip cannot be loaded.
void DrawGlyph(Canvas& dc, Glyph glyph, QPoint topLeft);

} // namespace kav
KAV_UIKIT_END_EXPORTS
