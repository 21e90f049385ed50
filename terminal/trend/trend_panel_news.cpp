// The news items of an intraday panel: their request, their tips, and opening one.
#include "trend/trend_panel.h"

#include "drawbase/view/qx_view.h"
#include "trend/data/index_trend_data.h"
#include "trend/figures/trend_figure.h"
#include <algorithm>
#include <utility>

namespace kav {
namespace {

/// The marks of an index stand in a strip of this height at the top of the price plot.
constexpr int kMarkStrip = 17;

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
    MarkInfoMines();
    return true;
}

void TrendPanel::MarkInfoMines()
{
    MutableData().MarkInfoItems(GetTrendData().Filled());
    Invalidate();
}

Rect TrendPanel::InfoMarkArea() const
{
    Rect strip = m_rows.front().figure->GetFigurePlotRect();
    strip.bottom = strip.top + kMarkStrip;
    return strip;
}

int TrendPanel::InfoSlotAt(QPoint pos) const
{
    if (m_rows.empty() || !InfoMarkArea().Contains(pos))
        return -1;
    return m_rows.front().figure->SlotAt(pos.x());
}

int TrendPanel::FindInfoMarkNear(int slot) const
{
    return GetTrendData().FindInfoMarkNear(slot, InfoMarkReachAfter());
}

bool TrendPanel::OpenInfoItem(int slot, bool nearby) const
{
    // The slot's own items, else those of the first minute near it that has any.
    const TrendData& data = GetTrendData();
    const bool marked = slot >= 0 && slot < data.Filled() && data.MinuteRecord(slot).flags != 0;
    if (!marked && nearby)
        slot = FindInfoMarkNear(slot);
    // The browser lists all of the panel's items, at the first of that minute.
    const std::vector<TrendInfoItem>& items = data.InfoItems();
    const auto first = std::ranges::find_if(
        items, [&](const TrendInfoItem& item) { return data.TimeToSlot(item.date, item.time / 100) == slot; });
    if (slot < 0 || first == items.end() || !InfoService().open)
        return false;
    InfoService().open(data.Stock(), items, std::size_t(first - items.begin()));
    return true;
}

bool TrendPanel::OnLButtonDblClk(const MouseEvent& event, CQXView*)
{
    const int slot = InfoSlotAt(event.pos);
    return slot >= 0 && OpenInfoItem(m_cursorSlot >= 0 ? m_cursorSlot : slot, true);
}

bool TrendPanel::OnMouseMoveTrack(const MouseEvent& event, CQXView* view)
{
    QStringList lines;
    for (const TrendInfoItem& item : GetTrendData().InfoItemsAt(FindInfoMarkNear(InfoSlotAt(event.pos))))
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
