// The mouse on the panel.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/daily_big_orders.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/kline/panel/sub_chart_drag.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/expression.h"
#include "foundation/commands/command_id.h"

#include <QWidget>

#include <algorithm>

namespace kav {
namespace {

namespace Menu {
// Turns the panel's mouse events into selection, crosshair moves, zooming, drags, tips and menu
// ids. HitTestHandle also stores the figure under the point as the active one, so a handler must
// call it before reading ActiveFigure for the current event. A left press can start a drag in the
// view's tracking, which comes back through DropFigure to MoveFigure or DeleteFigure. A right
// press stores m_pHitFigure, which the release and OnPanelRequest use later.
enum : int {
    Page = Command::MarketKLineMenu,
    SplitUnit = Command::MarketUnitKLineMenu,
    TimeAxis = 26033,
    Finance = 26034,
    Unit = 31900
};
} // namespace Menu

/// The right end of the time axis is kept free of the drag cursor.
constexpr int kAxisEndWidth = 100;
/// Ids of MoveFigure for the place of the first and of the last region.
constexpr std::int32_t kFirstRegionPlace = -100;
constexpr std::int32_t kLastRegionPlace = -200;

/// The first visible figure of the region under the point that takes the event.
template <typename Offer>
CDrawTechKLine* OfferAt(const FigureStack& stack, QPoint pos, Offer offer)
{
    // The offer may act on the event, so the search stops at the first figure that accepts and
    // those behind it do not see it.
    for (CDrawTechKLine* figure : stack.Region(stack.RegionAt(pos))) {
        if (figure->IsVisible() && offer(*figure))
            return figure;
    }
    return nullptr;
}

} // namespace

CDrawTechKLine* CCutTechAnalysis::ActiveFigure() const
{
    // The cast holds as long as only CDrawTechKLine objects are stored here, as HitTestHandle does
    // with the lead of a region.
    return static_cast<CDrawTechKLine*>(m_pActiveFigure.data());
}

// Returns kLineToolHandle for a press on a line tool, otherwise the bar index plus one, so bar 0
// gives 1. Without a region under the point the result is 0. Callers subtract one to get the
// index.
int CCutTechAnalysis::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    m_pActiveFigure = m_stack->Lead(m_stack->RegionAt(pos));
    if (mode == HitMode::Press) {
        for (CDrawTechKLine* figure : m_stack->All()) {
            // A press leaves line tools selected in the active figure alone; a hover changes no
            // selection.
            if (figure != ActiveFigure())
                figure->SelectLineTool(nullptr);
        }
        if (m_pActiveFigure && ActiveFigure()->GetFigurePlotRect().Contains(pos) &&
            ActiveFigure()->HitTestHandle(pos, view, mode) == kLineToolHandle)
            return kLineToolHandle;
    }
    return m_pActiveFigure ? ActiveFigure()->PointToIndex(pos, true) + 1 : 0;
}

void CCutTechAnalysis::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (handle == kLineToolHandle && m_pActiveFigure)
        return ActiveFigure()->MoveHandleTo(handle, pos, view);
    // Without a line tool in hand this moves the crosshair, which needs both a positive cursor
    // mode and the option to follow the mouse.
    if (GetCursorMode() <= 0 || !HasOption(Option::CursorFollowsMouse))
        return;
    if (const int position = HitTestHandle(pos, view, HitMode::Hover); position > 0)
        MoveCursorTo(position - 1, pos.y(), view);
}

void CCutTechAnalysis::OnDragHook(int handle, CQXView* view)
{
    // A line tool, or a place of the figure without a bar, is the figure's own.
    if (handle < 1 && m_pActiveFigure)
        return ActiveFigure()->OnDragHook(handle, view);
    // While the data maintenance is open, the crosshair's bar is the one that it edits.
    if (const auto* window = qobject_cast<QWidget*>(GetDataWindowObject());
        IsCursorShown() && window && window->isVisible()) {
        SendToDataWindow(this);
        return;
    }
    // Switches the crosshair: if it is shown it is hidden with index -1, and if it is hidden,
    // handle 5 puts it on bar 4.
    const bool show = !IsCursorShown() && handle > 0;
    GetPublicData()->SetOption(Option::CursorFollowsMouse, show);
    MoveCursorTo(show ? handle - 1 : -1, -1, view);
}

