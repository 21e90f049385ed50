// Keys, commands and menus of the stock's intraday panel.
#include "foundation/commands/command_id.h"
#include "trend/stock/stock_trend.h"

#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "trend/figures/price_figures.h"

namespace kav {
namespace {

// Bounds only the Down key, by way of ShowOneDayMore: nine earlier days and today make ten. The
// day commands in OnCommand call ShowDays directly and do not meet this limit.
constexpr int kMaxExtraDaysByKey = 9;

namespace MenuId {
enum : int { Trend = Command::MarketTrendMenu, SplitUnit = Command::MarketUnitTrendMenu, ReportPane = 31901 };
} // namespace MenuId

// Does nothing when the menu lacks the command, so callers can run through a whole command table
// for a menu that holds just some of it. The mark is written for false as well, which clears one
// left from an earlier choice.
void CheckChoice(MenuItems& menu, CommandId command, bool chosen)
{
    if (MenuItem* item = FindMenuItem(menu, command)) {
        item->checked = chosen;
        item->radio = true;
    }
}

} // namespace

// Returns true when the key is used up, which includes keys that are understood but change
// nothing, such as Up with no extra day left.
bool CCutStockTrend::OnKeyDown(const KeyEvent& event)
{
    using enum VirtualKey;
    // The cases below rely on this test: OpenDetailPage uses View() without asking again.
    if (!View() || !GetMainHost(View()))
        return false;
    // Several days are counted back from today, which a past day's window does not show.
    const bool pastDay = TestStyle(PanelStyle::History);
    switch (event.key) {
    case PageUp:
    case PageDown: return OnPagingKey(event);
    case End:
    case Home:
        // With Ctrl they belong to the crosshair.
        return !event.Ctrl() && StepDisplayKind(event.key == End);
    case NumpadMultiply:
    case Period: return StepDisplayKind(true);
    case NumpadDivide:
    case Slash: return StepDisplayKind(false);
    case F1: OpenDetailPage(PageKind::TradeDetail); return true;
    case F2: OpenDetailPage(PageKind::PriceVolume); return true;
    case Tab:
        if (!pastDay)
            ToggleTickChart();
        return !pastDay;
    case Up:
        if (m_extraDays > 0)
            ShowDays(m_extraDays - 1);
        return !pastDay;
    // The pastDay test comes first, so ShowOneDayMore does not run at all for a past day.
    case Down: return !pastDay && ShowOneDayMore();
    default: return false;
    }
}

bool CCutStockTrend::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    if (event.key != VirtualKey::Delete)
        return TrendPanel::OnKeyboard(event, view);
    RemoveOverlays(true);
    return true;
}

// For a past day the paging keys change the day through the main host; otherwise they change the
// stock. False means there was no host or no stock to go to.
bool CCutStockTrend::OnPagingKey(const KeyEvent& event)
{
    if (TestStyle(PanelStyle::History)) {
        CWekMainHost* host = GetMainHost(View());
        return host && host->OnHostCommand(event.key == VirtualKey::PageUp ? Command::PreviousDay : Command::NextDay);
    }
    const StockRecord* stock = StockForPagingKey(event);
    if (!stock)
        return false;
    SetStock(*stock);
    // The stock changes at once, but no request is sent from here; it is left to the timer, unlike
    // the display changes below that call RequestData directly.
    m_requestTimer.start(kRequestDelay);
    return true;
}

// Walks a ring of sub-charts. Forward it is Volume, BuySellForce, VolumeRatio and back to Volume,
// with OpenInterest after Volume for futures; backward is the reverse. A tick chart leaves the key
// unused.
bool CCutStockTrend::StepDisplayKind(bool forward)
{
    using enum TrendKind;
    if (TestStyle(PanelStyle::TickChart))
        return false;
    // These markets keep their sub-chart, yet the key counts as handled.
    if (IsForex(m_data.Market()) || IsForeign(m_data.Market()))
        return true;
    // Futures have the open interest between the volume and the buy and sell force. The keys show the kind they
    // name: a futures stock can show its volume alone.
    const bool futures = IsFutures(m_data.Market());
    TrendKind kind = Volume;
    switch (m_kind) {
    case BuySellForce: kind = forward ? VolumeRatio : (futures ? OpenInterest : Volume); break;
    case VolumeRatio: kind = forward ? Volume : BuySellForce; break;
    case OpenInterest: kind = forward ? BuySellForce : Volume; break;
    // Volume lands here, and so does a kind outside the ring, which steps as if it were Volume:
    // from BigAmount, forward gives BuySellForce for a stock that is not a future, and backward
    // gives VolumeRatio.
    default: kind = forward ? (futures ? OpenInterest : BuySellForce) : VolumeRatio; break;
    }
    ShowKind(kind);
    // From here on m_kind is read rather than the kind asked for, so the announcement and the
    // request follow what the panel holds after ShowKind.
    AnnounceKind(m_kind);
    if (m_kind == BuySellForce || m_kind == OpenInterest)
        RequestData();
    return true;
}

