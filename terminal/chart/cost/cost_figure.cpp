/*
 * Shows the cost distribution beside the K-line chart and handles its buttons. On every draw the
 * figure looks up the page's chart panel afresh, and DrawCostDistribution builds the input from
 * that panel's cursor, price axis and day records, computes the result and paints it. Nothing
 * computed is kept, so a click on a mode button only changes the options and asks for a repaint.
 * Without a daily chart a hint is drawn instead.
 */
#include "chart/cost/cost_figure.h"

#include "chart/cost/cost_distribution.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/objects/minute_figure.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/finance_data.h"
#include "platform/gui/image_strip.h"

namespace kav {
namespace {

constexpr int kButtonSize = 16;
/// Share capital is kept in units of 10000 shares, volumes in lots of 100.
constexpr double kLotsPerCapitalUnit = 100;

struct ModeButton {
    SharedIcon::Index icon;
    CostMode mode;
};
/// From right to left.
constexpr ModeButton kButtons[] = {
    {SharedIcon::CostActivity, CostMode::Activity},
    {SharedIcon::CostFlame, CostMode::Flame},
    {SharedIcon::CostPlain, CostMode::Plain},
};

/// The settings stand at the right end, the modes to their left.
constexpr int kSettingsButton = 0;

// Place 0 belongs to the settings, so the mode buttons are shifted by one.
int ModeButtonPlace(int button)
{
    return button + 1;
}

} // namespace

bool DrawCostDistribution(CQXDC& dc, const CQXMinuteFigure& mainChart, const KLineDataSet& days, const Rect& area,
                          bool fromRight)
{
    const Rect chartPlot = mainChart.GetFigurePlotRect();
    // Top and bottom come from the main chart, left and right from the area, so a row here stands
    // at the same price as in the chart.
    const Rect plot{area.left, chartPlot.top, area.right, chartPlot.bottom};
    const CCutBase* panel = mainChart.GetPanel();
    const int cursor = panel && panel->GetCursorMode() > 0 ? panel->GetCursorBarIndex() : -1;
    const double capital = days.source.GetFinanceValue(finance_field::kTotalShares);
    // Orders the two axis ends, since the computation counts its rows from the higher price down.
    const auto [low, high] = std::minmax({mainChart.GetAxisMinimum(), mainChart.GetAxisMaximum()});
    const CostDistributionInput input{
        .days = days.records,
        .day = days.At(cursor) ? cursor : mainChart.GetVisibleEnd() - 1,
        .capital = IsValidFigure(capital) && capital >= 0 ? std::optional(capital * kLotsPerCapitalUnit) : std::nullopt,
        .minimum = low,
        .maximum = high,
        .rows = plot.Height(),
        .mode = GetCostMode(),
    };
    const std::optional<CostDistResult> result = ComputeCostDistribution(input, GetCostDistributionSettings());
    if (!result)
        return false;
    // The colours may have changed since the last time.
    InitPainterColors();
    const CanvasState state(dc);
    dc.IntersectClip(area);
    DrawCostBars(dc, *result, plot, fromRight);
    DrawCostLegend(dc, *result, area, days.source.GetCirculatingShares());
    return true;
}

// Follows host, page, chart view and panel, and gives null as soon as one is absent or the panel
// is of another type.
const CCutTechAnalysis* CCostFigure::FindChartPanel() const
{
    const CWekMainHost* host = GetMainHost(View());
    CQXView* page = host ? host->GetCurrentView() : nullptr;
    const CQXView* chart = page ? page->GetMainChartView() : nullptr;
    return chart ? dynamic_cast<const CCutTechAnalysis*>(chart->GetCurrentPanel()) : nullptr;
}

// Places count leftwards from 0: with a right edge of 200, place 0 spans 184 to 200 and place 1
// spans 168 to 184. Drawing and click tests share this, so they agree.
Rect CCostFigure::GetButtonRect(int button) const
{
    return Rect::At({m_rect.right - (button + 1) * kButtonSize, m_rect.top}, {kButtonSize, kButtonSize});
}

void CCostFigure::Draw(CQXDC& dc, CQXView*)
{
    // Registers the figure with the host at each draw, so that the main chart can reach it for a
    // repaint.
    if (CWekMainHost* host = GetMainHost(View()))
        host->SetCostFigure(this);
    const CCutTechAnalysis* panel = FindChartPanel();
    if (!panel || !panel->IsDailyPeriod() || !panel->GetTopFigure()) {
        const CanvasState state(dc);
        dc.SelectFont(SchemeFont(FontId::FigureText));
        dc.SetTextColor(GetChartBackgroundColor().Reversed());
        const Rect lower{m_rect.left, m_rect.Center().y() - dc.GetFont().Height(), m_rect.right, m_rect.bottom};
        dc.DrawText("移动成本分布\n只能在日线图上显示", lower, TextFlag::Center);
        return;
    }
    DrawCostDistribution(dc, *panel->GetTopFigure(), panel->GetMainData(), m_rect, false);
    // Drawn after the distribution so that the buttons lie on top, and also when there was nothing
    // to draw, so the mode can still be changed.
    DrawCostIcons(dc);
}

void CCostFigure::DrawCostIcons(CQXDC& dc) const
{
    const ImageStrip& icons = GetPublicData()->GetImageList();
    icons.Draw(dc, SharedIcon::CostSettings, GetButtonRect(kSettingsButton).TopLeft());
    for (int button = 0; button < std::ssize(kButtons); ++button)
        icons.Draw(dc, kButtons[button].icon, GetButtonRect(ModeButtonPlace(button)).TopLeft());
}

bool CCostFigure::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // Left of the modes: the settings, which the page's host opens.
    if (GetButtonRect(kSettingsButton).Contains(event.pos)) {
        // Uses the figure's own view when the caller gives none. The click counts as handled even
        // without a host.
        if (CWekMainHost* host = GetMainHost(view ? view : View()))
            host->OnHostCommand(Command::SingleDayTrend, {.value = SharedIcon::CostSettings});
        return true;
    }
    for (int button = 0; button < std::ssize(kButtons); ++button) {
        if (GetButtonRect(ModeButtonPlace(button)).Contains(event.pos)) {
            // Switches the options and the shared colours at once; the distribution itself is
            // worked out in the next Draw.
            SetCostMode(kButtons[button].mode);
            Invalidate();
            return true;
        }
    }
    return false;
}

} // namespace kav
