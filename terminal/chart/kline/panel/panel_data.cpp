// The panel's requests and answers, and how the figures get their data.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/big_order_feed.h"
#include "chart/kline/data/daily_big_orders.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/kline/panel/quote_export.h"
#include "chart/objects/series_scan.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "datastore/info/info_files.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/expression.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "uikit/dialogs/message_box.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

constexpr int kFinanceZoomLevel = 3;
/// Style bits of a chart of one past day, and of one that takes no pushes: neither registers for them.
constexpr std::uint32_t kHistoryDayStyle = 0x4000;
constexpr std::uint32_t kNoPushStyle = 0x10000000;
/// The empty places that a live bar past the window leaves on its right when the window moves on to it.
constexpr int kLiveBarRoom = 5;

ExRightsMode GetExRightsOption()
{
    if (!HasOption(Option::ExRightsAdjust))
        return ExRightsMode::None;
    return HasOption(Option::ExRightsBackward) ? ExRightsMode::Backward : ExRightsMode::Forward;
}

/// Brings the feed's ex-rights mode up to date; true when it was not.
bool TakeExRightsOption(KLineFeed& feed)
{
    DisplayOptions options = feed.GetOptions();
    const bool changed = std::exchange(options.exRights, GetExRightsOption()) != GetExRightsOption();
    feed.SetOptions(options);
    return changed;
}

} // namespace

void CCutTechAnalysis::RequestData()
{
    if (m_mode == KLineMode::Finance || !GetStockInfo())
        return;
    m_requestSent = false;
    SendKLineRequests();
}

void CCutTechAnalysis::SendKLineRequests()
{
    if (m_mode == KLineMode::Finance || m_requestSent || !View() || !GetStockInfo())
        return;
    CCutBase::RequestData();
    m_requestSent = true;
}

void CCutTechAnalysis::RequestOlderHistory()
{
    if (m_mode == KLineMode::Finance || !View() || !m_feed.ContinueHistory())
        return;
    m_continuesHistory = true;
    CCutBase::RequestData();
    m_continuesHistory = false;
}

bool CCutTechAnalysis::WantsBigOrders() const
{
    return IsDailyPeriod() && !GetBigOrderIndicator(m_feed.Main().code).isEmpty() &&
           std::ranges::any_of(m_stack->All(), [](const CDrawTechKLine* figure) {
               return IsBigOrderIndicator(GetIndicatorName(*figure));
           });
}

QString CCutTechAnalysis::GetIndicatorName(const CDrawTechKLine& figure)
{
    return figure.GetIndicator() ? figure.GetIndicator()->GetName() : QString();
}

void CCutTechAnalysis::MakeDataRequest(RequestCycle& cycle)
{
    if (m_mode == KLineMode::Finance || !GetStockInfo())
        return;
    const StockCode code = m_feed.Main().code;
    if (const CWekMainHost* host = GetMainHost(View()); host && host->IsReloading()) {
        Restart(*GetStockInfo(), GetPeriod());
        DeleteStockCacheFiles(code);
    }
    if (!m_continuesHistory) {
        CDrawTechKLine& main = *m_stack->Main();
        m_feed.StartCycle(main.GetBarsWanted() + main.GetDataCount());
    }
    // The after-close information of the days, asked once for each stock, before its bars; a unit of a larger page
    // shows no marks.
    if (GetPeriod() == Period::Day && !m_feed.HasInfoItems() && View() && !View()->HasSpecialStyle()) {
        StockRecord stock = *GetStockInfo();
        stock.stockCode = MapLeadIndexCode(code);
        View()->LoadInfoMineFile(cycle, stock, PageKind::StockKLine);
    }
    for (QByteArray& request : m_feed.BuildRequests(cycle.id, GetOwnerValue()))
        cycle.Add(std::move(request));
    cycle.AddStock(code);
    if (WantsBigOrders()) {
        const RequestHead head{.requestId = cycle.id, .owner = GetOwnerValue(), .stock = code};
        cycle.Add(BigOrderFeed::BuildHistoryRequest(head, m_feed.GetRequestBlock()));
        MakePushRequest(cycle);
    }
}

