/*
 * Implements the page view that shows a chart panel, a report table, or two panes that are pages
 * themselves. A cut page only holds its panes and passes stock queries, keys, data requests and
 * answers on to them, while a shown report table answers for the page parameter, the title and
 * printing. A change of stock goes through ReopenPage or comes from the panel, and then reaches
 * the linked units, the right-hand partner and the frame's title. Saving and loading mirror each
 * other field by field, so both sides have to change together. The page list of PageFrame is kept
 * here too.
 */
#include "views/page/cut_page.h"

#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_connection.h"
#include "comm/sender.h"
#include "datastore/info/info_config.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/saved_layout.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/system/run_log.h"
#include "platform/archive.h"
#include "platform/numbers.h"
#include "reports/table_window.h"
#include "trend/stock/stock_trend.h"
#include "uikit/tips/data_tip.h"
#include "uikit/tips/stock_tip.h"
#include "views/config/page_config.h"
#include "views/page/chart_tools.h"
#include "views/page/indicator_lists.h"
#include "views/page/info_addresses.h"
#include "views/page/page_cut.h"
#include "views/page/page_keys.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"
#include "views/pages/report_views.h"
#include "views/pages/right_view.h"
#include "views/pages/split_unit.h"
#include "views/pages/tab_manager.h"
#include "views/view_classes.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QWheelEvent>

