/*
 * Builds pages out of several cut pages held in splitters: a block page, a sector page and a DDE
 * page, on a base that makes the panes, opens them and gathers their requests into one cycle. The
 * initial update builds the panes once; OpenDefaultPage then fills them and relies on their being
 * there. A selection in a list pane moves the panes that depend on it: the block and sector pages
 * change them and send a new cycle, while the DDE page hands the stock to its chart, which waits a
 * moment so that a burst of moves opens one page. Panes are addressed by the order in which they
 * were added.
 */
#include "views/pages/block_pages.h"

#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "reports/blocks/block_grids.h"
#include "reports/dde/dde_window.h"
#include "reports/table_window.h"
#include "trend/trend_kind.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"
#include "views/pages/chart_page.h"
#include "views/pages/stock_news.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QApplication>
#include <QKeyEvent>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr int kLeastPane = 50;
constexpr quint32 kBlockListFlags = 0x8100;
constexpr quint32 kBlockStockFlags = 0x8200;
constexpr quint32 kSectorRankingFlags = 320;
constexpr quint32 kSectorMemberFlags = 512;
constexpr StockCode kShanghaiIndex{kMarketShanghai, "1A0001"};
constexpr StockCode kShenzhenIndex{kMarketShenzhen, "2A01  "};
constexpr MarketType kBlockIndices = kMarketBlockIndex | 1;
constexpr MarketType kSectorIndices = kMarketShenzhen | kSubtypeOtherIndex;
/// The layout byte of a K-line page's flags: the main chart alone.
constexpr quint32 kUnitLayout = 0x10000;
/// Room around the text of a tab under the DDE chart, and at the ends of its strip.
constexpr int kTabPadding = 28;
constexpr int kStripPadding = 16;

// Null when the pane, its table window or the active grid is missing, so callers can pass a pane
// that shows a chart or nothing yet.
CQXGridTable* GridOf(const CViewCutPage* pane)
{
    CTableBaseWnd* table = pane ? pane->GetTableBaseWnd() : nullptr;
    return table ? table->GetActiveGrid() : nullptr;
}

/// The requests of a pane's report, in the cycle, with its stocks to be pushed.
void AddTableRequests(const CViewCutPage* pane, RequestCycle& cycle)
{
    if (pane)
        pane->AddReportRequests(cycle);
}

} // namespace

// Panes

CViewPanedPage::~CViewPanedPage()
{
    // The panes may still ask the page for things while they go.
    for (CViewCutPage* pane : m_panes)
        pane->disconnect(this);
}

// The base update comes first, then the panes are built if there is no root splitter yet. A second
// call builds nothing but still passes the frame on to the panes.
void CViewPanedPage::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    if (!m_root)
        BuildPanes();
    for (CViewCutPage* pane : m_panes)
        pane->OnInitialUpdate(frame);
    RelayoutAll();
}

QSplitter* CViewPanedPage::MakeSplitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    QPalette palette = splitter->palette();
    // The splitter paints its own background, which is visible where no pane covers it, that is at
    // the handles. The colour is read once, when the splitter is made.
    palette.setColor(QPalette::Window, SchemeColor(ColorId::FigureBorder).ToQColor());
    splitter->setPalette(palette);
    splitter->setAutoFillBackground(true);
    splitter->show();
    return splitter;
}

// An empty class name, or one for which CreatePageView returns nothing, gives a plain cut page, so
// the result is never null.
CViewCutPage* CViewPanedPage::AddPane(QSplitter* into, const QString& className)
{
    CViewCutPage* pane = className.isEmpty() ? nullptr : CreatePageView(className, nullptr);
    return AddPane(into, pane ? pane : new CViewCutPage);
}

// The splitter becomes the pane's parent and so its owner; m_panes only refers to it. The order of
// the calls is the index under which the pages later find a pane, such as Panes()[3], so a pane
// inserted in between shifts the ones after it.
CViewCutPage* CViewPanedPage::AddPane(QSplitter* into, CViewCutPage* pane)
{
    pane->AddViewStyle(ViewStyle::Unit);
    into->addWidget(pane);
    pane->setMinimumSize(kLeastPane, kLeastPane);
    pane->show();
    m_panes.push_back(pane);
    return pane;
}

bool CViewPanedPage::ShowsInPlace(const PageParam& /*page*/) const
{
    // The panes show the pages; the page itself shows none.
    return false;
}