void CCutTechAnalysis::MakePushRequest(RequestCycle& cycle)
{
    // Any stock whose big-order chart is shown registers; the side column registers its own in the same cycle.
    const bool shown = std::ranges::any_of(
        m_stack->All(), [](const CDrawTechKLine* figure) { return IsBigOrderIndicator(GetIndicatorName(*figure)); });
    if (m_mode != KLineMode::Finance && GetStockInfo() && !TestStyle(kHistoryDayStyle | kNoPushStyle) &&
        IsDailyPeriod() && shown) {
        cycle.Add(BigOrderFeed::BuildPushRegistration(
            {.requestId = cycle.id, .owner = GetOwnerValue(), .stock = m_feed.Main().code}));
    }
}

void CCutTechAnalysis::OnData(const CommEvent& event, CQXView*)
{
    if (event.code == CommEventCode::Data)
        OnAnswer(Answer(event.data, event.isLocal));
}

void CCutTechAnalysis::OnAnswer(const Answer& answer)
{
    if (m_mode == KLineMode::Finance)
        return;
    if (DailyBigOrders::IsPush(answer)) {
        TakeBigOrderDays(answer);
        return;
    }
    if (!(IsCurrentAnswer(answer) || BigOrderFeed::IsPush(answer)))
        return;
    if (TakeExRightsOption(m_feed))
        RefreshDataSet();
    if (TakeInfoItems(answer))
        return;

    if (IsCodeListAnswer(answer)) {
        bool changed = false;
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            // What the store has may be of an earlier day than the market's.
            if (!answer.isLocal && IsSameStockCode(entry.code, m_feed.Main().code))
                changed |= m_feed.UpdateLastBar(entry);
        }
        if (changed && !m_stack->Main()->IsReplaying())
            FeedFigures(true);
    } else if (IsOwnAnswer(answer) || BigOrderFeed::IsPush(answer)) {
        if (TakeBigOrderDays(answer))
            return;
        if (IsDailyPeriod() && m_bigOrders->TakeAnswer(answer, m_feed.Main().code))
            FeedFigures(true);
        else if (m_feed.TakeAnswer(answer))
            FeedFigures(false);
    }
}

bool CCutTechAnalysis::TakeBigOrderDays(const Answer& answer)
{
    const std::optional<DailyBigOrders::Received> received = DailyBigOrders::ReadAnswer(answer, m_feed.Main().code);
    if (!received)
        return false;
    return received->push ? AppendBigOrderDay(received->days.front()) : MergeBigOrderDayRecords(received->days);
}

bool CCutTechAnalysis::AppendBigOrderDay(const BigTradeRecord& day)
{
    const std::optional<BigTradeRecord> shown = m_bigOrderDays->AppendBigOrderDay(day);
    if (shown)
        ShowBigOrderDay(*shown);
    return shown.has_value();
}

bool CCutTechAnalysis::MergeBigOrderDayRecords(std::span<const BigTradeRecord> days)
{
    const std::optional<BigTradeRecord> shown = m_bigOrderDays->MergeBigOrderDayRecords(days);
    if (shown)
        ShowBigOrderDay(*shown);
    return shown.has_value();
}

void CCutTechAnalysis::ShowBigOrderDay(const BigTradeRecord& day) const
{
    if (!View())
        return;
    for (CQXBase* part : View()->GetLinkedParts()) {
        if (auto* receiver = dynamic_cast<BigTradeReceiver*>(part))
            receiver->OnBigTrade(day);
    }
}

KLineInfoBrowser& InfoBrowser()
{
    static KLineInfoBrowser browser;
    return browser;
}

KLineInfoBrowser SetKLineInfoBrowser(KLineInfoBrowser browser)
{
    return std::exchange(InfoBrowser(), std::move(browser));
}

