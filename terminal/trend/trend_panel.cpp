// The figures of an intraday panel, its answers and its time texts.
#include "trend/trend_panel.h"

#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "trend/figures/line_figures.h"
#include "trend/figures/price_figures.h"
#include "trend/figures/trend_figure.h"

#include <numeric>

namespace kav {
namespace {

// The rows touch one another and the layout reserves no room for the bars. If a row ends at y =
// 200, its bar covers 200 to 205, the top of the row that starts at 200.
constexpr int kSplitBarHeight = 5;

} // namespace

TrendPanel::TrendPanel(const Rect& rect, CQXView* view) : CCutBase(rect, view)
{
    EnableTipBoxes();
}

// Null until SetRows has given the panel at least one row, so callers have to test the result.
CQXMinuteFigure* TrendPanel::GetTopFigure() const
{
    return m_rows.empty() ? nullptr : m_rows.front().figure;
}

CQXMinuteFigure* TrendPanel::GetBottomFigure() const
{
    return m_rows.empty() ? nullptr : m_rows.back().figure;
}

// A panel without a view does not count as a unit. A unit gets no news, no floating tips and no
// table, and its crosshair does not follow the mouse.
bool TrendPanel::IsUnit() const
{
    return View() && View()->HasSpecialStyle();
}

// The old figures are hidden before the new ones are shown, so a figure that is in both lists ends
// up visible. The rows only point to their figures; replacing the list deletes none.
void TrendPanel::SetRows(std::vector<Row> rows)
{
    for (const Row& row : m_rows)
        row.figure->Show(false);
    m_rows = std::move(rows);
    // With an unchanged number of rows the current proportions stay, so exchanging one figure for
    // another keeps the heights the user has dragged. The new weights count only when the number
    // differs.
    if (m_rowHeights.size() != m_rows.size()) {
        m_rowHeights.clear();
        for (const Row& row : m_rows)
            m_rowHeights.push_back(row.weight);
    }
    // The bars are built anew so that bar n always stands between rows n and n + 1. SetLayoutRect
    // relies on this order when it pairs bars with rows by index.
    RemoveSplitBars();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        m_rows[index].figure->Show(true);
        if (index == 0)
            continue;
        auto* bar = AddSplitBar(std::make_unique<CFigureSplitBar>(Rect{}, View(), this));
        bar->SetFirstLink(m_rows[index - 1].figure->GetId());
        bar->SetSecondLink(m_rows[index].figure->GetId());
    }
    SetLayoutRect(m_rect, View());
}

// A list whose length does not match the rows is ignored, which keeps one height for each row. The
// new shares show only at the next layout.
void TrendPanel::SetRowShares(std::vector<int> shares)
{
    if (shares.size() == m_rows.size())
        m_rowHeights = std::move(shares);
}

bool TrendPanel::SetLayoutRect(const Rect& rect, CQXView* view)
{
    // Without rows there is nothing to place, and when the base class answers true the rows are
    // left as they are.
    if (m_rows.empty() || CCutBase::SetLayoutRect(rect, view))
        return true;
    const bool history = TestStyle(TrendStyle::HistoryDay);
    const bool onRight = history || HasOption(Option::TrendScaleOnRight);
    const bool compact = TestStyle(TrendStyle::Compact);
    // At least 1, since the row heights are divided by it.
    const int total = std::max(1, std::reduce(m_rowHeights.begin(), m_rowHeights.end()));
    const std::vector<SplitBar*> bars = GetSplitBars();
    int top = rect.top;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const bool last = index + 1 == m_rows.size();
        // Each share is rounded down and the last row takes what is left. A height of 100 with
        // shares 1, 1, 1 gives rows of 33, 33 and 34, so no gap remains at the bottom.
        const int bottom = last ? rect.bottom : top + rect.Height() * m_rowHeights[index] / total;
        TrendFigure& figure = *m_rows[index].figure;
        // The top row has its legend only while the panel value is not 0, whatever the compact
        // style says. Only the last row carries the time axis, and a history day has none at all.
        figure.SetBands({.legend = index == 0 ? GetPanelValue() != 0 : !compact,
                         .leftScale = !onRight && !compact,
                         .rightScale = !compact,
                         .valuesOnRight = onRight,
                         .timeAxis = last && !history});
        figure.MoveRect({rect.left, top, rect.right, bottom}, view);
        // There is one bar fewer than there are rows, so the last row has none below it.
        if (index < bars.size())
            bars[index]->MoveRect({rect.left, bottom, rect.right, bottom + kSplitBarHeight}, view);
        top = bottom;
    }
    PlaceCompanions();
    LayoutAttached(m_cursorSlot >= 0, rect);
    return true;
}

// Turns the heights left by a dragged split bar into the new shares. Rows of 240 and 60 pixels
// become shares 240 and 60, and a later height of 600 splits into 480 and 120. A row squeezed to
// nothing keeps share 1, so it can grow again.
void TrendPanel::Recalc()
{
    CCutBase::Recalc();
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rowHeights[index] = std::max(1, RowArea(index).Height());
    PlaceCompanions();
}

