#include "trend/figures/volume_figure.h"

#include "drawbase/settings/public_data.h"

namespace kav {

using enum TrendSeries;

CDrawTVolume::CDrawTVolume() : TrendFigure("[分时成交量]", Volume) {}

void CDrawTVolume::FitScale(int firstChanged)
{
    if (firstChanged == 0)
        m_largest = 0;
    for (const std::int32_t volume : Values(Volume, firstChanged))
        m_largest = std::max(m_largest, volume);
}

TrendAxis CDrawTVolume::Axis() const
{
    return {.maximum = double(m_largest), .unit = double(Data().LotSize())};
}

void CDrawTVolume::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    const std::span<const std::int32_t> volumes = Values(Volume);
    const std::span<const std::int32_t> prices = Values(Price);
    std::vector<QLine> up;
    std::vector<QLine> down;
    for (int slot = 0; slot < std::ssize(volumes); ++slot) {
        const bool fell = slot > 0 && prices[slot] < prices[slot - 1];
        if (const int x = plot.SlotX(slot); volumes[slot] > 0)
            (fell ? down : up).emplace_back(x, plot.ValueY(volumes[slot]), x, plot.Box().bottom - 1);
    }
    dc.SelectPen(SchemePen(ColorId::VolumeUp));
    dc.DrawLines(up);
    dc.SelectPen(SchemePen(ColorId::VolumeDown));
    dc.DrawLines(down);
}

std::vector<TrendCaption> CDrawTVolume::OwnLegend(int slot) const
{
    return {ValueCaption(IsForex(Data().Market()) ? "跳动量 " : "成交量 ",
                         Data().Slots().Value(Volume, slot) / Data().LotSize(), 0, ColorId::VolumeAxisText)};
}

bool CDrawTVolume::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    const int slot = SlotAt(pos.x());
    const std::optional<QPoint> top = PointOfSlot(slot);
    if (!top || pos.y() < top->y() || !GetFigurePlotRect().Contains(pos))
        return false;
    texts.title = "量";
    texts.text = QString::number(Values(Volume)[slot] / Data().LotSize());
    return true;
}

} // namespace kav
