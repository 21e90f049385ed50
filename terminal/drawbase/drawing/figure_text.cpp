/*
 * Draws figures with their change markers, and texts whose decimals take a font of their own.
 * DrawSignedText takes colour and triangle from the first character and places the triangle
 * through DrawMarkGlyph. DrawAlignedText measures the pieces of a number first, aligns their total
 * width, then draws them from left to right. The CPublicData member only shortens the text and
 * passes it on.
 */
#include "drawbase/drawing/figure_text.h"

#include "drawbase/settings/public_data.h"

#include <algorithm>
#include <array>
#include <span>

namespace kav {
namespace {

// The room kept left of a signed text. The triangles used there are 8 wide, which leaves a small
// gap; the large arrows reach 12.
constexpr int kGlyphSize = 10;

struct GlyphShape {
    std::span<const QPoint> points;
    bool outlined = false;
};

constexpr QPoint kUpTriangle[] = {{0, 8}, {8, 8}, {4, 0}};
constexpr QPoint kUpArrow[] = {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}};
constexpr QPoint kRightTriangle[] = {{0, 0}, {4, 4}, {0, 8}};
constexpr QPoint kLargeUpArrow[] = {{0, 6}, {3, 6}, {3, 12}, {9, 12}, {9, 6}, {12, 6}, {6, 0}};
constexpr QPoint kLevel[] = {{2, 2}, {2, 8}, {8, 8}, {8, 1}};
constexpr QPoint kDownTriangle[] = {{0, 2}, {8, 2}, {4, 10}};
constexpr QPoint kDownArrow[] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
constexpr QPoint kLargeDownArrow[] = {{0, 6}, {6, 12}, {12, 6}, {9, 6}, {9, 0}, {3, 0}, {3, 6}};

constexpr GlyphShape kUpward[] = {
    {kUpTriangle, true}, {kUpArrow}, {kRightTriangle, true}, {kLargeUpArrow}, {kLevel, true}};
// The position is the high half of a MarkGlyph, so the right triangle must stay at 2 to keep the
// large arrow at 3.
constexpr GlyphShape kDownward[] = {{kDownTriangle, true}, {kDownArrow}, {kRightTriangle, true}, {kLargeDownArrow}};

// A text wider than the rectangle starts at its left edge and runs over on the right. From 10 to
// 50, right-aligned, a width of 30 starts at 20, but a width of 60 at 10, not -10.
int AlignedLeft(const Rect& rect, int width, TextFormat format)
{
    if (format & TextFlag::Right)
        return std::max(rect.left, rect.right - width);
    if (format & TextFlag::Center)
        return std::max(rect.left, rect.left + (rect.Width() - width) / 2);
    return rect.left;
}

int AlignedTop(const Rect& rect, int height, TextFormat format)
{
    if (format & TextFlag::Bottom)
        return std::max(rect.top, rect.bottom - height);
    if (format & TextFlag::VCenter)
        return std::max(rect.top, rect.top + (rect.Height() - height) / 2);
    return rect.top;
}

} // namespace

void DrawMarkGlyph(Canvas& dc, QPoint topLeft, Color color, MarkGlyph glyph)
{
    const auto style = static_cast<std::uint32_t>(glyph);
    // UpArrow, 0x10001, has a non-zero low half and so takes entry 1 of the upward set;
    // LargeDownArrow, 0x30000, takes entry 3 of the downward one. An index past the set draws
    // nothing.
    const auto shapes = style & 0xFFFF ? std::span<const GlyphShape>(kUpward) : kDownward;
    if (style >> 16 >= shapes.size())
        return;
    const GlyphShape& shape = shapes[style >> 16];

    // Seven points, as many as the longest shape has; a longer one would write past the end.
    std::array<QPoint, std::size(kUpArrow)> placed;
    std::ranges::transform(shape.points, placed.begin(), [topLeft](QPoint point) { return point + topLeft; });
    const std::span points(placed.data(), shape.points.size());

    dc.FillPolygon(points, color);
    if (shape.outlined) {
        const Pen before = dc.SelectPen({color});
        dc.Polyline(points);
        dc.SelectPen(before);
    }
}

