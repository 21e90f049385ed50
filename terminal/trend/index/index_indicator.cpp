/*
 * Puts a third figure under the index's price and volume, chosen by page kind from a table that
 * also gives the request type, title and colour. ShowIndicator() swaps that figure in and records
 * the page kind, which DayRequestType() and the legend look up afresh. MakeDataRequest() asks for
 * the indicator's data, and the inherited OnAnswer() accepts the answer because it compares the
 * type with the same DayRequestType(). A page kind outside the table leaves price and volume alone
 * and requests nothing.
 */
#include "trend/index/index_indicator.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/archive.h"
#include "trend/figures/line_figures.h"
#include "trend/figures/price_figures.h"
#include "trend/figures/volume_figure.h"

namespace kav {
namespace {

constexpr int kPriceWeight = 2;

// One row serves both markets: either page kind finds it, so the two pages of an indicator share
// request, title, colour and figure.
struct Indicator {
    PageKind shanghai;
    PageKind shenzhen;
    RequestType request;
    const char* title;
    ColorId color;
    std::unique_ptr<TrendFigure> (*makeFigure)();
};

template <typename Figure, auto... arguments>
std::unique_ptr<TrendFigure> Make()
{
    return std::make_unique<Figure>(arguments...);
}

constexpr Indicator kIndicators[] = {
    {PageKind::ShanghaiIndicator1, PageKind::ShenzhenIndicator1, RequestType::IndexAdl, "ADL 指标",
     ColorId::AdlAxisText, Make<CDrawTADL>},
    {PageKind::ShanghaiIndicator2, PageKind::ShenzhenIndicator2, RequestType::IndexLongShort, "多空指标",
     ColorId::BullBearAxisText, Make<CDrawTLongShort>},
    {PageKind::ShanghaiIndicator3, PageKind::ShenzhenIndicator3, RequestType::IndexBuySell, "买卖力道",
     ColorId::BuySellPowerAxisText, Make<CDrawTBuySellForce>},
};

const Indicator* FindIndicator(PageKind kind)
{
    const auto found = std::ranges::find_if(
        kIndicators, [kind](const Indicator& row) { return row.shanghai == kind || row.shenzhen == kind; });
    // The result points into the static table, so callers may keep it; null stands for a page
    // without an indicator.
    return found == std::end(kIndicators) ? nullptr : found;
}

} // namespace

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI(const Rect& rect, CQXView* view, const StockRecord& stock, PageKind kind)
    : CCutMajorIndexTrend(rect, view, stock)
{
    ShowIndicator(kind);
}

void CCutMajorIndexADLBBI::ShowIndicator(PageKind kind)
{
    m_pageKind = kind;
    // The former figure stays in the panel until SetRows() has put rows without it in place;
    // removing it first would leave the old rows pointing at a removed figure.
    const TrendFigure* former = std::exchange(m_indicator, nullptr);
    std::vector<Row> rows{{m_priceFigure, kPriceWeight}, {m_volumeFigure}};
    if (const Indicator* indicator = FindIndicator(kind)) {
        m_indicator = AddFigure(indicator->makeFigure());
        // The new figure takes over the panel's zoom, so that a switch while zoomed keeps it in
        // step with price and volume.
        m_indicator->SetZoomLevel(GetZoomLevel());
        rows.push_back({m_indicator});
    }
    SetRows(std::move(rows));
    RemoveFigure(former);
    ResetFigures();
}

bool CCutMajorIndexADLBBI::OnCommandKey(VirtualKey key)
{
    if (key != VirtualKey::Up && key != VirtualKey::Down)
        return false;
    // StepZoom()'s result is dropped, so the key counts as taken even where the zoom does not
    // change.
    StepZoom(key == VirtualKey::Up ? 1 : -1);
    return true;
}

void CCutMajorIndexADLBBI::DrawCursorLine(CQXDC& dc, const Rect& area, QPoint point) const
{
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    dc.DrawLine(point.x(), area.top + 1, point.x(), area.bottom);
}

RequestType CCutMajorIndexADLBBI::DayRequestType() const
{
    const Indicator* indicator = FindIndicator(m_pageKind);
    return indicator ? indicator->request : RequestType::None;
}

void CCutMajorIndexADLBBI::MakeDataRequest(RequestCycle& cycle)
{
    if (!m_indicator)
        return;
    cycle.AddStock(m_data.Stock().stockCode);
    cycle.Add(BuildStockRequest(MakeHead(DayRequestType(), cycle)));
}

TrendLegend CCutMajorIndexADLBBI::Legend() const
{
    // Unlike the base legend this needs no slot, so the titles stand before any data has come.
    return {DrawTitleItems(), false};
}

std::vector<CaptionItem> CCutMajorIndexADLBBI::DrawTitleItems() const
{
    std::vector items{TextCaption(m_data.Stock().GetName(), GetChartBackgroundColor().Reversed()),
                      TextCaption("分时", SchemeColor(ColorId::TrendPriceLine)),
                      TextCaption("成交量", SchemeColor(ColorId::VolumeAxisText))};
    if (const Indicator* indicator = FindIndicator(m_pageKind))
        items.push_back(TextCaption(indicator->title, SchemeColor(indicator->color)));
    return items;
}

void CCutMajorIndexADLBBI::Serialize(ArchiveWriter& out) const
{
    CCutMajorIndexTrend::Serialize(out);
    out.I32(static_cast<std::int32_t>(m_pageKind));
}

void CCutMajorIndexADLBBI::Deserialize(ArchiveReader& in)
{
    CCutMajorIndexTrend::Deserialize(in);
    const auto kind = static_cast<PageKind>(in.I32());
    // A failed read keeps the page kind and the rows shown so far.
    if (!in.Ok())
        return;
    SetStock(GetStockInfo() ? *GetStockInfo() : m_data.Stock());
    ShowIndicator(kind);
    SetViewDeep(View(), false);
}

} // namespace kav