void CViewPanedPage::RequestData()
{
    // One cycle for all panes: a pane that asked alone would make the answers of the others stale.
    RequestCycle cycle = RequestCycle::Next();
    // A pane with a report adds the requests of its report, another pane makes its own. The cycle
    // goes out once, after the last pane and the host have added theirs.
    for (CViewCutPage* pane : m_panes) {
        if (pane->HasReportHost())
            AddTableRequests(pane, cycle);
        else
            pane->MakeDataRequest(cycle);
    }
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

// Panes in `asked` have already put their report requests, pushes included, into this cycle, so
// their registration packets are left out here; their visible stocks are added all the same. A
// pane without a grid gives its current stock, provided it has a panel that shows it.
void CViewPanedPage::AddPushesOfAllPanes(RequestCycle& cycle, const std::vector<const CViewCutPage*>& asked) const
{
    for (const CViewCutPage* pane : m_panes) {
        if (const CQXGridTable* grid = GridOf(pane)) {
            for (const StockCode& code : grid->CollectVisibleStocks())
                cycle.AddStock(code);
            if (std::ranges::find(asked, pane) != asked.end())
                continue;
            for (QByteArray& packet : grid->BuildPushRegistrations(cycle.id))
                cycle.Add(std::move(packet));
        } else if (const StockRecord* stock = pane->GetCurrentPanel() ? pane->GetCurrentStock() : nullptr) {
            cycle.AddStock(stock->stockCode);
        }
    }
}

// A null pane is passed over. The pages here open their panes one after another and call
// RequestData after the last, so that the whole page is asked for in one cycle.
void CViewPanedPage::Open(CViewCutPage* pane, const PageParam& page)
{
    if (pane)
        pane->OpenStock(page, {.refreshHost = false});
}

void CViewPanedPage::OnCommData(const CommEvent& event)
{
    for (CViewCutPage* pane : m_panes)
        pane->OnCommData(event);
}

void CViewPanedPage::RelayoutAll()
{
    // The base may lay out the page before the panes are built, hence the test of the root below.
    // Once there, the root covers the whole page.
    CViewCutPage::RelayoutAll();
    if (m_root)
        m_root->setGeometry(rect());
}

// The pane with the focus answers, whether the focus is on itself or on a widget inside it. If
// that pane has no stock the result is null; the first pane is asked only when the focus is
// outside all of them.
const StockRecord* CViewPanedPage::GetCurrentStock() const
{
    for (CViewCutPage* pane : m_panes) {
        if (pane->hasFocus() || pane->isAncestorOf(QApplication::focusWidget()))
            return pane->GetCurrentStock();
    }
    return m_panes.empty() ? nullptr : m_panes.front()->GetCurrentStock();
}

// The block page

void CChildFrameBlock::BuildPanes()
{
    m_root = MakeSplitter(Qt::Vertical, this);
    QSplitter* top = MakeSplitter(Qt::Horizontal, m_root);
    QSplitter* bottom = MakeSplitter(Qt::Horizontal, m_root);
    m_root->addWidget(top);
    m_root->addWidget(bottom);
    AddPane(top, new CViewBlockReport);
    AddPane(top, new CViewBlockStockReport);
    AddPane(top, QString());    // the intraday chart
    AddPane(bottom, QString()); // the index chart, which nothing here moves
    AddPane(bottom, QString()); // the K-line chart
    // The page's focus proxy follows the focus from pane to pane. When the focus leaves the page
    // no pane matches and the proxy stays, so coming back leads to the pane used last.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (CViewCutPage* pane : Panes()) {
            if (now && (pane == now || pane->isAncestorOf(now)))
                setFocusProxy(pane);
        }
    });
}

CChildFrameBlock::~CChildFrameBlock()
{
    // Qt would cut this connection only in the QObject destructor, when this class's part is
    // already gone. Focus changes while the panes are being destroyed must not reach the lambda
    // any more.
    disconnect(m_focusWatch);
}

void CChildFrameBlock::OpenDefaultPage()
{
    // The block list is opened first because the rest depends on it: the name of its focused block
    // becomes the key of the stock list, and its code goes to both charts. Without a focused block
    // the stock list opens without a key and the charts show kShanghaiIndex.
    Open(BlockList(), {PageKind::BlockReport, kBlockListFlags, {kBlockIndices, ""}});
    const StockRecord* first = GridOf(BlockList()) ? GridOf(BlockList())->GetFocusStock() : nullptr;
    PageParam stocks{PageKind::BlockStockReport, kBlockStockFlags};
    if (first)
        stocks.SetKeyText(first->GetName());
    Open(StockList(), stocks);
    if (CTableBaseWnd* table = StockList()->GetTableBaseWnd())
        table->ShowTabBar(false);
    Open(Panes()[3], {PageKind::IndexKLine, kUnitLayout | quint32(Period::Day), kShanghaiIndex});
    const StockCode charted = first ? first->stockCode : kShanghaiIndex;
    Open(TrendChart(), MakeTrendPage({}, charted));
    Open(KLineChart(), MakeKLinePage({}, charted, Period::Day));
    WatchLists();
    SetPaneProportions();
    // The block list is the page's active view: the frame's focus goes to it, so the keys work before any click,
    // and from then on to the pane that had the focus last (`BuildPanes`).
    setFocusProxy(BlockList());
    if (hasFocus() || isAncestorOf(QApplication::focusWidget()) || window()->isActiveWindow())
        BlockList()->setFocus();
    RequestData();
}

