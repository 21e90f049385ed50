#pragma once

#include "chart/export.h"

#include "chart/objects/painter_port.h"
#include "chart/painter/axis_layout.h"
#include "chart/painter/marks.h"
#include "platform/gui/canvas.h"
#include "platform/gui/rect.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct CaptionItem;
struct ColorProperty;
struct StarItem;
struct StarRanges;

namespace PainterStyle {
enum : std::uint32_t {
    LeftLabels = 0x10,
    RightLabels = 0x40,
    BottomLabels = 0x80,
    LeftBand = 0x10000,
    TopBand = 0x20000,
    RightBand = 0x40000,
    BottomBand = 0x80000,
    FirstLabel = AxisStyle::FirstLabel,
    LastLabel = AxisStyle::LastLabel,
    DoubleVerticalGrid = AxisStyle::DoubleVerticalGrid,
    ShowValues = 0x2000000, ///< cleared, a main chart's scale is labelled in percent
    Preview = 0x8000000,    ///< the plot fills the whole rectangle, without bands or margins

    AllBands = LeftLabels | RightLabels | BottomLabels | LeftBand | TopBand | RightBand | BottomBand,

    LeftScale = LeftLabels | LeftBand,
    RightScale = RightLabels | RightBand,
};
} // namespace PainterStyle

/// How values are spread over the height, and where the grid lines stand.
namespace AxisMode {
enum : int { Linear = 0, Log10 = 4, NaturalLog = 5, GoldenSection = 7, Quarters = 8 };
} // namespace AxisMode

/// The vertical scale of one paint. A flipped scale has its `bottom` above its `top`.
struct ValueScale {
    double bottom = 0;
    double top = 0;
    std::optional<double> percentBase = {}; ///< labels show the change against it
    int divisor = 1;
    int decimals = 2;

    bool IsEmpty() const { return bottom == top; }
};

/// The small image buttons at the top of a figure's band, by the bits that ask for them (CQXMinuteFigure figure
/// flags). The hit test answers the bit of the button.
namespace BandButton {
enum : std::uint16_t {
    IndicatorMenu = 0x20, ///< the common indicators to choose from
    Close = 0x40,         ///< takes the figure away; shown only without RightPanel
    RightPanel = 0x80,    ///< shows or hides the right-hand panel
    Block = 0x100,        ///< the floating list
    BlockOpen = 0x200,    ///< the same, while the list is open
    Frame = 0x800,        ///< a raised frame round the strip
};
} // namespace BandButton

/// A point of a scatter: its x, its y, and the image that marks it.
struct ScatterPoint {
    double x = 0;
    double y = 0;
    int image = 0;
};

/// The geometry of one figure: its bands, its plot and its value scale. Draws the frame, the grid and the scale.
class CFigurePainter : public PainterPort {
public:
    /// The id of the bars of a main chart, among those of the lines.
    static constexpr int kBarsLineId = 241;

    explicit CFigurePainter(CQXMinuteFigure& owner);

    bool TestStyle(std::uint32_t mask) const { return (m_style & mask) != 0; }
    std::uint32_t GetStyle() const { return m_style; }
    void ModifyStyle(std::uint32_t add, std::uint32_t remove) override { m_style = (m_style & ~remove) | add; }
    int GetAxisMode() const { return m_axisMode; }
    void SetAxisMode(int mode) override { m_axisMode = mode; }

    /// Measures the bands that the style asks for, in the present fonts.
    void SetRect(const Rect& rect) override;
    Rect GetPlotRect() const override { return m_plot; }
    int GetBottomBand() const override { return m_rect.bottom - m_plot.bottom; }
    /// The figure cut to one band, by the first of the bits LeftBand, TopBand, RightBand and BottomBand that `which`
    /// holds; empty for none.
    Rect GetBandRect(std::uint32_t which) const;
    /// The inside of the top band over the plot's width.
    Rect GetInnerRect() const { return {m_plot.left + 1, m_rect.top + 1, m_plot.right + 1, m_plot.top - 1}; }
    /// The strip above the plot, and the band that holds the value labels.
    Rect GetTitleRect() const { return GetInnerRect(); }
    Rect GetScaleRect() const;
    /// Rows of the grid; each has five ticks and one label.
    void SetHorzDivisions(int rows) { m_rows = rows; }
    /// Columns of the vertical grid; a K-line figure has none.
    void SetVertDivisions(int columns) { m_columns = columns; }

    const ValueScale& GetScale() const { return m_scale; }
    void SetScale(const ValueScale& scale) { m_scale = scale; }
    /// Not limited to the plot, but to what can safely be drawn.
    int ValueToPixel(double value) const;
    double PixelToValue(int y) const;
    /// The scale shows the change against its base: that of the main region, unless it is asked for values.
    bool IsPercentScale() const { return m_scale.percentBase.has_value(); }
    /// The painter's geometry and scale as the grid and the labels read them.
    AxisFrame GetAxisFrame() const;
    /// The value and the percentage texts of a cursor at `y`; none outside the range.
    std::optional<CursorValueTexts> FormatCursorValueText(int y) const;

    int GetSelectedLine() const { return m_selectedLine; }
    bool HasSelectedLine() const { return m_selectedLine >= 0; }
    void SelectLine(int id) { m_selectedLine = id; }
    bool ClearSelectedLine() override;