Rect TrendPanel::RowArea(std::size_t index) const
{
    return m_rows[index].figure->GetRect();
}

void TrendPanel::NotifyUpdate(CQXView* view, const UpdateHint& hint)
{
    SetLayoutRect(m_rect, View());
    CCutBase::NotifyUpdate(view, hint);
    // While a page shows a stock, the price figure's painter has the inside of its legend band, from the plot's left
    // edge on, as its cursor rectangle.
    auto* price = dynamic_cast<TrendFigure*>(GetTopFigure());
    if (!price)
        return;
    const CQXView* shown = view ? view : View();
    CChartFigurePainter& painter = price->GetPainter();
    if (shown && shown->HasPage() && shown->GetCurrentStock())
        painter.SetCursorRect(painter.GetInnerRect().Adjusted(-1, 0, 0, 0), nullptr, 0);
    else
        painter.ResetHitRect();
}

void TrendPanel::SetPanelValue(int value)
{
    CCutBase::SetPanelValue(value);
    SetLayoutRect(m_rect, View());
}

bool TrendPanel::StepZoom(int delta)
{
    // From the unset level -1 the step goes to 0 whatever `delta` is. A step past either end is
    // refused, not shortened: from one below the maximum, a delta of 2 changes nothing.
    const int level = m_zoomLevel < 0 ? 0 : m_zoomLevel + delta;
    if (level == m_zoomLevel || level < 0 || level > TrendFigure::kMaxZoomLevel)
        return false;
    m_zoomLevel = level;
    for (TrendFigure* figure : GetFigures<TrendFigure>()) {
        if (!figure->IsOverlayFigure())
            figure->SetZoomLevel(level);
    }
    ForEachOverlayRange(level);
    m_oldRect = m_rect;
    Invalidate();
    InvalidateOverlay();
    return true;
}

void TrendPanel::ResetZoom()
{
    // Going through -1 makes StepZoom see a change even if the level was already 0, so every
    // figure gets its level again.
    m_zoomLevel = -1;
    StepZoom(0);
}

void TrendPanel::UpdateFigures(int firstChanged)
{
    // Index and line figures are tested first because they take the data through their own
    // OnUpdate. Other figures laid over the panel are passed by here.
    for (TrendFigure* figure : GetFigures<TrendFigure>()) {
        if (auto* index = dynamic_cast<CDrawTMajorIndexTrend*>(figure))
            index->OnUpdate(GetTrendData(), firstChanged);
        else if (auto* line = dynamic_cast<TrendLineFigure*>(figure))
            line->OnUpdate(GetTrendData(), firstChanged);
        else if (!figure->IsOverlayFigure())
            figure->SetTrendData(GetTrendData(), firstChanged);
    }
    PlaceCompanions();
    // Data that has become shorter than the cursor's slot takes the crosshair away. Otherwise the
    // table is filled again only if its slot is among the changed ones: with firstChanged 100, a
    // cursor at 80 is left alone.
    if (m_cursorSlot >= GetTrendData().Filled())
        MoveCursorTo(-1, -1, View());
    else if (m_cursorSlot >= firstChanged)
        ShowDataTip();
    m_oldRect = m_rect;
    Invalidate();
}

// GetTrendData must already hold the new stock or day, since the reference price and the final
// update are read from it.
void TrendPanel::ResetFigures()
{
    MoveCursorTo(-1, -1, View());
    // Lets RequestInfoItems ask for the news again, which it does not do once a list has been
    // taken.
    m_infoLoaded = false;
    for (TrendFigure* figure : GetFigures<TrendFigure>()) {
        figure->ResetScale();
        // Each figure is called directly, because the panel's own OnFigureCommand stops at the
        // first figure that answers with something other than 0.
        figure->OnFigureCommand(View(), FigureCommand::DeleteAll, true);
        if (auto* index = dynamic_cast<CDrawTMajorIndexTrend*>(figure))
            index->SetBaseValue(GetTrendData().Reference());
    }
    UpdateFigures();
}

// The panel keeps the record in any case; the view hears of it only from its current panel, so a
// panel in the background cannot change the view's stock.
void TrendPanel::AnnounceStock(const StockRecord& stock)
{
    SetStockInfo(stock);
    if (CQXView* view = View(); view && view->IsCurrentPanel(this)) {
        view->ChangeStock(stock);
        view->OnPanelStock(stock);
    }
}

void TrendPanel::AnnounceKind(TrendKind kind)
{
    // Nothing is announced when the view already has this period.
    if (CQXView* view = View(); view && view->IsCurrentPanel(this) && view->GetPeriod() != static_cast<int>(kind)) {
        view->SetPeriod(static_cast<int>(kind));
        view->OnPanelStock(GetTrendData().Stock());
    }
}

const StockRecord* TrendPanel::StockForPagingKey(const KeyEvent& event) const
{
    const bool paging = event.key == VirtualKey::PageUp || event.key == VirtualKey::PageDown;
    return paging && View() ? View()->StepStock(GetStockInfo(), event.key == VirtualKey::PageDown) : nullptr;
}