bool CCutTechAnalysis::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (CCutBase::OnLButtonDown(event, view))
        return true;
    ClearHighlights();
    const int position = HitTestHandle(event.pos, view, HitMode::Hover);
    const int region = m_stack->RegionAt(event.pos);
    const Rect plots = GetCursorArea();
    // A click beside the plots, left or right of them, selects the region.
    if (region >= 0 && (event.pos.x() < plots.left || event.pos.x() >= plots.right))
        SelectFigure(m_stack->Lead(region));
    // On the time axis the bottom figure takes over with scrolling, and no figure is offered the
    // press.
    if (GetTimeAxisRect().Contains(event.pos))
        return m_stack->Bottom()->TrackMouse(event.button, event.pos, ZoomKind::AxisScroll);

    const CDrawTechKLine* taker =
        OfferAt(*m_stack, event.pos, [&](CDrawTechKLine& figure) { return figure.OnLButtonDown(event, view); });
    // Checked after the offer, since a figure may have begun tracking the mouse with this press;
    // the crosshair must then stay where it is.
    if (position > 0 && plots.Contains(event.pos) && !view->IsTracking() && !view->HasSpecialStyle()) {
        GetPublicData()->SetOption(Option::CursorFollowsMouse);
        MoveCursorTo(position - 1, event.pos.y(), view);
    }
    // The column shows the big orders of the day clicked.
    if (IsDailyPeriod() && ActiveFigure() && ActiveFigure() == FindFigureByName("KLINE")) {
        // Uses m_cursorIndex, so it has to come after the crosshair was moved to the clicked bar.
        if (const BigTradeRecord* day = m_bigOrderDays->OfBar(m_cursorIndex, m_feed.Main().Count()))
            ShowBigOrderDay(*day);
    }
    // A drag starts only when the press left a line of the taker selected. Figures of the special
    // kind cannot be dragged.
    if (taker && taker->GetPainter()->HasSelectedLine() && m_stack->RegionOf(taker) >= 0 &&
        !taker->GetIndicator()->HasKind(IndicatorKind::Special))
        DragFigure(taker->GetId(), event.pos);
    return region >= 0;
}

bool CCutTechAnalysis::DragFigure(std::int32_t id, QPoint)
{
    // The drag runs in the view's mouse tracking, which hands the drop back to DropFigure.
    CQXView* view = View();
    // Refused while the view is already tracking, so a drag does not replace a tracking that a
    // figure started with the same press.
    if (!view || view->IsTracking() || !m_stack->Find(id) || !IsVisible())
        return false;
    // The callback keeps the id and not a pointer, because the figure may be gone by the time of
    // the drop.
    view->StartTracking(*this, std::make_unique<SubChartDrag>(
                                   *m_stack, *view, id, [this, id](const DropTarget& to) { DropFigure(id, to); }));
    return true;
}

void CCutTechAnalysis::DropFigure(std::int32_t id, const DropTarget& target)
{
    if (!m_stack->Find(id))
        return;
    if (target.kind == DropTarget::Kind::Outside) {
        // Dropping a figure outside deletes it without a question, as no flag is passed.
        DeleteFigure(id, 0);
        return;
    }
    const CDrawTechKLine* lead = m_stack->Lead(target.region);
    if (lead)
        MoveFigure(id, lead->GetId(), target.kind == DropTarget::Kind::Insert);
}

// With stack set, the figure goes through MoveTo to the place of the target's region; without it,
// StackOnto puts it with the figures there.
bool CCutTechAnalysis::MoveFigure(std::int32_t source, std::int32_t target, bool stack)
{
    CDrawTechKLine* figure = m_stack->Find(source);
    if (source == target || source == -1 || target == -1 || m_stack->RegionCount() == 0 || !figure)
        return false;
    // A target that is no figure's id may name a place. With 4 regions kLastRegionPlace gives
    // region 3, whose lead becomes the target. A place id implies MoveTo, whatever stack was.
    if (!m_stack->Find(target)) {
        const int place = target == kFirstRegionPlace  ? 0
                          : target == kLastRegionPlace ? m_stack->RegionCount() - 1
                                                       : -1;
        const CDrawTechKLine* lead = m_stack->Lead(place);
        if (!lead)
            return false;
        target = lead->GetId();
        stack = true;
    }
    const int region = m_stack->RegionOf(m_stack->Find(target));
    if (region < 0 || m_stack->RegionOf(figure) < 0)
        return false;
    // When the stack refuses the move nothing has to be refreshed, so OnFiguresChanged is skipped.
    if (!(stack ? m_stack->MoveTo(*figure, region) : m_stack->StackOnto(*figure, region)))
        return false;
    OnFiguresChanged();
    return true;
}