namespace kav {
namespace {

constexpr int kDefaultAutoPageMs = 1000;
constexpr qint32 kNoContentItem = -1;
/// Where a chart page has its panel's flag, a report page has this, then its page record and its tabs.
constexpr quint8 kReportTabsFollow = 2;

} // namespace

CViewCutPage::CViewCutPage(QWidget* parent)
    : CQXBaseView(parent), m_switcher(std::make_unique<PageSwitcher>(*this)), m_keys(std::make_unique<PageKeys>(*this)),
      m_menus(std::make_unique<PageMenus>(*this)), m_reports(std::make_unique<ReportHosts>(*this)),
      m_stockTip(new StockToolTip(this))
{
    AddSwitchCommands();
    AddPanelCommands();
    AddReportCommands();
    connect(&m_autoPageTimer, &QTimer::timeout, this, &CViewCutPage::OnAutoPageTimer);
    // The menu key opens the page's menu at the mouse; right clicks keep coming as mouse events.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

CViewCutPage::~CViewCutPage()
{
    // The cut goes first, then the panels, then the report tables, all while the page's other
    // members still exist. Left to the automatic destruction after this body, they could call back
    // into a page that is half gone.
    m_cut.reset();
    // Panels and grids may still ask the page for things while they go.
    ReleasePanels();
    DestroyReportHosts();
}

// The 0 passed to SetMainPageView leaves a leading page that the frame already has in its place,
// so the first page to arrive stays the leading one. The page becomes the current view only if the
// frame has none, and a right-hand column does not become it here at all.
void CViewCutPage::OnInitialUpdate(PageFrame& frame)
{
    SetMainHost(&frame);
    SetViewId(frame.GetFrameViewId());
    frame.SetMainPageView(this, 0);
    if (!frame.GetCurrentView() && !qobject_cast<CViewRight*>(this))
        frame.SetCurrentView(this);
}

QString CViewCutPage::GetClassName() const
{
    // Takes the part after the last "::", so "kav::CViewReport" gives "CViewReport". This name is
    // written into page files and looked up among the view classes when they are read, so renaming
    // a class changes what saved files refer to.
    return QString(metaObject()->className()).section("::", -1);
}

bool CViewCutPage::IsMainPageOfFrame() const
{
    return GetChildFrame() && GetChildFrame()->GetCurrentCutPage() == this;
}

bool CViewCutPage::IsChartPage() const
{
    // The multi-index chart (8) turns its pages with the wheel but is no chart page.
    return (GetPanelKind() >= PanelKind::Trend && GetPanelKind() <= PanelKind::IndexAdlBbi) ||
           IsPanelKind(PanelKind::IndexLead) || IsPanelKind(PanelKind::StarField) || IsPanelKind(PanelKind::Gann);
}

// The kinds are compared by value here and in IsChartPage, so a kind inserted between Trend and
// IndexLead becomes one that the wheel turns.
bool CViewCutPage::TurnsPagesByWheel() const
{
    return (GetPanelKind() >= PanelKind::Trend && GetPanelKind() <= PanelKind::IndexLead) ||
           IsPanelKind(PanelKind::Gann);
}

CCutStockTrend* CViewCutPage::GetStockTrend() const
{
    return dynamic_cast<CCutStockTrend*>(GetCurrentPanel());
}

CCutTechAnalysis* CViewCutPage::GetTechAnalysis() const
{
    return dynamic_cast<CCutTechAnalysis*>(GetCurrentPanel());
}

// Showing pages

bool CViewCutPage::ShowsInPlace(const PageParam& page) const
{
    // A K-line page is accepted whatever this page shows now; another page needs a report table
    // that can take it and a page that shows no chart. OpenStock, ShowPage, ReopenPage and
    // OpenStoredPage all depend on this answer.
    return GetViewIdOfPage(page) == ViewId::TechAnalysis || (!IsChartPage() && ReportHosts::CanShow(page));
}

bool CViewCutPage::OpenStock(PageParam page, const OpenOptions& options)
{
    if (ShowsInPlace(page))
        return CQXBaseView::OpenStock(page, options);
    // A page that belongs to this very view but cannot be shown in place is refused; others go to
    // the switcher. The options count only for opening in place.
    return GetViewIdOfPage(page) != GetViewId() && OpenPage(page);
}

bool CViewCutPage::ShowPage(const PageParam& page)
{
    // Asked before OpenStock, because opening changes the panel kind that ShowsInPlace looks at.
    // Data is requested only for a page opened here; when another view took it over, this one has
    // nothing new to ask for.
    const bool inPlace = ShowsInPlace(page);
    if (!OpenStock(page))
        return false;
    if (inPlace)
        RequestData();
    return true;
}

bool CViewCutPage::ReopenPage(const PageParam& page, bool requestData)
{
    // The list is copied before opening, which may replace it, and is set again only if the stock
    // now shown is in it. With the list A, B, C and the page now on B, it comes back with index 1.
    // A stock from outside the list leaves the list as opening made it.
    std::vector<StockCode> stocks = GetPageStockList();
    const bool inPlace = ShowsInPlace(page);
    const bool shown = OpenStock(page);
    if (shown && inPlace && requestData)
        RequestData();
    if (const auto at = std::ranges::find(stocks, GetPageParam().stock); at != stocks.end()) {
        const auto index = static_cast<int>(at - stocks.begin());
        SetPageStockList(page, std::move(stocks), index);
    }
    return shown;
}

void CViewCutPage::OpenDefaultPage()
{
    // The default stock is looked up again by its code, and the Shanghai Composite takes its place
    // when no record is found for it.
    const StockRecord* stock = GetStockRecord(GetDefaultStockRecord()->stockCode);
    if (!stock)
        stock = GetIndexStockRecord(index_kind::kShanghaiComposite);
    ShowPage(MakeTrendPage({}, StockCode::FromRecord(stock)));
}

bool CViewCutPage::OpenPage(const PageParam& page)
{
    return m_switcher->Open(page) != nullptr;
}

bool CViewCutPage::SetPageStock(const StockRecord& stock, quint32 flags)
{
    // A report keeps its rows: it moves its focus to the stock.
    if (CTableBaseWnd* host = GetTableBaseWnd())
        return FocusReportStock(*host, stock.stockCode);
    // All the flags go into the new page parameter, but only their low 16 bits decide about the
    // data: 0x1 requests it, 0x10000 changes the stock without asking.
    return ReopenPage(MakePageForStock(GetPageParam(), stock.stockCode, flags), (flags & 0xFFFF) != 0);
}

bool CViewCutPage::SetLinkedStock(const StockRecord& stock)
{
    return !KeepsOwnStockWhenLinked(GetPageParam().kind) && SetPageStock(stock);
}

// The overload below also returns null when a Hong Kong page has taken the step over, so false
// does not always mean that nothing happened.
bool CViewCutPage::StepStock(bool forward)
{
    const StockRecord* next = IsChartPage() ? StepStock(GetCurrentStock(), forward) : nullptr;
    return next && SetPageStock(*next);
}

// Stepping from another market into Hong Kong may need a different page. When the switcher has
// opened it, null tells the caller that nothing is left to set here. From one Hong Kong stock to
// the next, or without a starting stock, the next stock is returned as it is.
const StockRecord* CViewCutPage::StepStock(const StockRecord* stock, bool forward)
{
    const StockRecord* next = NextPageStock(stock, forward);
    if (next && stock && IsHongKong(next->stockCode.marketType) && !IsHongKong(stock->stockCode.marketType) &&
        m_switcher->SwitchHongKongPage(next, GetPageParam().kind, GetPageParam().flags))
        return nullptr;
    return next;
}

// Tries three things and stops at the first that works: the page's own history, hiding a visible
// data box, and returning to the page this one was opened from. The stock list is taken before
// GoBack and put back afterwards under the restored page parameter; an empty list is not put back.
bool CViewCutPage::HandleBack()
{
    const std::vector<StockCode> stocks = GetPageStockList();
    if (CQXBaseView::GoBack()) {
        if (!stocks.empty())
            SetPageStockList(GetPageParam(), stocks);
        return true;
    }
    if (CCutPageBox* bar = GetBarWindow(); bar && bar->isVisible()) {
        bar->Show(false);
        return true;
    }
    return m_switcher->ReturnToOrigin();
}

void CViewCutPage::OpenPageWindow(PageWindow window, const PageParam& page)
{
    // The information and multi-chart pages are pages of their own, not table windows.
    if (window != PageWindow::Information && window != PageWindow::MultiChart)
        ShowReportHost(page);
}

bool CViewCutPage::ShowReportHost(const PageParam& page)
{
    if (m_reports->Show(page))
        return true;
    // A page outside a frame has no window that would own the table.
    constexpr int kReportLogLine = 326; // the place the log's readers know the entry by
    LogError(log_module::kProgram, ".\\ViewCutPageReport", kReportLogLine,
             QString("创建TabBaseWnd失败！ -%1-").arg(GetChildFrame() ? GetViewTitle() : QString("父窗口NULL")));
    return false;
}

void CViewCutPage::DestroyReportHosts()
{
    m_reports->Destroy();
    delete m_dataBox.data();
}

// When this page already leads the information frame, it shows the page itself; otherwise the
// switcher hands it to that frame. Null means that there is no frame or that the page could not be
// shown.
CViewCutPage* CViewCutPage::ShowInInfoPage(const PageParam& page)
{
    PageFrame* own = GetChildFrame();
    if (!own)
        return nullptr;
    if (GetViewId() == ViewId::Information && own->GetCurrentCutPage() == this)
        return ReopenPage(page) ? this : nullptr;
    PageFrame* info = own->GetViewById(ViewId::Information, true);
    return info ? Switcher().HandOver(*info, page) : nullptr;
}

CViewCutPage* CViewCutPage::OpenReportPage(const PageParam& page, int viewId, bool makeActive)
{
    if (!viewId)
        viewId = ViewId::Report;
    // This page is reused only if it has the wanted view id and already shows the same kind of
    // page. Otherwise the current page of that view's frame is taken, and null is returned when
    // the frame or its page is missing.
    PageFrame* own = GetChildFrame();
    CViewCutPage* report = GetViewId() == viewId && GetPageParam().kind == page.kind ? this : nullptr;
    PageFrame* frame = report ? own : (own ? own->GetViewById(viewId, true) : nullptr);
    if (!report)
        report = frame ? frame->GetCurrentCutPage() : nullptr;
    if (!report)
        return nullptr;
    // The result of opening is not looked at: data is requested and the page returned in either
    // case. A non-null answer therefore tells which page was used, not that it opened.
    report->OpenStock(page);
    report->RequestData();
    if (makeActive && frame)
        frame->ActivateFrame();
    return report;
}

void CViewCutPage::ResetCut()
{
    // The mode is cleared together with the panes because the two are read in different places:
    // Deserialize goes by the mode, while layout, keys and requests go by m_cut.
    m_cut.reset();
    SetModeValue(CutMode::None);
}

void CViewCutPage::AfterOpenStock()
{
    // The report is hidden only once a panel has taken its place, so a page that opened as a table
    // keeps it.
    if (GetCurrentPanel())
        HideReport();
    NotifySplitUnitStock(*this);
    SyncPartner();
    UpdateFrameTitle();
    CQXBaseView::AfterOpenStock();
}

void CViewCutPage::OnPanelStock(const StockRecord& stock)
{
    // The stock is taken over even while the panel is still being opened. Only the messages to the
    // others wait, or they would be sent twice for one opening.
    ChangeStock(stock);
    // A panel also reports while it is being opened; AfterOpenStock follows then.
    if (!GetCurrentPanel())
        return;
    NotifySplitUnitStock(*this);
    SyncPartner();
    UpdateFrameTitle();
}

void CViewCutPage::RenewStock()
{
    // The panes renew their own stocks first. A cut page has had its own panels cleared by
    // CutPage, so for it the rest normally ends at the null test below.
    if (m_cut) {
        for (int index = 0; index < 2; ++index) {
            if (CViewCutPage* pane = m_cut->Pane(index))
                pane->RenewStock();
        }
    }
    const StockRecord* shown = GetCurrentPanel() ? GetCurrentStock() : nullptr;
    const StockRecord* renewed = shown ? GetStockRecord(shown->stockCode) : nullptr;
    if (!renewed)
        return;
    // The panel takes the same stock again, and the other objects keep copies of its record.
    const StockRecord stock = *renewed;
    // The local copy is passed on, so the panel, the page's objects and the partner get the same
    // record even if the table behind the pointer changes during these calls.
    GetCurrentPanel()->OnStockChanged(stock);
    BroadcastStock(stock);
    if (CViewRight* partner = GetPartnerView())
        partner->BroadcastStock(stock);
}

// A partner set by SetPartnerView comes first, provided that it is a right-hand column; one of
// another class is passed over. The frame's own right view serves only the page that leads the
// frame, so a pane or a unit gets null there.
CViewRight* CViewCutPage::GetPartnerView() const
{
    if (auto* paired = qobject_cast<CViewRight*>(m_partnerPage.data()))
        return paired;
    return IsMainPageOfFrame() ? GetChildFrame()->GetRightView() : nullptr;
}

// Keeps the link two-sided: the old partner is released if it still points back here, and the new
// one is made to point to this page. Null therefore undoes both ends, and a page given to itself
// sets just its own link.
void CViewCutPage::SetPartnerView(CViewCutPage* view)
{
    if (m_partnerPage && m_partnerPage != view && m_partnerPage->m_partnerPage == this)
        m_partnerPage->m_partnerPage = nullptr;
    m_partnerPage = view;
    if (view && view != this)
        view->m_partnerPage = this;
}

void CViewCutPage::SyncPartner()
{
    // The right-hand column of a cut page follows the pane that the user turned to last.
    if (CViewCutPage* root = PageCut::FindRootPage(*this)) {
        // A pane in the background does not pass the request up, so a change of its stock leaves
        // the column with the pane that the user works in.
        if (root->GetCut()->ActivePane() == this)
            root->SyncPartner();
        return;
    }
    CViewRight* partner = GetPartnerView();
    const CViewCutPage* shown = m_cut ? m_cut->ActivePane() : this;
    // The stock is asked for only when there is a partner and a chart page to follow. In the other
    // cases the partner keeps what it shows, so a report table does not move it.
    if (const StockRecord* stock = partner && shown && shown->IsChartPage() ? shown->GetCurrentStock() : nullptr)
        partner->FollowChart(*stock, shown->GetPanelKind());
}

void CViewCutPage::RelayoutAll()
{
    CQXBaseView::RelayoutAll();
    if (m_cut)
        m_cut->Place(GetPageRect().ToQRect());
    else if (CTableBaseWnd* host = GetTableBaseWnd())
        host->setGeometry(GetPageRect().ToQRect());
}

void CViewCutPage::RefreshPage()
{
    if (CQXBase* panel = GetCurrentPanel())
        panel->NotifyUpdate(this);
    if (CTableBaseWnd* host = GetTableBaseWnd())
        host->Reload();
    RelayoutAll();
}

bool CViewCutPage::CutPage(CutMode mode)
{
    if (IsCut() || mode == CutMode::None)
        return false;
    // A copy, since GetPageParam may refer into the report table that is hidden below, while both
    // panes are opened with this value afterwards.
    const PageParam page = GetPageParam();
    m_cut = std::make_unique<PageCut>(*this, mode, GetClassName());
    SetModeValue(mode);
    // The panes show what the page showed; the page only holds them.
    HideReport();
    ClearPanels();
    // m_cut has to be set by now, because RelayoutAll gives the page's rectangle to the panes only
    // when there is a cut. The default sizes then divide that rectangle.
    RelayoutAll();
    m_cut->SetDefaultSizes();
    for (int index = 0; index < 2; ++index) {
        if (CViewCutPage* pane = m_cut->Pane(index))
            pane->ShowPage(page);
    }
    return true;
}

// Works through nested cuts: an active pane that is cut itself asks its own active pane, so the
// answer comes from the innermost one. Without an active pane the page's own stock is given.
const StockRecord* CViewCutPage::GetCurrentStock() const
{
    const CViewCutPage* pane = m_cut ? m_cut->ActivePane() : nullptr;
    return pane ? pane->GetCurrentStock() : CQXBaseView::GetCurrentStock();
}

// The two steps compare differently: the stock on show qualifies by its market group, while the
// substitute is the first row of the table of the exact market. Null means that the market has no
// such table.
const StockRecord* CViewCutPage::GetStockOfMarket(MarketType group, MarketType market) const
{
    const StockRecord* stock = GetCurrentStock();
    if (stock && GetMarketGroup(stock->stockCode.marketType) == group)
        return stock;
    // The table of that very market: the other tables of its group (open-end funds among the futures) do not count.
    const MarketTable* table = FindMarketTableExact(market);
    return table ? table->GetStockAt(0) : nullptr;
}

// Goes down one level only, unlike GetCurrentStock: an active pane that is cut itself is returned
// as it is.
CViewCutPage* CViewCutPage::GetCommandPage()
{
    CViewCutPage* pane = m_cut ? m_cut->ActivePane() : nullptr;
    return pane ? pane : this;
}

namespace {
// One flag for all pages. Setting it neither starts nor stops a timer; EnableAutoPageTimer does
// that for a single page.
bool g_autoPageTurning = false;
} // namespace

void CViewCutPage::SetAutoPageTurning(bool on)
{
    g_autoPageTurning = on;
}

bool CViewCutPage::IsAutoPageTurning()
{
    return g_autoPageTurning;
}

// The answer tells whether the page has a panel, not whether the timer runs: switching it off on a
// page with a panel gives true as well.
bool CViewCutPage::EnableAutoPageTimer(bool on)
{
    if (!GetCurrentPanel())
        return false;
    m_autoPageTimer.stop();
    if (!on)
        return true;
    SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    // The setting is a text in seconds, so "2.5" gives 2500 ms. A text that comes out at zero or
    // less is rewritten to "1", to agree with the 1000 ms that are then used; a missing setting
    // gets the same interval.
    const int interval = setting ? TruncateToInt(LeadingDouble(setting->text) * 1000) : 0;
    if (interval <= 0 && setting)
        setting->text = "1";
    m_autoPageTimer.start(interval > 0 ? interval : kDefaultAutoPageMs);
    return true;
}

void CViewCutPage::OnAutoPageTimer()
{
    // Each page starts the timer again, so that a changed "自动换页时间" counts from the next page on; a page that is
    // not in front any more stops for good.
    m_autoPageTimer.stop();
    if (!GetChildFrame() || !GetChildFrame()->IsActiveFrame())
        return;
    // The turn is an ordinary PageDown. The timer is started again after it, and
    // EnableAutoPageTimer declines when the page is left without a panel, which ends the turning.
    RouteKeyToFocusPage({VirtualKey::PageDown});
    EnableAutoPageTimer(true);
}

CQXBaseView* GetActivePageView(const PageFrame* frame)
{
    if (!frame)
        frame = dynamic_cast<const PageFrame*>(GetMainHost(nullptr));
    return frame ? frame->GetCurrentCutPage() : nullptr;
}

CViewCutPage* GetActiveCutPage(const PageFrame* frame)
{
    return qobject_cast<CViewCutPage*>(GetActivePageView(frame));
}

// The answer 1 means that the main host is a frame with a page in front, not that some view showed
// the stock. The loop runs over a fresh list, so views registered meanwhile do not disturb it.
int NotifyDocumentViewsOfStock(const StockRecord& stock)
{
    const auto* frame = dynamic_cast<const PageFrame*>(GetMainHost(nullptr));
    if (!frame || !GetActivePageView(frame))
        return 0;
    // A part takes the record it is given as its stock: a view of another stock is left alone.
    for (CQXBaseView* view : frame->GetRegisteredPageViews()) {
        if (const StockRecord* shown = view->GetCurrentStock();
            shown && IsSameStockCode(shown->stockCode, stock.stockCode))
            view->BroadcastToPanels78(stock);
    }
    return 1;
}

int PageFrame::ExecutePageCommand(PageParam* command, int /*layoutValue*/, int /*layoutArgument*/,
                                  DragDataInfo* /*record*/)
{
    CViewCutPage* page = GetCurrentCutPage();
    return command && page && page->OpenPage(*command) ? 1 : 0;
}

// With handOver 0 the first view set stays the leading one, and a later view is not even put on
// the list by this call. A value other than 0 gives up the present leader, so that the new view
// takes its place and is listed; null then leaves the frame without a leader.
void PageFrame::SetMainPageView(CQXBaseView* view, int handOver)
{
    if (handOver && m_mainPageView)
        m_mainPageView = nullptr;
    if (m_mainPageView)
        return;
    m_mainPageView = view;
    if (view)
        m_pageViews.emplace_back(view);
}

void PageFrame::AddPageView(CQXBaseView* view)
{
    // The list holds QObject guards, so the view is compared as a QObject. A view that is already
    // listed is not added twice, and null is ignored.
    QObject* object = view;
    if (view && std::ranges::none_of(m_pageViews, [object](const QPointer<QObject>& kept) { return kept == object; }))
        m_pageViews.emplace_back(view);
}

CQXBaseView* PageFrame::GetMainPageView() const
{
    // Valid because SetMainPageView, which fills this member, accepts nothing but CQXBaseView
    // pointers.
    return static_cast<CQXBaseView*>(m_mainPageView.data());
}

// The guards of destroyed views read as null and are left out of the result. They stay in
// m_pageViews, so its size is not the number of living views.
std::vector<CQXBaseView*> PageFrame::GetRegisteredPageViews() const
{
    std::vector<CQXBaseView*> views;
    for (const QPointer<QObject>& view : m_pageViews) {
        if (view)
            views.push_back(static_cast<CQXBaseView*>(view.data()));
    }
    return views;
}

int PageFrame::SyncPartnerPage(CQXBaseView* view, int /*value*/)
{
    auto* page = qobject_cast<CViewCutPage*>(view ? view : GetActivePageView(this));
    if (!page)
        return 0;
    page->SyncPartner();
    return 1;
}

CCutPageBox* PageFrame::GetCutPageBox()
{
    // The frame itself serves as the window of the box when it is a widget, else its current page
    // does. With neither, no box is made and a null box is returned as it is; a later call can
    // still make it.
    QWidget* window = dynamic_cast<QWidget*>(this);
    if (!window)
        window = GetCurrentCutPage();
    if (!m_cutPageBox && window) {
        m_cutPageBox = new CCutPageBox(nullptr, true);
        m_cutPageBox->Create(nullptr, window);
        BindDataBox(m_cutPageBox);
    }
    return m_cutPageBox;
}

void PageFrame::SetActiveView(CViewCutPage* page)
{
    if (page)
        page->setFocus(Qt::OtherFocusReason);
}

void BindDataBox(CCutPageBox* box)
{
    // A click on the box leaves the keys with the page in front.
    QObject::connect(box, &CCutPageBox::Released, box, [] {
        // The page is looked up when the click comes, because another one may be in front by then
        // than when the box was bound. The box is the context of the connection, which therefore
        // ends with it.
        if (CViewCutPage* page = GetActiveCutPage(); page && page->GetChildFrame())
            page->GetChildFrame()->SetActiveView(page);
    });
}

// Without `own` the answer is the frame's shared box, or null outside a frame. The page's own box
// is made at the first request and kept for the later ones.
CCutPageBox* CViewCutPage::EnsureDataBox(bool own)
{
    if (!own)
        return GetChildFrame() ? GetChildFrame()->GetCutPageBox() : nullptr;
    if (!m_dataBox) {
        m_dataBox = new CCutPageBox(this, true);
        m_dataBox->Create(this, this);
        BindDataBox(m_dataBox);
    }
    return m_dataBox;
}

namespace {

/// A page of a linked group, or one outside a frame, has a data box of its own.
bool HasOwnDataBox(const CViewCutPage& page)
{
    return page.TestViewStyle(ViewStyle::Unit) || page.TestViewStyle(ViewStyle::SplitUnit) || !page.GetChildFrame();
}

} // namespace

CCutPageBox* CViewCutPage::GetBarWindow() const
{
    // HasOwnDataBox is true for a page outside a frame, which is why the frame is used below
    // without a test. The page's own box may still be null here, since this method does not make
    // one.
    if (HasOwnDataBox(*this))
        return m_dataBox;
    return GetChildFrame()->PeekCutPageBox();
}

void CViewCutPage::ShowDataBox(const QStringList& values, CCutPageBox::Kind kind, int drawCode)
{
    // kDataBoxCreateOnly stops once the box exists. Empty values do not clear the box: a visible
    // one is repainted with what it already holds, and a hidden one stays hidden.
    CCutPageBox* box = EnsureDataBox(HasOwnDataBox(*this));
    if (!box || drawCode == kDataBoxCreateOnly)
        return;
    if (!values.isEmpty())
        box->SetData(values, kind, this);
    else if (box->isVisible())
        box->update();
}

std::vector<quint16> CViewCutPage::GetLinkedUnits() const
{
    const CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(this);
    return unit ? unit->GetLinkedUnits() : std::vector<quint16>{};
}

// Answers 1 even when the command lies outside the range from ChineseNames to SeatNumbers or the
// page does not lead its frame. ForwardToLinkedUnits adds these answers up, so its count is of
// units reached, not of charts changed.
int CViewCutPage::OnChartRangeCommand(int /*unused*/, CommandId command, int value)
{
    if (command >= Command::ChineseNames && command <= Command::SeatNumbers && IsMainPageOfFrame()) {
        if (CQXBase* panel = GetCurrentPanel())
            panel->OnCommand(command, value);
    }
    return 1;
}

int CViewCutPage::ForwardToLinkedUnits(int a, CommandId command, int value)
{
    const CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(this);
    if (!unit)
        return 0;
    const std::vector<quint16> numbers = unit->GetLinkedUnits();
    int count = 0;
    for (CQXSplitViewBase* linked : unit->FrameUnits()) {
        // Passes over this unit itself and the units that carry none of the linked numbers: with 2
        // and 5 linked, the content of unit 5 gets the command and that of unit 3 does not.
        if (linked == unit || std::ranges::none_of(numbers, [&](quint16 n) { return linked->IsUnitNumber(n); }))
            continue;
        if (CViewCutPage* content = linked->GetInnerView())
            count += content->OnChartRangeCommand(a, command, value);
    }
    return count;
}

int CViewCutPage::ChangeLinkedStock(const StockRecord& stock)
{
    CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(this);
    return unit ? unit->ChangeLinkedStock(stock) : 0;
}

// Inside a split page the change goes out through the unit to those linked with it, and the count
// is theirs. Elsewhere the page is the only one to change and counts as 1. A null stock stands for
// the one on show, and a page outside a frame does nothing.
int CViewCutPage::ChangeLinkedStock(int change, const StockRecord* stock, bool send)
{
    if (!GetChildFrame())
        return 0;
    if (!stock)
        stock = GetCurrentStock();
    const bool refresh = change == LinkChange::Refresh;
    int count = 0;
    if (CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(this)) {
        // A page that follows another takes the stock itself too; one that changed it has it already.
        if (change == LinkChange::Follow && stock)
            SetLinkedStock(*stock);
        // A refresh goes out even without a stock, with an empty record in its place. Another kind
        // of change without a stock reaches nobody and leaves the count at 0.
        if (stock || refresh)
            count = unit->ChangeLinkedStock(stock ? *stock : StockRecord(), change);
        // The page asks for its own data with the stock it takes; a refresh asks again.
        if (refresh && send)
            RequestData();
    } else {
        // Counted even if the page already shows the stock and nothing has to be set.
        count = 1;
        if (refresh) {
            if (send)
                RequestData();
        } else if (stock && (!GetCurrentStock() || GetCurrentStock()->stockCode != stock->stockCode)) {
            // The change serves as the flags of SetPageStock, so its low 16 bits decide whether
            // the page requests data.
            SetPageStock(*stock, quint32(change));
        }
    }
    UpdateFrameTitle();
    return count;
}

QString CViewCutPage::BuildNewsAddress(const QString& key, const QString& section)
{
    m_pageText = ReadNewsAddress(GetCurrentStock(), key, section);
    return m_pageText;
}

// Reports

CTableBaseWnd* CViewCutPage::GetTableBaseWnd() const
{
    return m_reports->Shown();
}

void CViewCutPage::HideReport()
{
    m_reports->Hide();
}

// Returns a reference to the table's parameter while a report is shown and to the page's own
// otherwise. Hiding or showing a report changes which of the two is meant, so a caller that does
// so should work with a copy.
const PageParam& CViewCutPage::GetPageParam() const
{
    return HasReportHost() ? GetTableBaseWnd()->GetPageParam() : CQXBaseView::GetPageParam();
}

const StockRecord* CViewCutPage::GetListedStock() const
{
    return HasReportHost() ? GetTableBaseWnd()->GetCurrentStock() : nullptr;
}

// While a report is shown its focused stock counts, even if that is null; the page's own stock is
// the answer only without a report.
const StockRecord* CViewCutPage::GetHostStock() const
{
    return HasReportHost() ? GetListedStock() : GetCurrentStock();
}

void CViewCutPage::ShareStockWithLinkedViews(const StockRecord& stock)
{
    ChangeLinkedStock(LinkChange::Follow, &stock, true);
}

// -1 means that the partner cannot take the stock in place, 0 that it could but no page changed,
// and 1 that at least one did. A partner with a single tab counts as unable.
int CViewCutPage::ChangeViewStock(const StockRecord& stock, int change)
{
    // Only a partner that holds several pages moves to the stock in place.
    auto* partner = qobject_cast<CQXTabManagerView*>(GetPartnerPage());
    if (!partner || partner->GetTabCount() < 2)
        return -1;
    return partner->ChangeLinkedStock(change, &stock, true) > 0 ? 1 : 0;
}

void CViewCutPage::FollowInSplitView(const StockRecord& stock)
{
    if (CQXSplitViewBase* unit = FindSplitViewAncestor(this))
        unit->ChangeLinkedStock(stock, LinkChange::Follow);
}

bool CViewCutPage::OpenStockPage(const GridStockPageOpening& opening, QWidget*& shown)
{
    // False leaves the opening to the caller and `shown` untouched. True means that the request
    // has been dealt with, even if no page opened; `shown` is null then.
    if (opening.mode != 0 || !opening.stock)
        return false;
    const StockRecord stock = *opening.stock; // the grid may change its rows while the page opens
    // A stock goes to the style's intraday page where the style names one; when that page does not open, nothing does.
    if (PageFrame* own = GetChildFrame(); own && opening.intraday) {
        if (const QString title = GetPageTitleByCommand(stock.stockCode.marketType, Command::TrendPage);
            !title.isEmpty()) {
            PageFrame* frame = own->OpenUserPage(title);
            shown = frame ? Switcher().HandStock(*frame, stock) : nullptr;
            return true;
        }
    }
    // An index, and a stock without such a page, go to the chart page, which asks for its data once it has the stock.
    CViewCutPage* page = nullptr;
    {
        // Sending is off while the stock is handed over, and the guard restores the state found
        // before, not simply "on". The braces end the guard ahead of the RequestData below, which
        // would otherwise run with sending still off.
        const auto resume = qScopeGuard([enabled = IsRequestSendEnabled()] { SetRequestSendEnabled(enabled); });
        SetRequestSendEnabled(false);
        page = Switcher().HandStockToChartPage(stock);
    }
    if (page)
        page->RequestData();
    shown = page;
    return true;
}

bool CViewCutPage::ShowSelfBlockPage()
{
    return OpenPage(MakeBlockPage(kSelfBlockName));
}

bool CViewCutPage::ActivateForGrid()
{
    PageFrame* frame = GetChildFrame();
    if (!frame)
        return false;
    frame->SetCurrentView(this);
    return true;
}

void CViewCutPage::ActivateSplitPane()
{
    if (auto* unit = qobject_cast<CQXSplitViewBase*>(this); unit && TestViewStyle(ViewStyle::SplitUnit))
        unit->ActivatePane();
}

StockCode CViewCutPage::GetPageStockCode() const
{
    return GetPageParam().stock;
}

void CViewCutPage::OnGridStockKey(Qt::Key key, const StockRecord& stock)
{
    // F1 and F2 open their pages for the grid's focus stock; F9 and F10 are the page's own, without a stock.
    if (key == Qt::Key_F1)
        m_switcher->OpenTradeDetail(&stock);
    else if (key == Qt::Key_F2)
        m_switcher->OpenPriceTable(&stock);
    else
        SendKey(ToVirtualKey(QKeyCombination(key)));
}

void CViewCutPage::OnStockDropped(CQXGridCtrl&, const StockRecord& stock)
{
    const QPoint cursor = QCursor::pos();
    // The drop is reported to the page of the grid, so the page under the mouse has to be searched
    // for in the whole window. Each page tests the cursor in its own coordinates, and only a
    // visible chart page takes the stock.
    for (CViewCutPage* page : window()->findChildren<CViewCutPage*>()) {
        if (page->isVisible() && page->IsChartPage() && page->rect().contains(page->mapFromGlobal(cursor)))
            page->SetPageStock(stock);
    }
}

bool CViewCutPage::IsLayoutFrozen() const
{
    // Qt also reports updates as disabled when they are switched off for a parent widget, so
    // freezing the whole window counts here too.
    return !updatesEnabled();
}

bool CViewCutPage::IsFrameInBackground() const
{
    const PageFrame* frame = GetChildFrame();
    if (!frame || frame->IsActiveFrame())
        return false;
    // Only frames with one of these three view ids count as being in the background; another
    // inactive frame answers false, as does a page without a frame.
    const int viewId = frame->GetFrameViewId();
    return viewId == ViewId::Report || viewId == ViewId::Dde || viewId == ViewId::ReportAH;
}

bool CViewCutPage::AllowsColumnBlocks() const
{
    const PageFrame* frame = GetChildFrame();
    return !frame || !frame->IsMultiPageFrame() || IsMultiLayoutFrame(frame);
}

bool CViewCutPage::RefreshMultiPageFrame()
{
    PageFrame* frame = GetChildFrame();
    if (!frame || !frame->IsActiveFrame() || !frame->IsMultiPageFrame())
        return false;
    frame->RefreshMultiPageData();
    return true;
}

// The two view ids qualify by themselves. Another frame has to be a multi-page frame with a page
// group from 1 to 20, both included: group 0 or 21 gives false.
bool IsMultiLayoutFrame(const PageFrame* frame)
{
    if (!frame)
        return false;
    const int viewId = frame->GetFrameViewId();
    if (viewId == ViewId::MultiChart || viewId == ViewId::TechAnalysis)
        return true;
    return frame->IsMultiPageFrame() && frame->GetPageGroup() >= 1 && frame->GetPageGroup() <= 20;
}

// Data

void CViewCutPage::RequestData()
{
    if (m_cut) {
        // One cycle for all panes: an answer of an older cycle counts as stale.
        RequestCycle cycle = RequestCycle::Next();
        // The panes, the partner and the main host add to the cycle before its only Send, so
        // whatever is added behind that line misses the batch.
        MakeDataRequest(cycle);
        if (CViewRight* partner = GetPartnerView())
            partner->MakeDataRequest(cycle);
        if (CWekMainHost* host = GetMainHost())
            host->AddHostRequests(cycle);
        cycle.Send();
    } else if (CTableBaseWnd* host = GetTableBaseWnd())
        host->RequestData();
    else
        CQXBaseView::RequestData();
}

void CViewCutPage::SwitchChartPage(const StockRecord* stock, CommandId command)
{
    m_switcher->SwitchChartPage(stock, command);
}

CViewCutPage* CViewCutPage::ShowTechPage(const StockRecord* stock)
{
    return m_switcher->ShowTechPage(stock);
}

void CViewCutPage::AddReportRequests(RequestCycle& cycle) const
{
    // A table without an active grid adds nothing, not even its page packets. Of its rows, those
    // visible now are added as stocks.
    CTableBaseWnd* table = GetTableBaseWnd();
    if (!table || !table->GetActiveGrid())
        return;
    for (QByteArray& packet : table->BuildPageRequest(cycle.id))
        cycle.Add(std::move(packet));
    for (const StockCode& code : table->GetActiveGrid()->CollectVisibleStocks())
        cycle.AddStock(code);
}

void CViewCutPage::MakeDataRequest(RequestCycle& cycle)
{
    if (!m_cut) {
        CQXBaseView::MakeDataRequest(cycle);
        return;
    }
    // A pane that is cut again passes the same cycle on to its own panes, so the whole nest ends
    // up in one batch.
    for (int index = 0; index < 2; ++index) {
        if (CViewCutPage* pane = m_cut->Pane(index))
            pane->MakeDataRequest(cycle);
    }
}

std::vector<CQXBase*> CViewCutPage::GetLinkedParts() const
{
    std::vector<CQXBase*> parts;
    // The panes of a cut page ask together, and with the page's right-hand column, so that none of their answers
    // goes stale.
    const CViewCutPage* root = PageCut::FindRootPage(*this);
    // Inside a cut page the root is asked for its partner, because a pane does not lead the frame
    // and would not be given the frame's right view.
    CViewRight* partner = (root ? root : this)->GetPartnerView();
    if (CQXBase* column = partner ? partner->GetRightMainManager() : nullptr)
        parts.push_back(column);
    if (root) {
        root->GetCut()->CollectPanels(parts);
        // CollectPanels gathers the panels of the panes, this page's own among them, and the list
        // is meant to name the others.
        std::erase(parts, GetCurrentPanel());
    }
    // The content of a unit of a split page asks with the units linked to it, which show its stock: a batch of their
    // own would go before this one and be lost to it.
    if (const CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(this); unit && unit->GetInnerView() == this) {
        const std::vector<quint16> linked = unit->GetLinkedUnits();
        for (const CQXSplitViewBase* other : unit->FrameUnits()) {
            const CViewCutPage* content = other != unit ? other->GetInnerView() : nullptr;
            CQXBase* panel = content ? content->GetCurrentPanel() : nullptr;
            // The search keeps a panel from being listed twice when it has already come in through
            // the cut page. A unit without a panel, such as one with a report, adds nothing.
            if (panel && std::ranges::find(parts, panel) == parts.end() &&
                std::ranges::any_of(linked, [&](quint16 number) { return other->IsUnitNumber(number); }))
                parts.push_back(panel);
        }
    }
    return parts;
}

CQXBase* CViewCutPage::GetObjectById(int id) const
{
    // The page's own objects come first, so an id used on both sides means the one here. An id of
    // 0 is not looked up at the partner.
    CQXBase* own = CQXBaseView::GetObjectById(id);
    return own || id == 0 || !GetPartnerView() ? own : GetPartnerView()->GetObjectById(id);
}

void CViewCutPage::OnCommData(const CommEvent& event)
{
    if (event.code != CommEventCode::Data)
        return;
    // Both panes get the answer, whether or not the first could use it, and the partner gets it
    // after them.
    if (m_cut) {
        for (int index = 0; index < 2; ++index) {
            if (CViewCutPage* pane = m_cut->Pane(index))
                pane->OnCommData(event);
        }
        if (CViewRight* partner = GetPartnerView())
            partner->OnCommData(event);
        return;
    }
    // A report table keeps the answer to itself. A chart page passes it on, because the right-hand
    // column may be waiting for data from the same event.
    if (OnPageAnswer(event) == kAnswerTaken)
        return;
    if (CViewRight* partner = GetPartnerView())
        partner->OnCommData(event);
}

int CViewCutPage::OnPageAnswer(const CommEvent& event)
{
    if (CTableBaseWnd* host = GetTableBaseWnd()) {
        host->OnCommData(Answer(event.data, event.isLocal));
        return kAnswerTaken;
    }
    DeliverAnswer(event);
    DeliverPush(event);
    return kAnswerPassed;
}

// Input

bool CViewCutPage::RouteKeyToFocusPage(const KeyEvent& key)
{
    // The key sinks through nested cuts to the innermost active pane, whose own key handling then
    // runs it.
    if (CViewCutPage* pane = m_cut ? m_cut->ActivePane() : nullptr)
        return pane->RouteKeyToFocusPage(key);
    return m_keys->Route(key);
}

bool CViewCutPage::OnHotKeyAction(HotKeyAction action, const KeyEvent&)
{
    return m_keys->RunAction(action);
}

bool CViewCutPage::event(QEvent* event)
{
    // Tab is a key of the charts (the intraday chart turns to its trades with it); only a page that has no use for
    // it lets it move the focus on, which would leave the page without the keys that follow.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event would move the focus on Tab before keyPressEvent saw the key, so the
        // handler is called by hand and the focus moves only if the key was not used. With Ctrl or
        // Alt held, Tab goes the usual way.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            if (!key->isAccepted())
                key->setAccepted(focusNextPrevChild(true));
            return true;
        }
    }
    return CQXBaseView::event(event);
}

