/*
 * Paints one tab at a time onto a canvas, in a look chosen from the style word and the tab's role.
 * Draw widens the tab's rectangle to the painted shape, then paints a dark body with its frame, a
 * plain frame or a trapezoid, and puts the caption on top. Body and frame must get the same shape,
 * since both leave out the same six pixels at a round end.
 */
#include "uikit/tabs/tab_painter.h"

#include "drawbase/settings/public_data.h"
#include "platform/gui/canvas.h"

#include <algorithm>

namespace kav {
namespace {

constexpr Color kTabFill = Rgb(39, 51, 64);
constexpr Color kTabText = Rgb(180, 180, 181);
constexpr Color kOuterFrame = Rgb(74, 75, 78);
constexpr Color kInnerFrame = Rgb(30, 30, 34);
constexpr Color kRaisedCap = Rgb(46, 47, 51);
constexpr Color kSunkenCap = Rgb(28, 29, 32);
constexpr int kCapWidth = 16;
constexpr int kCapInset = 6;

/// Each channel counts down in 8 bits and wraps below 0, as the pens of the body were made.
Color BodyColor(bool sunken, int row)
{
    // For the sunken red, row 17 gives 35 - 34 = 1 and row 18 gives -1, which the mask turns into
    // 255.
    const auto fade = [row](int start, int step) { return (start - step * row) & 0xFF; };
    return sunken ? Rgb(fade(35, 2), fade(36, 1), fade(40, 2)) : Rgb(fade(53, 1), fade(54, 1), fade(58, 1));
}

/// The body has one pen for each of its first rows.
constexpr int kBodyRows = 50;

} // namespace

void TabPainter::Draw(const CoolTabItem& tab, TabRole role, TabPlace place) const
{
    const bool dark = m_style & TabStyle::Dark;
    const bool twoRows = m_style & TabStyle::TwoRows;
    const bool framed = m_style & (TabStyle::TwoRows | TabStyle::EqualWidth);
    // The selected and the hot tab are drawn a second time, over their neighbours.
    const bool again = role == TabRole::Selected || role == TabRole::Hot;
    // With a slant of 0 the shape still reaches 1 pixel past the rectangle on either side; in two
    // rows it gives up 1 pixel at top and bottom.
    const Rect shape = tab.rect.Inflated(m_slant + 1, twoRows ? -1 : 0);

    // Dark wins over gradient, and gradient over the framed look. Under Gradient a selected or hot
    // tab falls through to the frame or the trapezoid.
    if (dark) {
        const Rect body = shape.Adjusted(again ? 0 : -1, 0, 1, 0);
        DrawDarkBody(body, again, place);
        DrawDarkFrame(body, place);
    } else if ((m_style & TabStyle::Gradient) && !again) {
        DrawDarkBody(shape, role != TabRole::LeftGroup, place);
        DrawDarkFrame(shape, place);
    } else if (framed) {
        m_dc.FrameRect(shape.Adjusted(0, 0, 1, 0), SchemeColor(ColorId::TabBorder));
    } else {
        DrawTrapezoid(shape);
    }

    m_dc.SetTextColor(dark && role == TabRole::LeftGroup ? SchemeColor(ColorId::TabText) : kTabText);
    Rect text = twoRows ? tab.rect.Adjusted(2, 1, -2, 0) : tab.rect.Adjusted(1, 1, 1, 0);
    if (place == TabPlace::First)
        text.left += kFirstTabIndent;
    m_dc.DrawText(tab.text, text, kTextLeft);
}

void TabPainter::DrawTrapezoid(const Rect& shape) const
{
    // The shape is already wider by the slant and 1. For a tab from 100 to 160 and a slant of 5 it
    // runs from 94 to 166, so the top edge goes from 89 to 171 and the bottom from 99 to 161.
    const QPoint corners[] = {{shape.left - m_slant, shape.top},
                              {shape.left + m_slant, shape.bottom - 1},
                              {shape.right - m_slant, shape.bottom - 1},
                              {shape.right + m_slant, shape.top}};
    m_dc.SelectPen(SchemePen(ColorId::TabBorder));
    m_dc.SelectBrush({kTabFill});
    m_dc.Polygon(corners);
}

void TabPainter::DrawDarkBody(const Rect& shape, bool sunken, TabPlace place) const
{
    Rect lines = shape.Adjusted(1, 1, -1, 0);
    if (place != TabPlace::Middle) {
        const bool first = place == TabPlace::First;
        const Rect cap = first ? Rect{lines.left, lines.top, shape.left + kCapWidth, shape.bottom}
                               : Rect{shape.right - kCapWidth, lines.top, lines.right, shape.bottom};
        m_dc.SelectBrush({sunken ? kSunkenCap : kRaisedCap});
        m_dc.SelectPen({kOuterFrame});
        m_dc.Ellipse(cap);
        m_dc.SelectPen({kInnerFrame});
        m_dc.Ellipse(cap.Deflated(1, 1));
        if (first)
            lines.left = shape.left + kCapInset;
        else
            lines.right = shape.right - kCapInset;
    }
    // The rows cover the inner part of the cap drawn before. Rows past the fiftieth are not
    // painted, so a taller body keeps what the canvas held there.
    for (int y = lines.top; y < std::min(lines.bottom, lines.top + kBodyRows); ++y)
        m_dc.FillSolidRect({lines.left, y, lines.right, y + 1}, BodyColor(sunken, y - lines.top));
}

void TabPainter::DrawDarkFrame(const Rect& shape, TabPlace place) const
{
    // At a round end the frame stops 1 + 5 = 6 pixels inside the shape, in line with the body's
    // rows.
    const auto [left, top, right, bottom] = shape.Deflated(1, 1).Adjusted(
        place == TabPlace::First ? kCapInset - 1 : 0, 0, place == TabPlace::Last ? 1 - kCapInset : 0, 0);
    const auto side = [&, top = top, bottom = bottom](int outer, int inner) {
        m_dc.FillSolidRect({outer, top, outer + 1, bottom}, kOuterFrame);
        m_dc.FillSolidRect({inner, top + 1, inner + 1, bottom}, kInnerFrame);
    };
    if (place != TabPlace::First)
        side(left, left + 1);
    if (place != TabPlace::Last)
        side(right, right - 1);
    m_dc.FillSolidRect({left + 1, bottom - 1, right, bottom}, kInnerFrame);
    m_dc.FillSolidRect({left, top, right + 1, top + 1}, kOuterFrame);
    m_dc.FillSolidRect({left, bottom, right + 1, bottom + 1}, kOuterFrame);
}

} // namespace kav
