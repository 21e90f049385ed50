/*
 * Shows several charts side by side in a splitter grid, or the composite ranking table in their
 * place. A layout is built by dropping the old panes, making new ones, setting the mode and the
 * stock list, and opening a chart in each pane; the data is asked for separately, so whoever
 * builds a layout calls RequestData afterwards. The stock list and the index into it decide what
 * the panes show, and stepping just moves the index and fills the panes again. Keys and requests
 * of the panes are handled by the page as a whole. The functions at the end open or rebuild this
 * page from other pages.
 */
#include "views/pages/multi_view.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "platform/numbers.h"
#include "reports/composite_ranking.h"
#include "uikit/splitters/splitter_wnd.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace kav {
namespace {

// The limit for each side of the grids made by CreateStockGrid.
constexpr int kMaxGridSide = 8;
// Four columns by two rows: the intraday chart and seven periods. FillPanes numbers those periods
// from the pane index, so a larger grid would need further periods.
constexpr QSize kPeriodGrid{4, 2};
// One column for each list; the upper row is intraday, the lower one daily K-lines.
constexpr QSize kPairGrid{2, 2};
constexpr Color kPaneBarColor = Rgb(255, 255, 255);
constexpr std::chrono::seconds kRankingRefresh{5};
/// The layout byte of a K-line page's flags: the main chart alone.
constexpr quint32 kUnitLayout = 0x10000;

bool IsPrintCommand(CommandId id)
{
    return id >= Command::PrintSetup && id <= Command::PrintPreview;
}

/// Columns by rows, from "rows*columns". A grid larger than the splitter can hold builds nothing.
QSize ReadStockGrid()
{
    const QString text = GetPublicData()->SettingText(SettingKey::MultiChartGrid);
    const QStringList parts = (text.isEmpty() ? "2*2" : text).split('*');
    // A setting without "*" falls back to three columns by two rows, while an empty one has
    // already become "2*2".
    if (parts.size() < 2)
        return {3, 2};
    const int rows = LeadingInt(parts[0]);
    const int columns = LeadingInt(parts[1]);
    // "2*3" gives three columns and two rows. "1*1" or "0*5" gives two charts side by side, so
    // this grid holds at least two. The product is taken in 64 bits so that large numbers cannot
    // overflow.
    return qint64(rows) * columns <= 1 ? QSize(2, 1) : QSize(columns, rows);
}

// Without a period the pane shows the intraday chart. Otherwise the period is put below the layout
// bit: a period of value 5 gives the flags 0x10005.
PageParam PanePage(const StockCode& stock, std::optional<Period> period)
{
    if (!period)
        return MakeTrendPage({}, stock);
    return {PageKind::StockKLine, kUnitLayout | static_cast<quint32>(*period), stock};
}

/// One chart of the grid. Its requests go out with those of all the others, or theirs would go stale.
class ChartPane : public CViewCutPage {
public:
    // A pane takes no focus, so the keyboard stays with the grid page, and it uses the main host
    // of that page.
    explicit ChartPane(CViewMulti& owner) : CViewCutPage(&owner), m_owner(owner)
    {
        AddViewStyle(ViewStyle::Unit | ViewStyle::KeepIndexKind);
        SetMainHost(owner.GetMainHost());
        setFocusPolicy(Qt::NoFocus);
    }

    // The current panels of all panes, this one included. Panes that have no panel yet are left
    // out.
    std::vector<CQXBase*> GetLinkedParts() const override
    {
        std::vector<CQXBase*> parts;
        for (const CViewCutPage* pane : m_owner.GetPanes()) {
            if (CQXBase* panel = pane->GetCurrentPanel())
                parts.push_back(panel);
        }
        return parts;
    }