bool CCutTechAnalysis::TakeInfoItems(const Answer& answer)
{
    // Only the days ask for the list, but a list that comes is taken in any period.
    if (!IsAnswerForMyStock(answer, MapLeadIndexCode(m_feed.Main().code)))
        return false;
    // An empty list is an answer too: the days lose their marks.
    std::optional<std::vector<InfoTitleRecord>> items = ReadStockInfoItems(InfoKind::AfterClose, answer.bytes);
    if (!items)
        return false;
    ShowInfoItems(std::move(*items), true);
    return true;
}

void CCutTechAnalysis::ShowInfoItems(std::vector<InfoTitleRecord> items, bool fromService)
{
    std::vector<std::pair<std::int32_t, QString>> titles;
    for (const InfoTitleRecord& item : items)
        titles.emplace_back(item.date, item.title.trimmed());
    m_infoItems = std::move(items);
    m_feed.SetInfoItems(titles, fromService);
    RefreshDataSet();
    if (!m_infoItems->empty())
        Invalidate(View());
}

void CCutTechAnalysis::OnData2(const CommEvent& event, CQXView* view)
{
    CCutBase::OnData2(event, view);
    constexpr std::uint16_t kTypeMask = 0x0F0F;
    constexpr std::uint16_t kInfoListType = 0x0102;
    // Only a page of its own takes the module's lists, as only such a page asks for the service's.
    if (event.code != CommEventCode::Data || !InfoBrowser().readModuleAnswer || !View() || View()->HasSpecialStyle())
        return;
    const Answer answer(event.data, event.isLocal);
    if ((std::uint16_t(answer.head.type) & kTypeMask) != kInfoListType)
        return;
    if (std::optional<std::vector<InfoTitleRecord>> items = InfoBrowser().readModuleAnswer(answer))
        ShowInfoItems(std::move(*items), false);
}

bool CCutTechAnalysis::OpenInfoItem(int index)
{
    const std::vector<InfoTitleRecord>* list = GetSettingsBlock();
    if (!InfoBrowser().open || !GetStockInfo() || !list)
        return false;
    const std::vector<InfoTitleRecord>& items = *list;
    const KLineRecord* bar = m_feed.Main().At(index);
    const auto found = bar ? std::ranges::find(items, std::int32_t(bar->date), &InfoTitleRecord::date) : items.end();
    InfoBrowser().open(*GetStockInfo(), {.keyFormat = GetInfoKeyFormat(InfoKind::AfterClose)}, items,
                       found == items.end() ? nullptr : &*found);
    return true;
}

void CCutTechAnalysis::FeedFigures(bool live)
{
    KLineDataSet& set = m_feed.Main();
    const CDrawTechKLine& main = *m_stack->Main();
    const int count = set.Count();
    const int visible = main.GetVisibleCount();

    // The window stays on its bars, unless it showed the newest one and has to follow. A live bar that begins past
    // it moves it on by more than the one bar, so that the bars to come have room for a while.
    const int shown = main.GetFirstVisible();
    int first = count - visible;
    if (main.FitsAllBars())
        first = 0;
    else if (m_fedCount > 0 && count > 0 && shown + visible < m_fedCount)
        first = shown + FindMainDateIndex(m_fedLastDate) - (m_fedCount - 1);
    else if (m_fedCount > 0 && live)
        first = count - shown > visible ? count - visible + kLiveBarRoom : shown;
    if (m_cursorIndex >= 0 && !live)
        m_cursorIndex = std::max(m_cursorIndex + count - m_fedCount, 0);
    m_cursorIndex = std::min(m_cursorIndex, count - 1);
    // A quote that changed the newest bar while the window stays, as nearly all do, leaves the rest of the page as it
    // was unless the scale of a figure moved.
    const bool onlyNewest = live && count > 0 && count == m_fedCount && m_fedLastDate == set.records.back().date &&
                            first == shown && !main.FitsAllBars();
    m_fedCount = count;
    m_fedLastDate = count > 0 ? set.records.back().date : 0;

    m_bigOrders->LoadInto(set);
    if (onlyNewest && FeedNewestBar())
        return;
    for (CDrawTechKLine* figure : m_stack->All()) {
        figure->SetData(View(), first);
        figure->MoveCursorTo(m_cursorIndex, View());
    }
    ScrollTo(first);
    UpdateDataWindow();
    // Without the crosshair a cost distribution that follows the chart shows the newest bar's.
    if (!IsCursorShown() && HasOption(Option::CostFollowsCursor) && count > 0)
        UpdateCostDistribution(set.records.data(), count - 1);
}

