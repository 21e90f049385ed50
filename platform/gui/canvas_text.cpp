/*
 * Draws text in one of two ways: as one line of shaped glyph runs through DrawShaped, or through
 * QPainter's own layout where tabs, line breaks or wrapping call for it. DrawText chooses between
 * them, while TextOut goes the first way. Changes of clip, transform or painter font are kept
 * within a CanvasState.
 */
#include "platform/gui/canvas.h"

#include <QPainter>

namespace kav {
namespace {

constexpr double kEscapementUnitsPerDegree = 10;

bool NeedsParagraphLayout(const QString& text, const Font& font, const Rect& rect, TextFormat format)
{
    // Tabs to expand need the layout even in a single line; otherwise SingleLine wins over line
    // breaks. The width is measured last, only when wrapping could matter.
    if (format.testFlag(TextFlag::ExpandTabs) && text.contains(u'\t'))
        return true;
    if (format.testFlag(TextFlag::SingleLine))
        return false;
    return text.contains(u'\n') || (format.testFlag(TextFlag::WordBreak) && font.TextWidth(text) > rect.Width());
}

QPoint AlignedStart(QSize size, const Rect& rect, TextFormat format)
{
    // The spare room may be negative: text 120 wide centred in 100 starts 10 to the left and
    // sticks out evenly.
    const int spareX = rect.Width() - size.width();
    const int spareY = rect.Height() - size.height();
    const int dx = format.testFlag(TextFlag::Center) ? spareX / 2 : format.testFlag(TextFlag::Right) ? spareX : 0;
    const int dy = format.testFlag(TextFlag::VCenter) ? spareY / 2 : format.testFlag(TextFlag::Bottom) ? spareY : 0;
    return rect.TopLeft() + QPoint(dx, dy);
}

} // namespace

void Canvas::DrawShaped(QPoint topLeft, const ShapedText& text)
{
    const Font& font = m_tools.font;
    if (m_tools.backMode == BackgroundMode::Opaque)
        Fill(Rect::At(topLeft, {text.width, font.Height()}), m_tools.backColor);
    const QColor color = m_tools.textColor.ToQColor();
    // The style counts too, since FillPolygon or a null pen may have left Qt::NoPen on the
    // painter.
    if (m_painter->pen().color() != color || m_painter->pen().style() != Qt::SolidLine)
        m_painter->setPen(color);
    // Moves the runs from their own baseline to the font's: with an ascent of 12 and a baseline of
    // 14 they are drawn 2 higher.
    const QPointF origin(topLeft.x(), topLeft.y() + font.Ascent() - text.baseline);
    for (const QGlyphRun& run : text.runs)
        m_painter->drawGlyphRun(origin, run);
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    const int escapement = m_tools.font.Stored().escapement;
    if (escapement == 0) {
        DrawShaped({x, y}, m_tools.font.Shape(text));
        return;
    }
    const CanvasState state(*this);
    m_painter->translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise, rotate() whole degrees clockwise:
    // 900 becomes -90, text running upwards.
    m_painter->rotate(-escapement / kEscapementUnitsPerDegree);
    DrawShaped({0, 0}, m_tools.font.Shape(text));
}

int Canvas::DrawSingleLine(const QString& text, const Rect& rect, TextFormat format)
{
    const Font& font = m_tools.font;
    const bool elide = format.testAnyFlags(TextFlag::EndEllipsis | TextFlag::WordEllipsis);
    const ShapedText& shaped = font.Shape(elide ? font.Elided(text, rect.Width()) : text);
    const QSize size(shaped.width, font.Height());
    const QPoint start = AlignedStart(size, rect, format);
    // The clip, with its save and restore, is set only for text that overflows.
    if (format.testFlag(TextFlag::NoClip) || (size.width() <= rect.Width() && size.height() <= rect.Height())) {
        DrawShaped(start, shaped);
    } else {
        const CanvasState state(*this);
        IntersectClip(rect);
        DrawShaped(start, shaped);
    }
    return size.height();
}

int Canvas::DrawText(const QString& text, const Rect& rect, TextFormat format)
{
    if (text.isEmpty())
        return 0;
    if (!NeedsParagraphLayout(text, m_tools.font, rect, format))
        return DrawSingleLine(text, rect, format);

    const CanvasState state(*this);
    m_painter->setFont(m_tools.font.ToQFont());
    m_painter->setPen(m_tools.textColor.ToQColor());
    if (m_tools.backMode == BackgroundMode::Opaque) {
        m_painter->setBackground(m_tools.backColor.ToQColor());
        m_painter->setBackgroundMode(Qt::OpaqueMode);
    }
    // Receives the bounds of the text as laid out, whose height may exceed the rectangle's.
    QRect used;
    m_painter->drawText(rect.ToQRect(), ToQtTextFlags(format), text, &used);
    return used.height();
}

} // namespace kav