    // A key that does reach a pane is treated as one for the whole grid.
    bool RouteKeyToFocusPage(const KeyEvent& key) override { return m_owner.RouteKeyToFocusPage(key); }

protected:
    void OnContextMenu(QPoint pos) override { ShowMenu(m_owner.Menus().BuildColumnMenu(), &m_owner, mapToGlobal(pos)); }
    /// The pane that was last clicked wears a frame of the name colour.
    void DrawForeground(CQXDC& dc) override
    {
        // The base class draws first, so that the frame lies on top of the chart.
        CViewCutPage::DrawForeground(dc);
        if (m_owner.IsActivePane(this))
            dc.FrameRect(Rect::From(rect()), SchemeColor(ColorId::NameText));
    }

private:
    CViewMulti& m_owner;
};

} // namespace

CViewMulti::CViewMulti(QWidget* parent) : CViewCutPage(parent)
{
    // Rankings are not pushed.
    m_rankingTimer.setInterval(kRankingRefresh);
    // While another frame is in front the timer runs on without asking, so the refresh resumes at
    // the first tick after the page is active again. It stops for good once the table is gone.
    m_rankingTimer.callOnTimeout(this, [this] {
        if (!HasReportHost()) {
            m_rankingTimer.stop();
        } else if (GetChildFrame() && GetChildFrame()->IsActiveFrame()) {
            // The next answer starts the timer again: without one the page stops asking.
            m_rankingTimer.stop();
            RequestData();
        }
    });
}

bool CViewMulti::ShowsInPlace(const PageParam& page) const
{
    return IsCompositeRankingPage(page);
}

// Leaves no panes or stock lists behind when a page takes the place of the charts.
void CViewMulti::BeforeOpenStock(const PageParam&, const OpenOptions&)
{
    ReleasePanes();
    SetMultiKind(MultiMode::Ranking);
}

// A page that is not shown in place counts as opened although nothing happens here; Deserialize
// builds the charts itself from the stored mode and stocks.
bool CViewMulti::OpenStoredPage(const PageParam& page)
{
    return !ShowsInPlace(page) || OpenStock(page);
}

// The members are emptied first, so that nothing called meanwhile finds a pane on its way out. The
// widgets are hidden at once and deleted later from the event loop.
void CViewMulti::ReleasePanes()
{
    // One of them may be handling the click or key that led here.
    for (CViewCutPage* pane : std::exchange(m_panes, {})) {
        pane->hide();
        pane->deleteLater();
    }
    if (CNestedSplitterWnd* splitter = std::exchange(m_splitter, nullptr)) {
        splitter->hide();
        splitter->deleteLater();
    }
    // Callers that want to keep the stocks must hold a copy by now; RebuildLayout has one because
    // the list is passed by value.
    m_stocks.clear();
    m_secondStocks.clear();
}

bool CViewMulti::CreateLayout(CommandId layout, const StockRecord& stock, std::vector<StockCode> stocks)
{
    // The focus leaves the panes before they go.
    if (isAncestorOf(QApplication::focusWidget()))
        setFocus();
    // BuildPaneGrid releases again for callers that reach it directly, which does nothing the
    // second time. The ranking layouts rely on this call.
    ReleasePanes();
    switch (layout) {
    case Command::MultiStockChart: return BuildPaneGrid(MultiMode::Stocks, ReadStockGrid(), stock, std::move(stocks));
    case Command::MultiPeriodChart: return BuildPaneGrid(MultiMode::Periods, kPeriodGrid, stock, std::move(stocks));
    case Command::RankingGridLayout:
    case Command::CompositeRanking:
        // The nine rankings are one table window, which holds them in three rows of three panes.
        return OnMarketCommand(Command::CompositeRanking);
    default: return false;
    }
}

// Every mode except Periods builds the grid of several stocks here.
void CViewMulti::CreateLayout(MultiMode mode, const StockRecord& stock, std::vector<StockCode> stocks)
{
    CreateLayout(mode == MultiMode::Periods ? Command::MultiPeriodChart : Command::MultiStockChart, stock,
                 std::move(stocks));
}

// The ranking is opened again, and stocks and periods are rebuilt with their list. A pair of lists
// stays as it is, since the overload below does nothing for it.
void CViewMulti::RebuildLayout()
{
    if (m_mode == MultiMode::Ranking)
        CreateLayout(Command::CompositeRanking, *GetStockRecordOrDefault(GetPageParam().stock));
    else
        RebuildLayout(m_mode, m_stocks);
}