bool CCutTechAnalysis::FeedNewestBar()
{
    const FigureStack::Figures figures = m_stack->All();
    std::vector<ValueScale> scales;
    for (const CDrawTechKLine* figure : figures) {
        if (figure->GetCursorIndex() != m_cursorIndex)
            return false;
        scales.push_back(figure->GetPainter()->GetScale());
    }
    for (CDrawTechKLine* figure : figures)
        figure->SetData(nullptr);
    // Leaders last: their scales take in the ranges of the figures stacked on them.
    const int first = m_stack->Main()->GetFirstVisible();
    for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure)
        (*figure)->SetFirstVisible(nullptr, first);
    const auto same = [](const ValueScale& a, const ValueScale& b) {
        return a.bottom == b.bottom && a.top == b.top && a.percentBase == b.percentBase && a.divisor == b.divisor &&
               a.decimals == b.decimals;
    };
    if (CQXView* view = View()) {
        for (size_t i = 0; i < figures.size(); ++i) {
            const CDrawTechKLine* figure = figures[i];
            if (!same(scales[i], figure->GetPainter()->GetScale())) {
                // A figure whose scale moved is drawn again whole, with its scale, grid, frame and title. The
                // frame's last line lies in the row below the figure, and nothing else of it goes beyond it: the
                // figures above and below, which a margin round it would have had drawn again over all their bars
                // for a few rows, are left as they are. The volumes of a day that has just begun, the lowest of the
                // window, move their figure's scale with every quote, and the other figures still change at their
                // newest bar only.
                const Rect area = figure->GetRect();
                view->InvalidateAreaExactly({area.left, area.top, area.right, area.bottom + 1});
                continue;
            }
            // What the newest bar changes is drawn within the plot, which clips it, but for marks and wide pens round
            // the bar before it, which may reach a few pixels further left; a margin round the whole area would
            // take in the scale band beside the plot, whose labels stay as they were.
            constexpr int kMarkReach = 4;
            if (const Rect area = figure->GetNewestBarArea(); !area.IsEmpty())
                view->InvalidateAreaExactly(area.Adjusted(-kMarkReach, 0, 0, 0));
            // The title takes the values of the newest bar, which may be longer than those it showed.
            if (const Rect legend = figure->GetLegendRect(); !legend.IsEmpty())
                view->InvalidateOverlay(Rect{legend.left, legend.top, figure->GetRect().right, legend.bottom});
        }
    }
    UpdateCursorTips();
    UpdateDataWindow();
    return true;
}

void CCutTechAnalysis::SetMainTitle(const QString& title)
{
    m_mainTitle = title;
    m_stack->Main()->SetTitle(title);
}

void CCutTechAnalysis::OnFiguresChanged()
{
    const int first = m_stack->Main()->GetFirstVisible();
    for (CDrawTechKLine* figure : m_stack->All()) {
        const KLineDataSet& set = figure->GetDataSet();
        const DataScale scale = m_feed.GetScale(set);
        if (figure->NameContains("VOL"))
            figure->SetValueFormat(scale.volume, 0, false);
        else
            figure->SetValueFormat(scale.price, GetPriceDecimals(set.code), true);
        if (figure->GetIndicator()->GetName() == kNetValueIndicator)
            figure->Show(kav::IsNetValueStock(set.code.marketType));
        if (const StockRecord* stock = set.id == 0 ? GetStockInfo() : GetStockRecord(set.code))
            figure->SetStockInfo(*stock);
        figure->SetTitle(figure == m_stack->Main() ? m_mainTitle : QString());
    }
    SetLayoutRect(GetRect(), View());
    m_stack->OrderDrawList();
    m_stack->Main()->SetFirstVisible(nullptr, first);
    FeedFigures(false);
}