// Qt::UniqueConnection lets this run again without joining a signal twice. It works for member
// functions only, so the slots must not become lambdas.
void CChildFrameBlock::WatchLists()
{
    if (auto* blocks = qobject_cast<CGridTableBlockReport*>(GridOf(BlockList())))
        connect(blocks, &CGridTableBlockReport::FocusStockPassed, this, &CChildFrameBlock::FollowBlock,
                Qt::UniqueConnection);
    if (auto* stocks = qobject_cast<CGridTableSplitReport*>(GridOf(StockList())))
        connect(stocks, &CGridTableSplitReport::FocusStockPassed, this, &CChildFrameBlock::FollowStock,
                Qt::UniqueConnection);
}

// A chart that already shows the stock in a panel is left alone and adds no request. The other is
// opened on the stock and puts its requests into the caller's cycle, which the caller must still
// send.
void CChildFrameBlock::PointCharts(const StockRecord& stock, RequestCycle& cycle)
{
    for (CViewCutPage* chart : {TrendChart(), KLineChart()}) {
        const StockRecord* shown = chart->GetCurrentStock();
        if (shown && shown->stockCode == stock.stockCode && chart->GetCurrentPanel())
            continue;
        const PageParam page = chart == TrendChart() ? MakeTrendPage({}, stock.stockCode)
                                                     : MakeKLinePage({}, stock.stockCode, Period::Day);
        chart->OpenStock(page, {.refreshHost = false});
        chart->MakeDataRequest(cycle);
    }
}

// With `paging` set the block list itself needs new rows and is asked for again. A block whose
// name differs from the stock list's key, letter case aside, refills that list. For example, a new
// block without paging leaves `asked` holding the stock list alone, and the block list then only
// renews its push registrations.
bool CChildFrameBlock::FollowBlock(const StockRecord& block, bool paging)
{
    RequestCycle cycle = RequestCycle::Next();
    std::vector<const CViewCutPage*> asked;
    if (paging) {
        AddTableRequests(BlockList(), cycle);
        asked.push_back(BlockList());
    }
    // The same block again keeps its stock list; the charts are checked all the same.
    CTableBaseWnd* stocks = StockList()->GetTableBaseWnd();
    if (stocks && !block.GetName().isEmpty() &&
        stocks->GetPageParam().keyText.compare(block.GetName(), Qt::CaseInsensitive) != 0) {
        PageParam page = stocks->GetPageParam();
        page.SetKeyText(block.GetName());
        stocks->ShowPage(page);
        stocks->ShowTabBar(false);
        AddTableRequests(StockList(), cycle);
        asked.push_back(StockList());
    }
    PointCharts(block, cycle);
    // Comes after the lists and charts have been changed, so the pushes are for the stocks shown
    // now and not for those of the block before.
    AddPushesOfAllPanes(cycle, asked);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
    return true;
}

// Works like FollowBlock, but the block list stays as it is: a stock moves the two charts, and the
// stock list is asked for again only when paging.
bool CChildFrameBlock::FollowStock(const StockRecord& stock, bool paging)
{
    RequestCycle cycle = RequestCycle::Next();
    if (paging)
        AddTableRequests(StockList(), cycle);
    PointCharts(stock, cycle);
    AddPushesOfAllPanes(cycle,
                        paging ? std::vector<const CViewCutPage*>{StockList()} : std::vector<const CViewCutPage*>{});
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
    return true;
}

// The last size in a row is what remains after the others, so that rounding loses no pixel. A page
// of 1000 by 500 gives rows of 300 and 200, panes of 333, 333 and 334 above, and two of 500 below.
// Sizes of zero are raised to 1 first.
void CChildFrameBlock::SetPaneProportions()
{
    if (!m_root || m_root->count() < 2)
        return;
    const int high = std::max(height(), 1);
    const int wide = std::max(width(), 1);
    m_root->setSizes({high * 3 / 5, high - high * 3 / 5});
    if (auto* top = qobject_cast<QSplitter*>(m_root->widget(0)))
        top->setSizes({wide / 3, wide / 3, wide - 2 * (wide / 3)});
    if (auto* bottom = qobject_cast<QSplitter*>(m_root->widget(1)))
        bottom->setSizes({wide / 2, wide - wide / 2});
}

// Rows are the splitters inside the root and columns the panes inside a row: (0, 2) is the
// intraday chart and (1, 1) the K-line chart. Anything outside the layout, or a call before the
// panes are built, gives null.
CViewCutPage* CChildFrameBlock::GetSplitView(int row, int column) const
{
    if (!m_root || row < 0 || row >= m_root->count())
        return nullptr;
    auto* splitter = qobject_cast<QSplitter*>(m_root->widget(row));
    return splitter && column >= 0 && column < splitter->count() ? qobject_cast<CViewCutPage*>(splitter->widget(column))
                                                                 : nullptr;
}

