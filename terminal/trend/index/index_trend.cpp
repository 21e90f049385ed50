/*
 * Runs the intraday chart of an index and a variant with a choice of sub-charts. Keys and commands
 * change the stock, the zoom or the number of extra days; SetStock() and ShowDays() bring the day
 * count, m_data and the MultiDay style into line before new data is asked for. MakeDataRequest()
 * reads that state to decide which days to request, and OnAnswer() puts quotes, today's minutes
 * and earlier days into m_data and refreshes the figures. The derived panel adds its own requests
 * after the base's and looks at answers before the base does.
 */
#include "trend/index/index_trend.h"

#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "trend/figures/line_figures.h"
#include "trend/figures/price_figures.h"
#include "trend/figures/volume_figure.h"

namespace kav {
namespace {

constexpr int kPriceWeight = 2;
// Limits the Up and Down keys; OnCommand() does not check against it.
constexpr int kMaxExtraDaysByKey = 9;

} // namespace

CCutMajorIndexTrend::CCutMajorIndexTrend(const Rect& rect, CQXView* view, const StockRecord& stock)
    : TrendPanel(rect, view)
{
    SetName("[大盘-分时走势]");
    m_priceFigure = AddFigure(std::make_unique<CDrawTMajorIndexTrend>());
    // The lambda calls the virtual Legend() when it runs, so a derived panel's text is used once
    // that panel is built.
    m_priceFigure->SetLegend([this] { return Legend(); });
    m_volumeFigure = AddFigure(std::make_unique<CDrawTVolume>());
    SetRows({{m_priceFigure, kPriceWeight}, {m_volumeFigure}});
    SetStock(stock);
}

void CCutMajorIndexTrend::SetStock(const StockRecord& stock)
{
    const PageKind page = View() ? View()->GetPageParam().kind : PageKind::None;
    m_priceFigure->SetTitle(!IsLeadPage()                    ? stock.GetName()
                            : page == PageKind::ShanghaiLead ? QString("上证领先")
                                                             : QString("深证领先"));
    AnnounceStock(stock);
    // A new stock starts as today alone: the style, the count and the data are cleared together,
    // since MakeDataRequest() works out the missing days from all three.
    RemoveStyle(PanelStyle::MultiDay);
    m_extraDays = 0;
    m_data.Reset(stock);
    ResetFigures();
}

bool CCutMajorIndexTrend::OnStockChanged(const StockRecord& stock)
{
    SetStock(stock);
    return true;
}

bool CCutMajorIndexTrend::IsLeadPage() const
{
    const PageKind page = View() ? View()->GetPageParam().kind : PageKind::None;
    return page == PageKind::ShanghaiLead || page == PageKind::ShenzhenLead;
}

RequestType CCutMajorIndexTrend::DayRequestType() const
{
    return IsLeadPage() ? RequestType::IndexTrend : RequestType::IndexMinutes;
}

void CCutMajorIndexTrend::MakeDataRequest(RequestCycle& cycle)
{
    const CWekMainHost* host = GetMainHost(View());
    if (!host)
        return;
    // A reload of the host's data starts the index anew.
    if (host->IsReloading())
        SetStock(StockRecord(m_data.Stock()));
    // Taken after the possible SetStock() above, as it refers into m_data, which that call resets.
    const StockCode& code = m_data.Stock().stockCode;
    cycle.AddStock(code);
    RequestInfoItems(cycle);
    // Several days ask only for the days they lack; today comes along only while it has nothing.
    if (!TestStyle(PanelStyle::MultiDay) || m_data.Filled() == m_data.DayOffset())
        cycle.Add(BuildStockRequest(MakeHead(DayRequestType(), cycle)));
    // Days already held are skipped: with two earlier days held and four wanted, the loop asks for
    // days -3 and -4.
    for (int day = m_data.EarlierDayCount() + 1; day <= m_extraDays; ++day)
        cycle.Add(BuildDayTrendRequest(MakeHead(RequestType::DayTrend, cycle), {code, -day}));
    // The earlier days go as a multi-day batch, which only the server answers.
    if (TestStyle(PanelStyle::MultiDay))
        cycle.flags = (cycle.flags & ~send_flag::kAlsoLocal) | send_flag::kMultiDay;
}

void CCutMajorIndexTrend::OnAnswer(const Answer& answer)
{
    const StockCode& code = m_data.Stock().stockCode;
    // Quote lists are matched by stock code before the ownership test, so one that this panel did
    // not ask for still moves the chart.
    if (IsCodeListAnswer(answer)) {
        const std::optional<RealTimeEntry> entry = FindPushedQuote(answer, code);
        if (const std::optional<int> firstChanged = entry ? m_data.TakeQuote(*entry) : std::nullopt)
            UpdateFigures(*firstChanged);
    } else if (!IsOwnAnswer(answer) || !IsAnswerForStock(answer, &m_data.Stock())) {
        return;
    } else if (answer.head.type == DayRequestType()) {
        if (const std::optional<MinuteSeries> day = ParseMinuteSeries(answer.bytes)) {
            m_data.TakeMinutes(answer.head.type, *day);
            UpdateFigures();
        }
    } else if (answer.head.type == RequestType::DayTrend) {
        // The number of days wanted now goes along, as it may have changed since the request; a
        // day that is not merged causes no refresh.
        if (const std::optional<DayTrend> day = ParseDayTrend(answer.bytes);
            day && m_data.MergeHistoryDay(*day, m_extraDays))
            UpdateFigures();
    }
}

TrendLegend CCutMajorIndexTrend::Legend() const
{
    if (!GetMainHost(View()))
        return {};
    const StockRecord& stock = m_data.Stock();
    // Drawn as the painter's legend items.
    TrendLegend legend{.texts = false};
    // Nothing until there is a slot to show.
    const int slot = ShownSlot();
    if (slot < 0)
        return legend;
    std::vector<CaptionItem>& items = legend.items;
    items.push_back(TextCaption(stock.GetName(), GetChartBackgroundColor().Reversed()));
    items.push_back(
        PriceCaption("分时", m_data.Slots().Value(TrendSeries::Price, slot), stock, ColorId::TrendPriceLine));
    if (IsLeadPage())
        items.push_back(
            PriceCaption("领先", m_data.Slots().Value(TrendSeries::Lead, slot), stock, ColorId::AverageLine));
    return legend;
}

void CCutMajorIndexTrend::ShowDays(int extraDays)
{
    // The count, the data and the style are settled before RequestData(), because
    // MakeDataRequest() reads all three; with the old count it would ask for the wrong days.
    m_extraDays = extraDays;
    // Back to today alone the day starts anew, as on a change of stock.
    if (extraDays == 0)
        m_data.Reset(StockRecord(m_data.Stock()));
    else
        m_data.KeepEarlierDays(extraDays);
    RemoveStyle(PanelStyle::MultiDay);
    if (extraDays > 0)
        AddStyle(PanelStyle::MultiDay);
    else
        ResetZoom(); // today alone is shown whole again
    ResetFigures();
    RequestData();
}

bool CCutMajorIndexTrend::OnCommand(CommandId command, int)
{
    const bool dayCount = command >= Command::FirstMultiDayTrend && command <= Command::LastMultiDayTrend;
    if (!dayCount && command != Command::SingleDayTrend)
        return false;
    // The first multi-day command means one extra day, the next one two; SingleDayTrend means
    // none.
    ShowDays(dayCount ? command - Command::FirstMultiDayTrend + 1 : 0);
    return true;
}

bool CCutMajorIndexTrend::OnKeyDown(const KeyEvent& event)
{
    if (const StockRecord* stock = StockForPagingKey(event)) {
        SetStock(*stock);
        RequestData();
        return true;
    }
    if (event.key != VirtualKey::Up && event.key != VirtualKey::Down)
        return false;
    // Up zooms in and, on a lead page, takes a day away; Down the reverse.
    const bool up = event.key == VirtualKey::Up;
    // The zoom steps on lead pages too, even when the day count changes as well. Going from one
    // extra day to none, ShowDays() resets the zoom again.
    const bool zoomed = StepZoom(up ? 1 : -1);
    // On a lead page Down at 8 extra days leads to 9; at 9 it just zooms, as does Up at 0.
    const bool fewer = up && m_extraDays >= 1 && m_extraDays <= kMaxExtraDaysByKey;
    const bool more = !up && m_extraDays < kMaxExtraDaysByKey;
    if (!IsLeadPage() || (!fewer && !more))
        return zoomed;
    ShowDays(m_extraDays + (more ? 1 : -1));
    return true;
}

bool CCutMajorIndexTrend::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    using enum VirtualKey;
    const int cursor = GetCursorBarIndex();
    // A step left past the first slot stays where it is while the first slot is in view.
    if (event.key == Left && cursor >= 0 && m_priceFigure->GetFirstShown() == 0) {
        // Ctrl steps a quarter of the slots shown: with 240 shown the step is 60, so from slot 40
        // the key is refused. The lower bound of 1 keeps a step when fewer than four are shown.
        const int step = event.Ctrl() ? std::max(1, m_priceFigure->GetShownCount() / 4) : 1;
        if (cursor - step < 0)
            return false;
    }
    // Without a cursor Home and End start it in view, with Ctrl as well.
    if (cursor < 0 && (event.key == Home || event.key == End)) {
        KeyEvent plain = event;
        plain.modifiers &= ~Qt::ControlModifier;
        return TrendPanel::OnKeyboard(plain, view);
    }
    return TrendPanel::OnKeyboard(event, view);
}