void CCutTechAnalysis::SelectFigure(const CDrawTechKLine* figure)
{
    // The main region is not selected itself; a click there selects the bottom figure instead.
    if (figure && m_stack->RegionOf(figure) == m_stack->MainRegion())
        figure = m_stack->Bottom();
    // Selecting the same figure again costs no repaint.
    if (figure == m_stack->Selected())
        return;
    m_stack->Select(figure);
    Invalidate();
}

CDrawTechKLine* CCutTechAnalysis::GetFigureAt(QPoint pos) const
{
    // Unlike HitTestHandle this leaves the active figure as it is.
    return m_stack->Lead(m_stack->RegionAt(pos));
}

std::optional<IntervalStats> CCutTechAnalysis::OnPanelRequest(IntervalStats request) const
{
    // Answers for the figure of the last right press. The request is a copy that the figure fills
    // in, and it is returned only if that succeeds.
    const auto* figure = static_cast<const CDrawTechKLine*>(m_pHitFigure.data());
    if (!figure || !figure->IsVisible() || !figure->GetIntervalStatistics(request))
        return std::nullopt;
    return request;
}

std::optional<QCursor> CCutTechAnalysis::GetHandleCursor(int handle) const
{
    if (handle == kLineToolHandle && m_pActiveFigure)
        return ActiveFigure()->GetHandleCursor(handle);
    return QCursor(Qt::CrossCursor);
}

bool CCutTechAnalysis::OnLButtonUp(const MouseEvent& event, CQXView*)
{
    return GetButtons().OnLButtonUp(event.pos);
}

bool CCutTechAnalysis::OnLButtonDblClk(const MouseEvent& event, CQXView* view)
{
    // Order matters here: the figures come first, then the selected drawing, then the bar under
    // the point.
    if (OfferAt(*m_stack, event.pos, [&](CDrawTechKLine& figure) { return figure.OnLButtonDblClk(event, view); }))
        return true;
    // A double click on the selected drawing opens its properties, before anything under it reacts.
    for (CDrawTechKLine* figure : m_stack->All()) {
        CLineTool* tool = figure->GetActiveLineTool();
        // The tool found at the point must be the selected one; another drawing at the point does
        // not open.
        if (tool && figure->IsVisible() && figure->FindLineToolAt(event.pos, view) == tool) {
            figure->OnDragHook(kLineToolHandle, view);
            return true;
        }
    }
    const int position = HitTestHandle(event.pos, view, HitMode::Hover);
    // While the data maintenance is open, a double click picks the bar that it shows.
    if (m_pActiveFigure && GetDataWindowObject() && position >= 1) {
        MoveCursorTo(position - 1, event.pos.y(), view);
        SendToDataWindow(this);
        return true;
    }
    // Bars of days, weeks and months open the day under the point, from the bars; elsewhere they only take the
    // crosshair.
    const Period period = GetPeriod();
    if (period == Period::Day || period == Period::Week || period == Period::Month) {
        if (position >= 1)
            MoveCursorTo(position - 1, event.pos.y(), view);
        if (m_pActiveFigure && ActiveFigure() == FindFigureByName("KLINE"))
            OpenHistoryDay(position - 1);
        // In these periods the double click ends here, so a region is maximised only in the
        // others.
        return true;
    }
    if (!m_pActiveFigure || ActiveFigure()->GetIndicator()->IsMainChart())
        return false;
    // A second double click on a sub chart brings the saved layout back.
    ToggleMaximised(*ActiveFigure());
    return true;
}

bool CCutTechAnalysis::OpenHistoryDay(int index)
{
    const KLineDataSet& set = m_feed.Main();
    // The last bar is left out: with 100 bars, indices 0 to 98 open a day and 99 does not.
    if (m_feed.GetKeyForm() != KeyForm::Day || GetPeriod() == Period::Multi || index < 0 || index >= set.Count() - 1 ||
        !View() || View()->HasSpecialStyle())
        return false;
    return View()->OnPanelCommand(Command::HistoryTrend,
                                  {.value = int(set.records[index].date), .source = this, .stock = GetStockInfo()});
}

