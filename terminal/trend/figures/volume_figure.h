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
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;

protected:
    void FitScale(int firstChanged) override;
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;

private:
    std::int32_t m_largest = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
