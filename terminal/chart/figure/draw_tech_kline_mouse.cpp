// The clicks, drags and commands of a K-line figure.

#include "chart/figure/bar_tips.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/figure/figure_menus.h"
#include "chart/indicator/indicator_export.h"
#include "chart/kline/kline_data_set.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/series_scan.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/time/dates.h"
#include "uikit/library/compile_library.h"

#include <QDate>
#include <QWidget>

namespace kav {
namespace {

/// A drag leaves at least this many bars in the window.
/// A page of this kind takes clicks on the scale but offers no scale or period menu.
constexpr auto kPlainScalePage = PageKind(3);

// Places 0 to 19 of the control array hold texts and the two pickers follow at 20 and 21, so an
// array that includes both pickers has at least 22 entries.
constexpr int kIntervalTextControls = 20;
constexpr int kIntervalBeginPicker = 20;
constexpr int kIntervalEndPicker = 21;

/// Writes the texts in their order, and stops at the first place that the array does not reach. The pickers take
/// dates, the other controls texts.
void WriteIntervalTexts(std::span<QWidget* const> controls, const std::vector<IntervalDialogText>& texts)
{
    for (const IntervalDialogText& each : texts) {
        if (each.place >= std::ssize(controls))
            return;
        // A null entry is passed over and the writing goes on, whereas a place beyond the array
        // ends it. A picker's text must read like 2024-03-15, or the picker is given an invalid
        // date.
        QWidget* control = controls[std::size_t(each.place)];
        if (!control)
            continue;
        if (each.place == kIntervalBeginPicker || each.place == kIntervalEndPicker)
            control->setProperty("date", QDate::fromString(each.text, "yyyy-MM-dd"));
        else
            control->setProperty("text", each.text);
    }
}

} // namespace

// Returns true for any point in the scale rectangle, so that callers stop there even when no menu
// opens.
bool CDrawTechKLine::ClickScale(const MouseEvent& event, CQXView& view)
{
    if (!GetPainter()->GetScaleRect().Contains(event.pos))
        return false;
    // A click on the scale is the scale's, with a menu or without one.
    if (IsFinanceMode() || view.GetPageParam().kind == kPlainScalePage)
        return true;
    // The period box counts only where it lies within the scale rectangle. Either mouse button
    // opens its menu, while the scale menu needs the right one.
    const bool onPeriod = m_set->host && m_set->host->GetPeriodBoxRect().Contains(event.pos);
    if (onPeriod)
        view.TrackPopupMenu(BuildFigurePeriodMenu(), event.pos);
    else if (event.button == Qt::RightButton)
        view.TrackPopupMenu(BuildScaleMenu(*this), event.pos);
    return true;
}

// Returns false when no button was hit or the action was refused, and the press then goes on to
// the next test in the caller. An overlay figure is never hit-tested and so takes no band clicks.
bool CDrawTechKLine::PressBandButton(QPoint pos, CQXView& view)
{
    const int button = IsOverlayFigure() ? -1 : GetPainter()->HitTestBandIcons(pos, m_figureFlags);
    switch (button) {
    case -1: return false;
    case BandButton::Close: return m_set->host && m_set->host->DeleteFigure(GetId());
    // This button swallows the click without acting, which keeps the press from picking a line or
    // starting a drag underneath.
    case BandButton::BlockOpen: return true;
    default: return view.OnPanelCommand(Command::BandButton, {.value = button, .source = this});
    }
}

void CDrawTechKLine::PickTitle()
{
    CFigurePainter& painter = *GetPainter();
    painter.SelectLine(kTitleLineId);
    painter.SetCursorRect(m_legend, this, 0);
    Invalidate();
}

// The mouse button is not looked at: left press, double click and right release all open the title
// menu through here.
bool CDrawTechKLine::ClickCursorLine(const MouseEvent& event, CQXView& view)
{
    if (!GetPainter()->IsOnCursorLine(event.pos))
        return false;
    view.TrackPopupMenu(BuildTitleMenu(*this), event.pos);
    return true;
}

// The title can be picked in any mode. Lines can be picked only with the curve option on, outside
// compact pages and outside pan mode, where a press has to remain free to start the drag.
bool CDrawTechKLine::PickAt(QPoint pos, const CQXView& view)
{
    if (m_legend.Contains(pos)) {
        PickTitle();
        return true;
    }
    if (!HasOption(Option::DragCurves) || view.IsCompactPage() || view.TestPanelStyle(PanelStyle::Pan))
        return false;
    // The hit is an optional, so a line whose id is 0 still counts as one.
    const std::optional<int> line = HitTestLines(pos);
    if (!line)
        return false;
    GetPainter()->SelectLine(*line);
    Invalidate();
    return true;
}

// The order settles overlaps: scale first, then cursor line, title and band buttons. Single and
// double clicks share it, so both give the same area precedence.
bool CDrawTechKLine::HitTestAreas(const MouseEvent& event, CQXView& view)
{
    if (ClickScale(event, view) || ClickCursorLine(event, view))
        return true;
    if (m_legend.Contains(event.pos)) {
        PickTitle();
        return true;
    }
    return PressBandButton(event.pos, view);
}

bool CDrawTechKLine::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (!view)
        return false;
    if (HitTestAreas(event, *view) || PickAt(event.pos, *view))
        return true;
    // Tracking starts only after every clickable area and line has declined the press, and only
    // within the plot.
    return view->TestPanelStyle(PanelStyle::Pan) && GetFigurePlotRect().Contains(event.pos) &&
           TrackMouse(event.button, event.pos);
}