// In ranking mode the splitter belongs to the table window, not to this page. Null when there is
// neither.
CNestedSplitterWnd* CViewMulti::GetSplitter() const
{
    if (m_splitter)
        return m_splitter;
    const auto* ranking =
        m_mode == MultiMode::Ranking ? qobject_cast<CompositeRankingWindow*>(GetTableBaseWnd()) : nullptr;
    return ranking ? ranking->GetSplitter() : nullptr;
}

bool CViewMulti::IsActivePane(const CViewCutPage* pane) const
{
    // The range is checked because m_activePane keeps its value after the panes are released.
    return m_activePane < PaneCount() && m_panes[m_activePane] == pane;
}

void CViewMulti::CreateStockGrid(int side, std::optional<Period> period, const StockRecord& stock,
                                 std::vector<StockCode> stocks)
{
    // Set before the build because FillPanes reads it. It also holds for later grids of several
    // stocks, until F5 or F8 changes it.
    m_stocksPeriod = period;
    // A side of 0 becomes 1 and one of 12 becomes 8.
    const int clamped = std::clamp(side, 1, kMaxGridSide);
    BuildPaneGrid(MultiMode::Stocks, QSize(clamped, clamped), stock, std::move(stocks));
}

// Expects the old panes to be gone. On failure the new splitter is destroyed and no member has
// changed.
bool CViewMulti::MakePanes(QSize grid)
{
    auto splitter = std::make_unique<CNestedSplitterWnd>(this);
    if (!splitter->CreateStatic(grid.height(), grid.width()))
        return false;
    splitter->SetDrawStyle(SplitterStyle::TextColor, kPaneBarColor, static_cast<int>(ColorId::SplitterBorder));
    // Rows and columns share the page evenly, the first split too.
    splitter->SetSplitRatio(1.0F / float(grid.height() > 1 ? grid.height() : grid.width()));
    // The page is the splitter's parent and deletes it from here on, so the smart pointer must let
    // go.
    m_splitter = splitter.release();
    m_grid = grid;
    m_activePane = 0;
    // Row by row, so a pane's index is row * columns + column. FillPanes counts on this order.
    for (int row = 0; row < grid.height(); ++row) {
        for (int column = 0; column < grid.width(); ++column) {
            m_panes.push_back(new ChartPane(*this));
            // Lets eventFilter see the mouse presses that choose the active pane.
            m_panes.back()->installEventFilter(this);
            m_splitter->CreateView(row, column, m_panes.back());
        }
    }
    m_splitter->show();
    return true;
}

// On failure the page is left without panes and with its report hidden. On success the charts are
// open but no data has been asked for.
bool CViewMulti::BuildPaneGrid(MultiMode mode, QSize grid, const StockRecord& stock, std::vector<StockCode> stocks)
{
    ReleasePanes();
    HideReport();
    if (!MakePanes(grid))
        return false;
    // The mode and the list must both be set before FillPanes, which picks each chart by them;
    // ReleasePanes has just emptied the list.
    SetMultiKind(mode);
    RelayoutAll();
    SetStockList(stock, std::move(stocks));
    FillPanes();
    return true;
}

namespace {

/// The place of `stock` in the first list, else in the second; nullopt when neither holds it or the lists are of
/// different or no length.
std::optional<int> PairIndex(const StockCode& stock, const std::vector<StockCode>& first,
                             const std::vector<StockCode>& second)
{
    if (first.empty() || first.size() != second.size())
        return std::nullopt;
    auto at = std::ranges::find(first, stock);
    // Both lists have the same length, so an offset in the second is also one in the first, and
    // "not found" becomes first.end(). With {A, B} and {C, D}, D gives 1, while an unknown stock
    // gives 2, the end, and so nullopt.
    if (at == first.end())
        at = first.begin() + (std::ranges::find(second, stock) - second.begin());
    if (at == first.end())
        return std::nullopt;
    return static_cast<int>(at - first.begin());
}

} // namespace

