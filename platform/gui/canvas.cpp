/*
 * Turns drawing calls into QPainter calls, using the tools held in m_tools at the moment of each
 * draw. Solid upright or level lines and thin frames become rectangle fills through Fill; other
 * outlines go through Stroke, which sets the painter's pen and brush anew. Virtual substitutions
 * let a subclass change pens and colours on their way in. FillFramedBoxes may pass the paint
 * engine by and write an image's pixels itself, through DirectImageOf and FillRows. CanvasState
 * saves the painter and the tools together, so that the two stay in step.
 */
#include "platform/gui/canvas.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kav {
namespace {

/// QPainter counts angles in sixteenths of a degree.
constexpr int kAngleUnitsPerDegree = 16;
constexpr int kFullCircle = 360 * kAngleUnitsPerDegree;
// Stands for no clip at all: a box from -1048576 to 1048576, whose width of 2097152 is still far
// from overflowing an int.
constexpr int kUnboundedClip = 1 << 20;

QPen MakeQPen(const Pen& pen)
{
    if (pen.IsNull())
        return QPen(Qt::NoPen);
    // A width of 0 would be a cosmetic pen in Qt, one device pixel at any scale; raised to 1 it
    // grows with the transform. Dash patterns count in pen widths, so {8, 4} at width 2 is 16
    // units drawn and 8 left out.
    QPen result(pen.color.ToQColor(), std::max(pen.width, 1), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (pen.width > 1)
        result.setJoinStyle(Qt::RoundJoin);
    switch (pen.style) {
    case PenStyle::Dash: result.setDashPattern({8, 4}); break;
    case PenStyle::Dot: result.setDashPattern({2, 2}); break;
    case PenStyle::DashDot: result.setDashPattern({8, 3, 2, 3}); break;
    case PenStyle::DashDotDot: result.setDashPattern({8, 3, 2, 3, 2, 3}); break;
    case PenStyle::Solid:
    case PenStyle::Null: break;
    }
    return result;
}

/// The path through the outermost pixels of a rectangle.
QRect OutlineOf(const Rect& rect)
{
    // QPainter outlines a QRect one pixel beyond its width and height. A box from 0 to 10 becomes
    // a QRect 9 wide, whose outline runs over pixels 0 to 9.
    return rect.Normalized().Adjusted(0, 0, -1, -1).ToQRect();
}

struct Sweep {
    int start;
    int span;
};

// Gives the start angle and the counter-clockwise span in QPainter's units. The vertical
// difference is taken upwards because y grows downwards, and each difference is multiplied by the
// box's other side, which turns the ellipse into a circle before the angle is measured.
Sweep SweepBetween(const Rect& box, QPoint start, QPoint end)
{
    const QRectF ellipse(box.Normalized().ToQRect());
    const auto angleOf = [&](QPoint p) {
        const double radians = std::atan2((ellipse.center().y() - p.y()) * ellipse.width(),
                                          (p.x() - ellipse.center().x()) * ellipse.height());
        return qRound(qRadiansToDegrees(radians) * kAngleUnitsPerDegree);
    };
    const int from = angleOf(start);
    const int span = angleOf(end) - from;
    // The span must be positive to run counter-clockwise. From 90 degrees (1440) to 0 it is -1440,
    // which becomes 4320, three quarters of the circle; equal angles give 0 and so the full 5760.
    return {from, span > 0 ? span : span + kFullCircle};
}

/// An image that a painter would write pixel for pixel with a plain fill, and where: the offset of its coordinates and
/// the device pixels that its clip leaves.
struct DirectImage {
    // Borrowed from the painter's engine, so it may be used only while that painter is painting on
    // it.
    QImage* image;
    QPoint offset;
    QRect allowed;
};

// Answers with an image only if a fill with an opaque colour would leave just that colour in the
// pixels: raster engine, 32-bit format, plain copying at full opacity and a shift by whole pixels.
// Otherwise the caller must go through the painter.
std::optional<DirectImage> DirectImageOf(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!painter.isActive() || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return std::nullopt;
    const QTransform& transform = painter.deviceTransform();
    // Transform types are ordered, so those above TxTranslate scale, rotate or shear. A shift of
    // 10.5 is refused as well, since half a pixel has no place in the integer offset.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()))
        return std::nullopt;
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    QRect allowed = image->rect();
    // The painter's clip is in logical coordinates and has to be moved by the offset. An empty one
    // leaves an empty allowed area, so nothing gets written.
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1)
            return std::nullopt;
        allowed &= clip.boundingRect().translated(offset);
    }
    // The system clip is in device pixels already and is not moved. Here, unlike above, an empty
    // region is taken to mean that no clip is set.
    if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
        if (system.rectCount() > 1)
            return std::nullopt;
        allowed &= system.boundingRect();
    }
    return DirectImage{image, offset, allowed};
}