void CViewCutPage::keyPressEvent(QKeyEvent* event)
{
    if (IsTracking())
        CQXBaseView::keyPressEvent(event);
    else
        event->setAccepted(RouteKeyToFocusPage(ToKeyEvent(*event)));
}

void CViewCutPage::mousePressEvent(QMouseEvent* event)
{
    // In help mode the press is dropped, so that it starts nothing on the chart; the release is
    // what shows the help.
    if (HasOption(Option::HelpMode))
        return;
    CQXBaseView::mousePressEvent(event);
}

void CViewCutPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (HasOption(Option::HelpMode) && event->button() == Qt::RightButton) {
        // The command runs before the option is cleared and so still finds the page in help mode.
        RunCommand(Command::ContextHelp);
        GetPublicData()->ClearOption(Option::HelpMode);
        return;
    }
    if (HasOption(Option::HelpMode) && event->button() == Qt::LeftButton && GetCurrentPanel()) {
        ShowHelpOfObjectAt(event->position().toPoint(), event->globalPosition().toPoint());
        return;
    }
    CQXBaseView::mouseReleaseEvent(event);
}

void CViewCutPage::ShowHelpOfObjectAt(QPoint point, QPoint screenPoint)
{
    // The figure under the point tells its topic; the chart itself answers between its figures.
    const CQXBase* panel = GetCurrentPanel();
    const CQXBase* shown = panel;
    // The lambda passes over the panel itself, objects without a name and those whose rectangle
    // misses the point. If nothing is hit, `shown` stays the panel and the chart's own topic is
    // used.
    GetDrawList().Offer([&](const CQXBase& object) {
        if (&object == panel || object.GetName().isEmpty() || !object.GetRect().Contains(point))
            return false;
        shown = &object;
        return true;
    });
    const QString help = CPublicData::GetHelpId(shown->GetName());
    if (!help.isEmpty())
        ShowDataTipAt(screenPoint, {}, help, TipFlag::AtOnce, this);
    // One click ends help mode, even when no topic was found for it.
    GetPublicData()->ClearOption(Option::HelpMode);
}