void CChildFrameBlock::resizeEvent(QResizeEvent* event)
{
    CViewPanedPage::resizeEvent(event);
    // Sets the proportions anew at each change of size, so a divider that the user has moved goes
    // back to its place.
    SetPaneProportions();
}

void CViewBlockStockReport::DrawBackground(CQXDC& dc)
{
    dc.FillSolidRect(Rect::From(rect()), SchemeColor(ColorId::Background));
}

// The panes of the sector hot-spot page

void CViewBlockPage::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    frame.AddPageView(this);
}

// The change code is in the low 16 bits of the flags; the stock itself is not looked at.
bool CViewBlockPage::SetPageStock(const StockRecord&, quint32 flags)
{
    return RefreshFrameRequests(int(flags & 0xFFFF)) > 0;
}

// Code 13 asks for the frame's page views, 41 for this page, and 34 for both in one cycle. Another
// code sends nothing. The result is the number of page views, whether or not anything was sent,
// and 0 without a frame or views.
int CViewBlockPage::RefreshFrameRequests(int code)
{
    constexpr int kFocusChange = 13;
    constexpr int kLinkedChange = 34;
    constexpr int kOwnChange = 41;
    PageFrame* frame = GetChildFrame();
    const std::vector<CViewCutPage*> pages = GetFramePageViews();
    if (!frame || pages.empty())
        return 0;
    RequestCycle cycle = RequestCycle::Next();
    bool built = false;
    if (code == kFocusChange || code == kLinkedChange) {
        for (CViewCutPage* page : pages) {
            page->MakeDataRequest(cycle);
            built = true;
        }
    }
    if (code == kOwnChange || code == kLinkedChange) {
        MakeDataRequest(cycle);
        built = true;
    }
    if (built) {
        frame->AddHostRequests(cycle);
        cycle.Send();
    }
    return static_cast<int>(pages.size());
}

int CViewBlockPage::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return CViewCutPage::OnCompileDragData(kind, data);
    // A dropped stock goes to the frame of the chart page, which is made if it is missing. The
    // comparison with this page keeps the call from coming straight back here. The result is 0
    // when there is no chart page to take the stock.
    PageFrame* own = GetChildFrame();
    PageFrame* chart = own ? own->GetViewById(ViewId::TechAnalysis, true) : nullptr;
    CViewCutPage* page = chart ? chart->GetCurrentCutPage() : nullptr;
    return page && page != this ? page->OnCompileDragData(kind, data) : 0;
}

// The sector hot-spot page

void CSectorHomeView::BuildPanes()
{
    m_root = MakeSplitter(Qt::Horizontal, this);
    QSplitter* left = MakeSplitter(Qt::Vertical, m_root);
    QSplitter* right = MakeSplitter(Qt::Vertical, m_root);
    m_root->addWidget(left);
    m_root->addWidget(right);
    AddPane(left, new CViewBlockPage);  // the ranking of the sectors
    AddPane(left, new CViewBlockPage);  // the members of the selected one
    AddPane(right, new CViewBlockPage); // the Shanghai reference index
    AddPane(right, new CViewBlockPage); // the Shenzhen one
    // Two one-shot timers run the start. The first asks for the page's data a second time and sets
    // the state to 2; the next live answer sets it to 3 and starts the second, which calls
    // FollowRanking.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(kFollowDelay);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        RequestData();
        m_followState = 2;
    });
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(kFollowDelay);
    connect(&m_followTimer, &QTimer::timeout, this, &CSectorHomeView::FollowRanking);
}

// The ranking is opened before the members because its focused sector gives them their key, the
// sector's code cut to kCodeLength. Without a focused sector the members open without a key, and
// FollowRanking fills them in later.
void CSectorHomeView::OpenDefaultPage()
{
    Open(Ranking(), {PageKind::Ranking, kSectorRankingFlags, {kSectorIndices, ""}});
    PageParam members{PageKind::Ranking, kSectorMemberFlags};
    if (const StockRecord* sector = GridOf(Ranking()) ? GridOf(Ranking())->GetFocusStock() : nullptr)
        members.SetKeyText(sector->GetCode().left(StockCode::kCodeLength));
    Open(Members(), members);
    // The members follow the ranking: tabs of their own would only pile up.
    if (CTableBaseWnd* table = Members()->GetTableBaseWnd())
        table->ShowTabBar(false);
    Open(Panes()[2], MakeTrendPage({}, kShanghaiIndex));
    Open(Panes()[3], MakeTrendPage({}, kShenzhenIndex));
    RequestData();
    if (CQXGridTable* ranking = GridOf(Ranking()))
        ranking->installEventFilter(this);
    // A width below 2 is raised to 2, so neither half is asked to be zero wide before the page has
    // its size.
    m_root->setSizes({std::max(width(), 2) / 2, std::max(width(), 2) / 2});
    m_startTimer.start();
}