Color GetSignColor(const QString& text)
{
    return SchemeColor(text.startsWith(u'+') ? ColorId::Up : text.startsWith(u'-') ? ColorId::Down : ColorId::Flat);
}

int DrawSignedText(Canvas& dc, const QString& text, QPoint at, const SignedTextStyle& style)
{
    // Also guards the call of front() below, which needs a character.
    if (text.isEmpty())
        return 0;

    const Color color = style.color.value_or(GetSignColor(text));
    // The first character goes whether or not it is a sign: "+1.25" shows "1.25", and "1.25" would
    // show ".25".
    const QString shown = style.keepSign ? text : text.mid(1);
    const QSize size = dc.GetTextExtent(shown);
    const int x = style.alignRight ? at.x() - size.width() : at.x();

    if (const QChar sign = text.front(); style.glyph && (sign == u'+' || sign == u'-')) {
        // Without a row bottom the text height counts as the row. With y at 20 and the bottom at
        // 40, the glyph starts at 25.
        const int rowHeight = style.clipBottom < 1 ? size.height() : style.clipBottom - at.y();
        DrawMarkGlyph(dc, {x - kGlyphSize, at.y() + (rowHeight - kGlyphSize) / 2}, color,
                      sign == u'+' ? MarkGlyph::UpTriangle : MarkGlyph::DownTriangle);
    }
    if (!style.drawText)
        return size.width();

    const Color before = dc.SetTextColor(color);
    if (style.format) {
        // A format needs clipRight and clipBottom set too: left at 0, they give an empty box for a
        // point at positive coordinates.
        const Rect box{x, at.y(), std::min(x + size.width(), style.clipRight), style.clipBottom};
        if (style.background && !box.IsEmpty())
            dc.FillSolidRect(box.Deflated(0, 2), *style.background);
        dc.DrawText(shown, box, style.format);
    } else {
        dc.TextOut(x, at.y(), shown);
    }
    dc.SetTextColor(before);
    // The full text width, without the glyph and whatever clipRight cut off.
    return size.width();
}

int DrawAlignedText(Canvas& dc, const QString& text, const Rect& rect, TextFormat format, const Font* decimalFont,
                    bool unclipped)
{
    // A text without a point, or a call without the font or the flag, takes the plain path.
    const qsizetype point = decimalFont && format & TextFlag::SingleLine ? text.indexOf(u'.') : -1;
    if (point < 0) {
        dc.DrawText(text, rect, format);
        return AlignedLeft(rect, dc.GetTextExtent(text).width(), format);
    }

    const Font mainFont = dc.GetFont();
    const bool percent = text.indexOf(u'%', point) >= 0;
    // "12.34%" becomes "12", "34" and "%", with only "34" in the decimal font. The percent sign is
    // taken to be the last character, since one is chopped off the end.
    const std::pair<QString, const Font*> parts[] = {
        {text.left(point), &mainFont},
        {text.mid(point + 1).chopped(percent ? 1 : 0), decimalFont},
        {percent ? QStringLiteral("%") : QString(), &mainFont},
    };
    int width = 0;
    for (const auto& [part, font] : parts)
        width += font->TextWidth(part);

    const int left = AlignedLeft(rect, width, format);
    // The main font's height sets one top for all parts, so a smaller decimal font lines up at the
    // top.
    const int top = AlignedTop(rect, mainFont.Height(), format);
    const CanvasState state(dc);
    if (!unclipped)
        dc.IntersectClip(rect.Adjusted(0, 0, percent ? 4 : 0, 0));
    int x = left;
    for (const auto& [part, font] : parts) {
        dc.SelectFont(*font);
        dc.TextOut(x, top, part);
        x += font->TextWidth(part);
    }
    return left;
}

int CPublicData::DrawAlignedText(Canvas& dc, const QString& text, int length, const Rect& rect, TextFormat format,
                                 const Font* decimalFont, bool textOut)
{
    // A negative length means the whole text. The kav:: is needed because the member's name hides
    // the free function.
    return kav::DrawAlignedText(dc, length < 0 ? text : text.left(length), rect, format, decimalFont, textOut);
}

} // namespace kav