void CViewCutPage::mouseMoveEvent(QMouseEvent* event)
{
    if (HasOption(Option::HelpMode) && !event->buttons()) {
        setCursor(Qt::WhatsThisCursor);
        return;
    }
    CQXBaseView::mouseMoveEvent(event);
}

void CViewCutPage::wheelEvent(QWheelEvent* event)
{
    CQXBaseView::wheelEvent(event);
    if (event->isAccepted())
        return;
    // A page that does not lead its frame hands the wheel to its partner page, which turns as the frame's page would.
    if (!m_forwardingWheel && GetChildFrame() && !IsMainPageOfFrame()) {
        // Accepted even without a partner; an ignored wheel event would climb to the parent
        // widget, which may be the enclosing page.
        event->accept();
        if (m_partnerPage) {
            // Marked, the wheel is the partner's own: it goes no further.
            const QScopedValueRollback forwarding(m_partnerPage->m_forwardingWheel, true);
            // The event is rebuilt because the original has just been accepted. sendEvent returns
            // only after delivery, so the copy can live on the stack and the mark is taken back
            // right after it.
            QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                             event->buttons(), event->modifiers(), event->phase(), event->inverted());
            QCoreApplication::sendEvent(m_partnerPage, &copy);
        }
        return;
    }
    // The chart of a unit or a linked group keeps its stock under the wheel.
    if (HasReportHost() || HasSpecialStyle() || !TurnsPagesByWheel())
        return;
    event->accept();
    // Fine wheel steps add up until a whole notch is reached. For a notch of 120, three steps of
    // 50 make 150: one page is turned and 30 stay for the next event. Several notches in one event
    // turn as many pages.
    m_wheelRest += event->angleDelta().y();
    while (std::abs(m_wheelRest) >= WheelEvent::kNotch) {
        const bool back = m_wheelRest > 0;
        m_wheelRest += back ? -WheelEvent::kNotch : WheelEvent::kNotch;
        RouteKeyToFocusPage({back ? VirtualKey::PageUp : VirtualKey::PageDown});
    }
}