// True only when the members were moved to another sector. The sector's code is compared with the
// key they already have, so a click or key that leaves the selection where it was costs no
// request.
bool CSectorHomeView::FollowRanking()
{
    // A direct call also settles a follow that is still waiting; otherwise the timer would run it
    // again.
    m_followTimer.stop();
    CQXGridTable* ranking = GridOf(Ranking());
    CTableBaseWnd* members = Members() ? Members()->GetTableBaseWnd() : nullptr;
    const StockRecord* sector = ranking ? ranking->GetFocusStock() : nullptr;
    if (!sector || !members)
        return false;
    const QString code = sector->GetCode().left(StockCode::kCodeLength);
    PageParam page = members->GetPageParam();
    if (page.keyText == code)
        return false;
    page.SetKeyText(code);
    members->ShowPage(page);
    RequestCycle cycle = RequestCycle::Next();
    AddTableRequests(Members(), cycle);
    AddPushesOfAllPanes(cycle, {Members()});
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
    return true;
}

void CSectorHomeView::OnCommData(const CommEvent& event)
{
    // The panes take the answer first, so the ranking can have its rows by the time the timer
    // fires. Local events do not count as the first answer.
    CViewPanedPage::OnCommData(event);
    // The first live answer after the start makes the members follow the ranking.
    if (m_followState == 2 && event.code == CommEventCode::Data && !event.isLocal) {
        m_followState = 3;
        m_followTimer.start();
    }
}

bool CSectorHomeView::eventFilter(QObject* watched, QEvent* event)
{
    // A new selection in the ranking, by the mouse or a key, moves the members after a moment.
    if (watched == GridOf(Ranking()) &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)) {
        // The filter sees the event before the grid does, so the sector is read later, from the
        // timer. Each further release starts the wait again, and a run of key strokes ends in one
        // request. The event itself goes on to the grid.
        m_followTimer.setInterval(FocusFollower::kDelay);
        m_followTimer.start();
    }
    return CViewPanedPage::eventFilter(watched, event);
}

// The DDE page

CViewTrader::CViewTrader(QWidget* parent)
    : CViewCutPage(parent), m_tabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark)),
      m_figureTabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark))
{
    // Both strips stay hidden until BuildBottomTabs finds a stock and a page kind that has tabs.
    m_figureTabs->hide();
    SetTabStrip(m_tabs);
    ShowTabStrip(false);
    connect(m_tabs, &CWekCoolTab::TabChanged, this, &CViewTrader::OnTabClick);
    connect(m_figureTabs, &CWekCoolTab::TabChanged, this, &CViewTrader::OnFigureTabClick);
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(kChangeDelay);
    connect(&m_pendingTimer, &QTimer::timeout, this, &CViewTrader::ShowPending);
}

// The block test comes first, so a market that would pass both tests gets the block tabs. What is
// neither a block nor a company share gets the plain pair.
CViewTrader::TabLayout CViewTrader::TabLayoutOf(const StockRecord& stock)
{
    const MarketType market = stock.stockCode.marketType;
    if (IsLongNameMarket(market) || GetMarketKey(market) == kMarketBlockIndex)
        return TabLayout::Block;
    return IsCompanyShare(market) ? TabLayout::Share : TabLayout::Plain;
}

// False only when the stock is already shown and no other is waiting. The timer matters here: with
// A shown and B waiting, a move back to A must replace B, or B would appear after all.
bool CViewTrader::ChangeStockDelayed(const StockRecord& stock, bool atOnce)
{
    // Without a chart there is nothing to show the stock in.
    if (!GetCurrentPanel())
        return true;
    const StockRecord* shown = GetCurrentStock();
    if (shown && shown->stockCode == stock.stockCode && !m_pendingTimer.isActive())
        return false;
    m_pending = stock;
    if (atOnce) {
        m_pendingTimer.stop();
        ShowPending();
    } else {
        // A burst of moves shows only its last stock.
        m_pendingTimer.start();
    }
    return true;
}

void CViewTrader::ShowPending()
{
    if (!m_pending)
        return;
    // The waiting stock is taken out before the page changes, so a call made from within ShowPage
    // finds nothing left to show.
    const StockCode code = std::exchange(m_pending, std::nullopt)->stockCode;
    // The new stock is shown in the kind of chart that is open: K-lines stay K-lines, anything
    // else becomes an intraday page.
    const bool kLine = kav::IsKLinePage(GetPageParam().kind);
    ShowPage(kLine ? MakeKLinePage(GetPageParam(), code) : MakeTrendPage(GetPageParam(), code));
}

