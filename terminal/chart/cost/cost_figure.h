#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CCutTechAnalysis;
class CQXMinuteFigure;
struct KLineDataSet;

/// Draws the cost distribution at the main chart's cursor, or at its last visible bar, level with that chart's prices.
/// False, having drawn nothing, when there is none to draw.
bool DrawCostDistribution(CQXDC& dc, const CQXMinuteFigure& mainChart, const KLineDataSet& days, const Rect& area,
                          bool fromRight);

/// The cost distribution in the side column, with the buttons that choose its mode. It shows the data of the page's
/// K-line panel, whose main chart has it repainted through CWekMainHost::GetCostFigure.
class CCostFigure : public CQXDrawObj {
public:
    void Draw(CQXDC& dc, CQXView* view) override;
    /// Takes the clicks on its buttons.
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;

private:
    /// The settings button at the right end of the top edge, then those of the modes 59, 58 and 57 leftwards.
    void DrawCostIcons(CQXDC& dc) const;
    const CCutTechAnalysis* FindChartPanel() const;
    Rect GetButtonRect(int button) const;
};

} // namespace kav
KAV_CHART_END_EXPORTS