void CCutTechAnalysis::RefreshDataSet()
{
    TakeExRightsOption(m_feed);
    if (m_mode == KLineMode::Finance) {
        RefillFinanceSeries();
        return;
    }
    m_feed.PrepareDisplayData();
    FeedFigures(false);
}

void CCutTechAnalysis::ReloadDataSet(KLineDataSet& set)
{
    TakeExRightsOption(m_feed);
    if (m_mode == KLineMode::Finance) {
        RefillFinanceSeries();
        return;
    }
    m_feed.ReloadDataSet(set);
    FeedFigures(false);
}

void CCutTechAnalysis::ReplaceBaseBars(std::vector<KLineRecord> bars)
{
    ReleaseChartKLineData(m_feed.Main());
    m_feed.Main().rawRecords = std::move(bars);
    RefreshDataSet();
    Invalidate();
}

void CCutTechAnalysis::MergeKLineRecords(KLineDataSet& set, std::vector<KLineRecord> bars, bool fromLocalStore)
{
    if (set.rawRecords.empty()) {
        std::erase_if(bars, [](const KLineRecord& bar) { return !IsValidBar(bar); });
        for (KLineRecord& bar : bars) {
            bar.flags = fromLocalStore ? kBarFromLocalStore : 0;
            bar.marks = nullptr;
        }
        set.rawRecords = std::move(bars);
    } else {
        set.MergeRaw(std::move(bars), fromLocalStore);
    }
    // A set whose bars were freed before an empty merge is drawn empty, not with what it showed before.
    if (&set == &m_feed.Main())
        RefreshDataSet();
    else
        ReloadDataSet(set);
    Invalidate();
}

bool CCutTechAnalysis::ReplaceBaseBars(int setId, std::vector<KLineRecord> bars)
{
    KLineDataSet* set = m_feed.FindDataSetById(setId);
    if (!set)
        return false;
    ReleaseChartKLineData(*set);
    set->rawRecords = std::move(bars);
    ReloadDataSet(*set);
    Invalidate();
    return true;
}

bool CCutTechAnalysis::UpdateKLineData(int setId, std::vector<KLineRecord> bars)
{
    KLineDataSet* set = m_feed.FindDataSetById(setId);
    if (!set)
        return false;
    if (m_mode == KLineMode::Finance)
        return ReplaceBaseBars(setId, std::move(bars));
    ReleaseChartKLineData(*set);
    set->rawRecords = std::move(bars);
    PrepareDataSource(*set, View(), true, false);
    FeedFigures(false);
    Invalidate();
    return true;
}

void CCutTechAnalysis::PrepareDataSource(KLineDataSet& set, CQXView*, bool full, bool keepExtras)
{
    if (!full) {
        set.LoadSource(m_feed.GetPeriod(), m_feed.GetScale(set));
        return;
    }
    if (!keepExtras)
        TakeExRightsOption(m_feed);
    // The cursor is held within the new bars when they are fed to the figures.
    m_feed.ReloadDataSet(set);
}

void CCutTechAnalysis::SetDisplayOptions(const DisplayOptions& options)
{
    m_feed.SetOptions(options);
    RefreshDataSet();
}

