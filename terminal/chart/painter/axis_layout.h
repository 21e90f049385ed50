#pragma once

#include "chart/export.h"

// Where the grid lines and the scale labels of a figure stand, and what the labels say: worked out from the
// painter's geometry alone, so that the K-line painter and the intraday plots share one set of rules and both can
// be tested without a window.

#include "drawbase/settings/color_id.h"
#include "drawbase/settings/font_id.h"
#include "platform/gui/pen.h"
#include "platform/gui/rect.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The painter style bits that the grid and the labels read (the band and side bits are in PainterStyle).
namespace AxisStyle {
enum : std::uint32_t {
    LeftLabels = 0x10,
    RightLabels = 0x40,
    BottomLabels = 0x80,
    FirstLabel = 0x100,     ///< the top tick is labelled too
    LastLabel = 0x200,      ///< and the bottom one; without it the scale factor stands there
    IntradayLabels = 0x400, ///< symmetric labels, and a single middle line
    ZeroLine = 0x2000,      ///< a line at the value 0, over the grid
    DoubleVerticalGrid = 0x4000,
    TimeAxis = 0x8000,
    SkipFirstBottomLabel = 0x800000,
    SkipLastBottomLabel = 0x1000000,
    ValuesOnRight = 0x2000000, ///< values, not percentages
};
} // namespace AxisStyle

/// The painter's fields that the grid and the labels are laid out from. The plot runs from `m_left` to `m_right`
/// and from `m_top` to `m_bottom`; `m_rectRight` is the right edge of the figure.
struct AxisFrame {
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_rectRight = 0;
    int m_gapLeft = 3;
    int m_gapTop = 3;
    int m_gapRight = 3;
    int m_gapBottom = 4;
    int m_bandLeft = 0;
    int m_bandRight = 0;
    int m_bandBottom = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_refValue = 0;
    int m_valueDivisor = 1;
    int m_valueDecimals = 0;
    double m_xMin = 0;
    double m_xMax = 0;
    double m_xOffset = 0;
    int m_xDivisor = 1;
    int m_xDecimals = 0;
    int m_xTicks = 50;
    int m_yTicks = 50;
    int m_xDivisions = 10;
    int m_yDivisions = 10;
    int m_xTicksPerLabel = 5;
    int m_yTicksPerLabel = 5;
    std::uint32_t m_style = 0;
    int m_axisMode = 0;
    /// The colour of the dotted lines of fixed scale values (the grid's horizontal entry).
    ColorId m_gridHorizontalColor = ColorId::TrendGridHorizontal;
    /// The owner is a K-line figure (not one in fill mode): the scale factor and the logarithmic grids apply.
    bool kline = false;
    /// The right-hand scale of a K-line figure is left without labels.
    bool m_noScaleLabels = false;
    /// The owner belongs to the main region, whose scale shows the change against `percentBase` unless the style
    /// asks for values.
    bool percentScale = false;
    /// The value that is 0 %: the left-hand percentage labels count from it.
    double percentBase = 0;
    /// In the call-auction layout, the x of the owner's data point 10.
    std::optional<int> x10 = {};
    /// Values placed by the figure in place of the even divisions (a K-line sub-chart's fixed levels).
    std::vector<double> m_scaleValues;

    /// The plot `plot` within the figure `rect`, and the bands between them.
    static AxisFrame Of(const Rect& rect, const Rect& plot);
    /// Rows of the grid, each with its ticks.
    void SetHorzDivisions(int rows);
    /// Columns of the grid, each with its ticks.
    void SetVertDivisions(int columns);

    int Width() const { return m_right - m_left; }
    int Height() const { return m_bottom - m_top; }
    bool TestStyle(std::uint32_t mask) const { return (m_style & mask) != 0; }
    /// Pixels above the plot bottom of a value, by the axis mode.
    int ValueToY(double value) const;
    /// The y of a value, inside the plot's frame.
    int PixelOf(double value) const;
};