void CViewCutPage::focusInEvent(QFocusEvent* event)
{
    CQXBaseView::focusInEvent(event);
    // A cut page is named after the pane that the user turned to last.
    if (CViewCutPage* root = PageCut::FindRootPage(*this); root && root->GetCut()->NoteActive(*this)) {
        root->UpdateFrameTitle();
        root->SyncPartner();
    }
}

void CViewCutPage::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        OnContextMenu(mapFromGlobal(QCursor::pos()));
}

void CViewCutPage::OnContextMenu(QPoint pos)
{
    // A page that does not lead its frame (a pane, a unit) offers its page menu off its chart.
    if (IsMainPageOfFrame() || !GetChildFrame() || HasReportHost() || !GetCurrentPanel()) {
        OnChartContextMenu(pos);
        return;
    }
    int count = 0;
    if (const std::vector<PageMenuEntry>* entries = GetPageMenuItems(&pos, count); entries && count > 0)
        TrackPopupMenu(MenuFromEntries(*entries), pos);
}

void CViewCutPage::OnChartContextMenu(QPoint pos, bool tradeItems)
{
    // A report or detail page without a chart offers its report menu wherever the click lands.
    if (!GetCurrentPanel() || GetCurrentPanel()->TestStyle(PanelStyle::History)) {
        if (qobject_cast<CViewReport*>(this) || qobject_cast<CViewDetail*>(this))
            OnReportContextMenu(0, mapToGlobal(pos));
        return;
    }
    // A frame that builds a stock menu of its own takes the click, and no page menu follows.
    if (PageFrame* frame = GetChildFrame(); frame && frame->BuildStockContextMenu(0))
        return;
    if (m_menus->ChartMenuId(pos) == PageMenus::kOtherPageMenu) {
        CViewCutPage* current = GetChildFrame() ? GetChildFrame()->GetCurrentCutPage() : nullptr;
        // The point is converted through screen coordinates, since the other page has its own
        // origin. The test against `this` keeps the page from calling itself without end, and a
        // hidden page shows no menu.
        if (current && current != this && current->isVisible())
            current->OnChartContextMenu(current->mapFromGlobal(mapToGlobal(pos)), tradeItems);
        return;
    }
    TrackPopupMenu(m_menus->BuildChartMenu(pos, tradeItems), pos);
}