void CCutTechAnalysis::NotifyUpdate(CQXView* view, const UpdateHint& hint)
{
    if (hint.kind == UpdateHint::Kind::Layout) {
        CCutBase::NotifyUpdate(view, hint);
        SetLayoutRect(GetRect(), View());
        if (!TakeExRightsOption(m_feed))
            return;
    } else {
        // Any formula may refer to the one that changed.
        for (const CDrawTechKLine* figure : m_stack->All()) {
            CTechAnalysisObj& indicator = *figure->GetIndicator();
            indicator.SetFormulaByName(indicator.GetName(), indicator.Property().Kind());
        }
    }
    RefreshDataSet();
}

void CCutTechAnalysis::RefillFinanceSeries()
{
    KLineDataSet& set = m_feed.Main();
    set.source.SetStockInfo(set.code, GetPeriod());
    for (const CDrawTechKLine* figure : m_stack->All()) {
        const CExpression* formula = figure->GetIndicator()->GetExpression();
        const auto compiled = formula ? formula->Compile().formula : nullptr;
        const EvalSeries dates = compiled ? FormulaEvaluator(compiled, set.source).Value(0) : EvalSeries();
        if (!dates.IsSeries())
            continue;
        set.records.clear();
        for (const double date : dates.Series().Values())
            set.records.push_back({.date = Saturate<std::uint32_t>(date), .close = kNoValue});
        set.LoadSource(GetPeriod(), m_feed.GetScale(set));
        break;
    }
    FeedFigures(false);
    ApplyZoomLevel(kFinanceZoomLevel);
}

int CCutTechAnalysis::FindMainDateIndex(std::uint32_t key) const
{
    return FindNearestDateIndex(m_feed.Main().records, key, m_feed.GetKeyForm());
}

bool CCutTechAnalysis::IsNetValueStock() const
{
    const StockRecord* stock = GetStockInfo();
    return stock && kav::IsNetValueStock(stock->stockCode.marketType);
}

bool CCutTechAnalysis::IsKind3Stock() const
{
    const StockRecord* stock = GetStockInfo();
    return stock && IsDomesticSubtype(stock->stockCode.marketType, kSubtypeBond);
}

CCutTechAnalysis::BarAt CCutTechAnalysis::GetBarRecordAt(QPoint pos)
{
    BarAt result;
    if (pos.x() > 0 && pos.y() > 0) {
        if (const KLineRecord* bar = m_feed.Main().At(HitTestHandle(pos, View(), HitMode::Hover) - 1))
            result.bar = *bar;
    }
    if (const StockRecord* stock = GetStockInfo())
        result.stock = *stock;
    result.price = m_cursorValue.toDouble();
    result.period = GetPeriod();
    return result;
}

ExportResult CCutTechAnalysis::Export(const QString& path, ExportKind kind)
{
    if (kind == ExportKind::Picture)
        return CCutBase::Export(path, kind);

    QWidget* window = View() ? View()->GetWindow() : nullptr;
    const StockRecord* stock = GetStockInfo();
    if (!stock) {
        ShowMessageBox(window, "保存失败");
        return ExportResult::Failed;
    }
    // Without a page to show it on there is nothing to export, and nothing to tell.
    if (!GetMainHost(View()))
        return ExportResult::Failed;

    // Every figure that has an indicator gives its columns, a hidden one too; the rows are those of the first
    // figure, in the stack's order, that shows a window away from either end.
    std::vector<const CTechAnalysisObj*> indicators;
    int first = 0;
    int end = 0;
    for (const CDrawTechKLine* figure : m_stack->All()) {
        if (first == 0 || end == 0) {
            first = figure->GetFirstVisible();
            end = figure->GetVisibleEnd();
        }
        if (const CTechAnalysisObj* indicator = figure->GetIndicator())
            indicators.push_back(indicator);
    }
    const QString text =
        FormatQuoteExport(stock->GetName(), m_feed.Sets(), indicators, first, end, int(kind) == 0 ? "\t\t" : "\t");
    if (SaveFile(path, ToGbk(text)))
        return ExportResult::Done;
    ShowMessageBox(window, "保存失败");
    return ExportResult::Failed;
}

} // namespace kav