/// What an opaque fill leaves in a pixel of either format.
quint32 PixelOf(Color color)
{
    // qRgb sets the alpha to 255, at which premultiplied and plain colours are the same.
    return qRgb(color.Red(), color.Green(), color.Blue());
}

/// A box in device pixels: where it lies whole, which part of it may be written, and its colours.
struct DeviceBox {
    QRect whole;
    // Not empty, and inside both `whole` and the image; FillRows writes without any further check
    // of bounds.
    QRect written;
    quint32 frame;
    quint32 inside;
    bool framed; ///< false where the box is of one colour
};

/// The same row of pixels written down `rows` rows, `stride` bytes apart.
class RowPattern {
public:
    /// `count` pixels of `inside`, with `frame` at either end where `framedLeft` or `framedRight` says.
    void Make(int count, quint32 inside, quint32 frame, bool framedLeft, bool framedRight)
    {
        // The count must be at least 1, since the first and last pixels are addressed without a
        // test. One pattern is made again for box after box, so m_wide can reuse its memory.
        m_count = count;
        quint32* pixels = m_narrow;
        if (count > kNarrow) {
            m_wide.assign(std::size_t(count), inside);
            pixels = m_wide.data();
        } else {
            std::fill_n(pixels, count, inside);
        }
        if (framedLeft)
            pixels[0] = frame;
        if (framedRight)
            pixels[count - 1] = frame;
#if defined(__SSE2__)
        // Loaded after the frame's ends are in place. With a count of 6 the head holds pixels 0 to
        // 3 and the tail pixels 2 to 5.
        if (count >= 4 && count <= kNarrow) {
            m_head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
            m_tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + count - 4));
        }
#endif
    }

    // The branches here must divide the widths as Make does: up to kNarrow the row is in m_narrow,
    // and m_wide may still hold the row of an earlier, wider box.
    void Write(uchar* first, qsizetype stride, int rows) const
    {
        const int count = m_count;
#if defined(__SSE2__)
        // Four to eight pixels are two stores of four, the first from the left end and the second up to the right,
        // over each other in the middle.
        if (count >= 4 && count <= kNarrow) {
            for (; rows > 0; --rows, first += stride) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(first), m_head);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(reinterpret_cast<quint32*>(first) + count - 4), m_tail);
            }
            return;
        }
#endif
        if (count <= kNarrow) {
            for (; rows > 0; --rows, first += stride) {
                quint32* const pixels = reinterpret_cast<quint32*>(first);
                pixels[0] = m_narrow[0];
                for (int i = 1; i < count; ++i)
                    pixels[i] = m_narrow[i];
            }
            return;
        }
        for (; rows > 0; --rows, first += stride)
            std::memcpy(first, m_wide.data(), m_wide.size() * sizeof(quint32));
    }

private:
    // Must not exceed 8, the most that two stores of four pixels can cover.
    static constexpr int kNarrow = 8;
    int m_count = 0;
    quint32 m_narrow[kNarrow] = {};
    std::vector<quint32> m_wide;
#if defined(__SSE2__)
    __m128i m_head{};
    __m128i m_tail{};
#endif
};