bool CCutTechAnalysis::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    ClearHighlights();
    m_menuPoint = event.pos;
    // Stored before the axis and the figures are tried, so it is set for the release even if
    // nobody takes the press.
    m_pHitFigure = m_stack->Lead(m_stack->RegionAt(event.pos));
    if (!m_pHitFigure)
        return false;
    if (GetTimeAxisRect().Contains(event.pos))
        return m_stack->Bottom()->TrackMouse(event.button, event.pos, ZoomKind::AxisStretch);
    CDrawTechKLine* taker =
        OfferAt(*m_stack, event.pos, [&](CDrawTechKLine& figure) { return figure.OnRButtonDown(event, view); });
    if (taker)
        m_pHitFigure = taker;
    return taker != nullptr;
}

bool CCutTechAnalysis::OnRButtonUp(const MouseEvent& event, CQXView* view)
{
    if (!m_pHitFigure) {
        // Without a figure from the press, the visible figures are asked in stack order until one
        // takes the release.
        return std::ranges::any_of(m_stack->All(), [&](CDrawTechKLine* figure) {
            return figure->IsVisible() && figure->OnRButtonUp(event, view);
        });
    }
    return m_pHitFigure->IsVisible() && m_pHitFigure->OnRButtonUp(event, view);
}

bool CCutTechAnalysis::HitTestMouseMove(const MouseEvent& event)
{
    if (CCutBase::HitTestMouseMove(event))
        return true;
    // On an axis from 0 to 800 the cursor changes up to 700.
    if (!View() || TestStyle(PanelStyle::Pan) ||
        !GetTimeAxisRect().Adjusted(0, 0, -kAxisEndWidth, 0).Contains(event.pos))
        return false;
    View()->SetMouseCursor(Qt::SizeHorCursor);
    return true;
}

bool CCutTechAnalysis::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    MoveHandleTo(0, event.pos, view);
    // The result tells whether the crosshair is shown, not whether it moved.
    return IsCursorShown();
}

bool CCutTechAnalysis::OnMouseMoveTrack(const MouseEvent& event, CQXView* view)
{
    DataTipTexts texts;
    const int index = HitTestHandle(event.pos, view, HitMode::Hover) - 1;
    OfferAt(*m_stack, event.pos, [&](CDrawTechKLine& figure) {
        // A formula's description has priority over the texts of the bar, which are asked for only
        // if the mouse is on no formula and a bar is under it.
        const CExpression* formula = figure.OnMouseMove(event, view) ? figure.GetIndicator()->GetExpression() : nullptr;
        if (formula)
            texts = {.title = formula->name + " 智能提示", .text = formula->description};
        else if (index >= 0)
            figure.GetDataTipTexts(texts, index, event.pos);
        // A figure without text lets the next one in the region try.
        return !texts.text.isEmpty();
    });
    // The news of a bar come without a title of their own.
    if (texts.title.isEmpty() && !texts.text.isEmpty())
        texts.title = "盘后信息地雷";
    // Called with empty texts as well, so the view also learns that there is nothing to show at
    // this point.
    view->ShowTip(texts);
    return !texts.text.isEmpty();
}

std::optional<int> CCutTechAnalysis::GetContextMenuId(QPoint pos) const
{
    // Finance mode has one menu for the whole panel, so it is decided before the place is looked
    // at.
    if (m_mode == KLineMode::Finance)
        return Menu::Finance;
    if (GetTimeAxisRect().Contains(pos))
        return Menu::TimeAxis;
    if (m_stack->RegionAt(pos) >= 0 && View() && View()->HasSpecialStyle())
        return View()->TestViewStyle(ViewStyle::SplitUnit) ? Menu::SplitUnit : Menu::Unit;
    return Menu::Page;
}

void CCutTechAnalysis::PrepareContextMenu(MenuItems& menu)
{
    // The entry is renamed only if the menu has one; its text follows the zoom history at the time
    // of opening.
    if (MenuItem* back = FindMenuItem(menu, Command::Back))
        back->text = HasZoomHistory() ? "取消放大(&B)" : "返回(&B)";
}

int CCutTechAnalysis::OnFigureCommand(CQXView* view, FigureCommand command, bool force)
{
    for (CDrawTechKLine* figure : m_stack->All()) {
        // The first result other than 0 ends the search, so later figures do not get the command.
        // Without a view no figure is asked and the result is 0.
        if (const int result = view && figure->IsVisible() ? figure->OnFigureCommand(view, command, force) : 0)
            return result;
    }
    return 0;
}

} // namespace kav
