#pragma once

#include "chart/export.h"

#include "chart/objects/painter_port.h"
#include "chart/painter/axis_layout.h"
#include "chart/painter/marks.h"
#include "drawbase/settings/color_id.h"
#include "drawbase/settings/font_id.h"
#include "platform/gui/canvas.h"
#include "platform/gui/rect.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXFigureGroup;
struct MinMaxValue;
struct CaptionItem;
struct ColorProperty;
struct StarItem;
struct StarRanges;
struct TitleRequest;
struct SeriesWindow;
struct KLineDataSet;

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
    FillOuterRect = 0x800, ///< FillBackground without a rectangle fills the whole rectangle last laid out
    Frame = 0x1000,        ///< BeginDraw draws the frame
    HitRectValid = 0x100000,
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

/// The colour-entry slots of a painter; a figure may point a slot at another colour item.
enum class PainterColor : int {
    Background,
    GridVertical,
    GridHorizontal,
    Frame,
    Axis,
    AxisText,
    Title,
    DoubleGrid1,
    DoubleGrid2,
    HorizontalGrid1,
    HorizontalGrid2,
    CentreLine,
};
inline constexpr int kPainterColorCount = 12;

/// The sizes of one label band: measured or by default.
struct BandSize {
    int first = 0;
    int second = 0;
    int third = 0;
};

/// The widths of the four label bands in use.
struct BandWidths {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const BandWidths&, const BandWidths&) = default;
};

/// What CalcBands works out: the band widths, and the height of a grid row that suits the scale font.
struct BandLayout {
    BandWidths widths;
    int rowHeight = 0;
};

