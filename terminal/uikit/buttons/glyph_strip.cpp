#include "uikit/buttons/glyph_strip.h"

#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"
#include "uikit/support/gdi_set.h"

#include <QPainter>

namespace kav {

void DrawGlyph(Canvas& dc, Glyph glyph, QPoint topLeft)
{
    static const ImageStrip strip = ImageStrip::Load(":/kav/uikit/glyphs.svg", {kGlyphSize, kGlyphSize});
    QImage image = strip.Image(static_cast<int>(glyph), dc.Painter().device()->devicePixelRatio())
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), GetGdiSet().buttonText.ToQColor());
    }
    dc.DrawImage(Rect::At(topLeft, strip.ImageSize()), image);
}

} // namespace kav
