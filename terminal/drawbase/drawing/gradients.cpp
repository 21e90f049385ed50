#include "drawbase/drawing/gradients.h"

#include "drawbase/settings/public_data.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace kav {
namespace {

constexpr float kMidGrey = 128;

/// The colour `step` of `steps` on the way from one colour to the other.
Color Blend(Color from, Color to, int step, int steps)
{
    const auto channel = [=](int a, int b) { return (a * (steps - step) + b * step) / steps; };
    return Rgb(channel(from.Red(), to.Red()), channel(from.Green(), to.Green()), channel(from.Blue(), to.Blue()));
}

int Extent(const Rect& rect, Qt::Orientation direction)
{
    return direction == Qt::Horizontal ? rect.Width() : rect.Height();
}

/// The part of the rectangle between two offsets along the direction.
Rect Band(const Rect& rect, Qt::Orientation direction, int begin, int end)
{
    return direction == Qt::Horizontal ? Rect{rect.left + begin, rect.top, rect.left + end, rect.bottom}
                                       : Rect{rect.left, rect.top + begin, rect.right, rect.top + end};
}

/// Fills `count` one-pixel bands; band k has the colour k of `steps`.
void FillBands(Canvas& dc, const Rect& rect, Qt::Orientation direction, Color from, Color to, int count, int steps)
{
    for (int k = 0; k < count; ++k)
        dc.FillSolidRect(Band(rect, direction, k, k + 1), Blend(from, to, k, steps));
}

} // namespace

void DrawGradientRect(Canvas& dc, int left, int top, int right, int bottom, bool horizontal, Color first, Color second)
{
    const int difference[] = {second.Red() - first.Red(), second.Green() - first.Green(), second.Blue() - first.Blue()};
    const int steps = std::max({std::abs(difference[0]), std::abs(difference[1]), std::abs(difference[2])});
    // Across, the extent is counted from the origin.
    const int extent = horizontal ? right : bottom - top;
    if (steps == 0 || extent <= 0)
        return;
    const int end = horizontal ? right : bottom;
    for (int k = 0; k < steps; ++k) {
        const auto channel = [&](int from, int index) { return int(from + double(difference[index]) * k / steps); };
        const Color color = Rgb(channel(first.Red(), 0), channel(first.Green(), 1), channel(first.Blue(), 2));
        // A band is k / steps of the extent on, so that a strip lower than the steps still fills every row.
        const int begin = k * extent / steps;
        const int finish = (k + 1) * extent / steps;
        dc.FillSolidRect(
            horizontal ? Rect{begin, 0, finish, bottom + 1} : Rect{left, top + begin, right + 1, top + finish}, color);
        if ((horizontal ? finish : top + finish) > end)
            break;
    }
}

bool CPublicData::DrawGradientRect(Canvas& dc, const Rect& rect, Color from, Color to, Qt::Orientation direction)
{
    const Rect area = rect.Normalized();
    if (area.IsEmpty())
        return false;
    const int extent = Extent(area, direction);
    FillBands(dc, area, direction, from, to, extent + 1, extent);
    return true;
}

void DrawGradientLines(Canvas& dc, const Rect& rect, Qt::Orientation direction, float greyLevel, Color from)
{
    const Rect area = rect.Normalized();
    const int grey = static_cast<int>(std::clamp(greyLevel, 0.0f, 255.0f));
    const int extent = Extent(area, direction);
    FillBands(dc, area, direction, from, Rgb(grey, grey, grey), extent, extent);
}

void DrawGradientBands(Canvas& dc, const Rect& rect, Color from, Color to, Qt::Orientation direction)
{
    const Rect area = rect.Normalized();
    const bool horizontal = direction == Qt::Horizontal;
    if (area.IsEmpty() || (horizontal ? area.left : area.top) < 0)
        return;
    const int extent = Extent(area, direction);
    // Each channel moves by its whole difference times k / n, rounded toward zero.
    const auto channel = [extent](int a, int b, int k) { return a + (b - a) * k / extent; };
    const Rect bands = area.Translated(horizontal ? -1 : 0, 0);
    for (int k = 0; k < extent; ++k) {
        dc.FillSolidRect(Band(bands, direction, k, k + 1),
                         Rgb(channel(from.Red(), to.Red(), k), channel(from.Green(), to.Green(), k),
                             channel(from.Blue(), to.Blue(), k)));
    }
}

void DrawGradientLine(Canvas& dc, int x1, int y1, int x2, int y2, Color first, Color second, int vertical)
{
    const int length = vertical ? y2 - y1 : x2 - x1;
    if (length <= 0)
        return;
    FillBands(dc, Rect::At({x1, y1}, vertical ? QSize(1, length) : QSize(length, 1)),
              vertical ? Qt::Vertical : Qt::Horizontal, first, second, length, length);
}

void DrawRoundGradient(Canvas& dc, const Rect& rect, QSize corner, const RoundGradientColors& colors)
{
    const Rect area = rect.Normalized();
    if (area.IsEmpty())
        return;

    // The inside of each row is found on a stencil, so that the gradient meets the outline exactly.
    QImage stencil(area.Size(), QImage::Format_RGB32);
    stencil.fill(Qt::black);
    {
        Canvas canvas(&stencil);
        canvas.SelectPen({kBlack});
        canvas.SelectBrush({kWhite});
        canvas.RoundRect(Rect::From(stencil.rect()), corner);
    }

    // An outline in the background's colour is set off from it by one step of red.
    Color outline = colors.outline;
    if (outline == colors.background)
        outline = Rgb(outline.Red() == 0 ? 1 : outline.Red() - 1, outline.Green(), outline.Blue());

    const CanvasState state(dc);
    dc.FillSolidRect(area, colors.background);
    for (int y = 1; y < area.Height() - 1; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(stencil.constScanLine(y));
        const auto isInside = [](QRgb pixel) { return qRed(pixel) != 0; };
        const int begin = static_cast<int>(std::find_if(row, row + area.Width(), isInside) - row);
        const int length = static_cast<int>(std::count_if(row, row + area.Width(), isInside));
        dc.FillSolidRect(Rect::At(area.TopLeft() + QPoint(begin, y), {length, 1}),
                         Blend(colors.top, colors.bottom, y - 1, area.Height()));
    }
    dc.SelectPen({outline});
    dc.SelectBrush(Brush::Null());
    dc.RoundRect(area, corner);
}

void DrawSolidBar(Canvas& dc, const Rect& rect, BarStyle style, Color color)
{
    if (style != BarStyle::Column) {
        DrawGradientLines(dc, rect, Qt::Vertical, kMidGrey, color);
        return;
    }

    const Rect r = rect.Normalized();
    DrawGradientBands(dc, r, color, kBlack, Qt::Horizontal);
    const int d = r.Width() / 4;
    if (d == 0)
        return;
    const Color shade(color.Stored() & 0xF0F0F0);
    const QPoint top[] = {{r.right, r.top}, {r.right + d, r.top - d}, {r.left + d, r.top - d}, {r.left, r.top}};
    const QPoint side[] = {
        {r.right, r.top}, {r.right + d, r.top - d}, {r.right + d, r.bottom - d}, {r.right, r.bottom}};
    dc.FillPolygon(top, shade);
    dc.FillPolygon(side, shade);
}

} // namespace kav