bool CDrawTechKLine::OnLButtonDblClk(const MouseEvent& event, CQXView* view)
{
    if (!view)
        return false;
    if (ClickMark(event, *view) || HitTestAreas(event, *view))
        return true;
    // In pan mode the double click is the start of a drag that scrolls.
    return view->TestPanelStyle(PanelStyle::Pan) && DragScroll(event.button, event.pos, event.pos, ZoomKind::None);
}

// Runs before the other areas on a double click. Each kind of mark has its own row, and the row
// decides which bar is looked up and what is opened.
bool CDrawTechKLine::ClickMark(const MouseEvent& event, CQXView& view)
{
    const int index = PointToIndex(event.pos, true);
    const std::optional<MarkRow> row = FindMarkRow(GetFigurePlotRect(), GetBarXOfRecord(index), event.pos);
    // The index is -1 when the point is on no shown bar. The At() test turns that away here, and
    // the direct indexing of the records further down relies on it.
    if (!row || !m_indicator->IsMainChart() || !m_set->At(index))
        return false;
    if (row == MarkRow::ExRights) {
        // The search may answer with a bar other than the one clicked, so what follows uses the
        // found index. A bar flagged kBarExRights must have its marks set, because the pointer is
        // followed without a test.
        const std::optional<int> marked = FindMarkedBar(*m_set, index, kBarExRights);
        return marked && m_set->records[*marked].marks->exRights && view.RunCommand(Command::FinanceData);
    }
    if (row == MarkRow::Information) {
        const std::optional<int> marked = FindMarkedBar(*m_set, index, kBarInfoItem);
        return marked && m_set->host && m_set->host->OpenInfoItem(*marked);
    }
    // A memo belongs to the very bar under the pointer: its own flag is tested and no neighbour is
    // searched for.
    return row == MarkRow::Memo && (m_set->records[index].flags & kBarMemo) && view.RunCommand(Command::Memo);
}

bool CDrawTechKLine::OnMouseMove(const MouseEvent& event, CQXView*)
{
    return m_legend.Contains(event.pos);
}