void CViewCutPage::OnReportContextMenu(int menuId, QPoint globalPos)
{
    if (PageFrame* frame = GetChildFrame(); frame && frame->BuildStockContextMenu(0))
        return;
    CTableBaseWnd* host = GetTableBaseWnd();
    QWidget* origin = host && host->GetActiveGrid() ? static_cast<QWidget*>(host->GetActiveGrid()) : this;
    MenuItems menu = m_menus->BuildReportMenu(menuId);
    // Added by hand, because this menu goes straight to ShowMenu and does not pass through
    // TrackPopupMenu, which adds them to the chart menus.
    AppendSplitPageMenus(*this, menu);
    ShowMenu(menu, origin, globalPos);
}

void CViewCutPage::TrackPopupMenu(const MenuItems& menu, QPoint pos)
{
    // Inside a split page every menu of the content also leads to its unit.
    MenuItems items = menu;
    AppendSplitPageMenus(*this, items);
    CQXBaseView::TrackPopupMenu(items, pos);
}

void CViewCutPage::ShowTip(const DataTipTexts& texts)
{
    if (texts.text.isEmpty())
        m_stockTip->Hide();
    else
        m_stockTip->ShowTip(QCursor::pos(), texts.title, texts.text);
}

int CViewCutPage::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // The bool answers of the page calls become 1 or 0, and a kind that is not listed gives 0
    // without changing the page.
    switch (kind) {
    case DragKind::Stock:
    case DragKind::StockOnFittingPage: return m_keys->OnKeyRecord(data);
    case DragKind::BlockName: return OpenPage(MakeBlockPage(data.text));
    case DragKind::Page: return OpenPage(data.page);
    case DragKind::Period: return m_keys->OnPeriodText(data.text);
    case DragKind::TechUnionName: return OnDragTechUnion(ReadIndicatorLayout(data.text));
    default: return 0;
    }
}

bool CViewCutPage::OnDragFormula(DragKind kind, const CExpression& formula)
{
    // Asks the switcher for a K-line chart, while OnFrameFormula and SetTechIndicator work only
    // with the one the page already shows.
    CCutTechAnalysis* chart = m_switcher->EnsureTechAnalysis();
    if (chart)
        chart->ShowFormula(formula, kind);
    return chart;
}

// Answers false in either case, so the result does not tell whether the chart took the formula.
bool CViewCutPage::OnFrameFormula(DragKind kind, const CExpression& formula)
{
    if (CCutTechAnalysis* chart = IsMainPageOfFrame() ? GetTechAnalysis() : nullptr)
        chart->ShowFormula(formula, kind);
    return false;
}

bool CViewCutPage::SetTechIndicator(DragKind region, const QString& name, FormulaKind kind)
{
    CCutTechAnalysis* chart = GetTechAnalysis();
    // The name is looked up before anything changes, so an unknown formula leaves the chart as it
    // was. An indicator that the main region already has also counts as success.
    if (!chart || !GetHostTables().FindFormula(kind, name))
        return false;
    // Setting the main chart's indicator again would take it off.
    if (region != DragKind::Formula || !chart->HasMainRegionFormula(name, kind))
        chart->OpenStockByCode(region, name, kind);
    InvalidateArea();
    return true;
}

bool CViewCutPage::OnDragTechUnion(const std::vector<TechUnionItem>& items)
{
    // An empty layout is refused before the switcher is asked, so the page keeps what it shows.
    CCutTechAnalysis* chart = items.empty() ? nullptr : m_switcher->EnsureTechAnalysis();
    if (chart)
        chart->ApplyLayout(ToIndicatorSet(items));
    return chart;
}

void CViewCutPage::OnCompileUpdateData(const CompileUpdate&)
{
    if (CQXBase* panel = GetCurrentPanel())
        panel->NotifyUpdate(this, {UpdateHint::Kind::FormulaChanged});
    InvalidateArea();
}

IndicatorSet CViewCutPage::ReadIndicatorSet(const QString& name) const
{
    return ToIndicatorSet(ReadIndicatorLayout(name));
}

// Page files

void CViewCutPage::Serialize(ArchiveWriter& out)
{
    // The stock on show is put into the page parameter before writing, because the panel may have
    // moved on since the page was opened. With a report the table's parameter is saved unchanged.
    PageParam page = GetPageParam();
    if (const StockRecord* stock = HasReportHost() ? nullptr : GetCurrentStock())
        page.stock = stock->stockCode;
    SetPageParam(page);
    SerializeViewState(out);
    if (m_cut) {
        m_cut->Write(out, m_unitNumber);
        return;
    }
    // Class name, parts and unit number are read back by Deserialize in this order, behind the
    // view state.
    out.String(GetClassName());
    SerializeParts(out);
    out.U16(m_unitNumber);
}

void CViewCutPage::SerializeInnerView(ArchiveWriter& out)
{
    PageParam page = GetPageParam();
    if (const StockRecord* stock = HasReportHost() ? nullptr : GetCurrentStock())
        page.stock = stock->stockCode;
    SetPageParam(page);
    // An inner view starts with its page parameter where Serialize writes the view state; the
    // reading overload below expects the page, the class name, the parts and the unit number in
    // this order.
    page.Write(out);
    out.String(GetClassName());
    SerializeParts(out);
    out.U16(m_unitNumber);
}

CViewCutPage* CViewCutPage::SerializeInnerView(ArchiveReader& in)
{
    const PageParam page = PageParam::Read(in, m_fileFormat);
    if (!in.Ok())
        return nullptr;
    // The parameter is kept, so LoadInnerView does not open this page's own content in the new
    // view: SerializeParts opens the page from the file instead.
    CViewCutPage* inner = LoadInnerView(in, true);
    if (!inner)
        return nullptr;
    inner->SetFileFormat(m_fileFormat);
    const bool read = inner->SerializeParts(in, page);
    // Read ahead of the test so that one check covers the parts and the number. When it fails, the
    // half-filled view is deleted and the caller gets null.
    const quint16 unitNumber = in.U16();
    if (!read || !in.Ok()) {
        delete inner;
        return nullptr;
    }
    inner->SetUnitNumber(unitNumber);
    return inner;
}

CViewCutPage* CViewCutPage::LoadInnerView(ArchiveReader& in, bool keepParam)
{
    const QString className = in.String();
    // The name comes from a file, so it has to be among the registered view classes before a view
    // is made from it.
    if (!in.Ok() || className.isEmpty() || !GetViewClasses().Contains(className))
        return nullptr;
    if (className == GetClassName()) {
        // The page is its own content.
        AddViewStyle(ViewStyle::Unit);
        // Null is returned on this way because there is no separate inner view; it is not a sign
        // of a bad file.
        ReopenPage(GetPageParam());
        return nullptr;
    }
    CViewCutPage* inner = MakeInnerView(className);
    if (!inner)
        return nullptr;
    inner->AddViewStyle(ViewStyle::Unit);
    if (!keepParam)
        inner->OpenStock(GetPageParam());
    return inner;
}

CViewCutPage* CViewCutPage::MakeInnerView(const QString& className)
{
    CViewCutPage* inner = CreatePageView(className, this);
    if (!inner)
        return nullptr;
    inner->setWindowTitle("未知");
    inner->hide();
    // Inside a frame the view goes through OnInitialUpdate like another page of it; outside one it
    // only takes over this page's main host.
    if (PageFrame* frame = GetChildFrame())
        inner->OnInitialUpdate(*frame);
    else
        inner->SetMainHost(GetMainHost());
    return inner;
}

void CViewCutPage::SerializeParts(ArchiveWriter& out)
{
    // A panel has precedence: the table is written only when the page has no panel.
    if (CTableBaseWnd* host = GetCurrentPanel() ? nullptr : GetTableBaseWnd())
        SerializeReportTabs(out, *host);
    else
        SerializeCurrentPanel(out);
    // Closes the record. The reader takes this number off without looking at its value.
    out.I32(kNoContentItem);
}

bool CViewCutPage::SerializeParts(ArchiveReader& in, const PageParam& page)
{
    // The saved tabs come before the page opens, so that its report's window is made with them.
    const quint8 part = in.U8();
    // A first byte of 2 announces a report's tabs, 0 stands for no panel data, and another value
    // means that the panel's own data follow. Without tabs the old record is emptied, or the names
    // of an earlier load would be given to the new page.
    if (part != kReportTabsFollow)
        m_pageRecord = {};
    if (!in.Ok() || (part == kReportTabsFollow && !ReadPageRecord(in)))
        return false;
    // A page saved before it showed anything has nothing to open: it stays as it opened.
    if (page.kind == PageKind::None && part == 0) {
        // The closing number is read here as well, to leave the archive at the start of what comes
        // next.
        in.I32();
        return in.Ok();
    }
    if (!OpenStoredPage(page))
        return false;
    if (part == kReportTabsFollow) {
        CTableBaseWnd* host = GetTableBaseWnd();
        if (!host)
            return false;
        // A window that was there before the record came still shows the set's tabs.
        const std::optional<SavedTabs> saved = GetSavedTabs();
        // Tabs that already match are left alone. If they differ and cannot be restored, the table
        // opens the page afresh before its own data are read.
        if (saved && (host->SaveTabState().lines != saved->lines || host->SaveTabState().index != saved->index) &&
            !host->RestoreTabs(*saved))
            host->ShowPage(page);
        if (!host->Deserialize(in))
            return false;
    } else if (part != 0 && GetCurrentPanel()) {
        GetCurrentPanel()->Deserialize(in);
    }
    in.I32();
    return in.Ok();
}

void CViewCutPage::SerializeReportTabs(ArchiveWriter& out, CTableBaseWnd& host)
{
    const SavedTabs saved = host.SaveTabState();
    m_pageRecord = {saved.index, JoinTabNames(saved.lines), 0};
    // ReadPageRecord reads the index, the names and the spare word in this order after the marker.
    // It takes kTabNamesSize bytes for the names, so JoinTabNames has to produce exactly that
    // many.
    out.U8(kReportTabsFollow).U16(m_pageRecord.tabIndex);
    out.Bytes(m_pageRecord.tabNames).U16(m_pageRecord.spare);
    host.Serialize(out);
}

