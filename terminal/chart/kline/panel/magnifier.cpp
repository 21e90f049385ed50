#include "chart/kline/panel/magnifier.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

#include <algorithm>
#include <optional>

namespace kav {
namespace {

constexpr Rect kPlace{77, 21, 227, 141};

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
    if (prices.empty() || !prices.front()->GetDataSet().At(centre))
        return;

    const CanvasState state(dc);
    dc.FillSolidRect(box, SchemeColor(ColorId::FigureBackground));
    const Rect upper{box.left, box.top, box.right, volume ? box.top + box.Height() * 2 / 3 : box.bottom};
    std::optional<ValueScale> priceScale;
    for (CDrawTechKLine* figure : prices) {
        if (figure->GetIndicator()->IsMainChart())
            priceScale = figure->DrawPreview(dc, centre, upper);
    }
    // The lines drawn over the bars share their scale, in prices rather than price units.
    const double unit = std::max(prices.front()->GetPriceDivisor(), 1);
    for (CDrawTechKLine* figure : prices) {
        const CTechAnalysisObj& indicator = *figure->GetIndicator();
        if (priceScale && !indicator.IsMainChart() && figure->IsVisible() && indicator.IsDrawnOverMainChart())
            figure->DrawPreview(dc, centre, upper, ValueScale{priceScale->bottom / unit, priceScale->top / unit});
    }
    if (volume) {
        volume->DrawPreview(dc, centre, {box.left, upper.bottom + 2, box.right, box.bottom});
        dc.SelectPen(SchemePen(ColorId::FigureBorder));
        dc.DrawLine(box.left, upper.bottom, box.right, upper.bottom);
    }
    dc.FrameRect(box, kWhite);
}

} // namespace kav
