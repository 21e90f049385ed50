// The panel's keys and menu commands.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/common_indicators.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/hover_tip.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"

#include <QWidget>

#include <algorithm>

namespace kav {
namespace {

// The scales that come with an axis mode of their own. RunScaleCommand looks here first and
// handles its other commands one by one.
constexpr std::pair<CommandId, int> kAxisCommands[] = {
    {Command::ProportionalScale, AxisMode::Log10},
    {Command::EqualDivisionScale, AxisMode::Quarters},
    {Command::LogarithmicScale, AxisMode::NaturalLog},
    {Command::GoldenSectionScale, AxisMode::GoldenSection},
};

// The chart kinds have the same numbers as their menu commands, which lets OnCommand cast one to
// the other.
constexpr ChartKind kChartKindCommands[] = {ChartKind::Candles, ChartKind::CloseLine,  ChartKind::Bars,
                                            ChartKind::Tower,   ChartKind::EquiVolume, ChartKind::OxColumns};

// Relies on the order of the enumerators: each period leads to the next one, except that Minute180
// goes to Day and Multi starts again at Minute1.
Period NextPeriod(Period period)
{
    if (period == Period::Minute180)
        return Period::Day;
    return period == Period::Multi ? Period::Minute1 : Period(int(period) + 1);
}

} // namespace

// True means that the key is used up; false lets it go on, as it does for anything pressed with
// Alt.
bool CCutTechAnalysis::OnKeyDown(const KeyEvent& event)
{
    if (event.Alt())
        return false;
    // A figure with an active line tool gets the key before the panel, so the tool can take even
    // the paging and zoom keys.
    for (CDrawTechKLine* figure : m_stack->All()) {
        if (figure->GetActiveLineTool() && figure->CQXMinuteFigure::OnKeyboard(event, View()))
            return true;
    }
    switch (event.key) {
    case VirtualKey::PageUp:
    case VirtualKey::PageDown: StepStock(event.key == VirtualKey::PageDown); return true;
    case VirtualKey::Up:
        // A level below 0 is lifted to 0 first, so the step up starts from there: from -3 it
        // counts from 0 and not from -3.
        m_zoomLevel = std::max(m_zoomLevel, 0);
        StepZoomLevel(1);
        return true;
    case VirtualKey::Down:
        StepZoomLevel(-1);
        // Zooming out makes room for more bars, which may reach back beyond those loaded.
        RequestOlderHistory();
        return true;
    case VirtualKey::Left: RequestOlderHistory(); return false; // the key goes on to move the cursor
    case VirtualKey::F8:
        SetPeriod(NextPeriod(GetPeriod()));
        RequestData();
        return true;
    default: return false;
    }
}

// Data is requested only when a stock was found and OnStockChanged has accepted it, so without a
// view nothing happens.
void CCutTechAnalysis::StepStock(bool forward)
{
    const StockRecord* next = View() ? View()->StepStock(GetStockInfo(), forward) : nullptr;
    if (next && OnStockChanged(*next))
        RequestData();
}

bool CCutTechAnalysis::OnKeyboard(const KeyEvent& event, CQXView*)
{
    switch (event.key) {
    case VirtualKey::Enter: return OnEnter(event);
    case VirtualKey::Escape:
        // Pan mode takes the first Escape for itself, and the crosshair goes only with the next
        // one.
        if (LeavePanMode())
            return true;
        // The crosshair goes off, and the last zoom is taken back with it.
        GetPublicData()->ClearOption(Option::CursorFollowsMouse);
        if (HasZoomHistory())
            StepZoomLevel(-1);
        CCutBase::ExitCursorMode();
        for (const TipBox box : {TipBox::A, TipBox::B, TipBox::C}) {
            if (CHoverTip* tip = GetTipBox(box))
                tip->Show(false);
        }
        return true;
    case VirtualKey::Home:
    case VirtualKey::End:
        // Home and End have two uses: they move the cursor while it is shown, and otherwise step
        // back or forward through the indicators.
        if (!IsCursorShown())
            return CycleIndicator(event.key == VirtualKey::End ? 1 : -1);
        [[fallthrough]];
    case VirtualKey::Left:
    case VirtualKey::Right: MoveCursorByKey(event); return true;
    case VirtualKey::Delete:
        // A compact panel keeps its overlaid stocks, and then the figures too.
        return (m_bCompact && m_feed.OverlayCount() > 0) || OnCommand(Command::DeleteIndications);
    case VirtualKey::NumpadMultiply:
    case VirtualKey::Period: return CycleIndicator(1);
    case VirtualKey::NumpadDivide:
    case VirtualKey::Slash: return CycleIndicator(-1);
    default: return false;
    }
}

// Returns false outside pan mode, so that Escape can go on to its other uses. The main chart has
// to exist, as it is told of the end of panning without a check.
bool CCutTechAnalysis::LeavePanMode()
{
    if (!TestStyle(PanelStyle::Pan))
        return false;
    RemoveStyle(PanelStyle::Pan | PanelStyle::PanEnding);
    m_stack->Main()->DragScroll(Qt::NoButton, {}, {}, ZoomKind::LeavePan);
    return true;
}

// The modifiers are tested in order, Ctrl before Shift. Ctrl is the only one that gets by without
// a view.
bool CCutTechAnalysis::OnEnter(const KeyEvent& event)
{
    if (event.Ctrl())
        return OpenInfoItem(m_cursorIndex);
    if (!View())
        return false;
    if (event.Shift())
        return View()->RunCommand(Command::ShiftEnter);
    // Without a visible cursor, or with one that points at no bar, there is no day to open. The
    // bar of the market's current date is refused too, since only past days open as history.
    const KLineRecord* bar = IsCursorShown() ? m_feed.Main().At(m_cursorIndex) : nullptr;
    return bar && int(bar->date) != GetMarketDate(m_feed.Main().code.marketType) && OpenHistoryDay(m_cursorIndex);
}

// Tells whether the command was one of its own. The main region has to exist; a menu point outside
// every region makes it the target as well.
bool CCutTechAnalysis::RunScaleCommand(CommandId command)
{
    CQXFigureGroup& main = *m_stack->Group(m_stack->MainRegion());
    CQXFigureGroup* clicked = m_stack->Group(m_stack->RegionAt(m_menuPoint));
    CQXFigureGroup& target = clicked ? *clicked : main;
    const auto* axis = std::ranges::find(kAxisCommands, command, &std::pair<CommandId, int>::first);

    // These modes go to the main region even when another one was clicked.
    if (axis != std::end(kAxisCommands)) {
        main.SetMemberPainterFlags(PainterStyle::ShowValues);
        main.ChangeMemberPainterFlags(2, std::uint32_t(axis->second));
    } else if (command == Command::PlainScale) {
        // The axis mode belongs to the main region, while the choice between plain values and
        // percentages goes to the region that was clicked.
        main.SetMemberAxisMode(AxisMode::Linear);
        target.SetMemberPainterFlags(PainterStyle::ShowValues);
    } else if (command == Command::PercentScale) {
        main.SetMemberAxisMode(AxisMode::Linear);
        target.ClearMemberPainterFlags(PainterStyle::ShowValues);
    } else if (command == Command::FlipScale) {
        target.ToggleMemberFlag8();
    } else if (command == Command::ScaleOnLeft || command == Command::ScaleOnRight) {
        GetPublicData()->SetOption(Option::ScaleOnRight, command == Command::ScaleOnRight);
    } else if (command == Command::InverseRate) {
        ToggleInverseRate();
    } else if (command == Command::NewFormula) {
        // The figures' answer is dropped: the command counts as done even when none of them took
        // it.
        OfferToFigures(command, 0);
    } else {
        return false;
    }
    // Setting the same rectangle again makes the panel lay itself out under the new scale.
    SetLayoutRect(GetRect(), View());
    return true;
}

// A figure that was hit is the only one asked, and its refusal is final. Otherwise the visible
// figures are asked in region order until one accepts.
bool CCutTechAnalysis::OfferToFigures(CommandId command, int argument)
{
    if (m_pHitFigure)
        return m_pHitFigure->IsVisible() && m_pHitFigure->OnCommand(command, argument);
    return std::ranges::any_of(m_stack->All(), [&](CDrawTechKLine* figure) {
        return figure->IsVisible() && figure->OnCommand(command, argument);
    });
}

void CCutTechAnalysis::ToggleInverseRate()
{
    // The options are changed in a copy and handed back whole, so the other settings stay as they
    // are.
    DisplayOptions options = m_feed.GetOptions();
    options.inverseRate = !options.inverseRate;
    SetDisplayOptions(options);
}

bool CCutTechAnalysis::OnCommand(CommandId command, int argument)
{
    // The scale and series commands, the show-or-hide of the indicators and the common indicators answer 0 once
    // done; the page has taken them whatever the answer.
    if (RunScaleCommand(command))
        return false;
    // While a formula draws in place of the bars, the bars' commands, from their kinds to the data window, are
    // refused.
    const bool barsHidden = !m_stack->Main()->GetIndicator()->IsDisplayed();
    if (barsHidden && command >= Command::CandleChart && command <= Command::LastChartKind)
        return false;
    // The cast finds a match only for the commands listed in the table; any other number goes on
    // to the checks below.
    if (std::ranges::count(kChartKindCommands, ChartKind(command))) {
        SetMainChartKind(ChartKind(command));
        return true;
    }
    if (command >= Command::FirstCommonIndicator && command <= Command::LastCommonIndicator) {
        // The distance from the first command is the index into the list, so the first command
        // picks entry 0.
        ApplyIndicator(GetCommonIndicators().value(command - Command::FirstCommonIndicator));
        return false;
    }

    const CDrawTechKLine& main = *m_stack->Main();
    DisplayOptions options = m_feed.GetOptions();
    switch (command) {
    case Command::DeleteFigure:
        // The figure that was hit goes first; when there is none, or it can't be deleted, the
        // picked one is deleted instead.
        if (!m_pHitFigure || !DeleteFigure(m_pHitFigure->GetId()))
            DeletePickedFigure();
        return true;
    case Command::PhaseStatistics:
        if (View())
            View()->OnPanelCommand(command, {.source = this});
        return true;
    case Command::ModifyData:
        // The window that edits the bars is the view's to make; one that is open only comes to the front.
        if (auto* window = qobject_cast<QWidget*>(GetDataWindowObject())) {
            window->raise();
            window->activateWindow();
            return true;
        }
        if (View())
            View()->OnPanelCommand(command, {.source = this});
        return true;
    case Command::ToggleBars:
        main.GetIndicator()->SetDisplayed(false);
        Invalidate();
        return true;
    case Command::PlainSeries:
    case Command::CompressedSeries:
        // Both commands share this branch, so each sets its own state outright and choosing the
        // same one twice changes nothing.
        options.compressed = command == Command::CompressedSeries;
        SetDisplayOptions(options);
        return false;
    case Command::MoveLeft:
    case Command::MoveRight: {
        // Each figure's cursor goes a quarter of the main figure's bars past its window, which follows it; a cursor
        // before the first bar leaves the window where it is. Past the last bar there is nothing to point at.
        const int quarter = main.GetVisibleCount() / 4;
        const FigureStack::Figures figures = m_stack->All();
        for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure) {
            CDrawTechKLine& each = **figure;
            // With 80 bars visible from index 200 a quarter is 20: left aims at 180, and right at
            // 300 or the last bar if that comes sooner.
            const int index =
                command == Command::MoveLeft
                    ? each.GetFirstVisible() - quarter
                    : std::min(each.GetFirstVisible() + each.GetVisibleCount() + quarter, each.GetDataCount() - 1);
            each.MoveCursorTo(index, View());
        }
        UpdateCursorTips();
        Invalidate();
        return true;
    }
    case Command::DeleteIndications:
        DeleteOverlayFigures();
        DeleteIndications(IndicatorKind::Special);
        DeletePickedFigure();
        return true;
    case Command::DeleteSystemIndication:
        DeleteIndications(IndicatorKind::Indication);
        DeletePickedFigure();
        return true;
    case Command::ToggleIndicators: ToggleMainIndicators(); return false;
    // The zoom commands run as key presses, so they share the keys' level rules and history
    // request, and an active line tool sees them first as well.
    case Command::ZoomIn: return OnKeyDown({VirtualKey::Up});
    case Command::ZoomOut: return OnKeyDown({VirtualKey::Down});
    default: return OfferToFigures(command, argument);
    }
}

void CCutTechAnalysis::ToggleMainIndicators()
{
    // One answer decides for all figures, so a mixture of shown and hidden indicators ends up in a
    // single state.
    const bool show = !AnyFigureOfKind(IndicatorKind::Ordinary);
    for (CDrawTechKLine* figure : m_stack->Region(m_stack->MainRegion())) {
        if (IsToggledIndicator(*figure->GetIndicator()))
            figure->Show(show);
    }
    Invalidate();
}

// The net value line counts only on a stock that has a net value; elsewhere an indicator of that
// name is left alone.
bool CCutTechAnalysis::IsToggledIndicator(const CTechAnalysisObj& indicator) const
{
    return indicator.HasKind(IndicatorKind::Ordinary) &&
           (indicator.GetName() != kNetValueIndicator || IsNetValueStock());
}

// Uses the same test and the same region as ToggleMainIndicators, so it is true exactly when that
// method has a figure to show or hide.
bool CCutTechAnalysis::CanToggleIndicators() const
{
    return std::ranges::any_of(m_stack->Region(m_stack->MainRegion()), [this](const CDrawTechKLine* figure) {
        return IsToggledIndicator(*figure->GetIndicator());
    });
}

} // namespace kav