// The first mark other than zero stays; later calls change nothing and return false.
bool CViewTrader::LinkOnce(int mark)
{
    if (m_linkMark)
        return false;
    m_linkMark = mark;
    return true;
}

// Names the table that Page Up and Page Down move. Null ends the link, and those keys then take
// the base class's way.
bool CViewTrader::SetLinkedReport(CViewCutPage* report)
{
    m_report = report;
    return report != nullptr;
}

void CViewTrader::AfterOpenStock()
{
    BuildBottomTabs();
    CViewCutPage::AfterOpenStock();
}

// Runs after each opened stock. Without a stock, or on a page kind without tabs, both strips are
// emptied and hidden. Otherwise they are refilled when needed, and the selected tabs are set in
// either case.
void CViewTrader::BuildBottomTabs()
{
    const StockRecord* stock = GetCurrentStock();
    const PageKind kind = GetPageParam().kind;
    // An index shows its intraday chart on a page of its own kind, which keeps the tabs that lead back.
    const bool trend =
        kind == PageKind::StockTrend || IsPanelKind(PanelKind::IndexTrend) || IsPanelKind(PanelKind::IndexLead);
    if (!stock || (!kav::IsKLinePage(kind) && !trend)) {
        // Forgetting what the strips were filled for makes the next suitable stock fill them
        // again, even when its layout is the same as before.
        m_tabsFilledFor.reset();
        m_tabCommands.clear();
        m_figureItems.clear();
        m_tabs->DeleteAllItems();
        m_figureTabs->DeleteAllItems();
        ShowTabStrip(false);
        m_figureTabs->hide();
        return;
    }
    const std::pair filledFor{TabLayoutOf(*stock), GetPanelKind()};
    // Refilling depends on the tab layout and the panel kind: going from one company share to
    // another on the same panel keeps the items and only selects anew.
    if (m_tabsFilledFor != filledFor) {
        m_tabsFilledFor = filledFor;
        // In each pair the intraday tab is first and the K-line tab second; SelectTabsOfKind
        // selects by these positions, 0 and 1. A new TabLayout value needs an entry here, since
        // the lookup with at() throws without one.
        static const std::map<TabLayout, std::vector<std::pair<CommandId, const char*>>> kTabsOf = {
            {TabLayout::Block, {{Command::BlockTrendTab, "板块分时"}, {Command::BlockKLineTab, "板块K线"}}},
            {TabLayout::Share, {{Command::StockTrendTab, "个股分时"}, {Command::StockKLineTab, "个股K线"}}},
            {TabLayout::Plain, {{Command::TrendTab, "分时走势"}, {Command::KLineTab, "技术分析"}}},
        };
        m_tabCommands.clear();
        m_tabs->DeleteAllItems();
        for (const auto& [command, text] : kTabsOf.at(filledFor.first)) {
            // Commands and tabs are added in step, because OnTabClick uses the tab's index to find
            // its command.
            m_tabCommands.push_back(command);
            m_tabs->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, text);
        }
        m_figureItems = BottomTabsOf(filledFor.second, stock->stockCode.marketType);
        m_figureTabs->DeleteAllItems();
        for (const MenuItem& tab : m_figureItems)
            m_figureTabs->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, tab.text);
    }
    SelectTabsOfKind();
    ShowTabStrip(true);
    m_figureTabs->setVisible(!m_figureItems.empty());
}

void CViewTrader::SelectTabsOfKind()
{
    const bool kLine = kav::IsKLinePage(GetPageParam().kind);
    m_tabs->SetCurSel(kLine ? 1 : 0);
    if (m_figureItems.empty())
        return;
    if (!kLine) {
        // The sub-chart that the intraday chart shows, else the plain one.
        const auto tab =
            std::ranges::find(m_figureItems, CommandOfKind(static_cast<TrendKind>(GetPeriod())), &MenuItem::command);
        // A sub-chart that has no tab of its own selects the first one.
        m_figureTabs->SetCurSel(tab == m_figureItems.end() ? 0 : static_cast<int>(tab - m_figureItems.begin()));
    } else {
        // The indicator of the lowest region when it has a tab, else the third.
        int tab = CWekCoolTab::kNoTab;
        if (const CCutTechAnalysis* chart = GetTechAnalysis()) {
            const IndicatorSet layout = chart->GetFigureLayoutList();
            if (!layout.empty())
                tab = m_figureTabs->FindItemByText(layout.back().name);
        }
        // When the lowest indicator has no tab, a tab chosen earlier stays selected. The third is
        // taken only when none is selected, or the last one if there are fewer: two tabs give
        // min(2, 1), the second.
        if (tab != CWekCoolTab::kNoTab)
            m_figureTabs->SetCurSel(tab);
        else if (m_figureTabs->GetCurSel() == CWekCoolTab::kNoTab)
            m_figureTabs->SetCurSel(std::min(2, m_figureTabs->GetItemCount() - 1));
    }
}

