// The panel's construction, its stock and period, and its stored form.

#include "chart/kline/cut_tech_analysis.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/data/big_order_feed.h"
#include "chart/kline/data/daily_big_orders.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/figure_stack.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "uikit/tabs/cool_tab.h"

#include <QGuiApplication>

#include <algorithm>

namespace kav {
namespace {

// Restart goes back to this level unless Shift is held while the current level is not negative.
constexpr int kDefaultZoomLevel = 7;
/// The multi-day title's days when the setting holds none.
constexpr int kDefaultMultiDays = 10;
/// The big-order figures that a region of their own holds.
constexpr const char* kBigOrderRegionNames[] = {"大单净量", "大单金额(亿)", "散户数量", "大单BBD(亿)"};

/// A page opens on one of the periods 1 to 9; any other opens on days.
Period OpeningPeriod(Period period)
{
    // Both ends are included, and a stored number outside them, such as 0 or a negative one, gives
    // Day.
    return int(period) >= int(Period::Minute1) && int(period) <= int(Period::Multi) ? period : Period::Day;
}

/// The record as the code table keeps it: everything but the long name.
bool IsSameRecord(const StockRecord& a, const StockRecord& b)
{
    // The two written images are compared byte by byte, so a field added to WriteImage also starts
    // to count as a change of stock in OnStockChanged.
    ByteWriter left;
    ByteWriter right;
    a.WriteImage(left);
    b.WriteImage(right);
    return left.Data() == right.Data();
}

struct StoredFigure {
    QString name;
    FormulaKind kind;
};
using StoredRegions = std::vector<std::vector<StoredFigure>>;

// Reads what Serialize writes from the region count on, so the two must change together, field by
// field.
StoredRegions ReadRegions(ArchiveReader& in)
{
    // The least that a region or a slot takes in the archive, the four bytes of one I32; Bounded
    // gets it for both counts.
    constexpr int kCountSize = 4;
    StoredRegions regions;
    for (int left = in.Bounded(in.I32(), kCountSize); left > 0; --left) {
        std::vector<StoredFigure> figures;
        for (int slot = in.Bounded(in.I32(), kCountSize); slot > 0; --slot) {
            // A zero flag stands for an overlaid stock, and Serialize writes nothing after it;
            // reading a name here would shift all the fields that follow.
            if (in.I32() == 0)
                continue;
            // The braces matter: they evaluate from left to right, so the name is read before the
            // kind, as stored. Arguments of an ordinary call would have no such order.
            figures.push_back({in.String(), FormulaKind(in.I32())});
            in.I32(); // its id, which means nothing in another run
        }
        // A region whose slots were all skipped is dropped, since it has no figure to open it
        // with.
        if (!figures.empty())
            regions.push_back(std::move(figures));
    }
    return regions;
}

// Gives the indicators that go with the main chart, usually one fewer than the regions. Three
// regions give VOL and MACD, or VOL and OPI for futures. Forex gets no VOL, so three regions give
// MACD and KDJ there, and two give an empty list. A count out of range is taken as the default
// count.
IndicatorSet DefaultLayout(MarketType market, int regionCount)
{
    if (regionCount < 1 || regionCount > CCutTechAnalysis::kDefaultRegionCount)
        regionCount = CCutTechAnalysis::kDefaultRegionCount;
    IndicatorSet layout;
    if (regionCount >= 2 && !IsForex(market))
        layout.push_back({"VOL", true});
    if (regionCount == 3) {
        layout.push_back({IsFutures(market) ? "OPI" : "MACD", true});
        if (IsForex(market))
            layout.push_back({"KDJ", true});
    }
    return layout;
}

} // namespace

void RegisterKLinePanels()
{
    RegisterPanelFactory(PanelSlot::KLine, [](const PanelSetup& setup) {
        // The region count matters only when the setup names no indicators; otherwise the
        // constructor builds from the layout.
        const CCutTechAnalysis::Options options{.period = Period(setup.period),
                                                .regionCount = setup.view.HasSpecialStyle() ? 2 : 3,
                                                .layout = setup.indicators};
        return std::make_unique<CCutTechAnalysis>(setup.view.GetPageRect(), &setup.view, setup.stock, options);
    });
}

CCutTechAnalysis::CCutTechAnalysis(const Rect& rect, CQXView* view, const StockRecord& stock, const Options& options)
    : CCutBase(rect, view), m_bigOrders(std::make_unique<BigOrderFeed>()),
      m_bigOrderDays(std::make_unique<DailyBigOrders>()), m_stack(std::make_unique<FigureStack>(*this)),
      m_mode(options.mode), m_bCompact(options.compact)
{
    SetName("[技术分析]");
    AddStyle(ObjectStyle::FollowsMouse);
    EnableTipBoxes();
    SetAttachedTableKind(DataWindowKind::Bars);
    SetStockInfo(stock);
    const Period period = OpeningPeriod(options.period);
    // The feed has to hold the stock before figures are added on its main data set. Restart below
    // then finds the same code as the one before, so opening the panel does not pass for a change
    // of market.
    m_feed.Restart(stock.stockCode, period);

    if (m_bCompact || m_mode == KLineMode::Finance)
        m_stack->Add("KLINE", m_feed.Main());
    else if (options.layout.empty())
        ApplyLayout(DefaultLayout(stock.stockCode.marketType, options.regionCount));
    else
        InitFromLayout(options.layout);
    Restart(stock, period);
}

CCutTechAnalysis::~CCutTechAnalysis()
{
    m_feed.SaveLiveBars();
    SendToDataWindow(nullptr);
    DeletePopupList();
    // The figures point into the data sets, which go before the base class does.
    for (CDrawTechKLine* figure : m_stack->All())
        TakeFigure(figure);
}

void CCutTechAnalysis::OnPanelOpened(const PanelSetup& setup)
{
    // The number may be no known period; GetPeriodName then gives nothing and the panel keeps the
    // period it has.
    const auto period = Period(setup.period);
    const bool periodChanged = GetPeriodName(period) && (period != GetPeriod() || !m_feed.IsPeriodCurrent());
    // At most one restart happens: a new period takes the stock along with it, and otherwise
    // OnStockChanged restarts only for a different record or during a reload.
    if (periodChanged)
        Restart(setup.stock, period);
    else if (!OnStockChanged(setup.stock))
        RefreshDataSet(); // the ex-rights options may have changed on another page
}

bool CCutTechAnalysis::OnStockChanged(const StockRecord& stock)
{
    const CWekMainHost* host = GetMainHost(View());
    // While the host reloads, even an identical record goes through Restart.
    const bool reloading = host && host->IsReloading();
    if (!reloading && GetStockInfo() && IsSameRecord(stock, *GetStockInfo())) {
        // The record is still replaced, as the comparison leaves out the long name.
        SetStockInfo(stock);
        // The same stock again still tells the page, whose other parts may have moved on.
        if (View() && View()->IsCurrentPanel(this))
            View()->OnPanelStock(stock);
        return false;
    }
    Restart(stock, GetPeriod());
    return true;
}

QString CCutTechAnalysis::GetPeriodTitle() const
{
    if (!GetPeriodName(GetPeriod()))
        return "日线";
    // Only a multi-period counted in days builds its title from the setting.
    if (GetPeriod() != Period::Multi || GetMultiPeriodUnit() != MultiPeriodUnit::Days)
        return m_feed.GetPeriodInfo().name;
    const SettingItem* days = GetPublicData()->GetSettingItem(SettingKey::MultiDayCount);
    if (!days)
        return "多日线";
    // Text that is no number converts to 0 and so falls back to the default: "5" gives "5日线",
    // while "0" or "abc" gives "10日线".
    const int count = days->text.trimmed().toInt();
    return QString("%1日线").arg(count < 1 ? kDefaultMultiDays : count);
}

void CCutTechAnalysis::SetPeriod(Period period)
{
    if (const StockRecord* stock = GetStockInfo())
        Restart(*stock, period);
    // The view is told the period that the feed now has, not the argument; without a stock that is
    // still the old one.
    if (View())
        View()->SetPeriod(int(GetPeriod()));
}

// The stock is taken by value because SetPeriod and Deserialize pass the panel's own record, which
// SetStockInfo replaces in here.
void CCutTechAnalysis::Restart(StockRecord stock, Period period)
{
    // The old code and period must be read before the feed restarts, which overwrites both.
    const StockCode before = m_feed.Main().code;
    const Period periodBefore = GetPeriod();
    m_requestSent = false;
    HideCursor();
    if (View())
        View()->ShowTip({}); // it told of the bars that go
    SetStockInfo(stock);
    m_feed.Restart(stock.stockCode, period);
    m_bigOrders->Clear();
    // The daily big orders belong to the stock alone, so a mere change of period keeps them.
    if (!IsSameStockCode(before, stock.stockCode))
        m_bigOrderDays->Clear();
    m_infoItems.reset();
    ClearZoomHistory();
    m_fedCount = 0;
    // Inverse rates apply to forex only; the option is switched off so that it does not carry over
    // to another market.
    if (!IsForex(stock.stockCode.marketType)) {
        DisplayOptions options = m_feed.GetOptions();
        options.inverseRate = false;
        m_feed.SetOptions(options);
    }
    AdaptOverlays(stock);
    // Needs the restarted feed, whose code it compares with the old one.
    CheckBigOrderFigures(before);
    // Indicators may keep parameters of their own for each period.
    if (const std::optional<PeriodInfo> info = GetPeriodName(GetPeriod()); info && GetPeriod() != periodBefore) {
        for (CDrawTechKLine* figure : m_stack->All())
            figure->NotifyIndicator(info->name);
    }

    // Holding Shift keeps the zoom and both scales across the change, except for a negative level,
    // which is replaced in any case.
    if (m_zoomLevel < 0 || !QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        m_zoomLevel = kDefaultZoomLevel;
        m_fScaleY = 1;
        m_fScaleX = 1;
    }
    OnFiguresChanged();
    ApplyZoomLevel(m_zoomLevel);
    for (CDrawTechKLine* figure : m_stack->All())
        figure->OnFigureCommand(View(), FigureCommand::DeleteAll, true);
    if (View())
        m_stack->Main()->SaveDrawings(&stock, false);
    if (View() && View()->IsCurrentPanel(this))
        View()->OnPanelStock(stock);
}

void CCutTechAnalysis::CheckBigOrderFigures(const StockCode& before)
{
    const StockCode& now = m_feed.Main().code;
    // True only when the old and the new code are both this one.
    const auto both = [&](const char* code) {
        return before.GetTrimmedCode().compare(code, Qt::CaseInsensitive) == 0 &&
               now.GetTrimmedCode().compare(code, Qt::CaseInsensitive) == 0;
    };
    // Between two indices of one exchange the lead index may come or go, so only two of its own stay alike.
    const MarketType type = now.marketType;
    // An unchanged market type returns here, except for these two: going from 1A0001 to another
    // Shanghai code carries on, while 1A0001 to itself returns.
    if (before.marketType == type && !(type == kMarketShanghai && !both("1A0001")) &&
        !(type == kMarketShenzhen && !both("2A01")))
        return;

    IndicatorSet layout = GetFigureLayoutList();
    const auto named = [](const QString& name) {
        return [name](const IndicatorSetEntry& entry) { return entry.name.compare(name, Qt::CaseInsensitive) == 0; };
    };
    // The old entry goes first, even if the new stock wants the same one, which is then inserted
    // afresh below. Only the first match is erased.
    if (IsShSzStockMarket(before.marketType)) {
        const auto bigOrders = std::ranges::find_if(layout, [](const IndicatorSetEntry& entry) {
            return std::ranges::any_of(kBigOrderRegionNames, [&](const char* name) {
                return entry.name.compare(QString(name), Qt::CaseInsensitive) == 0;
            });
        });
        if (bigOrders != layout.end())
            layout.erase(bigOrders);
    }
    const QString wanted = GetBigOrderIndicator(now);
    // The compact chart keeps its single region, and the finance figures take no indicators.
    if (!wanted.isEmpty() && !m_bCompact && m_mode != KLineMode::Finance &&
        GetHostTables().FindFormula(FormulaKind::Tech, wanted) && std::ranges::none_of(layout, named(wanted))) {
        // The wanted indicator goes right after the volume, so VOL, MACD becomes VOL, wanted,
        // MACD; without VOL it goes to the end.
        const auto volume = std::ranges::find_if(layout, named("VOL"));
        layout.insert(volume == layout.end() ? layout.end() : volume + 1, {wanted, true});
    }
    ApplyLayout(std::move(layout));
}

void CCutTechAnalysis::Serialize(ArchiveWriter& out) const
{
    CCutBase::Serialize(out);
    // Deserialize and ReadRegions read these fields in the same order and widths.
    out.U8(m_layoutTag).I32(int(GetPeriod()));
    out.String(GetPeriodTitle()).I32(m_zoomLevel).I32(m_stack->RegionCount());
    for (int region = 0; region < m_stack->RegionCount(); ++region) {
        const FigureStack::Figures figures = m_stack->Region(region);
        // The count includes figures that are not stored; each of those still writes its zero
        // flag, so the reader's slots agree.
        out.I32(int(figures.size()));
        for (const CDrawTechKLine* figure : figures) {
            // An overlaid stock is not stored, and its figure would come back as a second main chart.
            const bool stored = figure->HasFigureIndex(0);
            out.I32(stored);
            if (stored) {
                const LineProperty& property = figure->GetIndicator()->Property();
                out.String(property.name).I32(int(property.Kind())).I32(figure->GetId());
            }
        }
    }
}

void CCutTechAnalysis::Deserialize(ArchiveReader& in)
{
    // A copy, because the base class replaces the panel's record while reading.
    const std::optional<StockRecord> shown = GetStockInfo() ? std::optional(*GetStockInfo()) : std::nullopt;
    CCutBase::Deserialize(in);
    const std::uint8_t tag = in.U8();
    const auto period = Period(in.I32());
    // The period title is skipped, since GetPeriodTitle works it out anew.
    in.String();
    const int zoomLevel = in.I32();
    const StoredRegions regions = ReadRegions(in);
    // A broken archive or one without a stock leaves the panel on the stock it showed.
    if (shown && (!in.Ok() || !GetStockInfo()))
        SetStockInfo(*shown);
    // Everything is read before any figure is touched, so a failed read keeps the present figures.
    if (!in.Ok() || !GetStockInfo())
        return;

    m_layoutTag = tag;
    DeleteOverlayFigures();
    m_stack->Clear();
    // The main chart is made whether or not the archive names it, hence the skipping of "KLINE"
    // below.
    CDrawTechKLine& main = m_stack->Add("KLINE", m_feed.Main());
    for (const std::vector<StoredFigure>& region : regions) {
        const bool isMain = std::ranges::any_of(region, [](const StoredFigure& f) { return f.name == "KLINE"; });
        // The lead decides the region that a figure joins. Beside the main chart it is the main
        // figure; elsewhere the first figure has none and becomes the lead of the rest, so for
        // MACD, KDJ the second joins MACD.
        const CDrawTechKLine* lead = isMain ? &main : nullptr;
        for (const StoredFigure& stored : region) {
            if (stored.name == "KLINE")
                continue;
            const CDrawTechKLine& figure = m_stack->Add(stored.name, m_feed.Main(), lead, stored.kind);
            lead = lead ? lead : &figure;
        }
    }
    m_stack->Select(m_stack->Bottom());
    Restart(*GetStockInfo(), period);
    // Must follow Restart, which may reset the zoom to the default. A level outside the present
    // range is ignored.
    if (zoomLevel >= 0 && zoomLevel < GetZoomLevelCount())
        ApplyZoomLevel(zoomLevel);
}

// The bars and the index are not used: the cost figure is only marked for redrawing, and nothing
// happens without a host or such a figure.
void CCutTechAnalysis::UpdateCostDistribution(const KLineRecord* /*bars*/, int /*index*/)
{
    const CWekMainHost* host = GetMainHost(View());
    if (CQXBase* figure = host ? host->GetCostFigure() : nullptr)
        figure->Invalidate();
}

} // namespace kav