/// False as soon as one value is either mark of a missing value (0x7FFFFFFF or 0x80000000; a float is compared as a
/// whole number); true for none.
bool AreIntValuesValid(std::initializer_list<std::int32_t> values);
bool AreDoubleValuesValid(std::initializer_list<double> values);
bool AreValuesValid(std::initializer_list<float> values);
/// Whether the point lies within one pixel of either end in both directions.
bool IsNearEndPoint(QPoint first, QPoint second, QPoint point);
/// The base raised to a whole power by repeated squaring; the reciprocal for a negative power.
float IntPowF(float base, int exponent);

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
    /// The ellipse that rounds each corner of the plot's frame.
    static constexpr QSize kRoundCorner{15, 15};
    /// The square at each corner of the frame that holds the corner's arc.
    static constexpr int kRoundCornerSquare = kRoundCorner.width() / 2 + 1;

    explicit CFigurePainter(CQXMinuteFigure& owner);
    ~CFigurePainter() override = default;

    // Set-up

    /// The factory state: style 0x50010 (left and right band, left-hand labels), empty scales, 50 ticks and 10
    /// divisions each way with 5 ticks to a label, the default colour slots and band sizes, and no hit rectangle.
    void Reset();
    /// The data space that PointToPixel maps: its origin and its maxima. A concrete painter stores them.
    virtual bool SetDataRange(double x0, double y0, double x1, double y1) = 0;
    /// The pixel of a point of the data space, kept strictly inside the plot upright; it becomes the current point.
    virtual QPoint PointToPixel(double x, double y) = 0;
    /// The horizontal scale; an argument of -1 leaves its value as it is.
    void SetHorzScale(double minimum, double maximum, double extra, double offset, int divisor, int decimals,
                      int option);
    double GetHorzOffset() const { return m_xOffset; }
    bool IsAxisMode(int mode) const { return m_axisMode == mode; }
    /// With `clear` the fixed scale values are emptied, else the value is added to them.
    void AddScaleValue(double value, bool clear);
    std::span<const double> GetScaleValues() const { return m_scaleValues; }
    /// The band record 0..3 (left, top, right, bottom); null for another index.
    const BandSize* GetBandSizes(int index) const;
    /// Each band is as wide as given while its band bit is set, else 0.
    void UpdateBandWidths(int left, int top, int right, int bottom);
    BandWidths GetBandWidths() const { return {m_bandLeft, m_bandTop, m_bandRight, m_bandBottom}; }
    /// Measures the band records in the fonts of the scale, the title and the time axis.
    void MeasureBands();
    /// The band widths by the style, measured first when asked; `measured` (a figure in fill mode) takes the
    /// measured sizes, otherwise the fixed ones.
    BandLayout CalcBands(bool measured, bool measure);
    /// MeasureBands, then CalcBands with the fixed sizes.
    BandLayout InitBands();

    // Colours and fonts

    void SetColorSlot(PainterColor slot, ColorId item) { m_colorSlots[int(slot)] = item; }
    ColorId GetColorSlot(PainterColor slot) const { return m_colorSlots[int(slot)]; }
    Color GetGridColor() const;
    Color GetFrameColor() const;
    Color GetAxisColor() const;
    Color GetAxisTextColor() const;
    /// The font item of a kind of text: 4 the time axis, 5, 6, 8 and 9 the value scale, 10 the scale factor, 11 the
    /// title, any other the figure's inner text.
    static FontId GetFont(int kind);
    /// The character height (negative) that a kind of text takes in this painter's plot, as the shared font is set:
    /// 0 for a kind without a rule of its own.
    int SetFontHeight(int kind) const;

    bool TestStyle(std::uint32_t mask) const { return (m_style & mask) != 0; }
    /// The plot box (left, top, right, bottom).
    Rect GetPlotBox() const { return m_plot; }
    std::uint32_t GetStyle() const { return m_style; }
    void ModifyStyle(std::uint32_t add, std::uint32_t remove) override { m_style = (m_style & ~remove) | add; }
    int GetAxisMode() const { return m_axisMode; }
    void SetAxisMode(int mode) override { m_axisMode = mode; }

    /// Measures the bands that the style asks for, in the present fonts.
    void SetRect(const Rect& rect) override;
    /// The figure's rectangle and its plot as a figure that lays out its own bands has them, unmeasured.
    void SetPlacement(const Rect& rect, const Rect& plot)
    {
        m_outerRect = m_rect = rect;
        m_plot = plot;
        m_minDimension = std::min(m_plot.Width(), m_plot.Height());
    }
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
    /// The vertical scale by its parts: the range is always taken (in the base-10 logarithmic mode a negative
    /// minimum as its magnitude); any other argument of -1, and a reference that is the missing value, leaves its
    /// value as it is.
    void SetScale(double minimum, double maximum, double extra, double reference, int divisor, int decimals,
                  int option);
    /// The third value of the scale: the signal texts stand half of it beyond the bar.
    double GetScaleExtra() const { return m_scaleExtra; }
    /// Pixels of a value above the plot bottom, by the axis mode; a scale without range maps by the single-value rule.
    int ValueToY(double value) const;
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

    /// Takes the device (unless one is kept while not printing), fills the background and draws the frame.
    void BeginDraw(CQXDC& dc) override;
    /// Lets go of the device and leaves print mode.
    void EndDraw() override;
    void SetPrinting(bool printing) { m_printing = printing; }
    /// Without a rectangle the whole rectangle last laid out (style FillOuterRect only); with one, a rounded
    /// rectangle in the background colour.
    void FillBackground(const Rect& rect = {});
    /// With style Frame, the figure's outline `inset` pixels in, in the pen of the colour item.
    void DrawFrame(ColorId item, int inset);
    /// The plot box as a rectangle with rounded corners (15 by 15), filled with one colour and outlined in the
    /// other, one pixel wide.
    void DrawRoundFrame(Color fill, Color outline);

    // The cursor and hit rectangle

    /// Mode 0 sets the rectangle, marks it valid when it is not empty and takes it from the other figures of the
    /// panel but `except`; mode 2 does nothing; mode 3 sets it and leaves the mark; any other moves a rectangle
    /// that is not empty.
    void SetCursorRect(const Rect& rect, const CQXMinuteFigure* except, int mode);
    void ResetHitRect();
    std::optional<Rect> GetHitRect() const;
    /// A rectangle of no width at the left edge of the hit rectangle while it is valid; else empty.
    Rect GetCursorLineRect() const;
    /// Whether the point lies on that line, which has no width: in its column, from its top down to its bottom.
    bool IsOnCursorLine(QPoint pos) const;
    /// Whether a drawing or a text of the figure is at the point: 2 for the kinds 0x70, 1 inside a text of the
    /// indicator (its strip by the indicator's kind) or a box, 1 near an end of a line, else 0. A hit on a text
    /// marks the indicator unless the kind has bit 0x4000.
    virtual int HitTest(std::uint32_t kind, QPoint pos, const Rect& rect, int index);

    // The owner and the groups

    /// The panel's figures and its groups of figures; without them those of the owner's panel count.
    void SetData(std::vector<CQXMinuteFigure*> figures, std::vector<const CQXFigureGroup*> groups);
    const CQXMinuteFigure& GetOwner() const { return m_owner; }
    /// The main chart's record of the highest (0) or the lowest bar in view; null for any other indicator.
    const MinMaxValue* GetOwnerLineSet(int which) const;
    /// 1 for a rising bar of the owner K-line figure, else 0.
    int TestLineRecord(int index) const;
    /// The time text of a data position from the owner's panel: packed for a multi-day or tick panel, else the time,
    /// and for the last label the time up to the close.
    QString GetTimeLabel(int position, bool last) const;
    /// The first group that holds the figure (the owner for null).
    const CQXFigureGroup* FindFigureGroup(const CQXMinuteFigure* figure = nullptr) const;
    /// The next (or previous) visible figure of the figure's group; null for none.
    CQXMinuteFigure* FindNextFigure(const CQXMinuteFigure* figure, bool forward) const;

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
    /// What DrawPlotBackground and DrawRoundFrame fill between them: the plot and the title rows above it.
    Rect GetPlotBackgroundRect() const;
    /// The title rows above the plot, and the corners of the plot that its rounded frame leaves; the frame, drawn
    /// next, fills the rest.
    void DrawPlotBackground();
    /// The grid and the scale labels. The fixed scale values, if there are any, are the levels that the right-hand
    /// scale labels and lines in place of the rows; they are used up.
    void DrawGridAndScale();
    /// A legend row in the right band: a short line in the current pen and the text in `color`.
    void DrawRightLegendLine(Color color, int row, const QString& text);
    /// A row of legend entries along the top band, from the plot's left, as far as they fit; a null entry ends it.
    /// Returns the x after the last entry drawn.
    int DrawLegendItems(std::span<const CaptionItem* const> items);
    /// The same row, over the whole band's height where an entry is highlighted, and values drawn without a room
    /// test.
    int DrawLegendTexts(std::initializer_list<const CaptionItem*> items);
    /// The same for a list made at run time; a null entry ends it too.
    int DrawLegendTexts(std::span<const CaptionItem* const> items);
    /// Where the entries of such a row stand, from each name to the end of its value, over the top band's height;
    /// as many as it draws, in the title font. `texts` as DrawLegendTexts lays them out.
    std::vector<Rect> GetLegendItemRects(std::span<const CaptionItem* const> items, bool texts) const;
    /// The indicator's title line: its state images, name and parameters, then each line's name and value at the
    /// record, as far as they fit; with TitleRequest::kScaleFrame a frame round the scale's band. Takes the title's
    /// extent as the hit rectangle where there is one. Returns the x where the title ends, 0 for nothing to show.
    int DrawFigureTitle(const TitleRequest& request);
    /// The icons of news, memos, screening hits and ex-rights days at the bars of the window, and the trading link's
    /// buy and sell texts.
    void DrawSignalMarks(const SeriesWindow& window, const KLineDataSet& set) const;
    /// The prices of the window's highest and lowest bar, beside them; either may be null. The low label starts from
    /// where the high one was placed. None in a figure of another stock over the main chart.
    void DrawHighLowLabels(const SeriesWindow& window, const MinMaxValue* high, const MinMaxValue* low) const;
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
    /// Marks each point that has a value with its image, inside the plot, over the horizontal and the vertical scale;
    /// the entry's pen (if any) is the current one meanwhile.
    void DrawScatterIcons(std::span<const ScatterPoint> points, const ColorProperty* entry = nullptr);
    /// One icon per star, up, down or level and marked when selected, over the plot rectangle `plot`.
    static void DrawStars(Canvas& dc, std::span<const StarItem> items, const StarRanges& ranges, const Rect& plot);