// The Down key goes through tick chart, one day, two days and so on. From a tick chart the first
// press only returns to the one-day chart; the next one calls ShowDays(1).
bool CCutStockTrend::ShowOneDayMore()
{
    // A count left over without the MultiDay style must not be added to, so counting starts again
    // from today.
    if (!TestStyle(PanelStyle::MultiDay))
        m_extraDays = 0;
    // At the limit the key is still used up, but nothing is reloaded.
    if (m_extraDays >= kMaxExtraDaysByKey)
        return true;
    if (TestStyle(PanelStyle::TickChart))
        ToggleTickChart();
    else
        ShowDays(m_extraDays + 1);
    return true;
}

void CCutStockTrend::ToggleTickChart()
{
    // Must be read before the styles are removed, since the next statement clears the very bit it
    // tests.
    const bool wasOn = TestStyle(PanelStyle::TickChart);
    // Tick chart and several days exclude each other, so both bits go before one is set.
    RemoveStyle(PanelStyle::TickChart | PanelStyle::MultiDay);
    if (!wasOn)
        AddStyle(PanelStyle::TickChart);
    m_extraDays = 0;
    m_priceFigure->SetName(wasOn ? "[分时走势]" : "[TICK图]");
    // Passes false because RequestData at the end covers the whole change; true could send a
    // second request.
    RemoveOverlays(false);
    ResetForStock();
    SetDisplayKind(TrendKind::Volume, false);
    RequestData();
}

// Takes the number of days before today: 0 shows today alone, 3 shows four days. It is the common
// way in for the keys and the menu commands.
void CCutStockTrend::ShowDays(int extraDays)
{
    // Worked out before RemoveStyle clears the TickChart bit. Going from three extra days to four
    // gives false and keeps the loaded minutes; coming from a tick chart, or going back to one
    // day, starts afresh.
    const bool restart = extraDays == 0 || TestStyle(PanelStyle::TickChart);
    RemoveStyle(PanelStyle::TickChart | PanelStyle::MultiDay);
    m_priceFigure->SetName("[分时走势]");
    m_extraDays = extraDays;
    if (extraDays > 0) {
        AddStyle(PanelStyle::MultiDay);
        RemoveOverlays(false);
    }
    if (restart) {
        ResetForStock();
    } else {
        // The loaded series is adjusted in place instead of being reset, and the figures are reset
        // after it so that they follow the changed slots.
        m_data.DropPreOpenSlots();
        m_data.KeepEarlierDays(extraDays);
        ResetFigures();
    }
    RequestData();
}

// Needs a view; OnKeyDown has checked for one before F1 and F2 lead here.
void CCutStockTrend::OpenDetailPage(PageKind kind)
{
    View()->OpenStock({.kind = kind, .stock = m_data.Stock().stockCode});
}