/// The boxes in bands of rows: each band is written box after box, each box's rows in it one after the other, so
/// that the rows of a band stay in the processor's caches while every box that meets them is drawn. Within a row the
/// boxes still come in their order. A box's rows in a band are its top row, its middle rows and its bottom row, each
/// part a row of pixels made once and written down the part.
void FillRows(QImage& image, const std::vector<DeviceBox>& boxes)
{
    constexpr int kBandRows = 64;
    // Needs at least one box, which the caller makes sure of.
    int top = boxes.front().written.top();
    int bottom = boxes.front().written.bottom();
    for (const DeviceBox& box : boxes) {
        top = std::min(top, box.written.top());
        bottom = std::max(bottom, box.written.bottom());
    }
    // The buffer that the paint engine writes to, without the copy that bits() makes of an image held twice.
    uchar* const bits = const_cast<uchar*>(std::as_const(image).constBits());
    const qsizetype stride = image.bytesPerLine();
    RowPattern solid;
    RowPattern middle;
    // Bands start at the topmost written row, not at row 0: rows 10 to 150 are done as 10 to 73,
    // 74 to 137 and 138 to 150.
    for (int band = top; band <= bottom; band += kBandRows) {
        const int bandBottom = std::min(bottom, band + kBandRows - 1);
        for (const DeviceBox& box : boxes) {
            const int first = std::max(band, box.written.top());
            const int last = std::min(bandBottom, box.written.bottom());
            if (first > last)
                continue;
            const int from = box.written.left();
            const int count = box.written.width();
            // The box's left column in row 0 of the image; write() adds the rows.
            uchar* const start = bits + from * qsizetype(sizeof(quint32));
            const auto write = [&](const RowPattern& pattern, int y1, int y2) {
                if (y1 <= y2)
                    pattern.Write(start + y1 * stride, stride, y2 - y1 + 1);
            };
            const int frameTop = box.whole.top();
            const int frameBottom = box.whole.bottom();
            // The solid row is made only where this band uses it. A box without a frame takes the
            // frame's colour too: either both colours are equal or the box is too small to have an
            // inside.
            if (!box.framed || first == frameTop || last == frameBottom)
                solid.Make(count, box.frame, box.frame, false, false);
            if (!box.framed) {
                write(solid, first, last);
                continue;
            }
            // A framed box is three pixels wide and high at least: its frame's top and bottom rows are solid, and
            // the rows between them its frame's sides, where they are shown, around its inside.
            if (first == frameTop)
                write(solid, first, first);
            if (const int middleFirst = std::max(first, frameTop + 1), middleLast = std::min(last, frameBottom - 1);
                middleFirst <= middleLast) {
                // A side of the frame is drawn only where the clip has left it. A box whose left
                // is 10, written from 12 on, has no frame at its left end.
                middle.Make(count, box.inside, box.frame, box.whole.left() >= from,
                            box.whole.right() <= box.written.right());
                write(middle, middleFirst, middleLast);
            }
            if (last == frameBottom)
                write(solid, last, last);
        }
    }
}

} // namespace

Canvas::Canvas(QPainter& painter, bool printing) : m_painter(&painter), m_printing(printing) {}

// m_ownPainter is declared before m_painter and so is set first; the order of the members must
// stay that way.
Canvas::Canvas(QPaintDevice* device, bool printing)
    : m_ownPainter(std::make_unique<QPainter>(device)), m_painter(m_ownPainter.get()), m_printing(printing)
{}

Canvas::~Canvas()
{
    // The painter may belong to the caller and outlive the canvas, so it must not be left in Xor
    // or Invert. An own painter still exists here, as members are destroyed after this body.
    SetMixMode(MixMode::Copy);
}

Pen Canvas::SelectPen(const Pen& pen)
{
    // The substitution happens on selection, so the getter and the returned value show the pen
    // really used. Selecting a returned pen again substitutes it once more.
    return std::exchange(m_tools.pen, SubstitutePen(pen));
}

Brush Canvas::SelectBrush(const Brush& brush)
{
    return std::exchange(m_tools.brush, {FillColor(brush.color), brush.hollow});
}

Font Canvas::SelectFont(const Font& font)
{
    return std::exchange(m_tools.font, font);
}

Color Canvas::SetTextColor(Color color)
{
    return std::exchange(m_tools.textColor, InkColor(color));
}

Color Canvas::SetBkColor(Color color)
{
    return std::exchange(m_tools.backColor, color);
}

BackgroundMode Canvas::SetBkMode(BackgroundMode mode)
{
    return std::exchange(m_tools.backMode, mode);
}