bool CViewCutPage::Deserialize(ArchiveReader& in)
{
    DeserializeViewState(in, m_fileFormat);
    if (!in.Ok())
        return false;
    // The view state just read carries the cut mode, which tells which of the two records follows,
    // so this test cannot come earlier.
    if (GetModeValue() != CutMode::None)
        return DeserializeCut(in);
    m_cut.reset();
    // The class name is read only to get past it; the page keeps the class it was made with.
    in.String();
    if (!SerializeParts(in, CQXBaseView::GetPageParam()))
        return false;
    const quint16 unitNumber = in.U16();
    // A number from a failed read is not taken over.
    if (in.Ok())
        m_unitNumber = unitNumber;
    RelayoutAll();
    return in.Ok();
}

bool CViewCutPage::DeserializeCut(ArchiveReader& in)
{
    // Each pane reads its own record, which may be cut again; a file that nests without end is refused.
    static int depth = 0;
    const CutMode mode = GetModeValue();
    CutSizes sizes{};
    for (quint32& word : sizes)
        word = in.U32();
    const quint16 unitNumber = in.U16();
    if (!in.Ok() || depth >= PageCut::kMaxDepth || (mode != CutMode::Rows && mode != CutMode::Columns)) {
        // The view state has already overwritten the mode, so it is set back to what m_cut really
        // is. The page then keeps its present content.
        SetModeValue(m_cut ? m_cut->Mode() : CutMode::None);
        return false;
    }
    m_unitNumber = unitNumber;
    HideReport();
    ClearPanels();
    m_cut = std::make_unique<PageCut>(*this, mode, GetClassName());
    RelayoutAll();
    // The static counter is shared by the nested calls that ReadPanes leads to. Lowering it right
    // after the panes makes it count levels, so cuts that stand side by side do not add up.
    ++depth;
    const bool read = m_cut->ReadPanes(in, depth);
    --depth;
    // The sizes precede the panes in the file but are applied after them, and also when a pane
    // could not be read.
    m_cut->ApplySizes(sizes);
    UpdateFrameTitle();
    return read;
}

bool CViewCutPage::ReadPageRecord(ArchiveReader& in)
{
    // Filled in a local first, so that a failed read leaves the present tab record untouched.
    PageRecord record;
    record.tabIndex = in.U16();
    record.tabNames = in.Bytes(kTabNamesSize).toByteArray();
    record.spare = in.U16();
    if (in.Ok())
        m_pageRecord = record;
    return in.Ok();
}

std::optional<SavedTabs> CViewCutPage::GetSavedTabs() const
{
    // Tabs that a damaged record no longer gives leave the report as the page opens it.
    const QStringList lines = SplitTabNames(m_pageRecord.tabNames);
    return lines.isEmpty() ? std::nullopt : std::optional(SavedTabs{lines, m_pageRecord.tabIndex});
}

bool CViewCutPage::OpenStoredPage(const PageParam& page)
{
    // A stored page has to fit this view: the ShowsInPlace test comes first because OpenStock
    // would otherwise hand the page to the switcher, and loading would open it elsewhere. No data
    // is requested here.
    return ShowsInPlace(page) && OpenStock(page);
}

// Titles and printing

QString CViewCutPage::GetViewTitle() const
{
    if (HasReportHost())
        return GetTableBaseWnd()->GetTitle();
    const StockRecord* stock = GetCurrentStock();
    return stock ? stock->GetName() : QString();
}

QString CViewCutPage::GetPrintTitle() const
{
    const StockRecord* stock = GetCurrentStock();
    if (!stock)
        return CQXBaseView::GetPrintTitle();
    const QString period = GetTechAnalysis() ? GetTechAnalysis()->GetPeriodTitle() : QString();
    const std::map<PanelKind, QString> subjects{{PanelKind::Report, "报价表"},
                                                {PanelKind::Table, "排名报价表"},
                                                {PanelKind::Trend, "分时走势"},
                                                {PanelKind::KLine, period},
                                                {PanelKind::IndexKLine, "大盘" + period},
                                                {PanelKind::IndexTrend, "大盘分时走势"},
                                                {PanelKind::IndexLead, "大盘分时走势"},
                                                {PanelKind::IndexAdlBbi, "大盘ADM分时走势"},
                                                {PanelKind::StarField, "星空图"}};
    const auto subject = subjects.find(GetPanelKind());
    // Reports and the intraday chart name the stock's market first; the other charts stand for themselves.
    const PanelKind kind = GetPanelKind();
    const bool market = kind == PanelKind::Report || kind == PanelKind::Table || kind == PanelKind::Trend;
    // A stock A with the code 600000 on a K-line page whose period title is P gives " A-600000 P
    // "; a kind without a subject leaves the last part empty. The arg call with several texts
    // fills the places at once, so a % sign in a name is not taken for a place.
    return QString(" %1-%2 %3 ")
        .arg(stock->GetName(), stock->stockCode.GetTrimmedCode(),
             (market ? GetInfoMarketName(stock->stockCode.marketType) : QString()) +
                 (subject == subjects.end() ? QString() : subject->second));
}

void CViewCutPage::UpdateFrameTitle()
{
    // Only the page that leads the frame writes the title. With this style it uses the name of the
    // frame's page entry, or a set text when that is empty. Other pages ask their root to do it,
    // and the test against `this` ends the chain.
    if (IsMainPageOfFrame() && TestViewStyle(ViewStyle::FundamentalAnalysis)) {
        const QString& name = GetChildFrame()->GetPageEntry().name;
        GetChildFrame()->SetPageTitle(name.isEmpty() ? QString("基本面分析") : name);
    } else if (IsMainPageOfFrame())
        GetChildFrame()->SetPageTitle(GetViewTitle());
    else if (CViewCutPage* root = GetRootPage(); root && root != this)
        root->UpdateFrameTitle();
}

bool CViewCutPage::PrintTo(QPagedPaintDevice& device)
{
    return HasReportHost() ? GetTableBaseWnd()->PrintTo(device) : CQXBaseView::PrintTo(device);
}

} // namespace kav

