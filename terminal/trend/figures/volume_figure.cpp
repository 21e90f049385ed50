/*
 * Draws the volume of each minute as a stick, coloured by the price's move from the slot before,
 * with a legend and a tip. FitScale keeps the largest volume in m_largest, Axis turns that into
 * the scale, and the sticks take their heights from it. ExchangeScale can hand that maximum to
 * another figure or replace it with a foreign one.
 */
#include "trend/figures/volume_figure.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

namespace kav {

using enum TrendSeries;

CDrawTVolume::CDrawTVolume() : TrendFigure("[分时成交量]", Volume) {}

void CDrawTVolume::FitScale(int firstChanged)
{
    // Only a fit from slot 0 starts afresh; after a later one, a volume that has shrunk leaves the
    // scale as high as it was.
    if (firstChanged == 0)
        m_largest = 0;
    for (const std::int32_t volume : Values(Volume, firstChanged))
        m_largest = std::max(m_largest, volume);
}

TrendAxis CDrawTVolume::Axis() const
{
    return {.maximum = double(m_largest), .unit = double(m_unit)};
}

void CDrawTVolume::DrawSeries(Canvas& dc, const TrendPlot& plot) const
{
    const std::span<const std::int32_t> volumes = Values(Volume);
    const std::span<const std::int32_t> prices = Values(Price);
    // An unchanged or missing price counts as up, and a slot without volume gets no stick.
    std::vector<QLine> up;
    std::vector<QLine> down;
    for (int slot = 0; slot < std::ssize(volumes); ++slot) {
        // The first stick of the window has nothing before it to fall from.
        const bool fell = slot > plot.firstSlot && slot < std::ssize(prices) && prices[slot] < prices[slot - 1];
        if (const int x = plot.SlotX(slot); volumes[slot] > 0)
            (fell ? down : up).emplace_back(x, plot.ValueY(volumes[slot]), x, plot.Box().bottom - 1);
    }
    dc.SelectPen(SchemePen(ColorId::VolumeUp));
    dc.DrawLines(up);
    dc.SelectPen(SchemePen(ColorId::VolumeDown));
    dc.DrawLines(down);
}

int CDrawTVolume::LegendLot() const
{
    // Hong Kong volumes are shown in shares; an index's are never divided.
    return IsHongKong(Data().Market()) ? 1 : std::max(1, Data().LotSize());
}

std::vector<TrendCaption> CDrawTVolume::OwnLegend(int slot) const
{
    // A slot beyond the filled ones, or not yet reached by a replay, counts as 0, and the caption
    // then shows no value.
    const std::int32_t volume = slot >= 0 && slot < Filled() ? Data().Slots().Value(Volume, slot) : 0;
    if (IsForex(Data().Market()))
        return {ValueCaption("跳动量", volume / LegendLot(), 0, ColorId::VolumeAxisText)};
    // Whole lots only: 12345 at a lot of 100 shows 123.
    return {TextCaption("成交量", SchemeColor(ColorId::VolumeAxisText)),
            ValueCaption("", volume / LegendLot(), 0, ColorId::VolumeAxisText)};
}

bool CDrawTVolume::ExchangeScale(ExchangeScaleRecord* record, bool set)
{
    if (!record)
        return false;
    if (!set) {
        record->reference = m_largest;
        return true;
    }
    // A foreign maximum may be below the figure's own; taller sticks then end at the top of the
    // plot.
    if (record->reference != ExchangeScaleRecord::kKeep) {
        m_largest = record->reference;
        Invalidate();
    }
    return true;
}

void CDrawTVolume::SetVolumeCursor(int index)
{
    SetCursorIndex(index);
}

void CDrawTVolume::DrawVolumeLegend(CQXDC& dc)
{
    if (HasData())
        DrawLegendRow(dc);
}

void CDrawTVolume::DrawOverlay(CQXDC& dc, CQXView*)
{
    if (IsVisible() && !dc.IsPrinting())
        DrawVolumeLegend(dc);
}

bool CDrawTVolume::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    const int slot = SlotAt(pos.x());
    // The tip answers only on the stick's height, not above it. The point is tested before the
    // slot is used as an index, since SlotAt may give -1.
    const std::optional<QPoint> top = PointOfSlot(slot);
    if (!top || pos.y() < top->y() || !GetFigurePlotRect().Contains(pos))
        return false;
    texts.title = "量";
    texts.text = QString::number(Values(Volume)[slot] / m_unit);
    return true;
}

} // namespace kav
