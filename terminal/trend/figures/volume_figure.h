#pragma once

#include "trend/export.h"

#include "trend/figures/trend_figure.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// The volume of each slot as a stick, which has the down colour where the price fell.
class CDrawTVolume : public TrendFigure {
public:
    CDrawTVolume();

    void ResetScale() override { m_largest = 0; }
    /// The divisor of the scale's labels and of the tip's volume; 1 unless a unit says otherwise.
    void SetVolumeUnit(int unit) { m_unit = std::max(1, unit); }
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    /// The largest volume shown travels in `reference`; a field of 2147483647 is not taken. False without a record.
    bool ExchangeScale(ExchangeScaleRecord* record, bool set);
    /// The legend follows the slot; -1 is the last.
    void SetVolumeCursor(int index);
    /// The legend row with the cursor's volume.
    void DrawVolumeLegend(CQXDC& dc);
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;

private:
    /// The divisor of the volume that the legend shows.
    int LegendLot() const;

    std::int32_t m_largest = 0;
    int m_unit = 1;
};

} // namespace kav
KAV_TREND_END_EXPORTS