void CViewTrader::OnTabClick(int index)
{
    if (index >= 0 && index < int(m_tabCommands.size()))
        ExecuteCommand(m_tabCommands[size_t(index)]);
}

void CViewTrader::OnFigureTabClick(int index)
{
    if (index < 0 || index >= int(m_figureItems.size()))
        return;
    // Taken as a copy, since the command below can open another page, and that may rebuild
    // m_figureItems while the entry is still in use.
    const MenuItem tab = m_figureItems[size_t(index)];
    setFocus();
    // An entry without a command stands for an indicator, which is looked up by the tab's text and
    // handed on as if its formula had been dropped on the chart. A name that is not found does
    // nothing.
    if (tab.command)
        RunCommand(tab.command);
    else if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, tab.text))
        OnDragFormula(DragKind::Formula, *formula);
}

void CViewTrader::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    if (!m_tabs->isVisibleTo(this) || !m_figureTabs->isVisibleTo(this))
        return;
    // The second strip follows the first, which is as wide as its two tabs.
    const QFontMetrics metrics(SchemeFont(FontId::Tab).ToQFont());
    // Two texts of 56 pixels give 16 + 2 * (56 + 28) = 184. The first strip never takes more than
    // half the bar, so a bar of 300 cuts that to 150 and leaves the other 150 to the second strip.
    int wide = kStripPadding;
    for (int index = 0; index < m_tabs->GetItemCount(); ++index)
        wide += metrics.horizontalAdvance(m_tabs->GetItemText(index)) + kTabPadding;
    const QRect bar = m_tabs->geometry();
    wide = std::min(wide, bar.width() / 2);
    m_tabs->setGeometry(bar.left(), bar.top(), wide, bar.height());
    m_figureTabs->setGeometry(bar.left() + wide, bar.top(), bar.width() - wide, bar.height());
}

void CViewTrader::RequestData()
{
    // Inside a paned page the request goes to that page, which asks for all its panes together.
    // The chart asks for itself only when no such page is above it.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* page = qobject_cast<CViewPanedPage*>(above))
            return page->RequestData();
    }
    CViewCutPage::RequestData();
}

void CViewTrader::OnContextMenu(QPoint pos)
{
    const StockRecord* stock = GetCurrentStock();
    // Only the first two entries depend on the stock; the plain pair is offered in any case.
    // Without a stock the wording for shares is used.
    const bool block = stock && TabLayoutOf(*stock) == TabLayout::Block;
    const std::pair<CommandId, const char*> kTabs[] = {
        {block ? Command::BlockTrendTab : Command::StockTrendTab, block ? "板块分时" : "个股分时"},
        {block ? Command::BlockKLineTab : Command::StockKLineTab, block ? "板块K线" : "个股K线"},
        {Command::TrendTab, "分时走势"},
        {Command::KLineTab, "技术分析"},
    };
    MenuItems menu;
    for (const auto& [command, text] : kTabs)
        menu.push_back({text, command});
    TrackPopupMenu(menu, pos);
}

// Relies on the tab commands being consecutive ids from BlockTrendTab to KLineTab, in pairs of
// intraday and K-line: offset 0 is intraday, offset 1 K-line. A command put between them would
// turn the meaning of those after it around. Without a stock the command still counts as handled.
bool CViewTrader::ExecuteCommand(CommandId id)
{
    if (id < Command::BlockTrendTab || id > Command::KLineTab)
        return CViewCutPage::ExecuteCommand(id);
    const StockRecord* stock = GetCurrentStock();
    if (!stock)
        return true;
    // The odd commands show the intraday chart, the even ones the K-lines; the page that is shown stays.
    const bool kLine = (id - Command::BlockTrendTab) % 2 == 1;
    if (kLine == kav::IsKLinePage(GetPageParam().kind))
        return true;
    ShowPage(kLine ? MakeKLinePage(GetPageParam(), stock->stockCode) : MakeTrendPage(GetPageParam(), stock->stockCode));
    return true;
}

bool CViewTrader::UpdateCommand(CommandState& state)
{
    if (state.id < Command::BlockTrendTab || state.id > Command::KLineTab)
        return CViewCutPage::UpdateCommand(state);
    // Commands of the same sort are ticked together: on a K-line page the block, share and plain
    // K-line commands are all checked.
    state.checked = ((state.id - Command::BlockTrendTab) % 2 == 1) == kav::IsKLinePage(GetPageParam().kind);
    return true;
}

