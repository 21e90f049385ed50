#pragma once

#include "chart/export.h"

#include "chart/painter/figure_painter.h"
#include "chart/painter/series_window.h"

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct FormulaLine;
struct KLineDataSet;
struct LineStyle;
enum class ChartKind : int;
struct BarColors;

/// Bits of a figure's drawing call that the painter reads besides a line's own shape.
namespace PaintFlag {
enum : std::uint32_t {
    KeepHighlight = 0x4000,   ///< a hit does not change the highlighted line
    Hidden = 0x10000,         ///< neither drawn nor hit
    NoSelection = 0x2000,     ///< candles: the selected drawing object is not looked up
    ToRightEdge = 0x20000000, ///< curves: the last value runs on to the plot's right edge
};
} // namespace PaintFlag

/// The painter that the figures make for themselves: the geometry of CFigurePainter, and the operations that turn
/// a figure's series into pixels. Draws on the device that BeginDraw handed over.
class CChartFigurePainter : public CFigurePainter {
public:
    using CFigurePainter::CFigurePainter;

    /// The value at the plot's left bottom corner, and the two further limits; always true.
    bool SetValueOrigin(double x0, double y0, double xLimit, double yLimit);
    bool SetDataRange(double x0, double y0, double x1, double y1) override { return SetValueOrigin(x0, y0, x1, y1); }
    /// Lays the figure out, and spreads the data range over the plot: values per pixel, 0 for a plot without width
    /// or height.
    void SetRect(const Rect& rect) override;
    QPoint PointToPixel(double x, double y) override { return ValueToPoint(float(x), float(y)); }
    /// Values per pixel across and up.
    void SetValueScales(double xScale, double yScale);
    /// Sticks grow from the middle of the plot rather than from its top.
    void SetCentreZero(bool centre) { m_centreZero = centre; }
    /// Whether curves draw the markers that they are given.
    void SetMarkerOption(bool on) { m_markers = on; }

    /// The pixel of a value pair: (x - x0) / x scale + plot left, plot bottom - (y - y0) / y scale, each 0 for a
    /// scale of 0 and y kept strictly inside the plot. Becomes the current point.
    QPoint ValueToPoint(float x, float y);
    QPointF PointToValue(QPoint point) const;
    QPoint GetCurrentPoint() const { return m_current; }

    /// A mark of that shape and size at the pixel of a value pair.
    void DrawMarkAt(float x, float y, int shape, int size);
    /// A small inverted square at (x, y) when x lies more than `minimumGap` past `lastX`, which then becomes x;
    /// 1 when drawn, else 0.
    int DrawSpacedMark(int x, int y, int& lastX, int minimumGap);

    /// Volume bars between `minimum` and `maximum`, down coloured where the comparison series falls.
    void DrawVolumeBars(std::span<const float> x, std::span<const std::int32_t> comparison,
                        std::span<const std::int32_t> values, std::int32_t maximum, std::int32_t minimum,
                        const LineStyle& up, const LineStyle& down);
    /// Sticks up for values above 0 and down for those below, scaled to `maximum`.
    void DrawCentreSticks(std::span<const float> x, std::span<const std::int32_t> values, std::int32_t maximum,
                          const LineStyle& up, const LineStyle& down);
    /// A curve of 32-bit values between `minimum` and `maximum`; the no-data value breaks it.
    void DrawScaledCurve(std::uint32_t flags, std::span<const float> x, std::span<const std::int32_t> values,
                         std::int32_t maximum, std::int32_t minimum, const LineStyle& style);
    /// The same, with the icon at the top of the plot where the element before a segment has bit 1 of its flags.
    void DrawScaledCurveWithMarks(std::uint32_t flags, std::span<const float> x, std::span<const std::int32_t> values,
                                  std::span<const std::uint32_t> valueFlags, std::int32_t maximum, std::int32_t minimum,
                                  const LineStyle& style);

    /// The K-line records of the window in the manner of `kind`, on `dc` (the figure's device, also outside
    /// BeginDraw).
    void DrawCandles(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set, ChartKind kind,
                     const std::function<std::optional<BarColors>(int, bool)>& recolor = {});
    /// One formula output over the window.
    void DrawValueLine(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set);
    /// The record under the point; a hit highlights the bars (line 241) unless `flags` keep the highlight.
    std::optional<int> HitTestCandles(const SeriesWindow& window, const KLineDataSet& set, QPoint pos,
                                      std::uint32_t flags = 0);
    /// The element of the line under the point; a hit highlights the line unless `flags` keep the highlight.
    std::optional<int> HitTestValueLine(const SeriesWindow& window, const FormulaLine& line, int lineId, QPoint pos,
                                        std::uint32_t flags = 0);

private:
    /// The offset above the plot bottom of a value between the two bounds; nothing for equal bounds.
    std::optional<int> Offset(double value, double minimum, double maximum) const;
    void DrawCurve(std::uint32_t flags, std::span<const float> x, std::span<const std::int32_t> values,
                   std::span<const std::uint32_t> valueFlags, std::int32_t maximum, std::int32_t minimum,
                   const LineStyle& style);

    double m_x0 = 0;
    double m_y0 = 0;
    double m_xLimit = 0;
    double m_yLimit = 0;
    double m_xScale = 0;
    double m_yScale = 0;
    bool m_centreZero = false;
    bool m_markers = false;
    QPoint m_current;
};

/// The spaced mark on any device: an inverted square of 6 at (x, y) once x lies more than `minimumGap` past
/// `lastX`; 1 when drawn.
int DrawSpacedMark(CQXDC& dc, int x, int y, int& lastX, int minimumGap);

} // namespace kav
KAV_CHART_END_EXPORTS