// Tries the day counts first, then the sub-chart kinds, then the panel's own commands, and hands
// what is left to the main figure.
bool CCutStockTrend::OnCommand(CommandId command, int argument)
{
    const bool dayCount = command >= Command::FirstMultiDayTrend && command <= Command::LastMultiDayTrend;
    if (dayCount || command == Command::SingleDayTrend) {
        // The first multi-day command means one extra day, so two days are shown; the third means
        // three extra days. PrepareContextMenu uses the same sum to mark the entry, and the two
        // must stay alike.
        ShowDays(dayCount ? command - Command::FirstMultiDayTrend + 1 : 0);
        return true;
    }
    for (const auto& [kindCommand, kind] : kKindCommands) {
        // A kind without a sub-chart in this panel is not taken here; its command goes on to the
        // switch and may reach the main figure.
        if (command == kindCommand && m_subCharts.contains(kind)) {
            SetDisplayKind(kind, true);
            return true;
        }
    }
    switch (command) {
    case Command::FixedPercentScale:
        // An argument equal to the command itself is a question: the answer tells whether the mode
        // is on, and nothing changes.
        if (argument == command)
            return m_scale.GetMode() == TrendScale::Mode::FixedPercent;
        m_scale.SetTrendScaleMode(TrendScale::Mode::FixedPercent);
        UpdateFigures();
        return true;
    case Command::DeleteOverlays: RemoveOverlays(true); return true;
    case Command::DeleteFigure:
        // RemoveOverlay sends no request of its own, so one follows here. With no overlay selected
        // the command still counts as handled.
        if (const auto selected = std::ranges::find_if(m_overlays, &CDrawTOverlayTrend::IsSelectedOverlay);
            selected != m_overlays.end()) {
            RemoveOverlay(*selected);
            RequestData();
        }
        return true;
    case Command::PhaseStatistics: return View() && View()->OnPanelCommand(command, {.source = this});
    default: {
        CQXMinuteFigure* figure = GetMainFigure();
        return figure && figure->IsVisible() && figure->OnCommand(command, argument);
    }
    }
}

bool CCutStockTrend::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (CCutBase::OnLButtonDown(event, view))
        return true;
    // The figure under a press is the current one, whether or not the mouse moved over it before.
    if (!GetMainFigure() && !RowFigureAt(event.pos))
        return false;
    // Kept as a separate statement ahead of the return, so the selection is updated even when a
    // button takes the press.
    const bool selected = SelectOverlayAt(event.pos) != nullptr;
    return GetButtons().OnLButtonDown(event.pos) || selected;
}

bool CCutStockTrend::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    // Only today's minutes meet the day's trades that the statistics count.
    if (!view || TestStyle(kOtherThanToday))
        return false;
    TrendFigure* figure = RowFigureAt(event.pos);
    // The press has to lie in the plot area itself, not merely in the figure's row.
    return figure && figure->GetFigurePlotRect().Contains(event.pos) && figure->TrackMouse(Qt::RightButton, event.pos);
}

bool CCutStockTrend::OfferRange(int firstSlot, int lastSlot, QPoint at)
{
    if (!View() || TestStyle(kOtherThanToday))
        return false;
    // Stored before the menu opens, because GetSelectedClocks and OnPanelRequest read the range
    // from here once the command is chosen.
    m_selectedSlots = {firstSlot, lastSlot};
    View()->TrackPopupMenu({{"阶段统计", Command::PhaseStatistics}}, at);
    return true;
}

// Gives both ends as hour times 100 plus minute: 09:35 becomes 935 and 14:05 becomes 1405.
std::optional<std::pair<int, int>> CCutStockTrend::GetSelectedClocks() const
{
    if (!m_selectedSlots)
        return std::nullopt;
    const QTime first = m_data.SlotToTime(m_selectedSlots->first).time();
    const QTime last = m_data.SlotToTime(m_selectedSlots->second).time();
    // An invalid QTime reports -1 for hour and minute, which would come out as the number -101.
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return std::pair(first.hour() * 100 + first.minute(), last.hour() * 100 + last.minute());
}

// Returns 1 when the request was given statistics and 0 otherwise. Both dates at -1 ask for the
// range selected with the mouse; other dates are turned into slots.
int CCutStockTrend::OnPanelRequest(TrendIntervalRequest& request) const
{
    const auto* figure = dynamic_cast<const TrendFigure*>(GetMainFigure());
    if (!figure)
        return 0;
    int first = 0;
    int last = 0;
    if (request.startDate == -1 && request.endDate == -1) {
        if (!m_selectedSlots)
            return 0;
        const int shownFirst = figure->GetFirstShown();
        // With nothing shown the last slot equals the first, since std::clamp needs a lower bound
        // not above the upper. With 30 as first and 100 shown the range is 30 to 129, and a
        // selection of 10 to 50 becomes 30 to 50.
        const int shownLast = shownFirst + std::max(0, figure->GetShownCount() - 1);
        first = std::clamp(m_selectedSlots->first, shownFirst, shownLast);
        last = std::clamp(m_selectedSlots->second, shownFirst, shownLast);
    } else {
        first = m_data.TimeToSlot(request.startDate, request.startTime);
        last = m_data.TimeToSlot(request.endDate, request.endTime);
    }
    // A range that starts before slot 0 or runs backwards gets no statistics.
    request.stats = first < 0 || last < first ? std::nullopt : FillIntervalStats(m_data, first, last);
    return request.stats ? 1 : 0;
}