RequestHead TrendPanel::MakeHead(RequestType type, const RequestCycle& cycle) const
{
    return {.type = type, .requestId = cycle.id, .owner = GetOwnerValue(), .stock = GetTrendData().Stock().stockCode};
}

std::optional<RealTimeEntry> TrendPanel::FindPushedQuote(const Answer& answer, const StockCode& stock)
{
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        if (IsSameStockCode(entry.code, stock))
            return entry;
    }
    return std::nullopt;
}

// Gives -1 when nothing is filled yet, so the result has to be checked before it is used as an
// index.
int TrendPanel::ShownSlot() const
{
    if (m_cursorSlot >= 0)
        return m_cursorSlot;
    const auto* top = dynamic_cast<const TrendFigure*>(GetTopFigure());
    return (top ? top->Filled() : GetTrendData().Filled()) - 1;
}

void TrendPanel::OnData(const CommEvent& event, CQXView*)
{
    if (event.code == CommEventCode::Data)
        TakeAnswer(Answer(event.data));
}

bool TrendPanel::TakesBrowserItems() const
{
    constexpr std::uint32_t kWithoutNews =
        PanelStyle::MultiDay | PanelStyle::TickChart | PanelStyle::History | TrendStyle::HistoryDay;
    return !IsUnit() && !TestStyle(kWithoutNews);
}

void TrendPanel::OnData2(const CommEvent& event, CQXView*)
{
    const Answer answer(event.data);
    if (event.code == CommEventCode::Data && IsCurrentAnswer(answer) && TakesBrowserItems())
        TakeInfoItems(answer);
}

void TrendPanel::TakeAnswer(const Answer& answer)
{
    // Big-order pushes keep the id of the cycle that registered them.
    const bool current = IsCurrentAnswer(answer);
    if (current && TakeInfoItems(answer))
        return;
    // A push with an older id gets here, but is never tried as a news list.
    if (current || answer.head.type == RequestType::PushRegistration)
        OnAnswer(answer);
}

QString TrendPanel::GetTipText(int slot, TimeTextKind kind) const
{
    const QDateTime time = GetTrendData().SlotToTime(slot);
    // This stands before the test of the time, so a trade still gets its number when its slot has
    // no valid time.
    if (TestStyle(PanelStyle::TickChart) && kind == TimeTextKind::Packed && slot >= 0)
        return QString::number(slot);
    if (!time.isValid())
        return {};
    // A trade is named by its own time; the tips give its day too.
    if (TestStyle(PanelStyle::TickChart))
        return time.toString(kind == TimeTextKind::DateAndTime ? "MM/dd-hh:mm" : "MMddhhmm");
    if (GetTrendData().PreOpenSlots() > 0 && !TestStyle(PanelStyle::MultiDay)) {
        const QString clock = PreOpenTimeText(slot);
        if (clock.isEmpty() || kind == TimeTextKind::Time || kind == TimeTextKind::ClosingTime)
            return clock;
        if (kind == TimeTextKind::DateAndTime)
            return time.toString("MM/dd-") + clock;
        // For 09:15 on March 5 this gives "03050915", the same form as the packed text of an
        // ordinary day.
        return time.toString("MMdd") + QString(clock).remove(':');
    }
    // The packed form names the day in every style: exports and day records are read by it.
    if (kind == TimeTextKind::Packed || kind == TimeTextKind::Digits)
        return time.toString("MMddhhmm");
    if (TestStyle(PanelStyle::MultiDay))
        return MultiDayText(slot, time, kind);
    const bool dated = kind == TimeTextKind::DateAndTime && !TestStyle(TrendStyle::HistoryDay | PanelStyle::History);
    return time.toString(dated ? "MM/dd-hh:mm" : "hh:mm");
}

QString TrendPanel::PreOpenTimeText(int slot) const
{
    // The call auction's minutes come first, then the day's from the open, whose midday break the
    // slot of the afternoon's first minute stands for.
    const QDateTime time = GetTrendData().SlotToTime(slot);
    return time.isValid() ? time.toString("hh:mm") : QString();
}

/// The axis names an earlier day near its ends and leaves the rest of it blank.
QString TrendPanel::MultiDayText(int slot, const QDateTime& time, TimeTextKind kind) const
{
    const TrendData& data = GetTrendData();
    // Slots from DayOffset on belong to the latest day and show only the clock.
    if (slot >= data.DayOffset())
        return time.toString("hh:mm");
    if (kind == TimeTextKind::DateAndTime)
        return time.toString("MM/dd-hh:mm");
    const int day = data.DayPoints() - 1;
    const int minute = slot % day;
    // With 241 points `day` is 240 and the limit 24. Slot 500 gives minute 20 and shows the date,
    // slot 600 gives 120 and stays blank, and slot 700 gives 220, which is 20 from the end, and
    // shows it again.
    return std::min(minute, day - minute) <= day / 10 ? time.toString("MM/dd") : QString();
}

} // namespace kav
