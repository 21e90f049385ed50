/*
 * Draws single cells from a strip of pictures, with a key colour left out and the classic greys
 * replaced by the desktop's colours. A strip is given its cell size, loaded, and then set up for
 * transparency and mapping. Each draw fetches the cell for the device's scale, maps its colours
 * and removes the key colour from a copy. The button glyphs share one strip, which is loaded when
 * first drawn.
 */
#include "uikit/buttons/glyph_strip.h"

#include "platform/gui/canvas.h"
#include "uikit/support/gdi_set.h"

#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <utility>

namespace kav {
namespace {

constexpr char kGlyphStripPath[] = ":/kav/uikit/glyphs.svg";
constexpr Color kGlyphTransparent = Rgb(255, 0, 255);

} // namespace

bool CGlyphImageStrip::LoadStrip(const QString& path)
{
    m_strip = ImageStrip::Load(path, m_cellSize);
    // A newly loaded strip starts unmapped, so the mapping has to be asked for after each load.
    m_mapTo3d = false;
    return IsLoaded();
}

int CGlyphImageStrip::MapTo3dColors()
{
    if (!IsLoaded())
        return 0;
    // Applied to each cell as it is drawn, so that a picture drawn for a larger scale factor is mapped as well.
    m_mapTo3d = true;
    return 1;
}

bool CGlyphImageStrip::PrepareDraw(QSize destination)
{
    if (!IsLoaded())
        return false;
    m_destination = destination.width() > 0 && destination.height() > 0 ? destination : m_cellSize;
    return true;
}

void CGlyphImageStrip::EndDraw()
{
    // An empty size makes later drawing fall back to the cell size.
    m_destination = {};
}

QImage CGlyphImageStrip::CellImage(int index, qreal devicePixelRatio) const
{
    // This format keeps colour and alpha apart, so a half-covered grey pixel still compares equal
    // to the plain grey.
    QImage image = m_strip.Image(index, devicePixelRatio).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !m_mapTo3d)
        return image;
    const GlobalGdiSet& gdi = GetGdiSet();
    const std::array<std::pair<QRgb, Color>, 4> classic = {{{qRgb(0, 0, 0), gdi.buttonText},
                                                            {qRgb(128, 128, 128), gdi.shadow},
                                                            {qRgb(192, 192, 192), gdi.face},
                                                            {qRgb(255, 255, 255), gdi.highlight}}};
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            for (const auto& [grey, system] : classic) {
                // The edge of a drawn line is the same grey, partly covering.
                if ((pixel & RGB_MASK) == (grey & RGB_MASK)) {
                    const QColor colour = system.ToQColor();
                    // The pixel's alpha is kept: black at alpha 128 becomes the button text colour
                    // at alpha 128, and the line's edge stays smooth.
                    image.setPixel(x, y, qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(pixel)));
                    break;
                }
            }
        }
    }
    return image;
}

bool CGlyphImageStrip::DrawImage(Canvas& dc, QPoint topLeft, int index) const
{
    if (index < 0 || index >= GetImageCount())
        return false;
    const QSize size = m_destination.isEmpty() ? m_cellSize : m_destination;
    const QImage image = CellImage(index, dc.Painter().device()->devicePixelRatio());
    if (m_transparent) {
        DrawTransparent(dc, topLeft, image, *m_transparent,
                        size == m_cellSize ? std::nullopt : std::optional<QSize>(size));
    } else {
        dc.DrawImage(Rect::At(topLeft, size), image);
    }
    return true;
}

void CGlyphImageStrip::DrawTransparent(Canvas& dc, QPoint topLeft, const QImage& source, Color key,
                                       std::optional<QSize> destination)
{
    // The 32-bit format lets a row be read as QRgb values, and writing through scanLine detaches
    // the copy, so the caller's picture is not changed.
    QImage copy = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = key.ToQColor().rgb() & RGB_MASK;
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            // Alpha is ignored in the comparison, so partly covered pixels of the key colour go
            // too; 0 is fully transparent.
            if ((line[x] & RGB_MASK) == keyRgb)
                line[x] = 0;
        }
    }
    const QSize size = destination.value_or(copy.deviceIndependentSize().toSize());
    dc.DrawImage(Rect::At(topLeft, size), copy);
}

bool CGlyphImageStrip::EnsureGlyphStrip(const QString& path)
{
    if (IsLoaded())
        return true;
    // The size must be set before loading, because the load cuts the picture by it.
    SetCellSize({kGlyphSize, kGlyphSize});
    if (!LoadStrip(path))
        return false;
    SetTransparentColor(kGlyphTransparent);
    MapTo3dColors();
    return true;
}

void DrawGlyph(Canvas& dc, Glyph glyph, QPoint topLeft)
{
    static CGlyphImageStrip strip;
    if (!strip.EnsureGlyphStrip(kGlyphStripPath) || !strip.PrepareDraw())
        return;
    // The enumerator's value is the cell index: ArrowRight is cell 0 and Close is cell 4.
    strip.DrawImage(dc, topLeft, static_cast<int>(glyph));
    strip.EndDraw();
}

} // namespace kav
