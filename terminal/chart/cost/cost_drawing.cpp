/*
 * Draws a computed cost distribution as horizontal bars, one pixel row per price step, and its
 * statistics as a legend. Colours come from one program-wide set that InitPainterColors fills from
 * the options' mode, while the order of drawing follows the mode stored in the result. Because the
 * layers are running totals, the longest bars are painted first and the shorter ones cover their
 * inner part. Both drawing functions fill the colour set themselves if it is still empty.
 */
#include "chart/cost/cost_distribution.h"

#include "drawbase/settings/public_data.h"
#include "formula/values/formula_number.h"
#include "platform/gui/canvas.h"
#include "platform/numbers.h"

namespace kav {
namespace {

constexpr int kLastLayer = CostDistResult::kLayerCount - 1;
/// The layer of all chips is hatched: only every third row is drawn.
constexpr int kHatchRows = 3;
constexpr int kLegendCharacters = 16;
/// Bars that grow from the left edge start this much lower, below the figure's title.
constexpr int kLeftAnchoredDrop = 9;
constexpr int kLegendMargin = 5;

Color LayerColorOf(CostMode mode, int layer, Color base);

// Indexes the shared set directly, so InitPainterColors must have run before; DrawCostBars and
// DrawCostLegend see to that.
Color LayerColor(int layer)
{
    return GetCostLayerColors().colors[layer].color;
}

const ColorProperty& ModeColorItem(CostMode mode)
{
    const ColorId id = mode == CostMode::Flame      ? ColorId::FlameMountain
                       : mode == CostMode::Activity ? ColorId::Activity
                                                    : ColorId::CostDistribution;
    return GetPublicData()->ColorItem(id);
}

// Turns layers into lines for one plot. It keeps references to the canvas and the result, so both
// must outlive it.
class BarDrawer {
public:
    // The scale is negative for bars that grow leftwards. In a plot from 0 to 300 with a longest
    // row of 200, a row of 100 chips ends at x = 150 from the left edge, or at 250 from the right
    // one.
    BarDrawer(Canvas& dc, const CostDistResult& result, const Rect& plot, bool fromRight)
        : m_dc(dc), m_result(result), m_base(fromRight ? plot.right : plot.left),
          m_top(plot.top + (fromRight ? 0 : kLeftAnchoredDrop)),
          m_pixelsPerChip((fromRight ? -plot.Width() / 3 : plot.Width()) / result.largest),
          m_rows(static_cast<int>(result.layers.front().size()))
    {}

    int Rows() const { return m_rows; }

    /// The pen has the mode's style and width, or width 1 with `thin`.
    void DrawRows(int layer, Color color, int from, int to, int stride = 1, bool thin = false)
    {
        std::vector<QLine> lines;
        // The end is limited because the close's row, which DrawCostBars passes in, can lie below
        // the plot.
        for (int row = from; row < std::min(to, m_rows); ++row) {
            const QPoint tip = Tip(layer, row);
            // The stride counts from row 0 and not from `from`, so two calls that split a layer
            // keep one hatch pattern: split at row 100 with stride 3, they draw 99 and then 102.
            // Rows shorter than a pixel are left out.
            if (row % stride == 0 && tip.x() != m_base)
                lines.emplace_back(tip, QPoint(m_base, tip.y()));
        }
        Pen pen = GetCostLayerColors().property.GetPen();
        pen.color = color;
        if (thin)
            pen = Pen{color};
        m_dc.SelectPen(pen);
        m_dc.DrawLines(lines);
    }

    void DrawLayer(int layer) { DrawRows(layer, LayerColor(layer), 0, m_rows); }

    /// Rows that hold nothing break the outline.

    void DrawOutline(int layer)
    {
        std::vector<QLine> lines;
        for (int row = 1; row < m_rows; ++row) {
            // Joins the bar ends of two neighbouring rows, which is why the loop starts at row 1.
            const QLine line(Tip(layer, row - 1), Tip(layer, row));
            if (line.x1() != m_base && line.x2() != m_base)
                lines.push_back(line);
        }
        m_dc.SelectPen(Pen{GetChartBackgroundColor().Reversed()});
        m_dc.DrawLines(lines);
    }

private:
    QPoint Tip(int layer, int row) const
    {
        return {m_base + TruncateToInt(m_result.layers[layer][row] * m_pixelsPerChip), m_top + row};
    }

