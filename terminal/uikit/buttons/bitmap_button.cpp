/*
 * Draws a push button from a background, a border, a caption and a picture, and works out the size
 * these need. The setters store their values and ask for a repaint. Painting runs from background
 * to focus mark to border, and the border step hands the rectangle that is left to the content
 * step. The stored picture size feeds both the size hint and the placing of picture and caption.
 */
#include "uikit/buttons/bitmap_button.h"

#include "platform/gui/canvas.h"
#include "uikit/support/gdi_set.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>

namespace kav {
namespace {

constexpr int kPressedOffset = 2;
constexpr int kImageGap = 5;
constexpr int kPadding = 10;

} // namespace

CWekButton::CWekButton(QWidget* parent, const QString& text)
    : QAbstractButton(parent), m_backColor(&GetGdiSet().face), m_textColor(&GetGdiSet().buttonText)
{
    setText(text);
    setFont(GetGdiSet().uiFont);
    // Makes Qt repaint the button when the mouse enters or leaves; there is no enter or leave
    // handler here to do it.
    setAttribute(Qt::WA_Hover);
    // The tip shows also while the window is not active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::TabFocus);
}

void CWekButton::SetBorderStyle(Border border)
{
    m_border = border;
    update();
}

void CWekButton::SetBitmaps(const QString& normalPath, const QString& hoverPath)
{
    FreeImages();
    if (normalPath.isEmpty())
        return;
    const QSize size = QImageReader(normalPath).size();
    if (size.isEmpty()) {
        hide();
        return;
    }
    const QPixmap hover = hoverPath.isEmpty() ? QPixmap() : QIcon(hoverPath).pixmap(QImageReader(hoverPath).size());
    SetBitmapHandles(QIcon(normalPath).pixmap(size), true, hover);
}

void CWekButton::SetBitmapHandles(const QPixmap& normal, bool, const QPixmap& hover)
{
    FreeImages();
    if (normal.isNull())
        return;
    m_normal = QIcon(normal);
    m_hover = hover.isNull() ? QIcon() : QIcon(hover);
    // Kept in logical pixels: a 32 x 32 pixmap with a device pixel ratio of 2 counts as 16 x 16.
    m_imageSize = normal.deviceIndependentSize().toSize();
}

void CWekButton::SetIcons(const QIcon& normal, QSize size, const QIcon& hover)
{
    FreeImages();
    if (normal.isNull())
        return;
    m_normal = normal;
    m_hover = hover;
    m_imageSize = size;
}

// The layout and paint requests are carried out later by the event loop, so a setter can call this
// first and store the new pictures and size afterwards.
void CWekButton::FreeImages()
{
    m_normal = m_hover = {};
    m_glyph.reset();
    m_imageSize = {0, 0};
    updateGeometry();
    update();
}

void CWekButton::SetBkColorRef(const Color* color)
{
    m_backColor = color ? color : &GetGdiSet().face;
    update();
}

void CWekButton::SetTextColorRef(const Color* color)
{
    m_textColor = color ? color : &GetGdiSet().buttonText;
    update();
}

QSize CWekButton::SizeToContent(bool noResize)
{
    const QSize size = sizeHint();
    if (!noResize)
        resize(size);
    return size;
}

bool CWekButton::IsHovered() const
{
    return underMouse() && isEnabled() &&
           (m_border != Border::Raised || (QApplication::mouseButtons() & Qt::LeftButton));
}

QSize CWekButton::sizeHint() const
{
    const QSize caption = text().isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, text());
    // A 16 x 16 picture with a 40 x 13 caption needs 16 + 40 + 20 = 76 by 16 + 10 = 26.
    return {m_imageSize.width() + caption.width() + (text().isEmpty() ? kPadding : 2 * kPadding),
            std::max(m_imageSize.height(), caption.height()) + kPadding};
}

void CWekButton::paintEvent(QPaintEvent*)
{
    Canvas dc(this);
    const Rect area = Rect::From(rect());
    dc.FillSolidRect(area, *m_backColor);
    if (hasFocus())
        DrawFocus(dc, area);
    DrawContent(dc, DrawBorder(dc, area));
}

void CWekButton::DrawFocus(Canvas& dc, const Rect& area)
{
    const int inset = m_border == Border::Flat ? 2 : 3;
    dc.DrawFocusRect(area.Deflated(inset, inset));
}

Rect CWekButton::DrawBorder(Canvas& dc, Rect area) const
{
    if (m_border == Border::None)
        return area;
    const GlobalGdiSet& gdi = GetGdiSet();
    const Rect inner = area.Deflated(1, 1);
    const Rect content = area.Deflated(2, 2);
    if (isDown() || isChecked()) {
        dc.Draw3dRect(area, gdi.darkShadow, gdi.highlight);
        if (m_border != Border::Flat)
            dc.Draw3dRect(inner, gdi.shadow, gdi.light);
        // Left and top move by 2 while right and bottom stay, so centred content shifts by 1
        // pixel.
        return content.Adjusted(kPressedOffset, kPressedOffset, 0, 0);
    }
    const bool hover = IsHovered();
    // Raised has both edges at rest; under the mouse Single gains the inner edge and Flat the
    // outer one. The content rectangle stays the same, so nothing jumps on hover.
    if (m_border != Border::Flat || hover)
        dc.Draw3dRect(area, gdi.highlight, gdi.darkShadow);
    if (m_border == Border::Raised || (m_border == Border::Single && hover))
        dc.Draw3dRect(inner, gdi.light, gdi.shadow);
    return content;
}

void CWekButton::DrawContent(Canvas& dc, const Rect& area)
{
    Rect caption = area;
    QPoint imageAt(area.left + (area.Width() - m_imageSize.width()) / 2,
                   area.top + (area.Height() - m_imageSize.height()) / 2);
    // With both present, a 16 pixel picture takes 16 + 5 = 21 from one side and the caption is
    // centred in the rest. One alone is centred in the whole area.
    if (!m_imageSize.isEmpty() && !text().isEmpty()) {
        const int taken = m_imageSize.width() + kImageGap;
        imageAt.setX(m_imageAtRight ? area.right - taken : area.left + kImageGap);
        caption = m_imageAtRight ? area.Adjusted(0, 0, -taken, 0) : area.Adjusted(taken, 0, 0, 0);
    }

    QPainter& painter = dc.Painter();
    painter.setFont(font());
    constexpr int kFormat = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (!isEnabled()) {
        // The light copy must come first, so that the caption drawn next covers it and leaves an
        // embossed edge.
        painter.setPen(GetGdiSet().highlight.ToQColor());
        painter.drawText(caption.Translated(1, 1).ToQRect(), kFormat, text());
    }
    painter.setPen(m_textColor->ToQColor());
    painter.drawText(caption.ToQRect(), kFormat, text());

    if (m_glyph) {
        DrawGlyph(dc, *m_glyph, imageAt);
        return;
    }
    const QIcon& picture = IsHovered() && !m_hover.isNull() ? m_hover : m_normal;
    picture.paint(&painter, QRect(imageAt, m_imageSize), Qt::AlignCenter,
                  isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace kav