bool CDrawTechKLine::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    if (!view)
        return false;
    // A drawing under the point is picked for its menu; any other press drops the selected one.
    SelectLineTool(GetFigurePlotRect().Contains(event.pos) ? FindLineToolAt(event.pos, view) : nullptr);
    // The selected drawing keeps the press from picking lines or starting a drag; OnRButtonUp then
    // finds it still active and opens its menu.
    if (GetActiveLineTool())
        return true;
    const bool picked = PickAt(event.pos, *view);
    // A drag that marks bars may start anywhere in the plot, on a line too.
    if (!view->IsTracking() && GetFigurePlotRect().Contains(event.pos))
        TrackMouse(event.button, event.pos);
    // The result tells only whether a title or line was picked. A drag that has just begun still
    // returns false.
    return picked;
}

// The menu is chosen from the most specific target to the least: selected drawing, scale, cursor
// line, title in finance mode, then the figure itself. Moving the general menu up would hide the
// others.
bool CDrawTechKLine::OnRButtonUp(const MouseEvent& event, CQXView* view)
{
    if (!view)
        return false;
    if (GetActiveLineTool()) {
        view->TrackPopupMenu(BuildLineToolMenu(*this), event.pos);
        return true;
    }
    if (GetPainter()->GetScaleRect().Contains(event.pos))
        return ClickScale(event, *view);
    if (ClickCursorLine(event, *view))
        return true;
    // In the finance mode the title offers a menu only for an indicator that shows all its lines.
    if (IsFinanceMode() && m_legend.Contains(event.pos)) {
        if (m_indicator->IsMainChart())
            return true;
        if (!m_indicator->IsShowAllLines())
            return false;
        view->TrackPopupMenu(BuildFigureMenu(*this), event.pos);
        return true;
    }
    // Anywhere else on the figure its own menu: that of the main chart, of an indicator or of an overlaid stock.
    if (!IsFinanceMode() || !m_indicator->IsMainChart())
        view->TrackPopupMenu(BuildFigureMenu(*this), event.pos);
    // The main chart in finance mode gets here without a menu, and the release still counts as
    // handled.
    return true;
}

bool CDrawTechKLine::OnRangeSelected(QPoint from, QPoint to, ZoomKind kind)
{
    // Holds the bar within the window, the lower bound applied last so that an empty window yields
    // its start. With a window of records 100 to 149, a point at 170 becomes 149 and one at 90
    // becomes 100.
    const auto barAt = [this](QPoint pos) {
        return std::max(std::min(PointToIndex(pos, false), GetVisibleEnd() - 1), m_firstVisible);
    };
    // Sorting lets the drag run either way. The braces matter: this form of minmax returns copies,
    // while the two-argument form would return references to temporaries that are gone by the next
    // line.
    const auto [first, last] = std::minmax({barAt(from), barAt(to)});
    if (!View())
        return false;
    // Bars that cannot grow any wider are zoomed into no further.
    if (first == last || HasWidestBars()) {
        Invalidate();
        return false;
    }
    // The menu's command goes to whichever figure the press has picked.
    for (CDrawTechKLine* figure : GetPanelFigures())
        figure->m_markedRange = {first, last};
    // The range must be stored before this, since the command reads m_markedRange rather than
    // taking arguments. FillIntervalDialog reads the same field later.
    if (kind == ZoomKind::None)
        return OnCommand(Command::ZoomToRange);
    // The menu opens at the release point's x and at the lower of the two heights, as y grows
    // downwards.
    View()->TrackPopupMenu(BuildRangeMenu(), {to.x(), std::max(from.y(), to.y())});
    return true;
}

std::vector<CDrawTechKLine*> CDrawTechKLine::GetPanelFigures()
{
    // Without a panel the list holds this figure alone, so loops over it still reach the caller.
    return GetPanel() ? GetPanel()->GetFigures<CDrawTechKLine>() : std::vector{this};
}

