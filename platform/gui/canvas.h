#pragma once

#include "platform/gui/export.h"

#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/gui/pen.h"
#include "platform/gui/rect.h"
#include "platform/gui/text_format.h"

#include <QLine>

#include <memory>
#include <span>
#include <utility>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
class QImage;
class QPaintDevice;
class QPainter;
class QPixmap;
class QRegion;

namespace kav {

/// Whether the cell behind a text is filled with the background colour.
enum class BackgroundMode { Transparent, Opaque };

/// How drawn pixels combine with those below. Paper knows only `Copy`.
enum class MixMode { Copy, Xor, Invert };

/// Pixel-exact drawing on a QPainter, with a current pen, brush, font, text colour and pen position.
/// Rectangles exclude their right and bottom edge and lines their last point.
class Canvas {
public:
    /// Draws with a painter that is active and stays its caller's.
    explicit Canvas(QPainter& painter, bool printing = false);
    /// Draws on a widget (within its paint event) or an image.
    explicit Canvas(QPaintDevice* device, bool printing = false);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool IsPrinting() const { return m_printing; }
    /// For what the canvas does not offer, such as paths and antialiasing.
    QPainter& Painter() const { return *m_painter; }

    // Each of these returns what was selected before.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    Color SetTextColor(Color color);
    Color SetBkColor(Color color);
    BackgroundMode SetBkMode(BackgroundMode mode);
    MixMode SetMixMode(MixMode mode);

    const Pen& GetPen() const { return m_tools.pen; }
    const Brush& GetBrush() const { return m_tools.brush; }
    const Font& GetFont() const { return m_tools.font; }
    Color GetTextColor() const { return m_tools.textColor; }
    Color GetBkColor() const { return m_tools.backColor; }

    /// Narrows the clip until the enclosing CanvasState ends.
    void IntersectClip(const Rect& rect);
    /// The bounds of what is being painted; anything outside may be skipped.
    Rect GetClipBox() const;

    // Lines, drawn with the current pen.
    void MoveTo(QPoint point) { m_position = point; }
    void MoveTo(int x, int y) { MoveTo({x, y}); }
    void LineTo(QPoint point);
    void LineTo(int x, int y) { LineTo({x, y}); }
    void DrawLine(QPoint from, QPoint to);
    void DrawLine(int x1, int y1, int x2, int y2) { DrawLine({x1, y1}, {x2, y2}); }
    void DrawLines(std::span<const QLine> lines);
    void Polyline(std::span<const QPoint> points);
    /// The part of the ellipse in `box` that runs counter-clockwise from the ray through `start`
    /// to the ray through `end`; the whole ellipse when they are the same.
    void Arc(const Rect& box, QPoint start, QPoint end);

    // Shapes, outlined with the current pen and filled with the current brush.
    void Rectangle(const Rect& rect);
    /// `corner` is the size of the ellipse that rounds the corners.
    void RoundRect(const Rect& rect, QSize corner);
    void Ellipse(const Rect& box);
    void Pie(const Rect& box, QPoint start, QPoint end);
    void Polygon(std::span<const QPoint> points);

    // Fills and frames that bring their own colour.
    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, Color color);
    void FillRgn(const QRegion& region, const Brush& brush);
    void FillPolygon(std::span<const QPoint> points, Color color);
    void FillGradient(const Rect& rect, Color from, Color to, Qt::Orientation direction);
    /// A box of one colour with a frame of one pixel of another, as the frame filled whole and then its inside.
    struct FramedBox {
        Rect box;
        Color frame;
        Color inside;
    };
    /// Boxes drawn in their order, each as FillSolidRect of its frame and then of its inside where the inside's colour
    /// differs. Written straight into an image, in bands of rows, where nothing stands between (no scale, a clip of
    /// one rectangle at most, plain copying): through the paint engine each row of a narrow box is a fill of its own,
    /// which costs more than its pixels.
    void FillFramedBoxes(std::span<const FramedBox> boxes);
    /// A frame of one pixel just inside the rectangle.
    void FrameRect(const Rect& rect, Color color) { Draw3dRect(rect, color, color); }
    void Draw3dRect(const Rect& rect, Color topLeft, Color bottomRight);

    // Feedback that shows on any background. None of it is printed.
    void InvertRect(const Rect& rect);
    /// A dotted frame.
    void DrawFocusRect(const Rect& rect);
    /// The whole rectangle in a half-tone pattern.
    void DrawDragRect(const Rect& rect);

    void DrawImage(QPoint topLeft, const QImage& image);
    void DrawImage(const Rect& target, const QImage& image);
    void DrawImage(QPoint topLeft, const QPixmap& pixmap);

    /// One line with its top left at the point, turned by the font's escapement.
    void TextOut(int x, int y, const QString& text);
    void TextOut(QPoint point, const QString& text) { TextOut(point.x(), point.y(), text); }
    /// Places the text in the rectangle and returns its height.
    int DrawText(const QString& text, const Rect& rect, TextFormat format);
    QSize GetTextExtent(const QString& text) const { return m_tools.font.TextSize(text); }

protected:
    /// The colour really used for a pen or text, and for a brush or fill.
    virtual Color InkColor(Color color) const { return color; }
    /// The pen really used, which may follow other rules than text.
    virtual Pen SubstitutePen(const Pen& pen) const { return {InkColor(pen.color), pen.width, pen.style}; }
    virtual Color FillColor(Color color) const { return color; }
    /// Select the tool as it is given, past the substitutions above.
    Pen SelectPenAsIs(const Pen& pen) { return std::exchange(m_tools.pen, pen); }
    Brush SelectBrushAsIs(const Brush& brush) { return std::exchange(m_tools.brush, brush); }

private:
    friend class CanvasState;

    struct Tools {
        Pen pen;
        Brush brush;
        Font font;
        Color textColor = kBlack;
        Color backColor = kWhite;
        BackgroundMode backMode = BackgroundMode::Transparent;
        MixMode mixMode = MixMode::Copy;
    };

    void Fill(const Rect& rect, Color color);
    bool FillStraightLine(QPoint from, QPoint to);
    template <typename Draw>
    void Stroke(const Brush& brush, Draw draw);
    int DrawSingleLine(const QString& text, const Rect& rect, TextFormat format);
    void DrawShaped(QPoint topLeft, const ShapedText& text);

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter;
    bool m_printing;
    Tools m_tools;
    QPoint m_position;
};

/// Puts back the pen, brush, font, colours, modes, clip and transform when it goes out of scope.
class CanvasState {
public:
    explicit CanvasState(Canvas& canvas);
    ~CanvasState();
    CanvasState(const CanvasState&) = delete;
    CanvasState& operator=(const CanvasState&) = delete;

private:
    Canvas& m_canvas;
    Canvas::Tools m_tools;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