CCutMajorStockTrendL2::CCutMajorStockTrendL2(const Rect& rect, CQXView* view, const StockRecord& stock)
    : CCutMajorIndexTrend(rect, view, stock)
{
    // The figure is hidden before it joins the panel; AddFigure() takes the ownership, and the map
    // keeps a plain pointer.
    const auto add = [this](TrendKind kind, auto figure) {
        figure->Show(false);
        m_subCharts[kind] = AddFigure(std::move(figure));
    };
    // The volume figure comes from the base constructor and is already in the rows, so it is
    // entered without being hidden.
    m_subCharts[TrendKind::Volume] = m_volumeFigure;
    add(TrendKind::VolumeRatio, std::make_unique<CDrawTVolumeRatio>());
    add(TrendKind::BuySellForce, std::make_unique<CDrawTBuySellForce>());
    add(TrendKind::BigOrderNet, std::make_unique<CDrawTBigOrderBBD>());
    UpdateFigures();
}

void CCutMajorStockTrendL2::OnPanelOpened(const PanelSetup& setup)
{
    SetStock(setup.stock);
    SetTrendKind(TrendKind::Volume);
}

void CCutMajorStockTrendL2::SetTrendKind(TrendKind kind)
{
    // The contains() test must come first: m_subCharts[kind] would insert a null figure for an
    // unknown kind and hand it to SetRows().
    if (!View() || !m_subCharts.contains(kind))
        return;
    m_kind = kind;
    SetRows({{m_priceFigure, kPriceWeight}, {m_subCharts[kind]}});
    AnnounceKind(kind);
    // m_kind is already set here, since the request depends on it. The big orders are left out of
    // cycles made for the other kinds, so switching to them has to ask.
    if (kind == TrendKind::BigOrderNet)
        RequestData();
}