// Handles one step of a drag in up to two directions: the vertical part moves or stretches the
// scale, the horizontal part scrolls or widens the bars. The result is true if either part did
// something.
bool CDrawTechKLine::DragScroll(Qt::MouseButton, QPoint from, QPoint to, ZoomKind kind)
{
    if (kind == ZoomKind::ResetScroll) {
        for (CQXMinuteFigure* figure : GetRegionFigures(this))
            figure->Scroll(View(), m_firstVisible, kind);
        if (View())
            View()->InvalidateObject(nullptr);
        return true;
    }
    // In pan mode the scale follows the mouse up and down: a left drag moves it, a right drag stretches it.
    const bool vertical = m_panning && from.y() != to.y() && (kind == ZoomKind::None || kind == ZoomKind::Stretch);
    if (vertical) {
        for (CQXMinuteFigure* figure : GetRegionFigures(this)) {
            if (auto* kline = dynamic_cast<CDrawTechKLine*>(figure))
                kline->ScrollVertically(from.y() - to.y(), kind == ZoomKind::Stretch);
        }
        if (View())
            View()->InvalidateObject(nullptr);
    }
    // StretchBars stands first on purpose: with the operands swapped, a slanting drag that had
    // already moved the scale would skip the bars.
    if (kind == ZoomKind::Stretch || kind == ZoomKind::BeginStretch || kind == ZoomKind::AxisStretch)
        return StretchBars(from.x() - to.x(), kind) || vertical;

    int first = m_firstVisible;
    if (kind != ZoomKind::EnterPan && kind != ZoomKind::LeavePan) {
        // Both indices count from the same window start, which cancels out. Dragging to the left
        // gives a positive number and moves the window to later records.
        const int moved = PointToIndex(from, false) - PointToIndex(to, false);
        if (moved == 0)
            return vertical;
        // A drag that would leave fewer than two bars of the window, or go back to the first record, is refused.
        first += moved;
        // With 500 records and a window of 50 from record 100, the limit is min(500, 150) - 2 =
        // 148: a new start of 147 is accepted, 148 refused. The step is dropped whole, not
        // shortened to fit.
        if (first >= std::min(m_dataCount, m_firstVisible + m_visibleCount) - 2 || first < 1)
            return vertical;
    }
    for (CDrawTechKLine* figure : GetPanelFigures())
        figure->Scroll(nullptr, first, kind);
    if (View())
        View()->InvalidateObject(nullptr);
    return true;
}

// Positive pixels mean an upward drag. With edges at 0 and 200 and 30 pixels, a move gives -30 and
// 170; a stretch gives -30 and 200, or 0 and 170 when it works from the bottom.
void CDrawTechKLine::ScrollVertically(int pixels, bool stretches)
{
    if (m_scrollExtent == 0)
        return;
    const bool fromBottom = HasOption(Option::StretchFromBottom);
    if (!stretches) {
        m_scrollTop -= pixels;
        m_scrollBottom -= pixels;
    } else if (fromBottom) {
        m_scrollBottom -= pixels;
    } else {
        m_scrollTop -= pixels;
    }
    // The scale keeps at least a pixel of height.
    if (m_scrollBottom < m_scrollTop + 1) {
        // The edge being dragged is the one held back, so the opposite edge stays put. A top
        // dragged from 0 to 250 over a bottom of 200 stops at 199.
        if (stretches && fromBottom)
            m_scrollBottom = m_scrollTop + 1;
        else
            m_scrollTop = m_scrollBottom - 1;
    }
    ApplyScale();
    Invalidate();
}