MixMode Canvas::SetMixMode(MixMode mode)
{
    // The painter is touched only on a change, so a composition mode set through Painter() goes
    // unnoticed here. When printing, the mode is recorded but has no effect.
    if (mode != m_tools.mixMode && !m_printing && m_painter->isActive()) {
        m_painter->setCompositionMode(mode == MixMode::Xor      ? QPainter::RasterOp_SourceXorDestination
                                      : mode == MixMode::Invert ? QPainter::RasterOp_NotDestination
                                                                : QPainter::CompositionMode_SourceOver);
    }
    return std::exchange(m_tools.mixMode, mode);
}

void Canvas::IntersectClip(const Rect& rect)
{
    m_painter->setClipRect(rect.IsEmpty() ? QRect(0, 0, 0, 0) : rect.ToQRect(), Qt::IntersectClip);
}

Rect Canvas::GetClipBox() const
{
    if (m_painter->hasClipping())
        return Rect::From(m_painter->clipBoundingRect().toAlignedRect());
    return {-kUnboundedClip, -kUnboundedClip, kUnboundedClip, kUnboundedClip};
}

void Canvas::Fill(const Rect& rect, Color color)
{
    // Takes the colour as it is; any substitution is up to the caller.
    if (!rect.IsEmpty())
        m_painter->fillRect(rect.ToQRect(), color.ToQColor());
}

template <typename Draw>
void Canvas::Stroke(const Brush& brush, Draw draw)
{
    // The pen and brush stay set on the painter afterwards, so other drawing must set its own.
    // `draw` runs once, before this returns, which lets the callers capture by reference.
    m_painter->setPen(MakeQPen(m_tools.pen));
    m_painter->setBrush(brush.hollow ? QBrush() : QBrush(brush.color.ToQColor()));
    // Where one unit covers several device pixels, a stroke must run through the middle of its unit.
    const bool magnified = m_painter->deviceTransform().isScaling();
    // At a scale of 4, a line at x = 3 would run along device position 12, the edge of its unit;
    // the half unit moves it to 14, the middle.
    if (magnified)
        m_painter->translate(0.5, 0.5);
    draw();
    if (magnified)
        m_painter->translate(-0.5, -0.5);
}

/// Most lines of a chart are solid and upright or level; as fills they are exact and much faster.
bool Canvas::FillStraightLine(QPoint from, QPoint to)
{
    const Pen& pen = m_tools.pen;
    // False means that nothing was drawn and the caller has to stroke the line.
    if (pen.style != PenStyle::Solid || (from.x() != to.x() && from.y() != to.y()))
        return false;
    const int width = std::max(pen.width, 1);
    // The first point is covered and the last is not, whichever way the line runs: 2 to 5 gives
    // the range 2 to 5 and covers 2, 3, 4; 5 to 2 gives 3 to 6 and covers 5, 4, 3. Equal points
    // give an empty range, which Fill skips.
    const auto covered = [](int a, int b) { return a <= b ? std::pair(a, b) : std::pair(b + 1, a + 1); };
    if (from.y() == to.y()) {
        const auto [left, right] = covered(from.x(), to.x());
        // Centred on the line, with the odd pixel of an even width above it: at y = 10, width 3
        // covers rows 9 to 11 and width 2 rows 9 and 10.
        const int top = from.y() - width / 2;
        Fill({left, top, right, top + width}, pen.color);
    } else {
        const auto [top, bottom] = covered(from.y(), to.y());
        const int left = from.x() - width / 2;
        Fill({left, top, left + width, bottom}, pen.color);
    }
    return true;
}

void Canvas::LineTo(QPoint point)
{
    // The position moves on even when a null pen draws nothing.
    DrawLine(std::exchange(m_position, point), point);
}

void Canvas::DrawLine(QPoint from, QPoint to)
{
    if (!m_tools.pen.IsNull() && !FillStraightLine(from, to))
        Stroke(Brush::Null(), [&] { m_painter->drawLine(from, to); });
}

void Canvas::DrawLines(std::span<const QLine> lines)
{
    // Slanted lines are collected for one stroke at the end, so they lie over the straight ones
    // whatever their order in the list.
    QList<QLine> stroked;
    for (const QLine& line : lines) {
        if (!FillStraightLine(line.p1(), line.p2()))
            stroked.push_back(line);
    }
    if (!stroked.isEmpty())
        Stroke(Brush::Null(), [&] { m_painter->drawLines(stroked); });
}