bool CViewMulti::BuildPairGrid(const StockCode& stock, std::vector<StockCode> first, std::vector<StockCode> second)
{
    // Checked before anything is released, so an unsuitable pair leaves the present page
    // untouched.
    if (!PairIndex(stock, first, second))
        return false;
    ReleasePanes();
    HideReport();
    if (!MakePanes(kPairGrid))
        return false;
    SetMultiKind(MultiMode::TwoLists);
    RelayoutAll();
    return SetTwoLists(stock, std::move(first), std::move(second));
}

// Also changes the lists of a pair grid that already stands. It refuses any other mode or number
// of panes, so BuildPairGrid calls it only after making the panes and setting the mode.
bool CViewMulti::SetTwoLists(const StockCode& stock, std::vector<StockCode> first, std::vector<StockCode> second)
{
    const std::optional<int> index = PairIndex(stock, first, second);
    if (!index || m_mode != MultiMode::TwoLists || PaneCount() != kPairGrid.width() * kPairGrid.height())
        return false;
    m_index = *index;
    m_stocks = std::move(first);
    m_secondStocks = std::move(second);
    FillPanes();
    return true;
}

void CViewMulti::SetStockList(const StockRecord& stock, std::vector<StockCode> stocks)
{
    // A list that lacks the stock, an empty one included, is replaced by all records of the
    // stock's market type.
    if (std::ranges::count(stocks, stock.stockCode) == 0) {
        stocks.clear();
        for (const StockRecord* listed : CollectSubtypeRecords(stock.stockCode.marketType))
            stocks.push_back(listed->stockCode);
    }
    m_index = static_cast<int>(std::ranges::find(stocks, stock.stockCode) - stocks.begin());
    // The stock is added at the end when its market does not list it either. The index then equals
    // the old length and so points at the new last entry, and the list is never left empty.
    if (m_index == std::ssize(stocks))
        stocks.push_back(stock.stockCode);
    m_stocks = std::move(stocks);
}

// Needs a filled list and a valid index, which SetStockList and SetTwoLists provide.
void CViewMulti::FillPanes()
{
    for (int pane = 0; pane < PaneCount(); ++pane) {
        if (m_mode == MultiMode::TwoLists) {
            // Column by list, row by kind of chart.
            const std::vector<StockCode>& list = pane % kPairGrid.width() == 0 ? m_stocks : m_secondStocks;
            const bool kline = pane >= kPairGrid.width();
            m_panes[pane]->OpenStock(PanePage(list[m_index], kline ? std::optional(Period::Day) : std::nullopt));
        } else if (m_mode == MultiMode::Stocks) {
            // Runs on past the end of the list: with 8 stocks, index 6 and four panes the stocks
            // are 6, 7, 0 and 1. With fewer stocks than panes some appear twice.
            m_panes[pane]->OpenStock(PanePage(m_stocks[(m_index + pane) % m_stocks.size()], m_stocksPeriod));
        } else {
            // The intraday chart, then the periods from five minutes on.
            m_panes[pane]->OpenStock(
                PanePage(m_stocks[m_index], pane ? std::optional(Period(pane + 1)) : std::nullopt));
        }
    }
    // The page's own stock is the one at the index, not that of the active pane. RebuildLayout and
    // Deserialize start from it.
    SetPageParam({PageKind::MultiChart, 0, m_stocks[m_index]});
    UpdateFrameTitle();
}

bool CViewMulti::ShowFrom(int index)
{
    if (m_stocks.empty())
        return false;
    const int count = static_cast<int>(m_stocks.size());
    // Wraps in both directions. With 10 stocks, 12 becomes 2, and -4 becomes 6; the added count is
    // needed because % keeps the minus sign.
    m_index = (index % count + count) % count;
    FillPanes();
    RequestData();
    return true;
}

void CViewMulti::OpenDefaultPage()
{
    // No list is given, so SetStockList fills it from the default stock's market.
    CreateLayout(MultiMode::Stocks, *GetDefaultStockRecord());
    RequestData();
}

