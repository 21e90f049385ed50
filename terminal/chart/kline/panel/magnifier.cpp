/*
 * Draws an enlarged view of the bars around one index and shows it as a framed picture on the
 * chart. DrawMagnifier does the rendering on whatever canvas it is given, while CDrawMagnifier
 * keeps a bitmap and paints it into its rectangle. CreateBitmap has to come before Draw, which
 * paints nothing without a bitmap.
 */
#include "chart/kline/panel/magnifier.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace kav {

// The reference leads to the one shared value, so a caller switches the magnifier by assigning to
// it.
bool& MagnifierEnabled()
{
    static bool enabled = true;
    return enabled;
}

bool DrawMagnifier(CQXDC& dc, const Rect& box, std::span<CDrawTechKLine* const> prices, CDrawTechKLine* volume,
                   int centre)
{
    if (prices.empty() || !prices.front()->GetDataSet().At(centre))
        return false;

    const CanvasState state(dc);
    dc.FillSolidRect(box, SchemeColor(ColorId::FigureBackground));
    // With a volume the prices get two thirds: in a box from 0 to 120 they end at 80, where the
    // dividing line runs, and the volume starts at 82.
    const Rect upper{box.left, box.top, box.right, volume ? box.top + box.Height() * 2 / 3 : box.bottom};
    std::optional<ValueScale> priceScale;
    // The bars go first because their preview yields the scale that the overlaid lines need;
    // without it those lines are skipped.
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
    return true;
}

CDrawMagnifier::CDrawMagnifier(const Rect& rect) : CQXDrawObj(rect)
{
    AddStyle(kObjectStyle | LeftLine | RightLine | TopLine | BottomLine);
    CQXDrawObj::Show(false);
}

bool CDrawMagnifier::CreateBitmap(CQXView*, int)
{
    // The size is at least 1 by 1, since a QImage without width or height is null. A second call
    // discards the earlier picture.
    m_bitmap.emplace(std::max(m_rect.Width(), 1), std::max(m_rect.Height(), 1), QImage::Format_RGB32);
    m_bitmap->fill(Qt::black);
    return true;
}

void CDrawMagnifier::Refresh(CQXView* view, CQXDC* dc)
{
    if (!view)
        return;
    if (dc)
        Draw(*dc, view);
    else
        view->InvalidateObject(nullptr);
}

void CDrawMagnifier::Show(bool show, CQXView* view)
{
    // The switch is read only here, so changing it does not hide a magnifier already on show until
    // the next call.
    CQXDrawObj::Show(show && MagnifierEnabled(), view);
}

void CDrawMagnifier::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || !m_bitmap)
        return;
    const CanvasState state(dc);
    dc.SetBkMode(BackgroundMode::Transparent);
    const Rect& r = m_rect;
    dc.DrawImage({r.left, r.top, r.left + r.Width() + 4, r.top + r.Height() + 4}, *m_bitmap);
    DrawFrame(dc);
}

void CDrawMagnifier::DrawFrame(CQXDC& dc) const
{
    if (!TestStyle(LeftLine | RightLine | TopLine | BottomLine))
        return;
    const CanvasState state(dc);
    dc.SelectPen({kWhite});
    // Each side line narrows the span left for the top line, so that they do not overlap: a left
    // edge of 77 becomes 78. The bottom line takes that step back and starts at 77 again.
    auto [l, t, r, b] = std::tuple(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    // Each line runs up to its second point, which stays unpainted.
    if (TestStyle(LeftLine)) {
        dc.DrawLine(l, t, l, b + 1);
        ++l;
    }
    if (TestStyle(RightLine)) {
        dc.DrawLine(r + 1, t, r + 1, b + 1);
        --r;
    }
    if (TestStyle(TopLine))
        dc.DrawLine(l, t, r + 1, t);
    if (TestStyle(BottomLine))
        dc.DrawLine(l - 1, b + 2, r + 2, b + 2);
}

} // namespace kav