bool CCutMajorStockTrendL2::SetLayoutRect(const Rect& rect, CQXView* view)
{
    // Dividing first keeps the split a multiple of two: a height of 100 gives 66 and 34, and the
    // two shares add up to the height. They must be set before the base's layout runs.
    const int split = 2 * (rect.Height() / 3);
    SetRowShares({std::max(split, 0), std::max(rect.Height() - split, 0)});
    return CCutMajorIndexTrend::SetLayoutRect(rect, view);
}

bool CCutMajorStockTrendL2::OnCommand(CommandId command, int argument)
{
    for (const auto& [kind, figure] : m_subCharts) {
        if (command == CommandOfKind(kind)) {
            SetTrendKind(kind);
            return true;
        }
    }
    return CCutMajorIndexTrend::OnCommand(command, argument);
}

void CCutMajorStockTrendL2::MakeDataRequest(RequestCycle& cycle)
{
    CCutMajorIndexTrend::MakeDataRequest(cycle);
    if (TestStyle(PanelStyle::MultiDay))
        return;
    // Asked for whichever sub-chart is shown, so the force is at hand when its figure is chosen.
    cycle.Add(BuildStockRequest(MakeHead(RequestType::IndexBuySell, cycle)));
    if (m_kind == TrendKind::BigOrderNet) {
        cycle.Add(BuildBigOrderRegistration(MakeHead(RequestType::PushRegistration, cycle),
                                            BigOrderStream::MinuteHistory, BigOrderMask::None));
    }
    MakePushRequest(cycle);
}

void CCutMajorStockTrendL2::MakePushRequest(RequestCycle& cycle)
{
    if (m_kind == TrendKind::BigOrderNet && !TestStyle(PanelStyle::MultiDay | TrendStyle::NoPush)) {
        cycle.Add(BuildBigOrderRegistration(MakeHead(RequestType::PushRegistration, cycle), BigOrderStream::Push,
                                            BigOrderMask::Minutes));
    }
}

void CCutMajorStockTrendL2::OnAnswer(const Answer& answer)
{
    const bool ownStock = IsAnswerForStock(answer, &m_data.Stock());
    if (ownStock && answer.head.type == RequestType::PushRegistration) {
        const std::optional<BigOrderAnswer> orders = ParseBigOrderAnswer(answer.bytes);
        // A push need not belong to the current request cycle, so it is taken without the test
        // that a history answer must pass.
        if (orders && (orders->stream == BigOrderStream::Push || IsCurrentAnswer(answer))) {
            m_data.TakeBigOrders(*orders);
            UpdateFigures();
        }
    } else if (ownStock && answer.head.type == RequestType::IndexBuySell && IsOwnAnswer(answer)) {
        if (const std::optional<MinuteSeries> day = ParseMinuteSeries(answer.bytes)) {
            m_data.TakeBuySellForce(day->items);
            UpdateFigures();
        }
    } else {
        CCutMajorIndexTrend::OnAnswer(answer);
    }
}

void CCutMajorIndexTrend::MarkInfoItems()
{
    m_data.MarkInfoItems(m_data.Slots().Capacity(), 0);
    Invalidate();
}

} // namespace kav