/// A line of the grid or a tick of a scale; it excludes its last point.
struct AxisLine {
    QPoint from;
    QPoint to;
    ColorId color = ColorId::TrendGridHorizontal1;
    PenStyle style = PenStyle::Solid;
    /// Not 0: drawn pixel by pixel, every this many pixels, and its last point included.
    int dotStep = 0;
};

/// A text that stands against its anchor point: `alignH` 0 left, 1 centre, 2 right; `alignV` 0 top, 4 middle.
struct AxisText {
    QPoint at;
    QString text;
    ColorId color = ColorId::KLineYAxisText;
    FontId font = FontId::YAxis;
    int alignH = 2;
    int alignV = 4;
    /// The scale factor: boxed, in the inverse of the chart background.
    bool factor = false;
};

struct AxisDrawing {
    std::vector<AxisLine> lines;
    std::vector<AxisText> texts;
    /// The call-auction area, filled before the lines.
    std::optional<Rect> auctionArea;
};

/// The width of a text in a font.
using TextWidth = std::function<int(FontId, const QString&)>;
/// The time text of a data position of the horizontal axis; `last` for the last label.
using TimeText = std::function<QString(int position, bool last)>;

/// The text of the scale's maximum and its measure: with `withLength`, 8 for an empty text, else its length in the
/// high half and its width in the low one; without, its width and the left gap. -1 without a maximum.
int MeasureValueText(const AxisFrame& frame, bool withLength, const TextWidth& width);
/// The power of ten by which the labels are divided so that the widest fits the band `band`; 0 for none.
std::int64_t LabelScaleFactor(const AxisFrame& frame, int band, const TextWidth& width);

void DrawGrid(AxisDrawing& out, const AxisFrame& frame, std::uint32_t chartDisplayFlags);
void DrawBottomLabels(AxisDrawing& out, const AxisFrame& frame, const TimeText& timeText, const TextWidth& width);
/// The intraday labels: symmetric about the middle, coloured by their side of it; on the right in percent.
void DrawLeftLabels(AxisDrawing& out, const AxisFrame& frame);
void DrawRightLabels(AxisDrawing& out, const AxisFrame& frame);
/// The K-line scales, with their scale factor and their logarithmic and ratio modes.
void DrawLeftScale(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TextWidth& width);
void DrawRightScale(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TextWidth& width);
/// The bottom labels and the left-hand scale, by the style.
void DrawScaleParts(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TimeText& timeText,
                    const TextWidth& width);
/// The right-hand scale, by the style.
void DrawAxes(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TimeText& timeText,
              const TextWidth& width);
/// A text in the middle of the bottom band, 8 pixels in from the plot's right (`align` 2) or left end.
void DrawBottomText(AxisDrawing& out, const AxisFrame& frame, int align, const QString& text);

/// The grid, the scale parts and the axes of a figure, by its style: what a figure draws around its plot.
AxisDrawing LayOutAxes(const AxisFrame& frame, std::uint32_t chartDisplayFlags, ColorId textColor,
                       const TimeText& timeText, const TextWidth& width);

/// The value and the percentage under a cursor at `y`: the percentage is the distance from the middle of the range.
/// Empty texts when the point lies outside the range.
struct CursorValueTexts {
    QString value;
    QString percent;
};
std::optional<CursorValueTexts> FormatCursorValueText(const AxisFrame& frame, int y, const TextWidth& width);

/// The pieces of one legend row beside the plot, in the right band: a short line and its text.
struct LegendLinePlace {
    QPoint lineFrom;
    QPoint lineTo;
    QPoint textAt; ///< left / middle
};
/// `lfHeight` is the font's character height, negative as stored; `row` counts from 0 down from the plot top.
LegendLinePlace PlaceRightLegendLine(const AxisFrame& frame, int lfHeight, int row);

/// "x万" and the like for a power of ten.
QString GetUnitText(std::int64_t factor);
/// The value with that many decimals, and no point after the last digit.
QString FormatValue(int decimals, double value);

/// The bounds of a text placed against its anchor, for a text of `size`.
Rect PlaceAxisText(const AxisText& text, QSize size);

} // namespace kav
KAV_CHART_END_EXPORTS