bool CViewMulti::SetPageStock(const StockRecord& stock, quint32 flags)
{
    // Without panes there is no grid to move, so the stock opens as an intraday page.
    if (m_panes.empty())
        return OpenPage(MakeTrendPage({}, stock.stockCode));
    if (m_mode == MultiMode::TwoLists) {
        // A stock of either list goes to its place; any other leaves the pair for the charts of several stocks.
        for (const std::vector<StockCode>* list : {&m_stocks, &m_secondStocks}) {
            const auto at = std::ranges::find(*list, stock.stockCode);
            if (at != list->end())
                return ShowFrom(static_cast<int>(at - list->begin()));
        }
        CreateLayout(MultiMode::Stocks, stock);
        RequestData();
        return true;
    }
    // Keeps the present list when it holds the stock. It is passed as a copy, because SetStockList
    // writes the result back to m_stocks.
    SetStockList(stock, m_stocks);
    return ShowFrom(m_index);
}

// Several stocks move on by a whole grid: four panes at index 8 of 10 stocks go to 12, which wraps
// to 2. A list that fits into the grid does not move, and the answer is false. The other modes
// step by one stock.
bool CViewMulti::StepStock(bool forward)
{
    const int step = m_mode == MultiMode::Stocks ? PaneCount() : 1;
    return step < std::ssize(m_stocks) && ShowFrom(m_index + (forward ? step : -step));
}

const StockRecord* CViewMulti::GetCurrentStock() const
{
    // The stock of the clicked pane, which may differ from the one in the page parameter.
    return m_panes.empty() ? GetListedStock() : m_panes[m_activePane]->GetCurrentStock();
}

QString CViewMulti::GetViewTitle() const
{
    if (HasReportHost())
        return CViewCutPage::GetViewTitle();
    return m_mode == MultiMode::Stocks ? "多股票组合" : m_mode == MultiMode::Periods ? "多周期组合" : "多图组合";
}

void CViewMulti::StartRankingRefresh()
{
    // Starting a running QTimer would begin its interval again, so frequent calls could put the
    // refresh off without end.
    if (!m_rankingTimer.isActive())
        m_rankingTimer.start();
}

