// The news items of an intraday panel: their request, their tips, and opening one.
#include "trend/trend_panel.h"

#include "drawbase/view/qx_view.h"
#include "trend/data/index_trend_data.h"
#include "trend/figures/trend_figure.h"
#include <utility>

namespace kav {
namespace {

/// The marks stand in a strip of this height at the top of the price plot.
constexpr int kMarkStripHeight = 17;

TrendInfoService& InfoService()
{
    static TrendInfoService service;
    return service;
}

} // namespace

TrendInfoService SetTrendInfoService(TrendInfoService service)
{
    return std::exchange(InfoService(), std::move(service));
}

void TrendPanel::RequestInfoItems(RequestCycle& cycle) const
{
    if (!m_infoLoaded && View() && !IsUnit())
        View()->LoadInfoMineFile(cycle, GetTrendData().Stock(), PageKind::StockTrend);
}

bool TrendPanel::TakeInfoItems(const Answer& answer)
{
    const StockCode& code = GetTrendData().Stock().stockCode;
    if (!InfoService().read ||
        (!IsAnswerForMyStock(answer, code) && !IsAnswerForMyStock(answer, MapLeadIndexCode(code))))
        return false;
    std::optional<std::vector<TrendInfoItem>> items = InfoService().read(answer);
    if (!items)
        return false;
    MutableData().SetInfoItems(std::move(*items));
    m_infoLoaded = true;
    Invalidate();
    return true;
}

int TrendPanel::InfoSlotAt(QPoint pos) const
{
    Rect strip = CrosshairArea();
    strip.bottom = strip.top + kMarkStripHeight;
    return strip.Contains(pos) ? GetTrendData().FindInfoMarkNear(m_rows.front().figure->SlotAt(pos.x())) : -1;
}

bool TrendPanel::OpenInfoItem(int slot) const
{
    const std::vector<TrendInfoItem> items = GetTrendData().InfoItemsAt(slot);
    if (items.empty() || !InfoService().open)
        return false;
    InfoService().open(GetTrendData().Stock(), items.front());
    return true;
}

bool TrendPanel::OnLButtonDblClk(const MouseEvent& event, CQXView*)
{
    return OpenInfoItem(InfoSlotAt(event.pos));
}

bool TrendPanel::OnMouseMoveTrack(const MouseEvent& event, CQXView* view)
{
    QStringList lines;
    for (const TrendInfoItem& item : GetTrendData().InfoItemsAt(InfoSlotAt(event.pos)))
        lines << QString("%1、%2").arg(lines.size() + 1).arg(item.title.trimmed());

    DataTipTexts texts;
    if (!lines.isEmpty())
        texts = {InfoTipTitle(), lines.join("\r\n")};
    else if (TrendFigure* figure = RowFigureAt(event.pos))
        figure->GetDataTipTexts(texts, figure->SlotAt(event.pos.x()), event.pos);
    if (!view || texts.text.isEmpty())
        return false;
    view->ShowTip(texts);
    return true;
}

} // namespace kav