bool CViewTrader::RouteKeyToFocusPage(const KeyEvent& key)
{
    // Page Up and Page Down move the table's selection, which the chart follows.
    CQXGridTable* grid = GridOf(m_report);
    if (grid && (key.key == VirtualKey::PageUp || key.key == VirtualKey::PageDown)) {
        // One page key becomes a single arrow key, so the selection moves by a row and not by a
        // page. sendEvent delivers before it returns, which is why the event can live on the
        // stack.
        QKeyEvent arrow(QEvent::KeyPress, key.key == VirtualKey::PageUp ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &arrow);
        return true;
    }
    return CViewCutPage::RouteKeyToFocusPage(key);
}

void CChildFrameSplitDDE::BuildPanes()
{
    m_root = MakeSplitter(Qt::Vertical, this);
    // Undoes what MakeSplitter sets. Together with the chart's minimum size of zero, which must
    // come after AddPane has set its own, this lets ShowChart give the lower row no height.
    m_root->setChildrenCollapsible(true);
    AddPane(m_root, QString());
    auto* trader = new CViewTrader;
    AddPane(m_root, trader);
    // The chart row may close to nothing.
    trader->setMinimumSize(0, 0);
}

// Null until both panes have been built.
CViewTrader* CChildFrameSplitDDE::Trader() const
{
    return Panes().size() > 1 ? qobject_cast<CViewTrader*>(Panes()[1]) : nullptr;
}

// The table comes first because its focused stock is the one the chart opens on; without one a
// fixed code is used. The chart row is closed at the end, so the chart has its page ready before
// it is first seen.
void CChildFrameSplitDDE::OpenDefaultPage()
{
    Open(Table(), {PageKind::DdeToday, kBlockListFlags, {kMarketShanghai | kSubtypeAShare, ""}});
    if (CViewTrader* trader = Trader()) {
        trader->SetLinkedReport(Table());
        trader->LinkOnce(1);
        const StockRecord* first = GridOf(Table()) ? GridOf(Table())->GetFocusStock() : nullptr;
        Open(trader, MakeTrendPage({}, first ? first->stockCode : StockCode{kMarketShanghai | 1, "600000"}));
    }
    // Both panes register with the frame.
    if (PageFrame* frame = GetChildFrame()) {
        frame->AddPageView(Table());
        frame->AddPageView(Trader());
    }
    WatchTable();
    ShowChart(false);
    RequestData();
}

void CChildFrameSplitDDE::WatchTable()
{
    // The table keeps its grid for both of its tables: the signals are joined once.
    auto* table = qobject_cast<CDdeTableWnd*>(Table()->GetTableBaseWnd());
    auto* grid = qobject_cast<CGridTableSplitReport*>(GridOf(Table()));
    // Nothing is marked until both the table window and its grid are there, so a call that comes
    // too early can be repeated. The flag does the work of Qt::UniqueConnection, which cannot
    // recognise a lambda.
    if (m_watching || !table || !grid)
        return;
    m_watching = true;
    // A closed chart does not follow the table and causes no requests. ShowChart brings it up to
    // date with the focused stock when it opens.
    const auto follow = [this](const StockRecord& stock) {
        if (CViewTrader* trader = Trader(); trader && IsChartShown())
            trader->ChangeStockDelayed(stock);
    };
    connect(table, &CDdeTableWnd::ChartToggled, this, &CChildFrameSplitDDE::ShowChart);
    connect(table, &CDdeTableWnd::StockFocused, this, follow);
    connect(grid, &CGridTableSplitReport::FocusStockPassed, this, follow);
    connect(grid, &CGridTableSplitReport::SortedPageFilled, this, follow);
}

// The row counts as shown when it has any height. ShowChart closes it by setting its size to 0, so
// there is no separate flag to keep in step.
bool CChildFrameSplitDDE::IsChartShown() const
{
    return m_root && m_root->count() > 1 && m_root->sizes().value(1) > 0;
}

void CChildFrameSplitDDE::ShowChart(bool shown)
{
    if (!m_root || m_root->count() < 2)
        return;
    // A splitter that has no real height yet is taken as 100 high, twice the least pane, so that
    // opening gives both rows some room. A height of 401 is shared as 200 and 201.
    const int height = std::max(m_root->height(), 2 * kLeastPane);
    m_root->setSizes(shown ? QList<int>{height / 2, height - height / 2} : QList<int>{height, 0});
    if (shown) {
        // Must follow setSizes, as the chart took no stocks from the table while it was closed.
        // Without a focused stock it keeps the one it has.
        if (const StockRecord* stock = GridOf(Table()) ? GridOf(Table())->GetFocusStock() : nullptr)
            Trader()->ChangeStockDelayed(*stock);
    }
}

void CChildFrameSplitDDE::resizeEvent(QResizeEvent* event)
{
    CViewPanedPage::resizeEvent(event);
    // Every change of size closes the chart row; the table's button opens it again.
    ShowChart(false);
    if (auto* table = qobject_cast<CDdeTableWnd*>(Table() ? Table()->GetTableBaseWnd() : nullptr))
        table->SetChartShown(false);
}

} // namespace kav
