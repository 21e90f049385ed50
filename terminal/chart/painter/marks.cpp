/*
 * Draws marks around a centre, texts held by an anchor point, and dotted lines directly on a
 * canvas. Shapes are worked out as offsets in doubles and become pixels through one small helper;
 * they use the pen and brush that the caller has selected. Anchored texts are measured first, then
 * given a start point by trigonometry, and only then framed, turned and printed. Nothing is
 * remembered between calls.
 */
#include "chart/painter/marks.h"

#include "drawbase/settings/public_data.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"
#include "platform/numbers.h"

#include <array>
#include <cmath>
#include <numbers>

namespace kav {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
/// The news image stands this far left of its bar.
constexpr int kIconOffset = 12;
/// The frame round a text leaves out the descent below the last line.
constexpr int kBoxDescent = 3;

/// Corners and ends of a mark, in pixels.
class MarkPoints {
public:
    MarkPoints(double x, double y) : m_x(x), m_y(y) {}
    // The sum is cut to whole pixels, not its parts: 10.6 + 0.6 gives 11, where cutting each first
    // would give 10.
    QPoint operator()(double dx, double dy) const { return {TruncateToInt(m_x + dx), TruncateToInt(m_y + dy)}; }

private:
    double m_x;
    double m_y;
};

} // namespace

void DrawMarkShape(Canvas& dc, double x, double y, int shape, double size, const QString& text, int plotTop)
{
    const double b = size;
    const MarkPoints at(x, y);
    // The triangle has equal sides of 2b and its centroid on (x, y). For b = 6 the base lies 3.46
    // below the centre and the apex 6.93 above it.
    const double third = b / std::numbers::sqrt3;    // from the centre down to a triangle's base
    const double apex = 2 * b / std::numbers::sqrt3; // from the centre up to its apex
    const auto box = [&](double half) { return Rect::Between(at(-half, -half), at(half, half)); };
    // The shape is compared as a whole value, so a combination of several shape bits draws
    // nothing.
    switch (shape) {
    case MarkShape::Plus:
        dc.DrawLine(at(-b, 0), at(b, 0));
        dc.DrawLine(at(0, -b), at(0, b));
        return;
    case MarkShape::Cross: {
        // Scaling by half the root of 2 makes the diagonal strokes as long as those of Plus: b = 4
        // gives d = 2.83.
        const double d = b * std::numbers::sqrt2 / 2;
        dc.DrawLine(at(d, -d), at(-d, d));
        dc.DrawLine(at(-d, -d), at(d, d));
        return;
    }
    case MarkShape::Star: {
        // Three strokes of length 2b, 60 degrees apart.
        const double e = b * std::numbers::sqrt3 / 2;
        dc.DrawLine(at(-b, 0), at(b, 0));
        dc.DrawLine(at(-b / 2, e), at(b / 2, -e));
        dc.DrawLine(at(-b / 2, -e), at(b / 2, e));
        return;
    }
    case MarkShape::Circle: {
        const QPoint bottom = at(0, b);
        // An arc whose start and end are the same point runs once round the box.
        dc.Arc(box(b), bottom, bottom);
        return;
    }
    // Polyline does not close a figure, so the outlines repeat their first point; the Polygon
    // shapes leave that out.
    case MarkShape::Triangle: dc.Polyline(std::array{at(-b, third), at(b, third), at(0, -apex), at(-b, third)}); return;
    case MarkShape::Diamond: dc.Polyline(std::array{at(-b, 0), at(0, b), at(b, 0), at(0, -b), at(-b, 0)}); return;
    case MarkShape::Square: {
        const Rect r = box(b);
        dc.Polyline(
            std::array{r.TopLeft(), QPoint(r.left, r.bottom), r.BottomRight(), QPoint(r.right, r.top), r.TopLeft()});
        return;
    }
    case MarkShape::Dot: dc.Ellipse(box(b)); return;
    case MarkShape::UpArrow: dc.Polygon(std::array{at(-b, third), at(b, third), at(0, -apex)}); return;
    case MarkShape::FilledDiamond: dc.Polygon(std::array{at(-b, 0), at(0, b), at(b, 0), at(0, -b)}); return;
    case MarkShape::FilledSquare: dc.Rectangle(box(b)); return;
    case MarkShape::InvertedSquare: {
        const QPoint corner = at(-b / 2, -b / 2);
        // The side is b here, whereas the other squares reach b to each side of the centre and so
        // measure 2b.
        dc.InvertRect(Rect::At(corner, {TruncateToInt(b), TruncateToInt(b)}));
        return;
    }
    // The tip is at `third` below and the base at `apex` above, so both arrows cover the same rows
    // for the same y and size.
    case MarkShape::DownArrow: dc.Polygon(std::array{at(0, third), at(-b, -apex), at(b, -apex)}); return;
    case MarkShape::Icon:
        // Only x and plotTop place the image; y and size have no effect on it.
        GetPublicData()->GetImageList().Draw(dc, SharedIcon::InfoMine, {TruncateToInt(x) - kIconOffset, plotTop});
        return;
    case MarkShape::Text: dc.TextOut(at(-b / 2, -b / 2), text); return;
    default: return;
    }
}