protected:
    /// The device between BeginDraw and EndDraw, else null.
    CQXDC* GetDC() const { return m_dc; }

private:
    bool IsLogarithmic() const;
    std::vector<CQXMinuteFigure*> PanelFigures() const;
    std::vector<const CQXFigureGroup*> Groups() const;
    int DrawLegendRow(std::span<const CaptionItem* const> items, bool texts);
    int DrawLegendEntries(std::span<const CaptionItem* const> items, bool texts);
    int DrawTitleLine(const TitleRequest& request);

    CQXMinuteFigure& m_owner;
    std::uint32_t m_style = 0;
    int m_axisMode = AxisMode::Linear;
    std::array<BandSize, 4> m_bandSizes{};
    int m_bandLeft = 0;
    int m_bandTop = 0;
    int m_bandRight = 0;
    int m_bandBottom = 0;
    int m_gapTop = 3;
    int m_gapBottom = 4;
    int m_minDimension = 0;
    Rect m_outerRect;
    Rect m_hitRect;
    std::vector<double> m_scaleValues;
    std::array<ColorId, kPainterColorCount> m_colorSlots{};
    double m_scaleExtra = 1;
    int m_valueOption = 0;
    double m_xMin = 0;
    double m_xMax = 0;
    double m_xExtra = 1;
    double m_xOffset = 0;
    int m_xDivisor = 1;
    int m_xDecimals = 0;
    int m_xOption = 0;
    bool m_keepDC = false;
    bool m_printing = false;
    int m_printScale = 8;
    std::optional<std::vector<CQXMinuteFigure*>> m_figures;
    std::optional<std::vector<const CQXFigureGroup*>> m_groups;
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