void Canvas::Polyline(std::span<const QPoint> points)
{
    if (points.size() > 1)
        Stroke(Brush::Null(), [&] { m_painter->drawPolyline(points.data(), static_cast<int>(points.size())); });
}

void Canvas::Arc(const Rect& box, QPoint start, QPoint end)
{
    const Sweep sweep = SweepBetween(box, start, end);
    Stroke(Brush::Null(), [&] { m_painter->drawArc(OutlineOf(box), sweep.start, sweep.span); });
}

void Canvas::Rectangle(const Rect& rect)
{
    const Rect box = rect.Normalized();
    const Pen& pen = m_tools.pen;
    if (box.IsEmpty())
        return;
    // Under a solid pen the border is left to the frame, so a thin frame and the fill share no
    // pixel. Under other pens the whole box is filled, and the brush shows through the gaps
    // between dashes.
    if (!m_tools.brush.hollow)
        Fill(pen.style == PenStyle::Solid ? box.Deflated(1, 1) : box, m_tools.brush.color);
    if (pen.style == PenStyle::Solid && pen.width <= 1)
        FrameRect(box, pen.color);
    else if (!pen.IsNull())
        Stroke(Brush::Null(), [&] { m_painter->drawRect(OutlineOf(box)); });
}

void Canvas::RoundRect(const Rect& rect, QSize corner)
{
    // Qt takes radii where `corner` is a full size: 10 by 6 gives radii of 5 and 3.
    Stroke(m_tools.brush,
           [&] { m_painter->drawRoundedRect(OutlineOf(rect), corner.width() / 2.0, corner.height() / 2.0); });
}

void Canvas::Ellipse(const Rect& box)
{
    Stroke(m_tools.brush, [&] { m_painter->drawEllipse(OutlineOf(box)); });
}

void Canvas::Pie(const Rect& box, QPoint start, QPoint end)
{
    const Sweep sweep = SweepBetween(box, start, end);
    Stroke(m_tools.brush, [&] { m_painter->drawPie(OutlineOf(box), sweep.start, sweep.span); });
}

void Canvas::Polygon(std::span<const QPoint> points)
{
    Stroke(m_tools.brush, [&] { m_painter->drawPolygon(points.data(), static_cast<int>(points.size())); });
}

void Canvas::FillRect(const Rect& rect, const Brush& brush)
{
    if (!brush.hollow)
        FillSolidRect(rect, brush.color);
}

void Canvas::FillSolidRect(const Rect& rect, Color color)
{
    Fill(rect.Normalized(), FillColor(color));
}

void Canvas::FillFramedBoxes(std::span<const FramedBox> boxes)
{
    // One pixel off each side must leave something over, so a box two pixels wide is all frame.
    // Both paths below ask this same test, which keeps their results alike.
    const auto framed = [](const FramedBox& box, const Rect& normal) {
        return box.inside != box.frame && !normal.Deflated(1, 1).IsEmpty();
    };
    const std::optional<DirectImage> direct = m_printing ? std::nullopt : DirectImageOf(*m_painter);
    if (!direct) {
        for (const FramedBox& box : boxes) {
            const Rect normal = box.box.Normalized();
            Fill(normal, FillColor(box.frame));
            if (framed(box, normal))
                Fill(normal.Deflated(1, 1), FillColor(box.inside));
        }
        return;
    }
    std::vector<DeviceBox> written;
    written.reserve(boxes.size());
    for (const FramedBox& box : boxes) {
        const Rect normal = box.box.Normalized();
        if (normal.IsEmpty())
            continue;
        const QRect whole = normal.ToQRect().translated(direct->offset);
        // Boxes outside the clip are dropped here. `whole` is kept beside the part so that
        // FillRows can tell a real edge from a cut one.
        if (const QRect part = whole & direct->allowed; !part.isEmpty())
            written.push_back(
                {whole, part, PixelOf(FillColor(box.frame)), PixelOf(FillColor(box.inside)), framed(box, normal)});
    }
    if (!written.empty())
        FillRows(*direct->image, written);
}

