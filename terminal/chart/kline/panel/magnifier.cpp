#include "chart/kline/panel/magnifier.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/value_line.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

#include <algorithm>

namespace kav {
namespace {

constexpr Rect kPlace{77, 21, 227, 141};
constexpr int kBarStep = 8;
constexpr int kBodyWidth = 5;
constexpr int kBarsEachSide = (kPlace.Width() / kBarStep - 1) / 2;
constexpr Pen kCentrePen{Rgb(255, 255, 0), 1, PenStyle::Dot};

/// `range` is in the figure's own values.
void DrawFigure(CQXDC& dc, const Rect& area, CDrawTechKLine& figure, std::span<const BarPosition> bars,
                const ValueBounds& range)
{
    if (range.minimum >= range.maximum || figure.GetDataSet().Count() <= bars.back().index)
        return;
    CFigurePainter painter(figure);
    painter.ModifyStyle(0, ~0U);
    painter.SetRect(area);
    painter.SetScale({range.minimum, range.maximum});
    const SeriesWindow window{painter, bars, bars.front().index, kBodyWidth};

    const CanvasState state(dc);
    dc.IntersectClip(area);
    const CTechAnalysisObj& indicator = *figure.GetIndicator();
    if (indicator.IsMainChart())
        DrawKLineSeries(dc, window, figure.GetDataSet(), indicator.GetChartKind());
    for (const FormulaLine& line : indicator.Lines()) {
        if (line.TestStyle(FormulaLine::Drawn) && !line.TestStyle(FormulaLine::DrawItems) &&
            !line.TestStyle(LineShape::Hidden))
            DrawValueLine(dc, window, line, figure.GetDataSet());
    }
}

ValueBounds PriceRange(const KLineDataSet& set, std::span<const BarPosition> bars)
{
    CTechAnalysisKLine prices;
    prices.CalcValueRange(set.records, bars.front().index, bars.back().index + 1);
    return prices.GetRange();
}

ValueBounds VolumeRange(const CDrawTechKLine& figure, std::span<const BarPosition> bars)
{
    CTechAnalysisObj volumes = *figure.GetIndicator();
    volumes.CalcValueRange({}, bars.front().index, bars.back().index + 1);
    return volumes.GetRange();
}

} // namespace

bool& MagnifierEnabled()
{
    static bool enabled = true;
    return enabled;
}

void DrawMagnifier(CQXDC& dc, const Rect& page, std::span<CDrawTechKLine* const> prices, CDrawTechKLine* volume,
                   int centre)
{
    const Rect box = kPlace.Translated(page.TopLeft());
    const KLineDataSet& set = prices.front()->GetDataSet();
    std::vector<BarPosition> bars;
    for (int index = std::max(centre - kBarsEachSide, 0); index <= centre + kBarsEachSide && set.At(index); ++index)
        bars.push_back({float(box.Center().x() + (index - centre) * kBarStep), index});
    if (bars.empty())
        return;

    const CanvasState state(dc);
    dc.FillSolidRect(box, SchemeColor(ColorId::FigureBackground));
    const Rect upper{box.left, box.top, box.right, volume ? box.top + box.Height() * 2 / 3 : box.bottom};
    const ValueBounds range = PriceRange(set, bars);
    const double unit = std::max(prices.front()->GetPriceDivisor(), 1);
    for (CDrawTechKLine* figure : prices) {
        if (figure->GetIndicator()->IsMainChart())
            DrawFigure(dc, upper, *figure, bars, PriceRange(figure->GetDataSet(), bars));
        else if (figure->IsVisible() && figure->GetIndicator()->IsDrawnOverMainChart())
            DrawFigure(dc, upper, *figure, bars, {range.minimum / unit, range.maximum / unit});
    }
    if (volume) {
        DrawFigure(dc, {box.left, upper.bottom + 2, box.right, box.bottom}, *volume, bars, VolumeRange(*volume, bars));
        dc.SelectPen(SchemePen(ColorId::FigureBorder));
        dc.DrawLine(box.left, upper.bottom, box.right, upper.bottom);
    }
    dc.SelectPen(kCentrePen);
    dc.DrawLine(box.Center().x(), box.top, box.Center().x(), box.bottom);
    dc.FrameRect(box, kWhite);
}

} // namespace kav