namespace kav {

// The page among the pages of its frame

CViewCutPage* CViewCutPage::GetRootPage()
{
    // A pane answers with the page whose cut holds it, and the leading page with itself. A page
    // that is neither gets null, so callers have to test the result.
    if (CViewCutPage* root = PageCut::FindRootPage(*this))
        return root;
    return IsMainPageOfFrame() ? this : nullptr;
}

QWidget* CViewCutPage::GetSplitViewParent() const
{
    return FindSplitViewAncestor(this);
}

CQXSplitViewBase* CViewCutPage::FindSplitViewAncestor(const QWidget* view)
{
    return CQXSplitViewBase::FindUnitOf(view);
}

namespace {

/// The unit that a page stands for in a split page: the unit itself, else the unit that holds it.
CQXSplitViewBase* UnitOfPage(CViewCutPage& page)
{
    if (auto* unit = qobject_cast<CQXSplitViewBase*>(&page))
        return unit;
    return CViewCutPage::FindSplitViewAncestor(&page);
}

} // namespace

CQXSplitViewBase* CViewCutPage::CutUnit(CutMode mode, bool second)
{
    CQXSplitViewBase* unit = UnitOfPage(*this);
    if (!unit || (mode != CutMode::Rows && mode != CutMode::Columns))
        return nullptr;
    const bool rows = mode == CutMode::Rows;
    const CommandId side = rows ? (second ? Command::InsertBelow : Command::InsertAbove)
                                : (second ? Command::InsertRight : Command::InsertLeft);
    if (!unit->InsertUnit(side) || !unit->GetCut())
        return nullptr;
    // The pane order matches the command chosen above: InsertAbove and InsertLeft put the new unit
    // into pane 0, InsertBelow and InsertRight into pane 1.
    return qobject_cast<CQXSplitViewBase*>(unit->GetCut()->Pane(second ? 1 : 0));
}

CQXSplitViewBase* CViewCutPage::CutUnitOther(CutMode mode, bool second)
{
    CQXSplitViewBase* added = CutUnit(mode, second);
    CQXSplitViewBase* unit = added ? FindSplitViewAncestor(added) : nullptr;
    // The index is turned round to get the neighbour of the new unit: if the new one is pane 1,
    // this returns pane 0.
    return unit && unit->GetCut() ? qobject_cast<CQXSplitViewBase*>(unit->GetCut()->Pane(second ? 0 : 1)) : nullptr;
}

CQXSplitViewBase* CViewCutPage::CloseUnit()
{
    CQXSplitViewBase* unit = UnitOfPage(*this);
    // The holder is found before the deletion, since the unit cannot be asked afterwards. The
    // outermost unit has no holder and is not closed.
    CQXSplitViewBase* holder = unit ? FindSplitViewAncestor(unit) : nullptr;
    if (!holder || !unit->DeleteUnit())
        return nullptr;
    return holder;
}

void CViewCutPage::RecalcFrameLayout()
{
    PageFrame* frame = GetChildFrame();
    QWidget* window = frame ? frame->GetFrameWindow() : nullptr;
    if (!window)
        return;
    if (QLayout* layout = window->layout())
        layout->activate();
    window->updateGeometry();
}

CViewCutPage* CViewCutPage::FindPageByUnitNumber(quint16 number) const
{
    // Locked pages are passed over. The frame's current page is first in the list, so it wins if
    // two pages carry the same number.
    for (CViewCutPage* page : GetFramePageViews()) {
        if (!page->TestViewStyle(ViewStyle::Locked) && page->IsUnitNumber(number))
            return page;
    }
    return nullptr;
}

CViewCutPage* CViewCutPage::FindPageByUnitNumber(const QString& number) const
{
    bool ok = false;
    const uint value = number.trimmed().toUInt(&ok);
    // The number has to fit into 16 bits: "65535" is looked up, while "65536" is refused because
    // the cast would turn it into 0.
    return ok && value <= 0xFFFF ? FindPageByUnitNumber(quint16(value)) : nullptr;
}

CQXGridTable* CViewCutPage::GetReportGrid() const
{
    CTableBaseWnd* host = IsMainPageOfFrame() ? GetTableBaseWnd() : nullptr;
    return host ? host->GetActiveGrid() : nullptr;
}

void CViewCutPage::RefreshReportGrid()
{
    if (CQXGridTable* grid = GetReportGrid())
        grid->Refresh(false);
}

std::vector<CViewCutPage*> CViewCutPage::GetFramePageViews() const
{
    PageFrame* frame = GetChildFrame();
    CViewCutPage* main = frame ? frame->GetCurrentCutPage() : nullptr;
    QWidget* window = frame ? frame->GetFrameWindow() : nullptr;
    // A frame without a window of its own is searched from the parent of its current page, or from
    // that page if it has no parent.
    if (!window && main)
        window = main->parentWidget() ? main->parentWidget() : main;
    if (!window)
        return {};
    std::vector<CViewCutPage*> pages;
    if (main)
        pages.push_back(main);
    // findChildren goes through the whole tree, so pages of another frame have to be sorted out.
    // The current page is already at the head of the list.
    for (CViewCutPage* page : window->findChildren<CViewCutPage*>()) {
        if (page != main && page->GetChildFrame() == frame)
            pages.push_back(page);
    }
    return pages;
}

// A partner comes first, even for the page that leads the frame. Without one, the leading page
// answers with itself and the others with the leading page, or null outside a frame.
CViewCutPage* CViewCutPage::GetPartnerOrMainView()
{
    if (m_partnerPage)
        return m_partnerPage;
    if (IsMainPageOfFrame())
        return this;
    return GetChildFrame() ? GetChildFrame()->GetCurrentCutPage() : nullptr;
}

CViewCutPage* CViewCutPage::CollectLinkedViews(std::vector<CViewCutPage*>& pages)
{
    pages.clear();
    CViewCutPage* root = GetRootPage();
    if (!root)
        root = this;
    if (root != this && !root->IsCut()) {
        if (CViewCutPage* inner = root->GetInnerView())
            pages.push_back(inner);
    }
    quint16 number = 0;
    // Numbers the panes anew while collecting them, outer before inner. With a left pane cut in
    // two and a plain right one, the left gets 1, its panes 2 and 3, and the right 4. A
    // std::function is used so that the lambda can call itself.
    const std::function<void(CViewCutPage&)> walk = [&](CViewCutPage& page) {
        for (int index = 0; page.m_cut && index < 2; ++index) {
            if (CViewCutPage* pane = page.m_cut->Pane(index)) {
                pane->SetUnitNumber(++number);
                pages.push_back(pane);
                walk(*pane);
            }
        }
    };
    walk(*root);
    // For a cut page the answer is its first existing pane. Otherwise null is returned and, as a
    // side effect, the frame's current view is set.
    if (root->m_cut)
        return root->m_cut->Pane(0) ? root->m_cut->Pane(0) : root->m_cut->Pane(1);
    // A page that is not cut is the frame's view itself, or through the tab in front.
    if (PageFrame* frame = GetChildFrame()) {
        CViewCutPage* inner = root->GetInnerView();
        frame->SetCurrentView(inner ? inner : root);
    }
    return nullptr;
}

void CViewCutPage::UnlinkPage()
{
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(nullptr);
    ResetCut();
    std::vector<CViewCutPage*> pages;
    // The list itself is dropped. The call is made for its side effects: it renumbers the panes
    // left in the root page, or gives the frame a current view again after it was set to null
    // above.
    CollectLinkedViews(pages);
}

int CViewCutPage::ForwardToContent(CommandId command, int argument, int value, int send)
{
    static_cast<void>(value);
    if (send == 0)
        return 0;
    if (CQXBase* panel = GetCurrentPanel())
        return panel->OnCommand(command, argument) ? 1 : 0;
    if (CTableBaseWnd* host = GetTableBaseWnd())
        return host->GetActiveGrid()->ExecuteCommand(command) ? 1 : 0;
    return 0;
}

bool CViewCutPage::ToggleSharedPopup()
{
    // An existing window is only shown or hidden; its text is set once, when it is made below. The
    // answer is whether the window can be seen afterwards.
    if (QWidget* window = GetFloatingStockWindow()) {
        window->setVisible(window->isHidden());
        return window->isVisible();
    }
    CViewCutPage* owner = GetPartnerOrMainView();
    auto* popup = new QLabel(owner ? owner->window() : window());
    popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    popup->setObjectName("floatingStock");
    if (const StockRecord* stock = GetCurrentStock())
        popup->setText(QString("%1 %2").arg(stock->GetName(), stock->stockCode.GetTrimmedCode()));
    popup->adjustSize();
    SetFloatingStockWindow(popup);
    popup->show();
    return true;
}

void CViewCutPage::PlaceSharedPopup(const Rect& rect)
{
    QWidget* window = GetFloatingStockWindow();
    if (!window || window->isHidden())
        return;
    if (rect.IsEmpty()) {
        window->hide();
        return;
    }
    // The rectangle is in the page's coordinates, but the popup is a top-level window, so its
    // corner is mapped to the screen while the size stays.
    const QRect place = rect.ToQRect();
    window->setGeometry(QRect(mapToGlobal(place.topLeft()), place.size()));
}

bool CViewCutPage::IsFreePage() const
{
    return !HasReportHost() && !GetCurrentPanel();
}

bool CViewCutPage::IsCollapsedPane() const
{
    // Only a child of a splitter can be collapsed, and being down to the minimum in one direction
    // is enough. Otherwise the enclosing cut page is asked, so a pane of normal size inside a
    // collapsed one counts as well.
    if (!qobject_cast<const QSplitter*>(parentWidget()))
        return false;
    if (height() <= minimumHeight() || width() <= minimumWidth())
        return true;
    const CViewCutPage* outer = PageCut::FindRootPage(*this);
    return !IsMainPageOfFrame() && outer && outer->IsCollapsedPane();
}

bool CViewCutPage::IsPassivePage() const
{
    // The cast is needed only because GetPartnerOrMainView is not const; it changes nothing. A
    // leading page without a partner gets itself back and so counts as passive.
    auto* self = const_cast<CViewCutPage*>(this);
    if (self->GetPartnerOrMainView() == this || IsCut() || HasReportHost() || IsCollapsedPane())
        return true;
    // A page without a panel kind counts as not passive, like a chart page.
    if (GetPanelKind() == PanelKind::None)
        return false;
    return !IsChartPage();
}

bool CViewCutPage::AreFramePagesPassive() const
{
    // An empty list gives true, so a page without a frame gets that answer too.
    return std::ranges::all_of(GetFramePageViews(), [](const CViewCutPage* page) { return page->IsPassivePage(); });
}

CViewCutPage* CViewCutPage::TakePageByTarget(const QWidget* target, std::vector<CViewCutPage*>& pages)
{
    // A page is its own target.
    const auto found = std::ranges::find(pages, target);
    if (found == pages.end())
        return nullptr;
    CViewCutPage* page = *found;
    // The page is taken off the caller's list, so further calls deal only with those that are
    // left.
    pages.erase(found);
    return page;
}

bool CViewCutPage::IsShowingTrend() const
{
    switch (GetPanelKind()) {
    case PanelKind::Trend:
        return GetCurrentPanel() && (TestPanelStyle(PanelStyle::TickChart) || TestPanelStyle(PanelStyle::MultiDay));
    case PanelKind::IndexTrend:
    case PanelKind::IndexAdlBbi:
    case PanelKind::MultiIndex:
    case PanelKind::IndexLead: return false;
    // Kinds that are not listed answer true, K-lines included. For a K-line page IsShowingTick is
    // true as well, so the two are not opposites.
    default: return true;
    }
}

bool CViewCutPage::IsShowingTick() const
{
    if (GetPanelKind() == PanelKind::KLine)
        return true;
    return GetPanelKind() == PanelKind::Trend && GetCurrentPanel() && !TestPanelStyle(PanelStyle::TickChart);
}

int CViewCutPage::GetKindBitmapId(int pageKind)
{
    constexpr int kComparePicture = 30863;
    constexpr int kTrendPicture = 30864;
    constexpr int kReportPicture = 30862;
    switch (pageKind) {
    case 36:
    case 105: return kComparePicture;
    case 96:
    case 113:
    case 115: return kTrendPicture;
    case 130:
    case 131:
    case 132:
    case 134:
    case 135:
    case 136:
    case 137:
    case 144:
    case 153:
    case 272: return kReportPicture;
    default: return -1;
    }
}

bool CViewCutPage::IsCurrentMarketGroup(MarketType group) const
{
    const StockRecord* stock = GetCurrentStock();
    // The argument is mapped to its group as well, so any market of the group may be passed.
    // GetStockOfMarket compares its group argument as given.
    return stock && GetMarketGroup(stock->stockCode.marketType) == GetMarketGroup(group);
}

bool CViewCutPage::OpenFromKeyRecord(const PageParam& page)
{
    // The wizard's choice comes with the call: nothing of it is kept to forget afterwards. The frame carries out
    // what its page chose; a unit of a page of several opens it itself.
    PageFrame* frame = GetChildFrame();
    if (!frame)
        return false;
    if (frame->GetCurrentCutPage() != this)
        return OpenPage(page);
    // ExecutePageCommand takes a pointer to a parameter it could change, so it gets a copy and the
    // caller's page stays as it was.
    PageParam command = page;
    return frame->ExecutePageCommand(&command) != 0;
}

void CViewCutPage::FocusMainControl()
{
    if (CTableBaseWnd* host = GetTableBaseWnd())
        host->setFocus();
}

void CViewCutPage::OnExportData()
{
    ExportToChosenFile(*this);
}

} // namespace kav
