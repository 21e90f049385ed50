// The requests of the stock's intraday panel, and their answers.
#include "trend/stock/stock_trend.h"

#include "comm/connection/comm_connection.h"
#include "comm/sender.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "trend/figures/price_figures.h"

namespace kav {
namespace {

/// The requests for several days are this long, one unit more than their fields need.
constexpr int kMultiDayRequestSize = 40;

} // namespace

void CCutStockTrend::RequestData()
{
    // Whatever asks now also covers the request the delay timer was holding back; left running,
    // the timer would ask for the same data again.
    m_requestTimer.stop();
    TrendPanel::RequestData();
}

// Chooses what to ask for from the kind first and the styles after it: fund items, then ticks,
// then other days, and today's minutes when none of these applies.
void CCutStockTrend::MakeDataRequest(RequestCycle& cycle)
{
    if (!TestStyle(PanelStyle::History))
        cycle.AddStock(m_data.Stock().stockCode);
    // In this kind the two item tables are the whole request, whatever the style; no price minutes
    // are asked for.
    if (m_kind == TrendKind::FundItems) {
        cycle.Add(m_fundItems.BuildDefaultRequest(MakeHead(RequestType::FundTrendItems, cycle)));
        cycle.Add(m_items.BuildItemRequest(MakeHead(RequestType::TrendItems, cycle)));
    } else if (TestStyle(PanelStyle::TickChart)) {
        cycle.Add(BuildStockRequest(MakeHead(RequestType::TickTrend, cycle)));
    } else if (TestStyle(kOtherThanToday)) {
        RequestDays(cycle);
        // Earlier days without overlays go as a multi-day batch, which the local store does not answer.
        if (TestStyle(PanelStyle::MultiDay) && !HasOverlays())
            cycle.flags = (cycle.flags & ~send_flag::kAlsoLocal) | send_flag::kMultiDay;
    } else {
        RequestToday(cycle);
    }
}

void CCutStockTrend::RequestDays(RequestCycle& cycle)
{
    // The two types differ in the request alone: TakeOwnAnswer reads both answers with the same
    // parser.
    const RequestHead head =
        MakeHead(m_data.HasRateAverage() ? RequestType::DayTrend : RequestType::HistoryTrend, cycle);
    if (!TestStyle(PanelStyle::MultiDay)) {
        // A single day goes by its date under the History style and as 0 otherwise.
        cycle.Add(BuildDayTrendRequest(head, {head.stock, TestStyle(PanelStyle::History) ? m_data.Date() : 0}));
        return;
    }
    // Days of a batch are counted back from today as negative numbers, so 2 days back goes out as
    // -2. Zero bytes fill the request up to its fixed length.
    const auto request = [&](int daysBack) {
        cycle.Add(BuildDayTrendRequest(head, {head.stock, -daysBack}).leftJustified(kMultiDayRequestSize, '\0'));
    };
    // Today comes along only while it has nothing, as after the tick chart; pushes keep it up afterwards.
    if (!m_data.HasDay())
        request(0);
    // Days already held are not asked for again: with 1 earlier day held and 3 wanted, the loop
    // asks for -2 and -3. With enough days held it asks for nothing.
    for (int day = m_data.EarlierDayCount() + 1; day <= m_extraDays; ++day)
        request(day);
}

void CCutStockTrend::RequestToday(RequestCycle& cycle)
{
    const auto request = [&](RequestType type) { cycle.Add(BuildStockRequest(MakeHead(type, cycle))); };
    request(RequestType::Trend);
    if (m_kind == TrendKind::BuySellForce)
        request(RequestType::TrendVolumes);
    if (m_kind == TrendKind::OpenInterest)
        request(RequestType::OpenInterestTrend);
    if (m_data.PreOpenSlots() > 0)
        request(RequestType::PreOpenTrend);
    // This asks for the big orders of the minutes so far; the registration for those still to come
    // is added by MakePushRequest below.
    if (ShowsBigOrders()) {
        cycle.Add(BuildBigOrderRegistration(MakeHead(RequestType::PushRegistration, cycle),
                                            BigOrderStream::MinuteHistory, BigOrderMask::None));
    }
    MakePushRequest(cycle);
    RequestInfoItems(cycle);
    // The head is made out for the panel's own stock, so owner and stock are replaced for each
    // overlay before the request is built.
    for (const CDrawTOverlayTrend* overlay : m_overlays) {
        RequestHead head = MakeHead(RequestType::OverlayTrend, cycle);
        head.owner = overlay->GetOwnerValue();
        head.stock = overlay->Code();
        cycle.Add(BuildStockRequest(head));
        cycle.AddStock(head.stock);
    }
}

// Adds nothing unless a big-order kind shows today's minutes and pushes are not switched off by
// style. RequestToday calls it too, so a full request repeats the registration.
void CCutStockTrend::MakePushRequest(RequestCycle& cycle)
{
    if (ShowsBigOrders() && !TestStyle(kOtherThanToday | TrendStyle::NoPush)) {
        cycle.Add(BuildBigOrderRegistration(MakeHead(RequestType::PushRegistration, cycle), BigOrderStream::Push,
                                            BigOrderMask::Minutes));
    }
}

void CCutStockTrend::OnAnswer(const Answer& answer)
{
    // Overlays come first, since the stock check below drops answers for stocks other than the
    // panel's.
    OnOverlayData(answer);
    // Pushes skip the stock check because TakePush itself looks for the panel's stock inside them.
    // They redraw from the first changed slot, the panel's own answers redraw everything.
    if (IsPushFamily(answer.head.type)) {
        if (const std::optional<int> firstChanged = TakePush(answer))
            UpdateFigures(*firstChanged);
    } else if (!IsAnswerForStock(answer, &m_data.Stock())) {
        return;
    } else if (answer.head.type == RequestType::PushRegistration) {
        TakeBigOrders(answer);
    } else if (IsOwnAnswer(answer) && TakeOwnAnswer(answer)) {
        UpdateFigures();
    }
}

// True when the answer suited the present style and kind and could be read, which makes OnAnswer
// redraw. Style or kind may have changed since the request, so late answers are turned away here.
bool CCutStockTrend::TakeOwnAnswer(const Answer& answer)
{
    // Runs `merge` only on an answer that could be parsed; otherwise the data stays as it was and
    // the result is false.
    const auto take = [](const auto& parsed, auto merge) {
        if (parsed)
            merge(*parsed);
        return parsed.has_value();
    };
    const auto minutes = [&](auto merge) { return take(ParseMinuteSeries(answer.bytes), merge); };
    // Ticks and minutes fill the same m_data, so a tick chart refuses minute and day answers, and
    // the other charts refuse ticks.
    const bool ticks = TestStyle(PanelStyle::TickChart);
    // An index shows its past days from their own answers; today's minutes would overwrite them.
    constexpr std::uint32_t kPastDays = PanelStyle::History | TrendStyle::HistoryDay | PanelStyle::MultiDay;
    if (answer.head.type == RequestType::Trend && TestStyle(kPastDays) && IsIndexType(m_data.Market()))
        return false;
    switch (answer.head.type) {
    case RequestType::Trend:
    case RequestType::OverlayTrend:
    case RequestType::IndexMinutes:
        return !ticks && minutes([&](const MinuteSeries& day) {
            m_data.TakeMinutes(day);
            MarkInfoMines();
            // Has to follow TakeMinutes, whose slots it reads; it starts at 0 because the answer
            // brings the whole series, not a single change.
            BuildIndicatorRecords(0);
            if (CWekMainHost* host = GetMainHost(View()))
                host->OnQuoteAnswer({.data = answer.bytes});
        });
    case RequestType::TrendVolumes:
        return minutes([this](const MinuteSeries& day) { m_data.TakeBookVolumes(day.items); });
    case RequestType::OpenInterestTrend:
        return minutes([this](const MinuteSeries& day) { m_data.TakeOpenInterest(day.items); });
    case RequestType::PreOpenTrend:
        return take(ParsePreOpenPoints(answer.bytes), [this](const auto& points) { m_data.TakePreOpenPoints(points); });
    case RequestType::TickTrend:
        return ticks && take(ParseTickTrend(answer.bytes), [this](const TickTrend& day) { m_data.TakeTicks(day); });
    // The kind is tested first, so an answer arriving after a switch to another kind never reaches
    // the item table.
    case RequestType::TrendItems: return m_kind == TrendKind::FundItems && m_items.TakeAnswer(answer.bytes, 0);
    case RequestType::FundTrendItems: return m_kind == TrendKind::FundItems && m_fundItems.TakeAnswer(answer.bytes, 0);
    case RequestType::HistoryTrend:
    case RequestType::DayTrend:
        return !ticks && TestStyle(kOtherThanToday) && take(ParseDayTrend(answer.bytes), [this](const DayTrend& day) {
            if (TestStyle(PanelStyle::MultiDay))
                AddHistoryDay(day);
            else
                m_data.TakeDay(day);
        });
    default: return false;
    }
}

void CCutStockTrend::AddHistoryDay(const DayTrend& day)
{
    m_data.AddHistoryDay(day, m_extraDays);
}

void CCutStockTrend::TakeBigOrders(const Answer& answer)
{
    const std::optional<BigOrderAnswer> orders = ParseBigOrderAnswer(answer.bytes);
    // A push answers no particular request, so only the other streams have to belong to the
    // current one.
    if (!orders || (orders->stream != BigOrderStream::Push && !IsCurrentAnswer(answer)))
        return;
    m_data.TakeBigOrders(*orders);
    if (!orders->minutes.empty())
        UpdateFigures();
    // The check on the stored trades guards the back() below, as the answer may bring trades and
    // the store still hold none. Linked parts get just the last stored trade, however many came.
    if (orders->trades.empty() || m_data.BigTrades().Trades().empty() || !View())
        return;
    for (CQXBase* part : View()->GetLinkedParts()) {
        if (auto* receiver = dynamic_cast<BigTradeReceiver*>(part))
            receiver->OnBigTrade(m_data.BigTrades().Trades().back());
    }
}

// Returns the first slot the push changed, or nothing when there is nothing to redraw.
std::optional<int> CCutStockTrend::TakePush(const Answer& answer)
{
    const StockCode& code = m_data.Stock().stockCode;
    // Pushes belong to the market's current date; a panel still holding another day must not mix
    // them into it.
    if (TestStyle(PanelStyle::History) || m_data.Date() != GetMarketDate(code.marketType))
        return std::nullopt;
    if (answer.head.type == RequestType::TickPush) {
        // A push that cannot be parsed counts as an empty list, and the search goes on with the
        // quotes below.
        for (const PushedTicks& pushed : ParseTickPush(answer.bytes).value_or(std::vector<PushedTicks>{})) {
            if (IsSameStockCode(pushed.code, code) && !pushed.ticks.empty())
                return m_data.TakeMinutePush(pushed.ticks.front());
        }
    }
    // Hong Kong and the foreign markets move by their pushed trades alone.
    if (!IsCodeListAnswer(answer) || IsHongKong(code.marketType) || IsForeign(code.marketType))
        return std::nullopt;
    const std::optional<RealTimeEntry> entry = FindPushedQuote(answer, code);
    if (!entry)
        return std::nullopt;
    // Read before TakeQuote, which may fill further slots. With 100 filled and a change reported
    // at 102, the records are rebuilt from 100, so none in between stays blank; a change at 99
    // starts at 99.
    const int filledBefore = m_data.Filled();
    const std::optional<int> changed = m_data.TakeQuote(*entry);
    // The push may also have moved the last slot that was filled before it.
    if (changed && !TestStyle(PanelStyle::MultiDay))
        BuildIndicatorRecords(std::min(filledBefore, *changed));
    return changed;
}

} // namespace kav