QPoint AnchoredTextStart(QPoint anchor, QSize text, const AnchoredText& how)
{
    // Rows grow downwards while the angle turns counter-clockwise, hence the signs below. A text
    // 40 wide and 12 high, anchored Right and Middle at angle 0, starts at (-40, -6) from the
    // anchor. Anchored Right and Top at 90 degrees, it starts 40 below and runs up to the anchor.
    const double c = std::cos(how.angle * kDegree);
    const double s = std::sin(how.angle * kDegree);
    const double w = text.width();
    const double h = text.height();
    const MarkPoints at(anchor.x(), anchor.y());
    // The vertical values stay below 16, so each pair of alignments has a key of its own.
    switch (how.alignH * 16 + how.alignV) {
    case TextAnchor::Left * 16 + TextAnchor::Top: return anchor;
    case TextAnchor::Left * 16 + TextAnchor::Middle: return at(-s * h / 2, -h / 2);
    case TextAnchor::Center * 16 + TextAnchor::Top: return at(-c * w / 2, 0);
    case TextAnchor::Center * 16 + TextAnchor::Middle: return at(-c * w / 2 - s * h / 2, s * w / 2 - c * h / 2);
    case TextAnchor::Center * 16 + TextAnchor::Bottom: return at(-c * w / 2 - s * h, s * w / 2 - c * h);
    case TextAnchor::Right * 16 + TextAnchor::Top: return at(-c * w, s * w);
    case TextAnchor::Right * 16 + TextAnchor::Middle: return at(-c * w - s * h / 2, s * w - c * h / 2);
    case TextAnchor::Right * 16 + TextAnchor::Bottom: return at(-c * w - s * h, s * w - c * h);
    // Left with Bottom arrives here, as does any pair not listed above.
    default: return at(-s * h, -c * h);
    }
}

void DrawAnchoredText(Canvas& dc, QPoint anchor, const QString& text, const AnchoredText& how)
{
    // Measured before the turned font is selected, because AnchoredTextStart expects the width and
    // height of the upright text.
    const QSize size = dc.GetTextExtent(text);
    const QPoint start = AnchoredTextStart(anchor, size, how);
    const CanvasState state(dc);
    if (how.box) {
        const Rect r{start.x(), start.y(), start.x() + size.width(), start.y() + size.height() - kBoxDescent};
        dc.SelectPen(*how.box);
        dc.Polyline(
            std::array{r.TopLeft(), QPoint(r.right, r.top), r.BottomRight(), QPoint(r.left, r.bottom), r.TopLeft()});
    }
    if (how.angle != 0) {
        StoredFont turned = dc.GetFont().Stored();
        // The escapement counts tenths of a degree, so 45 degrees become 450.
        turned.escapement = TruncateToInt(how.angle * 10);
        dc.SelectFont(Font(turned));
    }
    dc.TextOut(start, text);
}

void DrawDottedLine(Canvas& dc, int x1, int y1, int x2, int y2, int step, Color color)
{
    // A step of zero or less would keep the loops below from ending.
    if (step <= 0)
        return;
    if (y1 == y2) {
        // From 10 to 20 with step 4, the pixels at 10, 14 and 18 are set. Nothing is drawn when x2
        // is left of x1.
        for (int x = x1; x <= x2; x += step)
            dc.FillSolidRect({x, y1, x + 1, y1 + 1}, color);
        return;
    }
    for (int y = y1; y <= y2; y += step)
        dc.FillSolidRect({x1, y, x1 + 1, y + 1}, color);
}

int MarkerImageIndex(int kind, std::uint32_t flags)
{
    constexpr int kFirstImage = 91;
    constexpr int kKinds = 3;
    constexpr std::uint32_t kSecondSet = 0x100;
    if (kind < 0 || kind >= kKinds)
        return kFirstImage;
    // Kind 2 with the flag set gives 91 + 2 + 3 = 96. A kind out of range has already returned,
    // whatever its flags.
    return kFirstImage + kind + ((flags & kSecondSet) ? kKinds : 0);
}

} // namespace kav