void Canvas::FillRgn(const QRegion& region, const Brush& brush)
{
    if (brush.hollow)
        return;
    // The rectangles of a QRegion do not overlap, so each pixel is filled once, which matters
    // under MixMode::Xor.
    for (const QRect& rect : region)
        Fill(Rect::From(rect), brush.color);
}

void Canvas::FillPolygon(std::span<const QPoint> points, Color color)
{
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(color.ToQColor());
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()));
}

void Canvas::FillGradient(const Rect& rect, Color from, Color to, Qt::Orientation direction)
{
    const Rect box = rect.Normalized();
    // The gradient ends on the excluded edge, so the last pixel falls just short of the colour
    // `to`.
    QLinearGradient gradient(box.TopLeft(),
                             direction == Qt::Horizontal ? QPoint(box.right, box.top) : QPoint(box.left, box.bottom));
    gradient.setColorAt(0, from.ToQColor());
    gradient.setColorAt(1, to.ToQColor());
    m_painter->fillRect(box.ToQRect(), gradient);
}

void Canvas::Draw3dRect(const Rect& rect, Color topLeft, Color bottomRight)
{
    const Rect r = rect.Normalized();
    // With one pixel across, opposite sides would fall on each other, so the whole box takes the
    // lower right colour.
    if (r.Width() < 2 || r.Height() < 2) {
        Fill(r, InkColor(bottomRight));
        return;
    }
    // No pixel is drawn twice, which would undo it under MixMode::Xor.
    Fill({r.left, r.top, r.right - 1, r.top + 1}, InkColor(topLeft));
    // In a box of 4 by 4 the top covers 3 pixels, the left 2, the right 3 and the bottom 4:
    // together the 12 of the border. The top right and bottom left corners take the lower right
    // colour.
    Fill({r.left, r.top + 1, r.left + 1, r.bottom - 1}, InkColor(topLeft));
    Fill({r.right - 1, r.top, r.right, r.bottom - 1}, InkColor(bottomRight));
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, InkColor(bottomRight));
}

void Canvas::InvertRect(const Rect& rect)
{
    if (m_printing)
        return;
    const MixMode previous = SetMixMode(MixMode::Xor);
    // Xor with white flips every colour bit, so a second call brings the picture back. White goes
    // to Fill directly because a substituted colour would flip other bits.
    Fill(rect.Normalized(), kWhite);
    SetMixMode(previous);
}

void Canvas::DrawFocusRect(const Rect& rect)
{
    const Rect r = rect.Normalized();
    // Each side is cut to the rectangle, or an empty one would still get strips one pixel wide
    // beside it.
    for (const Rect& side : {Rect{r.left, r.top, r.right, r.top + 1}, Rect{r.left, r.bottom - 1, r.right, r.bottom},
                             Rect{r.left, r.top, r.left + 1, r.bottom}, Rect{r.right - 1, r.top, r.right, r.bottom}})
        DrawDragRect(side.Intersected(r));
}

void Canvas::DrawDragRect(const Rect& rect)
{
    static constexpr Color kHalfTone{0xA0A0A0};
    // The pattern paints about half of the pixels and leaves the rest, so what lies below stays
    // visible.
    if (!m_printing)
        m_painter->fillRect(rect.Normalized().ToQRect(), QBrush(kHalfTone.ToQColor(), Qt::Dense4Pattern));
}

void Canvas::DrawImage(QPoint topLeft, const QImage& image)
{
    m_painter->drawImage(topLeft, image);
}

void Canvas::DrawImage(const Rect& target, const QImage& image)
{
    m_painter->drawImage(target.ToQRect(), image);
}

void Canvas::DrawImage(QPoint topLeft, const QPixmap& pixmap)
{
    m_painter->drawPixmap(topLeft, pixmap);
}

CanvasState::CanvasState(Canvas& canvas) : m_canvas(canvas), m_tools(canvas.m_tools)
{
    // The painter's own pen, clip, transform and composition mode are saved here, the canvas's
    // tools in m_tools. States must end in the reverse order of their start, as scopes do.
    m_canvas.Painter().save();
}

CanvasState::~CanvasState()
{
    // restore() brings the composition mode back by itself, so the tools are simply assigned,
    // without SetMixMode. The position for LineTo is not put back.
    m_canvas.Painter().restore();
    m_canvas.m_tools = std::move(m_tools);
}

} // namespace kav