    Canvas& m_dc;
    const CostDistResult& m_result;
    int m_base;
    int m_top;
    double m_pixelsPerChip;
    int m_rows;
};

QString CirculatingText(double lots)
{
    if (!IsValidFigure(lots))
        return "流通盘：-";
    // A lot is 100 shares, so 5000 lots read 50.00万 and 2000000 lots read 2.00亿.
    return lots > 10000 ? Sprintf("流通盘：%.2f亿", lots * 0.000001) : Sprintf("流通盘：%.2f万", lots * 0.01);
}

} // namespace

Color GetCostLayerColor(CostMode mode, int layer)
{
    return LayerColorOf(mode, layer, ModeColorItem(mode).color);
}

namespace {

// The single colour set that the drawing shares; InitPainterColors is its only writer here.
CostLayerColorSet& LayerColors()
{
    static CostLayerColorSet set;
    return set;
}

} // namespace

void CostLayerColor::Compute(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // GetCostMode answers plain when no option is set, so the options themselves must be asked to
    // tell the two cases apart.
    if (!HasOption(Option::CostPlain) && !HasOption(Option::CostFlame) && !HasOption(Option::CostActivity))
        return;
    color = LayerColorOf(GetCostMode(), layer, Rgb(red, green, blue));
}

const CostLayerColorSet& GetCostLayerColors()
{
    return LayerColors();
}

void InitPainterColors()
{
    CostLayerColorSet& set = LayerColors();
    // The entries and their layer numbers are made once; later calls only refresh the pen property
    // and the colours.
    if (set.colors.empty()) {
        for (int layer = 0; layer < CostDistResult::kLayerCount; ++layer)
            set.colors.push_back({static_cast<std::uint8_t>(layer)});
    }
    set.property = ModeColorItem(GetCostMode());
    const Color base = set.property.color;
    for (CostLayerColor& layer : set.colors)
        layer.Compute(static_cast<std::uint8_t>(base.Red()), static_cast<std::uint8_t>(base.Green()),
                      static_cast<std::uint8_t>(base.Blue()));
}

namespace {

// The green step of 28 keeps nine steps within a byte, as 9 * 28 is 252. Flame layers 1 to 10 run
// from green 0 to 252, and activity layers 0 to 9 do the same while blue falls from 255 to 3. The
// layer of all chips, 0 for flame and 10 for activity, stands apart with green 255 and blue 0.
Color LayerColorOf(CostMode mode, int layer, Color base)
{
    constexpr int kGreenStep = 28;
    constexpr int kShadeStep = 25;
    switch (mode) {
    case CostMode::Flame:
        return layer == 0 ? Rgb(base.Red(), 255, 0) : Rgb(base.Red(), kGreenStep * (layer - 1), base.Blue());
    case CostMode::Activity:
        return layer == kLastLayer ? Rgb(base.Red(), 255, 0)
                                   : Rgb(base.Red(), kGreenStep * layer, 255 - kGreenStep * layer);
    case CostMode::Plain: break;
    }
    const int shade = kShadeStep * layer;
    return layer == kLastLayer ? GetChartBackgroundColor()
                               : Rgb(base.Red() - shade, base.Green() - shade, base.Blue() - shade);
}

} // namespace

void DrawCostBars(Canvas& dc, const CostDistResult& result, const Rect& plot, bool fromRight)
{
    if (GetCostLayerColors().colors.size() < CostDistResult::kLayerCount)
        InitPainterColors();
    const CanvasState state(dc);
    BarDrawer bars(dc, result, plot, fromRight);
    const Color lastColor = LayerColor(kLastLayer);
    if (result.mode == CostMode::Activity) {
        bars.DrawRows(kLastLayer, lastColor, 0, bars.Rows(), kHatchRows, true);
        // Goes from the older limits to the younger ones: each layer is contained in the one
        // before it, so the reverse order would hide the short bars under the long ones.
        for (int layer = kLastLayer - 1; layer >= 0; --layer)
            bars.DrawLayer(layer);
    } else {
        // The layer of all chips is split at the close, so that chips above it and those from it
        // downwards differ in colour.
        bars.DrawRows(0, lastColor, 0, result.closeRow, kHatchRows, true);
        bars.DrawRows(0, GetChartBackgroundColor().Reversed(), result.closeRow, bars.Rows(), kHatchRows, true);
        for (int layer = 1; layer < kLastLayer; ++layer)
            bars.DrawLayer(layer);
        bars.DrawRows(kLastLayer, LayerColor(0), 0, bars.Rows());
    }
    if (result.mode == CostMode::Plain)
        return;
    // Outlines follow after all bars, which would otherwise paint over them. Flame takes layers 10
    // to 1 and activity 9 to 0, so the hatched layer of all chips gets none.
    for (int band = kLastLayer - 1; band >= 0; --band)
        bars.DrawOutline(result.mode == CostMode::Flame ? band + 1 : band);
}

void DrawCostLegend(Canvas& dc, const CostDistResult& result, const Rect& area, double circulatingShares)
{
    if (GetCostLayerColors().colors.size() < CostDistResult::kLayerCount)
        InitPainterColors();
    if (result.mode == CostMode::Plain || result.date == 0)
        return;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::CostDistribution));
    const Color ink = GetChartBackgroundColor().Reversed();
    const QString lines[] = {
        Sprintf("成本分布日期：%d", static_cast<int>(result.date)),
        Sprintf("获利盘：%.2f%%", result.profitRatio * 100),
        Sprintf("套牢盘：%.2f%%", (1 - result.profitRatio) * 100),
        CirculatingText(circulatingShares),
    };
    const QSize letter = dc.GetTextExtent("A");
    const int height = letter.height() + 2;
    // The legend is as wide as sixteen letters, or as its longest line so that no line runs past the column.
    int textWidth = letter.width() * kLegendCharacters;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, dc.GetTextExtent(line).width());
    const int width = textWidth + kLegendMargin;
    // In an area narrower than the legend, the text starts at x = 0 instead of a negative
    // position.
    const int left = std::max(area.right - kLegendMargin - width, 0);
    int y = area.bottom - static_cast<int>(std::size(lines)) * height;

    // Boxes stack upwards from just above the text. With a line height of 16 and the area's bottom
    // at 400, the text starts at 336, the first band fills 317 to 333 and the next 301 to 317.
    Rect box{left, y - 3 - height, area.right - kLegendMargin, y - 3};
    for (const CostDistResult::Band& band : result.bands) {
        if (band.percent == 0)
            break;
        dc.FillSolidRect(box, LayerColor(band.layer));
        dc.SetTextColor(kBlack);
        dc.Draw3dRect(box, ink, ink);
        const char* format = result.mode == CostMode::Flame ? "%d天前%.2f%%" : "%d天内%.2f%%";
        dc.DrawText(Sprintf(format, band.days, band.percent), box.Adjusted(2, 0, 0, 0), kTextLeft);
        box = box.Translated(0, -height);
    }
    // The band loop leaves black as the text colour, so the ink has to be set again.
    dc.SetTextColor(ink);
    for (const QString& line : lines) {
        dc.TextOut(left, y, line);
        y += height;
    }
}

} // namespace kav
