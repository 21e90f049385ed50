// Opening pages: the panels of a view and the way back through them.
#include "drawbase/view/qx_view.h"

#include "drawbase/settings/market_names.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/system/run_log.h"

#include <utility>

namespace kav {
namespace {

constexpr char kDefaultIndicatorSet[] = "日线初始指标组合";

// The display kinds of a trend.
constexpr int kPlainTrend = 48;
constexpr int kFuturesTrend = 51;

// Tested on the market key, so ShowStockTrend can tell these markets apart from the other futures
// and foreign ones.
bool IsBlockIndexMarket(MarketType type)
{
    return GetMarketKey(type) == 0x4660 || GetMarketKey(type) == 0x4680;
}

// Tries code and market together first, then the code alone, so a page whose stored market type no
// longer matches still finds its stock. Null when both lookups fail.
const StockRecord* FindPageStock(const PageParam& page)
{
    const StockRecord* stock = FindStockRecordEx(page.stock.GetCode(), page.stock.marketType);
    return stock ? stock : FindStockRecord(page.stock.GetCode());
}

} // namespace

PanelKind CQXView::PanelKindOfPage(const PageParam& page)
{
    // A page without a route yields the kind of a default PageRoute instead of failing.
    return FindPageRoute(page).value_or(PageRoute{}).panelKind;
}

bool CQXView::IsKLinePage(const PageParam& page) const
{
    return page.kind == PageKind::IndexKLine || page.kind == PageKind::StockKLine;
}

// The page is stored before either hook runs, so overrides already read the new page. MakeSetup
// and AddPanel read m_page too, so this must come before a panel is shown.
void CQXView::StorePage(const PageParam& page)
{
    SetPageParam(page);
    OnPageParamChanged(page);
    OnPageChanged();
}

bool CQXView::OpenStock(PageParam page, const OpenOptions& options)
{
    BeforeOpenStock(page, options);
    if (!GetMainHost())
        return false;

    std::optional<StockRecord> stock;
    if (options.withStock && PageNeedsStock(page.kind)) {
        const StockRecord* found = FindPageStock(page);
        // An unknown stock ends the call before LeaveCurrentPanel, so the panel on show stays as
        // it was.
        if (!found)
            return false;
        stock = *found;
        // Takes over the record's full code, because the lookup may have matched by code alone
        // under another market type.
        page.stock = found->stockCode;
        if (TestViewStyle(ViewStyle::TrendOnly))
            page.kind = PageKind::StockTrend;
        else
            FitPageToStock(page, *stock, TestViewStyle(ViewStyle::KeepIndexKind));
    } else {
        // Taken when the caller skips the lookup or the page kind needs no stock; the panels still
        // get a record to open with.
        stock = *GetStockRecordOrDefault(page.stock);
    }
    if (options.forceTrend)
        page.kind = PageKind::StockTrend;
    // Must precede ClearPanels, which sets m_currentPanel to null: both the attached table and
    // OnPanelLeft are reached through it.
    LeaveCurrentPanel();

    // Tests the kind after fitting, TrendOnly and forceTrend have had their say, not the kind the
    // caller passed in.
    if (!IsKLinePage(page))
        return ReopenKLine(page, *stock);
    SetPanelKind(PanelKind::None);
    ClearPanels();
    StorePage(page);
    // The pane has its page stored and its old panels cleared by now, yet the result is false
    // because no panel was opened here.
    if (IsSplitPart())
        return false;
    BeforeCreatePanels();
    // On failure the new page stays stored and the view has been cleared, but m_openedPage still
    // holds the last page that opened fully.
    if (!OpenPanelOfPage(page, *stock))
        return false;
    if (options.withStock && options.refreshHost && GetMainHost())
        GetMainHost()->RefreshHost();
    OnPageChanged();
    AfterOpenStock();
    m_openedPage = page;
    return true;
}

void CQXView::LeaveCurrentPanel()
{
    // In history mode the table and the history window stay up, so moving between pages of a past
    // day does not close them.
    if (!IsPanelMode(PanelMode::History)) {
        ShowAttachedTable(false);
        HideHistoryWindow();
    }
    if (m_currentPanel)
        m_currentPanel->OnPanelLeft();
}

/// A page that this view cannot open still changes the stock of a K-line that it shows.
bool CQXView::ReopenKLine(PageParam page, const StockRecord& stock)
{
    // With nothing on show and no stock list, the page is only remembered, as a stock K-line. The
    // result is false because no panel stands.
    if (!HasOwnStockList() && !m_currentPanel) {
        page.kind = PageKind::StockKLine;
        StorePage(page);
        return false;
    }
    // For other panel kinds nothing is stored or cleared, so the view keeps both its page and its
    // panel.
    if (!IsPanelKind(PanelKind::KLine) && !IsPanelKind(PanelKind::IndexKLine))
        return false;
    ClearPanels();
    StorePage(page);
    FreePageStockList();
    return ShowTechAnalysis(stock) != nullptr;
}

bool CQXView::OpenPanelOfPage(const PageParam& page, const StockRecord& stock)
{
    // A route may name a window, a slot or both. With a window alone the call succeeds and
    // m_currentPanel stays null, so callers cannot take true to mean that a panel exists.
    const std::optional<PageRoute> route = FindPageRoute(page);
    if (!route)
        return false;
    SetPanelKind(route->panelKind);
    if (route->window)
        OpenPageWindow(*route->window, page);
    if (!route->slot)
        return true;

    const PanelSlot slot = *route->slot;
    // These four slots drop the page's stock list, so NextPageStock then steps through the code
    // table. The other slots keep the list.
    if (slot == PanelSlot::KLine || slot == PanelSlot::Trend || slot == PanelSlot::StarField || slot == PanelSlot::Gann)
        FreePageStockList();
    switch (slot) {
    case PanelSlot::KLine: return ShowTechAnalysis(stock);
    case PanelSlot::Trend: return ShowStockTrend(stock);
    case PanelSlot::Level2Trend: return ShowMajorStockTrendL2(stock);
    case PanelSlot::IndexAdlBbi: return ShowMajorIndexADLBBI(stock);
    case PanelSlot::StarField: return ShowStarField(stock);
    case PanelSlot::RightBasicInfo: return ShowRightBasicInfo(stock);
    default: return ShowSlot(MakeSetup(slot, stock));
    }
}

// Kind and period come from the stored page, not from an argument, so m_page must be up to date
// first. isNew is true only if neither an own nor a shared panel fills the slot; it has to be
// computed before Put.
PanelSetup CQXView::MakeSetup(PanelSlot slot, const StockRecord& stock)
{
    return {*this, slot, stock, m_page, PanelKindOfPage(m_page), GetPeriod(), m_panels.Find(slot) == nullptr};
}

CQXBase* CQXView::Present(CQXBase* panel, const PanelSetup& setup)
{
    if (!panel)
        return nullptr;
    // Set before OnPanelOpened, so that a handler asking the view for its current panel gets this
    // one.
    m_currentPanel = panel;
    panel->SetViewDeep(this, true);
    panel->OnPanelOpened(setup);
    return panel;
}

CQXBase* CQXView::ShowSlot(const PanelSetup& setup)
{
    // A kept panel may be the shared one, since GetPanel falls back to it; a newly created one
    // goes into this view's own slot. If creation yields null, nothing is recorded and
    // m_currentPanel is left alone.
    CQXBase* panel = Present(setup.isNew ? m_panels.Put(setup.slot, CreatePanel(setup)) : GetPanel(setup.slot), setup);
    if (panel)
        AddPanel(*panel);
    return panel;
}

CQXBase* CQXView::ShowPanel(std::unique_ptr<CQXBase> panel)
{
    // Clears first, as ClearPanels would otherwise reset the new current panel. The panel gets no
    // OnPanelOpened call and no registry entry, so GoBack cannot return to it.
    ClearPanels();
    m_currentPanel = m_panels.PutSpare(std::move(panel));
    if (m_currentPanel)
        m_currentPanel->SetViewDeep(this, true);
    RelayoutAll();
    return m_currentPanel;
}

CQXBase* CQXView::ShowTechAnalysis(const StockRecord& stock, bool defaultIndicators)
{
    PanelSetup setup = MakeSetup(PanelSlot::KLine, stock);
    // Emptied even when defaultIndicators discards the set, so a pending choice cannot leak into a
    // later opening.
    IndicatorSet own = std::exchange(m_indicatorSet, {});
    if (defaultIndicators)
        own.clear();
    // A new panel receives its indicators through the setup, with the named default set for an
    // empty choice. A kept panel has them applied after it is shown, and there an empty set is
    // passed on as it is.
    if (setup.isNew)
        setup.indicators = own.empty() ? ReadIndicatorSet(kDefaultIndicatorSet) : own;
    CQXBase* panel = ShowSlot(setup);
    if (auto* indicators = dynamic_cast<IndicatorPanel*>(panel); indicators && !setup.isNew)
        ApplyIndicatorSet(*indicators, own);
    return panel;
}

CQXBase* CQXView::ShowStockTrend(const StockRecord& stock)
{
    PanelSetup setup = MakeSetup(PanelSlot::Trend, stock);
    const MarketType type = stock.stockCode.marketType;
    // A block index resets only a kept panel to 48, while 51 is given only to a new panel of
    // another futures or foreign market. In the remaining cases, such as a new panel for a block
    // index, the period from MakeSetup stands.
    if (!setup.isNew && IsBlockIndexMarket(type))
        setup.period = kPlainTrend;
    else if (setup.isNew && IsFuturesOrForeign(type) && !IsBlockIndexMarket(type))
        setup.period = kFuturesTrend;
    return ShowSlot(setup);
}

CQXBase* CQXView::ShowMajorStockTrendL2(const StockRecord& stock)
{
    PanelSetup setup = MakeSetup(PanelSlot::Level2Trend, stock);
    setup.period = kPlainTrend;
    // The index page shows today alone: in the several-days style its sub-charts would not ask for their data.
    if (CQXBase* kept = GetPanel(PanelSlot::Level2Trend))
        kept->RemoveStyle(PanelStyle::MultiDay);
    return ShowSlot(setup);
}

CQXBase* CQXView::ShowMajorIndexADLBBI(const StockRecord& stock)
{
    // Its figures depend on the page kind, so an own panel is made anew each time.
    GetPanelRegistry().Remove(m_panels.Own(PanelSlot::IndexAdlBbi));
    m_panels.Put(PanelSlot::IndexAdlBbi, nullptr);
    return ShowSlot(MakeSetup(PanelSlot::IndexAdlBbi, stock));
}

CQXBase* CQXView::ShowMulIndex(const StockRecord& stock, PanelSlot slot)
{
    return ShowSlot(MakeSetup(slot, stock));
}

CQXBase* CQXView::ShowSHSZIndex(const StockRecord& stock)
{
    return ShowSlot(MakeSetup(PanelSlot::ShSzIndex, stock));
}

CQXBase* CQXView::ShowStarField(const StockRecord& stock)
{
    // Has to happen before MakeSetup, which passes m_page on to the panel. Flags that are already
    // set are kept.
    if (m_page.flags == 0)
        m_page.flags = page_flags::kMarketReport;
    return ShowSlot(MakeSetup(PanelSlot::StarField, stock));
}

CQXBase* CQXView::ShowGannAnalysis(const StockRecord& stock)
{
    CQXBase* panel = ShowSlot(MakeSetup(PanelSlot::Gann, stock));
    if (!panel)
        LogError(log_module::kDrawing, ".\\QXViewObj", "无可分配内存");
    return panel;
}

/// Side panels keep their stock when they are shown again, and are no step on the way back.
CQXBase* CQXView::ShowSidePanel(PanelSlot slot, const StockRecord* stock)
{
    // A kept panel becomes current without OnPanelOpened, and the stock argument is ignored.
    if (CQXBase* kept = GetPanel(slot)) {
        kept->SetViewDeep(this, true);
        return m_currentPanel = kept;
    }
    if (!GetMainHost())
        return nullptr;
    if (!stock)
        stock = LookupStockEntry(&m_page.stock);
    if (!stock)
        return nullptr;
    if (slot == PanelSlot::RightManager)
        BeforeCreateRightManager();
    // Stored before MakeSetup so that the setup's page and stock agree. Present is called directly
    // instead of ShowSlot, which would record the panel through AddPanel.
    m_page.stock = stock->stockCode;
    const PanelSetup setup = MakeSetup(slot, *stock);
    return Present(m_panels.Put(slot, CreatePanel(setup)), setup);
}

CQXBase* CQXView::ShowRightMainManager(const StockRecord* stock)
{
    // Outside a split unit an existing manager is returned as it is and does not become the
    // current panel. In a split unit it goes through ShowSidePanel and does.
    if (GetRightMainManager() && !TestViewStyle(ViewStyle::SplitUnit))
        return GetRightMainManager();
    CQXBase* manager = ShowSidePanel(PanelSlot::RightManager, stock);
    if (manager)
        SetPanelKind(PanelKind::RightManager);
    return manager;
}

CQXBase* CQXView::ShowRightInfo(const StockRecord* stock)
{
    return ShowSidePanel(PanelSlot::RightInfo, stock);
}

CQXBase* CQXView::ShowRightBasicInfo(const StockRecord& stock)
{
    PanelSetup setup = MakeSetup(PanelSlot::RightBasicInfo, stock);
    const bool live = IsPanelMode(PanelMode::Live);
    // In live mode each page can have a panel of its own, found again through its registry entry.
    // In history mode the registry is not consulted.
    const PanelEntry* entry = live ? FindPanelEntry(GetPanelRegistry(), nullptr, GetPageParam()) : nullptr;
    // Overrides the value from MakeSetup: a filled slot may belong to another page, so only a
    // matching entry means reuse.
    setup.isNew = !entry;
    // Without an entry, a live view whose slot is taken keeps that panel and stores the new one as
    // a spare. For example, the first page fills the slot and a second page gets a spare. In
    // history mode the slot's panel is replaced.
    CQXBase* panel = entry                              ? entry->panel.data()
                     : live && m_panels.Own(setup.slot) ? m_panels.PutSpare(CreatePanel(setup))
                                                        : m_panels.Put(setup.slot, CreatePanel(setup));
    if (Present(panel, setup))
        AddPanel(*panel);
    return panel;
}

void CQXView::AddPanel(CQXBase& panel)
{
    if (IsPanelMode(PanelMode::Live))
        GetPanelRegistry().Record(panel, m_page);
}

PanelRegistry& CQXView::GetPanelRegistry()
{
    // Follows one link only: if the other view shares from a third, that third registry is not
    // reached. While the link holds, this view's own registry is bypassed.
    return m_sharedFrom ? m_sharedFrom->m_registry : m_registry;
}

const PanelEntry* CQXView::FindPanelEntry(PanelRegistry& registry, const CQXBase* key, const PageParam& page)
{
    if (const PanelEntry* entry = registry.Find(key, page))
        return entry;
    // When the active registry was the one just searched, a second search could find nothing new.
    return &registry == &GetPanelRegistry() ? nullptr : GetPanelRegistry().Find(key, page);
}

std::optional<PanelEntry> CQXView::TakePanelEntry(PanelRegistry& registry, const CQXBase* key, EntryNeighbour mode)
{
    if (std::optional<PanelEntry> taken = registry.Take(key, mode))
        return taken;
    return &registry == &GetPanelRegistry() ? std::nullopt : GetPanelRegistry().Take(key, mode);
}

bool CQXView::GoBack()
{
    const QPointer<CQXBase> leaving = m_currentPanel;
    if (!leaving)
        return false;
    // Leaving the crosshair uses up this step back; the page changes only on the next call.
    if (leaving->ExitCursorMode())
        return true;
    const PanelEntry* previous = GetPanelRegistry().FindPrevious(leaving);
    if (!previous || !OpenStock(GetEntryPageParam(*previous)))
        return false;
    // Slots are reused, so going back from one K-line page to another may show the same panel
    // again. It is then still in use and must keep its entry.
    if (!IsCurrentPanel(leaving)) {
        GetPanelRegistry().Remove(leaving);
        m_panels.DropSpare(leaving);
    }
    RequestData();
    return true;
}

bool CQXView::CloseCurrentPanel()
{
    const CQXBase* closing = m_currentPanel;
    if (!closing)
        return false;
    // The pointer is saved above because this call resets m_currentPanel. The panel itself
    // survives, since keepObjects defaults to true, and is still valid for the two steps below.
    ClearPanels();
    (void)TakePanelEntry(GetPanelRegistry(), closing, EntryNeighbour::Itself);
    m_panels.DropSpare(closing);
    return true;
}

void CQXView::ClearPanels(bool keepObjects)
{
    CancelTracking();
    if (m_currentPanel)
        ShowTip({}); // the tip was about something of the panels that go
    if (!keepObjects) {
        for (const CQXBase* object : m_drawList.Objects()) {
            // Drop succeeds only for panels this view owns, so entries of shared panels stay. The
            // list is emptied after the loop, not while it is being walked.
            if (m_panels.Drop(object))
                GetPanelRegistry().Remove(object);
        }
    }
    ClearDrawLists();
    OnPanelsCleared();
    m_currentPanel = nullptr;
    InvalidateArea();
}

void CQXView::ReleasePanels()
{
    CancelTracking();
    // The lists and the current panel are let go before m_panels.Clear deletes the objects they
    // refer to.
    ClearDrawLists();
    m_currentPanel = nullptr;
    m_registry.Clear();
    m_sharedFrom = {};
    m_panels.Clear();
    FreePageStockList();
    ResetMembers();
}

void CQXView::ResetMembers()
{
    m_currentPanel = nullptr;
    m_panelKind = PanelKind::None;
    m_panelMode = PanelMode::Live;
    m_style = ViewStyle::Default;
    m_indexPanelFlag = true;
    // Without a host OpenStock returns false at once, so SetMainHost is needed before the view can
    // be used again.
    m_host = {};
    m_viewRect = {};
}

void CQXView::SharePanelsFrom(CQXView& other)
{
    m_panels.ShareFrom(other.m_panels);
    m_sharedFrom = &other;
}

CQXBase* CQXView::GetKLinePanel(PanelKind kind) const
{
    return kind == PanelKind::KLine || kind == PanelKind::IndexKLine ? GetPanel(PanelSlot::KLine) : nullptr;
}

bool CQXView::IsKindPanel(const CQXBase* panel) const
{
    // Compares with own panels only, so a panel borrowed from another view gives false. For kinds
    // not listed, only null matches.
    switch (m_panelKind) {
    case PanelKind::Trend: return panel == m_panels.Own(PanelSlot::Trend);
    case PanelKind::KLine:
    case PanelKind::IndexKLine: return panel == m_panels.Own(PanelSlot::KLine);
    case PanelKind::IndexTrend:
    case PanelKind::IndexLead: return panel == m_panels.Own(PanelSlot::Level2Trend);
    case PanelKind::IndexAdlBbi: return panel == m_panels.Own(PanelSlot::IndexAdlBbi);
    default: return panel == nullptr;
    }
}

void CQXView::SetIndexPanelFlag(bool on)
{
    // Reaches the shared panel only; an own panel in this slot is not told.
    if (CQXBase* panel = m_panels.Shared(PanelSlot::ShSzIndex))
        panel->SetPrintMode(on);
    m_indexPanelFlag = on;
}

} // namespace kav