void CViewMulti::RequestData()
{
    if (HasReportHost()) {
        // This runs again at each refresh; the unique connection keeps one refresh signal from
        // calling the slot several times.
        if (auto* ranking = qobject_cast<CompositeRankingWindow*>(GetTableBaseWnd()))
            connect(ranking, &CompositeRankingWindow::RefreshWanted, this, &CViewMulti::StartRankingRefresh,
                    Qt::UniqueConnection);
        CViewCutPage::RequestData();
        return;
    }
    // All panes and the main host add their requests to one cycle, which is sent once at the end.
    RequestCycle cycle = RequestCycle::Next();
    for (CViewCutPage* pane : m_panes)
        pane->MakeDataRequest(cycle);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CViewMulti::OnCommData(const CommEvent& event)
{
    CViewCutPage::OnCommData(event);
    // The panes asked in one shared cycle, so each is handed the event as well as the page.
    for (CViewCutPage* pane : m_panes)
        pane->OnCommData(event);
}

bool CViewMulti::ExecuteCommand(CommandId id)
{
    // The panes do not go onto one sheet.
    return IsPrintCommand(id) || CViewCutPage::ExecuteCommand(id);
}

bool CViewMulti::UpdateCommand(CommandState& state)
{
    if (!IsPrintCommand(state.id))
        return CViewCutPage::UpdateCommand(state);
    state.enabled = false;
    return true;
}

void CViewMulti::OnCompileUpdateData(const CompileUpdate& update)
{
    for (CViewCutPage* pane : m_panes)
        pane->OnCompileUpdateData(update);
}

// From the intraday chart both keys lead to daily K-lines. From K-lines F5 goes back to intraday
// and F8 goes to the next period.
bool CViewMulti::ChangePaneCharts(VirtualKey key)
{
    if (m_mode != MultiMode::Stocks)
        return false;
    if (!m_stocksPeriod)
        m_stocksPeriod = Period::Day;
    else if (key == VirtualKey::F5)
        m_stocksPeriod.reset();
    else
        m_stocksPeriod = static_cast<Period>(NextPeriod(static_cast<int>(*m_stocksPeriod)));
    // The index stays; the call opens the charts again and asks for their data.
    return ShowFrom(m_index);
}

bool CViewMulti::RouteKeyToFocusPage(const KeyEvent& key)
{
    using enum VirtualKey;
    const bool severalStocks = m_mode == MultiMode::Stocks;
    const bool twoLists = m_mode == MultiMode::TwoLists;
    // With a modifier held, or without panes, the key becomes None and falls to the base class.
    // The cases below can therefore index m_panes.
    switch (key.modifiers || m_panes.empty() ? None : key.key) {
    case Home: return (severalStocks || twoLists) && ShowFrom(0);
    case End:
        // Ends with the last stock in the last pane: 10 stocks in four panes start at 6. With
        // fewer stocks than panes it starts at 0.
        return (severalStocks || twoLists) &&
               ShowFrom(std::max(0, static_cast<int>(m_stocks.size()) - (twoLists ? 1 : PaneCount())));
    // The periods and the two lists keep their charts: these keys are taken there and do nothing.
    case F5:
    case F8: return !severalStocks || ChangePaneCharts(key.key);
    case Up:
    case Down:
        if (severalStocks) {
            for (CViewCutPage* pane : m_panes)
                pane->HandleKey(key);
        }
        return true;
    case Enter: {
        // Opens the active pane's chart as a page of its own: K-lines keep their period, and a
        // pane without technical analysis leads to the intraday page.
        const CViewCutPage& pane = *m_panes[m_activePane];
        if (pane.GetTechAnalysis())
            Switcher().ShowTechPage(nullptr, static_cast<kav::Period>(pane.GetPeriod()));
        else
            Switcher().SwitchChartPage(nullptr, Command::TrendPage);
        return true;
    }
    default: return CViewCutPage::RouteKeyToFocusPage(key);
    }
}

bool CViewMulti::eventFilter(QObject* watched, QEvent* event)
{
    const auto pane = std::ranges::find(m_panes, watched);
    if (pane != m_panes.end() && event->type() == QEvent::MouseButtonPress) {
        // The old and the new pane are both redrawn, since the frame leaves one and appears on the
        // other. The event goes on to the base filter afterwards.
        const int before = std::exchange(m_activePane, static_cast<int>(pane - m_panes.begin()));
        if (before < PaneCount())
            m_panes[before]->InvalidateArea();
        (*pane)->InvalidateArea();
    } else if (pane != m_panes.end() && event->type() == QEvent::MouseButtonDblClick) {
        // Qt sends a press before the double click, so the clicked pane is already the active one
        // when Enter opens it.
        return RouteKeyToFocusPage({VirtualKey::Enter});
    }
    return CViewCutPage::eventFilter(watched, event);
}

void CViewMulti::RelayoutAll()
{
    if (m_splitter)
        m_splitter->setGeometry(GetPageRect().ToQRect());
    CViewCutPage::RelayoutAll();
}

// Deserialize reads in this same order: the base data, the mode, and a list for the Stocks mode
// alone.
void CViewMulti::Serialize(ArchiveWriter& out)
{
    CViewCutPage::Serialize(out);
    out.U32(static_cast<quint32>(m_mode));
    if (m_mode != MultiMode::Stocks)
        return;
    out.Count(std::ssize(m_stocks));
    for (const StockCode& stock : m_stocks)
        stock.Write(out);
}

bool CViewMulti::Deserialize(ArchiveReader& in)
{
    if (!CViewCutPage::Deserialize(in))
        return false;
    const auto mode = static_cast<MultiMode>(in.U32());
    std::vector<StockCode> stocks(mode == MultiMode::Stocks ? in.Count(StockCode::kSize) : 0);
    for (StockCode& stock : stocks)
        stock = StockCode::Read(in);
    // Builds only when everything was read, so a broken archive does not leave a grid with half a
    // list.
    if (in.Ok())
        RebuildLayout(mode, std::move(stocks));
    return in.Ok();
}

void CViewMulti::RebuildLayout(MultiMode mode, std::vector<StockCode> stocks)
{
    // Other modes, also unknown numbers from an archive, build nothing.
    if (mode == MultiMode::Stocks || mode == MultiMode::Periods)
        CreateLayout(mode, *GetStockRecordOrDefault(GetPageParam().stock), std::move(stocks));
}

// Works only with a multi-chart page that is already open; it does not make one.
bool CViewCutPage::OpenMultiChart()
{
    PageFrame* frame = GetChildFrame() ? GetChildFrame()->GetViewById(ViewId::MultiChart, false) : nullptr;
    auto* view = frame ? qobject_cast<CViewMulti*>(frame->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    // Once in front, the multi-chart page takes over the call, so the stock and the list then come
    // from it and not from this page.
    if (!frame->IsActiveFrame()) {
        frame->ActivateFrame();
        return view->OpenMultiChart();
    }
    const StockRecord* stock = GetCurrentStock();
    // The arguments are worked out before CreateLayout starts, so the list is taken before the old
    // panes and lists are dropped, also when `view` is this page.
    const bool built =
        view->CreateLayout(Command::MultiStockChart, stock ? *stock : *GetDefaultStockRecord(),
                           HasReportHost() ? CollectReportStocks(*GetTableBaseWnd()) : GetPageStockList());
    if (built)
        view->RequestData();
    return built;
}

// Unlike OpenMultiChart it opens the page when missing, and it keeps the layout that the page has.
bool CViewCutPage::RebuildMultiChart()
{
    PageFrame* frame = GetChildFrame() ? GetChildFrame()->GetViewById(ViewId::MultiChart, true) : nullptr;
    auto* view = frame ? qobject_cast<CViewMulti*>(frame->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    view->RebuildLayout();
    view->RequestData();
    return true;
}

// False when the page has no stock or no frame. The grid is built and its origin remembered before
// its frame comes to the front, and the data is asked for last.
bool OpenMultiChart(CViewCutPage& from, MultiMode mode)
{
    const StockRecord* stock = from.GetCurrentStock();
    PageFrame* frame =
        stock && from.GetChildFrame() ? from.GetChildFrame()->GetViewById(ViewId::MultiChart, true) : nullptr;
    auto* view = frame ? qobject_cast<CViewMulti*>(frame->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    view->CreateLayout(mode, *stock,
                       from.HasReportHost() ? CollectReportStocks(*from.GetTableBaseWnd()) : from.GetPageStockList());
    view->Switcher().RememberOrigin(from);
    frame->ActivateFrame();
    view->RequestData();
    return true;
}

bool OpenMultiChartGrid(CViewCutPage& from, int side, std::optional<Period> period)
{
    const StockRecord* stock = from.GetCurrentStock();
    PageFrame* frame =
        stock && from.GetChildFrame() ? from.GetChildFrame()->GetViewById(ViewId::MultiChart, true) : nullptr;
    auto* view = frame ? qobject_cast<CViewMulti*>(frame->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    // A copy, so that the stock stays the same while the grid is rebuilt.
    const StockRecord shown = *stock;
    view->CreateStockGrid(side, period, shown,
                          from.HasReportHost() ? CollectReportStocks(*from.GetTableBaseWnd())
                                               : from.GetPageStockList());
    view->Switcher().RememberOrigin(from);
    frame->ActivateFrame();
    view->RequestData();
    return true;
}

bool OpenPairCharts(CViewCutPage& from, std::vector<StockCode> first, std::vector<StockCode> second)
{
    const StockRecord* stock = from.GetCurrentStock();
    PageFrame* frame =
        stock && from.GetChildFrame() ? from.GetChildFrame()->GetViewById(ViewId::MultiChart, true) : nullptr;
    auto* view = frame ? qobject_cast<CViewMulti*>(frame->GetCurrentCutPage()) : nullptr;
    // When the lists do not fit the stock, the origin, the frame in front and the requests stay as
    // they were.
    if (!view || !view->BuildPairGrid(stock->stockCode, std::move(first), std::move(second)))
        return false;
    view->Switcher().RememberOrigin(from);
    frame->ActivateFrame();
    view->RequestData();
    return true;
}

} // namespace kav