// Turns a horizontal drag into a zoom request to the host. A positive delta widens the bars and a
// negative one narrows them; the layout side decides which drag direction is which.
bool CDrawTechKLine::StretchBars(int pixels, ZoomKind kind)
{
    const bool fromRight = HasOption(Option::LayoutFromRight);
    const int delta = fromRight ? pixels : -pixels;
    // Narrower bars need more records to fill the window, so narrowing is refused once the window
    // already touches the end of the data on the side where they would appear.
    const bool atEdge = fromRight ? m_firstVisible <= 0 : GetVisibleEnd() >= m_dataCount;
    if (!m_set->host || (atEdge && delta < 0))
        return false;
    if (kind == ZoomKind::BeginStretch) {
        m_set->host->OnZoomCommand({ZoomKind::EnterPan});
        return false;
    }
    // ZoomByDelta shares the pixels out over the bars shown: 100 pixels over 50 bars add 2 to the
    // step. The window's end goes along as the bar to keep in view.
    if (delta != 0)
        m_set->host->OnZoomCommand(
            {ZoomKind::ZoomByDelta, static_cast<float>(delta), static_cast<float>(GetVisibleEnd())});
    return delta != 0;
}

// The dates in stats are input as well as output: -1 in both asks for the marked bars, anything
// else for the bars between the dates. On failure stats is left as it came.
bool CDrawTechKLine::GetIntervalStatistics(IntervalStats& stats) const
{
    constexpr std::int32_t kFirstDate = 19900101;
    const std::vector<KLineRecord>& records = m_set->records;
    const int windowEnd = GetVisibleEnd();
    if (records.empty())
        return false;
    BarRange range = m_markedRange;
    if (stats.beginDate != -1 || stats.endDate != -1) {
        if (stats.endDate < stats.beginDate)
            return false;
        int near = -1;
        range.last = kav::FindDateIndex(records, std::uint32_t(stats.endDate), &near);
        // An end date without a bar falls back to the near one, or else to the window's end, which
        // is trimmed to the last shown bar below.
        if (range.last < 0)
            range.last = near >= 0 ? near : windowEnd;
        near = -1;
        range.first = kav::FindDateIndex(records, std::uint32_t(stats.beginDate), &near);
        if (range.first < 0)
            range.first = std::max(near, 0);
    }
    if (range.Count() < 1 || range.first < 0 || range.first >= windowEnd)
        return false;
    range.last = std::min(range.last, windowEnd - 1);
    std::optional<IntervalStats> figures = ComputeIntervalStats(records, range);
    if (!figures)
        return false;
    // Dates are yyyymmdd numbers. One below the floor, -1 included, is replaced by the date of the
    // bar used; a real one is kept as asked for, even if a nearby bar stood in for it.
    figures->beginDate = stats.beginDate < kFirstDate ? std::int32_t(records[range.first].date) : stats.beginDate;
    figures->endDate = stats.endDate < kFirstDate ? std::int32_t(records[range.last].date) : stats.endDate;
    figures->code = m_set->code;
    figures->circulatingShares = m_set->source.GetCirculatingShares();
    stats = *figures;
    return true;
}

bool CDrawTechKLine::FillIntervalDialog(std::span<QWidget* const> controls) const
{
    IntervalStats stats; // the marked bars
    if (std::ssize(controls) < kIntervalTextControls || !GetIntervalStatistics(stats))
        return false;
    WriteIntervalTexts(controls, MakeIntervalDialogTexts(stats, m_priceDivisor, m_priceDecimals));
    return true;
}