bool CCutStockTrend::OnRButtonUp(const MouseEvent& event, CQXView* view)
{
    if (!view || TestStyle(PanelStyle::History | TrendStyle::HistoryDay))
        return false;
    // Tested before the overlays, so with the fund items shown a right click opens their menu
    // wherever it falls.
    if (m_kind == TrendKind::FundItems) {
        view->TrackPopupMenu(FundItemMenu(), event.pos);
        return true;
    }
    if (!SelectOverlayAt(event.pos))
        return false;
    // The menu entry may run after the panel is gone, hence the QPointer. It names no overlay:
    // DeleteFigure removes whichever one is selected when it runs.
    const auto remove = [self = QPointer(this)] {
        if (self)
            self->OnCommand(Command::DeleteFigure);
    };
    view->TrackPopupMenu({{.text = "删除叠加\t(Del键删除所有叠加)", .run = remove}}, event.pos);
    return true;
}

MenuItems CCutStockTrend::FundItemMenu()
{
    using Id = TrendDataItemMap::Id;
    const auto item = [this](const QString& text, Id id) {
        const auto toggle = [self = QPointer(this), id] {
            if (self) {
                self->m_items.ToggleItem(id);
                self->RequestData();
            }
        };
        return MenuItem{.text = text, .run = toggle, .checked = m_items.Contains(id)};
    };
    const auto levels = [&](const QString& title, const QString& side, Id id) {
        MenuItems items;
        // The five levels take consecutive ids from the start given: 12 covers 12 to 16, and the
        // sell side goes on from 17 to 21. The ETF entries use 2 to 6 and 7 to 11.
        for (const QChar level : QString("一二三四五"))
            items.push_back(item(side + level, id++));
        return SubMenu(title, std::move(items));
    };
    return {{"返回\tESC", Command::Back},           levels("股份买盘价走势", "买盘价", 12),
            levels("股份卖盘价走势", "卖盘价", 17), levels("ETF 买盘价走势", "买盘价", 2),
            levels("ETF 卖盘价走势", "卖盘价", 7),  SubMenu("IOPV", {item("IOPV曲线", TrendDataItemMap::kIopv)})};
}

std::optional<int> CCutStockTrend::GetContextMenuId(QPoint) const
{
    // OnRButtonUp opens a menu of its own for this kind.
    if (m_kind == TrendKind::FundItems)
        return std::nullopt;
    // A view that shows a page chooses by the page; the small day charts and the charts without a menu of their
    // own offer none elsewhere.
    if (View() && View()->HasPage()) {
        if (View()->TestOption(ViewStyle::SplitUnit))
            return MenuId::SplitUnit;
        return View()->IsPanelKind(PanelKind::Report) ? MenuId::ReportPane : MenuId::Trend;
    }
    if (TestStyle(TrendStyle::NoMenu | TrendStyle::HistoryDay))
        return std::nullopt;
    return MenuId::Trend;
}

void CCutStockTrend::PrepareContextMenu(MenuItems& menu)
{
    if (!IsFutures(m_data.Market()))
        RemoveMenuItem(menu, Command::OpenInterestTrend);
    // All entries are visited, so the former kind loses its mark. FundItems is not in the table
    // and leaves every kind unmarked.
    for (const auto& [command, kind] : kKindCommands)
        CheckChoice(menu, command, kind == m_kind);
    // The days are marked only while several are shown; a single day leaves them as the menu has them.
    if (TestStyle(PanelStyle::MultiDay)) {
        CheckChoice(menu, Command::SingleDayTrend, m_extraDays == 0);
        // With m_extraDays at 4 the fourth command is marked, the one that shows five days.
        for (CommandId command = Command::FirstMultiDayTrend; command <= Command::LastMultiDayTrend; ++command)
            CheckChoice(menu, command, command - Command::FirstMultiDayTrend + 1 == m_extraDays);
    }
    if (MenuItem* item = FindMenuItem(menu, Command::FixedPercentScale))
        item->checked = m_scale.GetMode() == TrendScale::Mode::FixedPercent;
}

} // namespace kav