    void BeginDraw(CQXDC& dc) override { m_dc = &dc; }
    void EndDraw() override { m_dc = nullptr; }

    // The drawing primitives, for use between BeginDraw and EndDraw only. Each puts back the pen and brush that it
    // selects.

    /// The `flags` bit of DrawText that frames the text first.
    static constexpr int kTextBox = 0x4;

    /// With `step` 0 a line in the entry's pen, or in the current pen without an entry. With a step, a dotted line
    /// in the entry's colour (DrawDottedLine), and nothing without an entry.
    void DrawLine(int x1, int y1, int x2, int y2, int step = 0, const ColorProperty* entry = nullptr);
    /// A line of that width and stored pen style in the colour of the intraday middle line.
    void DrawPenLine(int x1, int y1, int x2, int y2, int width, int style);
    /// The outline from (l, t) down to (l, b), across to (r, b), up to (r, t) and back, in the current pen.
    void DrawBox(int left, int top, int right, int bottom);
    /// The two diagonals of the square of half-size `d` round the point.
    void DrawCross(QPoint point, int d);
    /// A circle of radius `r` round (x, y) in the current pen.
    void DrawCircle(int x, int y, int r);
    /// The rectangle as a shaded column in the entry's colour.
    void FillGradient(int left, int top, int right, int bottom, const ColorProperty* entry);
    /// Where a text stands against its anchor point; DrawText reads these. `h` 0 left, 1 centre, 2 right; `v` 0
    /// top, 4 middle, 8 bottom.
    void SetTextAlign(int h, int v)
    {
        m_textAlignH = h;
        m_textAlignV = v;
    }
    /// The text at the start point that its anchors and the angle in degrees give for (x, y), in the current font,
    /// text colour and background mode; with kTextBox framed in the pen of the frame colour first.
    void DrawText(int x, int y, double angle, const QString& text, int flags = 0);
    /// A mark of `size` centred on (x, y) (MarkShape); the icon stands at the top of the plot.
    void DrawMarkShape(double x, double y, int shape, double size, const QString& text = {});
    int DrawOwnerTitle() override;
    /// What DrawPlotBackground fills: the plot and the title rows above it.
    Rect GetPlotBackgroundRect() const;
    void DrawPlotBackground();
    void DrawPlotFrame();
    /// The grid and the scale labels. `fixedValues`, if there are any, are the levels that the right-hand scale
    /// labels and lines in place of the rows.
    void DrawGridAndScale(std::span<const double> fixedValues);
    /// A legend row in the right band: a short line in the current pen and the text in `color`.
    void DrawRightLegendLine(Color color, int row, const QString& text);
    /// A row of legend entries along the top band, from the plot's left, as far as they fit; a null entry ends it.
    /// Returns the x after the last entry drawn.
    int DrawLegendItems(std::span<const CaptionItem* const> items);
    /// The same row, over the whole band's height where an entry is highlighted, and values drawn without a room
    /// test.
    int DrawLegendTexts(std::initializer_list<const CaptionItem*> items);
    /// The text wrapped in the left band, in the first division of the plot, or with `bottom` in the last one,
    /// standing on the plot's bottom.
    void DrawBandText(const QString& text, bool bottom);

    /// Where the band's buttons start: a zero-width strip at the plot's right edge with a right band; with a left
    /// band that band's top strip, which in modes 1 and 2 shrinks to its left edge.
    Rect GetBandIconRect(int mode) const;
    /// The buttons that `flags` (BandButton) ask for, 16 pixels apart.
    void DrawBandIcons(std::uint16_t flags);
    /// The BandButton bit of the button under the point; -1 for none.
    int HitTestBandIcons(QPoint pos, std::uint16_t flags) const;
    /// Marks each point that has a value with its image, inside the plot, over the x range `xMin` to `xMax`.
    void DrawScatterIcons(std::span<const ScatterPoint> points, double xMin, double xMax);
    /// One icon per star, up, down or level and marked when selected, over the plot rectangle `plot`.
    static void DrawStars(Canvas& dc, std::span<const StarItem> items, const StarRanges& ranges, const Rect& plot);

protected:
    /// The device between BeginDraw and EndDraw, else null.
    CQXDC* GetDC() const { return m_dc; }

private:
    bool IsLogarithmic() const;
    int DrawLegendRow(std::span<const CaptionItem* const> items, bool texts);

    CQXMinuteFigure& m_owner;
    std::uint32_t m_style = PainterStyle::LeftScale | PainterStyle::TopBand | PainterStyle::ShowValues;
    int m_axisMode = AxisMode::Linear;
    Rect m_rect;
    Rect m_plot;
    int m_rows = 1;
    int m_columns = 0;
    ValueScale m_scale;
    int m_selectedLine = -1;
    CQXDC* m_dc = nullptr;
    int m_textAlignH = TextAnchor::Left;
    int m_textAlignV = TextAnchor::Middle;
};

/// Draws what the axis layout places, in the scheme's colours and fonts.
void DrawAxisDrawing(Canvas& dc, const AxisDrawing& drawing);
/// The width of a text in a scheme font.
int SchemeTextWidth(FontId font, const QString& text);

} // namespace kav
KAV_CHART_END_EXPORTS