bool CDrawTechKLine::FillIntervalDialogByDates(std::span<QWidget* const> controls) const
{
    // Unlike FillIntervalDialog, this needs both pickers in the array, as the dates are read from
    // them.
    if (std::ssize(controls) <= kIntervalEndPicker || m_set->records.empty())
        return false;
    const auto dateOf = [&](int place) {
        const QWidget* picker = controls[std::size_t(place)];
        return picker ? std::uint32_t(ToYyyymmdd(picker->property("date").toDate())) : 0U;
    };
    // The range is searched in all records and not cut to the visible window, so the figures may
    // cover bars that are scrolled out of view.
    const BarRange range = FindDateRange(m_set->records, dateOf(kIntervalBeginPicker), dateOf(kIntervalEndPicker));
    std::optional<IntervalStats> stats =
        range.Count() >= 1 ? ComputeIntervalStats(m_set->records, range) : std::nullopt;
    if (!stats) {
        // Old figures are cleared so that they cannot be taken for the new dates; the pickers keep
        // what was chosen.
        for (int place = 0; place < kIntervalTextControls; ++place) {
            if (QWidget* control = controls[std::size_t(place)])
                control->setProperty("text", QString());
        }
        return false;
    }
    stats->code = m_set->code;
    stats->circulatingShares = m_set->source.GetCirculatingShares();
    WriteIntervalTexts(controls, MakeIntervalDialogTexts(*stats, m_priceDivisor, m_priceDecimals));
    return true;
}

int CDrawTechKLine::FindDateIndex(std::uint32_t date, int* near) const
{
    // The namespace must be spelled out, because the member of the same name hides the free
    // function.
    return kav::FindDateIndex(m_set->records, date, near);
}

int CDrawTechKLine::CountBarsBetweenDates(std::uint32_t from, std::uint32_t to) const
{
    return kav::CountBarsBetweenDates(m_set->records, from, to);
}

// Covers from up to but not including to, cut to the data, and skips invalid bars. Returns the
// high and puts the low in the reference; both are 0 if no bar counts.
int CDrawTechKLine::ScanHighLow(int from, int to, double& low) const
{
    std::optional<int> high;
    std::optional<int> lowest;
    for (int index = std::max(from, 0); index < to && index < m_dataCount; ++index) {
        const KLineRecord* record = m_set->At(index);
        if (!record || !IsValidBar(*record))
            continue;
        // The first valid bar seeds both values. Starting from 0 instead would pin the lowest
        // price at 0.
        high = std::max(high.value_or(record->high), record->high);
        lowest = std::min(lowest.value_or(record->low), record->low);
    }
    low = lowest.value_or(0);
    return high.value_or(0);
}

PriceExtremes CDrawTechKLine::ScanRange(int from, int to) const
{
    return ScanPriceExtremes(m_set->records, from, std::min(to, m_dataCount));
}

bool CDrawTechKLine::GetAmplitude(double& up, double& down) const
{
    double low = 0;
    const double high = ScanHighLow(m_firstVisible, GetVisibleEnd(), low);
    const int reference = GetReferencePrice();
    up = down = 0;
    if (reference == kNoValue || std::abs(reference) <= 0.001)
        return false;
    // Percentages against the reference price: with 1000 as reference, a high of 1100 and a low of
    // 950 give 10 and -5. Since high and low are doubles, no fraction is lost in the division.
    up = (high - reference) * 100 / reference;
    down = (low - reference) * 100 / reference;
    return true;
}

bool CDrawTechKLine::OnCommand(CommandId command, int)
{
    QWidget* window = View() ? View()->GetWindow() : nullptr;
    const BarRange range = m_markedRange;
    switch (command) {
    case Command::ZoomToRange:
        if (!m_set->host || range.Count() < 1)
            return false;
        // The count and the last bar go in the order that ZoomToFit reads them. In a rectangle 802
        // pixels wide, 100 bars give (802 - 2) / 100 = 8 pixels a bar.
        m_set->host->OnZoomToFit(
            {ZoomKind::FitBars, static_cast<float>(range.Count()), static_cast<float>(range.last)});
        return true;
    case Command::CopyRange:
        return m_indicator->CopyIntervalData(m_set->records, range.first, range.last, GetPriceUnit(m_set->code),
                                             kav::GetPriceDecimals(m_set->code), window);
    case Command::CopyData:
    case Command::ShowUsage:
    case Command::EditParameters:
    case Command::EditFormula:
    case Command::NewFormula: return m_indicator->OnCommand(command, m_set->records, window);
    default: return false;
    }
}

} // namespace kav
