#include "views/page/page_switcher.h"

#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "grid/columns/column_id.h"
#include "grid/control/grid_ctrl.h"
#include "platform/gui/commands.h"
#include "reports/detail/detail_window.h"
#include "reports/table_window.h"
#include "views/config/page_config.h"
#include "views/page/cut_page.h"
#include "views/page/page_cut.h"
#include "views/page/page_params.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"

#include <QPointer>

namespace kav {
namespace {

/// The flags word of the first Gann chart; each further command adds one.
constexpr quint32 kFirstGannFlags = 112;

constexpr char kHongKongPage[] = "港股大利市";
/// A market whose contracts have one price a day, and are drawn as a line.
constexpr MarketType kLineChartMarket = kMarketOpenFund;

bool IsHongKongChart(PageKind kind)
{
    return kind == PageKind::StockKLine || kind == PageKind::StockTrend;
}

bool IsMultiDayCommand(CommandId command)
{
    return command >= Command::FirstMultiDayTrend && command <= Command::LastMultiDayTrend;
}

/// The record that a look-up falls back to names no stock of the page.
bool IsPlaceholderStock(const StockRecord& stock)
{
    return stock.stockCode.GetTrimmedCode() == QLatin1String("000001") && stock.GetName().isEmpty();
}

} // namespace

const StockRecord* PageSwitcher::StockOrCurrent(const StockRecord* stock) const
{
    return stock ? stock : m_page.GetCurrentStock();
}

bool PageSwitcher::ResendWithoutPlaceholder(const StockRecord& stock, CommandId command)
{
    if (!IsPlaceholderStock(stock))
        return false;
    // The page in front goes, and the main window hands the command to the page that comes to the front then. The
    // page asking may be the one that goes, so all of it waits until the command has returned.
    QWidget* main = m_page.window();
    QPointer<QWidget> front = dynamic_cast<QWidget*>(GetMainHost(nullptr));
    QMetaObject::invokeMethod(
        main,
        [main, front, command] {
            SendCommand(main, Command::ClosePage);
            // Where the page could not go (the last one), nothing comes of the command.
            if (!front || dynamic_cast<QWidget*>(GetMainHost(nullptr)) == front)
                return;
            CViewCutPage* page = GetActiveCutPage();
            SendCommand(page ? page->GetCommandPage() : main, command);
        },
        Qt::QueuedConnection);
    return true;
}

void PageSwitcher::SaveReportParam(const CViewCutPage* source)
{
    if (!source)
        m_keptReport.reset();
    else if (source != &m_page)
        m_keptReport = source->GetViewId() == ViewId::Report ? source->GetPageParam() : source->Switcher().m_keptReport;
}

void PageSwitcher::RememberOrigin(const CViewCutPage& origin)
{
    if (&origin == &m_page)
        return;
    SaveReportParam(&origin);
    // Two pages must not lead back to each other.
    m_cameFrom = origin.Switcher().m_cameFrom == m_page.GetViewId() ? ViewId::Report : origin.GetViewId();
}

CViewCutPage* PageSwitcher::HandOver(PageFrame& frame, const PageParam& page)
{
    // A cut page shows what it is handed in the pane that the user turned to.
    CViewCutPage* target = frame.GetCurrentCutPage() ? frame.GetCurrentCutPage()->GetCommandPage() : nullptr;
    if (!target)
        return nullptr;
    if (target == &m_page) {
        if (!frame.IsActiveFrame())
            frame.ActivateFrame();
        return m_page.ReopenPage(page) ? target : nullptr;
    }
    // The way back starts anew, and the chart steps through the list that the user came from.
    const bool fromList = m_page.HasReportHost() && !IsDetailPage(m_page.GetPageParam());
    target->GetPanelRegistry().Clear();
    target->Switcher().RememberOrigin(m_page);
    const std::vector<StockCode> stocks =
        fromList ? CollectReportStocks(*m_page.GetTableBaseWnd()) : m_page.GetPageStockList();
    if (!target->OpenStock(page))
        return nullptr;
    if (!stocks.empty() && (target->IsChartPage() || IsDetailPage(page)))
        target->SetPageStockList(page, stocks);
    frame.ActivateFrame();
    target->UpdateFrameTitle();
    target->RequestData();
    return target;
}

bool PageSwitcher::StaysInFrame(const PageFrame& own, int viewId) const
{
    const bool framesPage = m_page.IsMainPageOfFrame() || PageCut::FindRootPage(m_page) == own.GetCurrentCutPage();
    return viewId == ViewId::TechAnalysis ? m_page.IsChartPage() && framesPage : own.GetFrameViewId() == viewId;
}

CViewCutPage* PageSwitcher::Open(const PageParam& page)
{
    PageFrame* own = m_page.GetChildFrame();
    const int viewId = GetViewIdOfPage(page);
    // No empty page for an analysis that nothing can calculate yet.
    if (!own || (viewId == ViewId::ReportAnalysis && !ReportHosts::CanShow(page)))
        return nullptr;
    if (viewId == ViewId::Information)
        return m_page.ShowInInfoPage(page);
    PageFrame* frame = StaysInFrame(*own, viewId) ? own : own->GetViewById(viewId, true);
    return frame ? HandOver(*frame, page) : nullptr;
}

bool PageSwitcher::OpensChartInPlace(const PageParam& page, CommandId titleCommand) const
{
    const PageFrame* own = m_page.GetChildFrame();
    return own && !IsHongKong(page.stock.marketType) &&
           GetPageTitleByCommand(page.stock.marketType, titleCommand).isEmpty() &&
           StaysInFrame(*own, GetViewIdOfPage(page)) && own->GetCurrentCutPage() &&
           own->GetCurrentCutPage()->GetCommandPage() == &m_page;
}

CViewCutPage* PageSwitcher::OpenChart(const PageParam& page, CommandId titleCommand, bool* titled)
{
    PageFrame* own = m_page.GetChildFrame();
    if (!own)
        return nullptr;
    // A Hong Kong stock's charts are those of the user's Hong Kong page where there is one.
    if (IsHongKong(page.stock.marketType)) {
        if (IsHongKongChart(page.kind)) {
            if (CViewCutPage* shown = ShowHongKongPage(page.stock, page.kind, 0))
                return shown;
        } else if (PageFrame* frame = own->OpenUserPage(kHongKongPage)) {
            return HandOver(*frame, page);
        }
    }
    const QString title = GetPageTitleByCommand(page.stock.marketType, titleCommand);
    if (title.isEmpty())
        return Open(page);
    if (PageFrame* frame = own->OpenUserPage(title)) {
        // The titled page is handed the chart even when it is this very page.
        if (titled)
            *titled = true;
        return HandOver(*frame, page);
    }
    m_page.ShowMessage(QString("页面文件 [%1] 不存在,请重新建立！").arg(title));
    return nullptr;
}

CViewCutPage* PageSwitcher::ShowTechPage(const StockRecord* stock, Period period)
{
    stock = StockOrCurrent(stock);
    if (!stock || ResendWithoutPlaceholder(*stock, Command::TechPage))
        return nullptr;
    const PageParam page =
        MakeKLinePage(m_page.IsChartPage() ? m_page.GetPageParam() : PageParam(), stock->stockCode, period);
    bool titled = false;
    CViewCutPage* shown = OpenChart(page, Command::TechPage, &titled);
    // The page that is handed the stock starts with the line of closes for a fund, else with the candles.
    if (shown && (shown != &m_page || titled))
        shown->ExecuteCommand(GetMarketKey(page.stock.marketType) == kLineChartMarket ? Command::CloseLineChart
                                                                                      : Command::CandleChart);
    return shown;
}

CCutTechAnalysis* PageSwitcher::EnsureTechAnalysis()
{
    const CViewCutPage* page = m_page.GetTechAnalysis() ? &m_page : ShowTechPage();
    return page ? page->GetTechAnalysis() : nullptr;
}

void PageSwitcher::SwitchChartPage(const StockRecord* stock, CommandId command)
{
    stock = StockOrCurrent(stock);
    if (!stock) {
        m_page.RunCommand(Command::ChooseStock);
        return;
    }
    if (ResendWithoutPlaceholder(*stock, Command::TrendPage))
        return;
    PageParam page = MakeTrendPage(m_page.IsChartPage() ? m_page.GetPageParam() : PageParam(), stock->stockCode);
    // The tick chart is a trend page of its own kind; so is the multi-day trend that another page is given.
    if (command == Command::TickChart && page.kind == PageKind::StockTrend)
        page.kind = PageKind::StockTrendVariant1;
    else if (IsMultiDayCommand(command) && !OpensChartInPlace(page, Command::TrendPage))
        page.kind = PageKind::StockTrendVariant2;
    CViewCutPage* shown = OpenChart(page, Command::TrendPage);
    CQXBase* panel = shown ? shown->GetCurrentPanel() : nullptr;
    if (!panel)
        return;
    if (IsMultiDayCommand(command))
        panel->OnCommand(command);
    else if (command == Command::TickChart && !panel->TestStyle(PanelStyle::TickChart))
        panel->OnKeyDown({VirtualKey::Tab});
    else if (command != Command::TickChart && panel->TestStyle(PanelStyle::TickChart | PanelStyle::MultiDay))
        panel->OnCommand(Command::SingleDayTrend);
}

void PageSwitcher::OnShowTrendPage()
{
    SwitchChartPage(nullptr, Command::TrendPage);
}

void PageSwitcher::SwitchChartPageByCommand(CommandId command)
{
    if (command == Command::StarField || (command >= Command::FirstGannChart && command <= Command::LastGannChart))
        ShowSpecialChart(command);
    else
        SwitchChartPage(nullptr, command);
}

void PageSwitcher::ShowSpecialChart(CommandId command)
{
    const StockRecord* stock = StockOrCurrent(nullptr);
    if (!stock) {
        m_page.RunCommand(Command::ChooseStock);
        return;
    }
    if (ResendWithoutPlaceholder(*stock, Command::TrendPage))
        return;
    // The layout byte and the high byte of the flags stay; the period word gives way to the chart's own.
    const quint32 flags = m_page.GetPageParam().flags;
    const quint32 kept = flags & page_flags::kHighByteMask;
    PageParam page;
    if (command == Command::StarField) {
        const bool ownMarket = IsDomestic(stock->stockCode.marketType) && !stock->stockCode.IsIndex();
        if (const StockRecord* fallback = ownMarket ? stock : FindStockRecord("000001", kAnyMarket, SearchBy::Code))
            stock = fallback;
        page = {PageKind::StarField, kept | (flags & page_flags::kSecondByteMask), stock->stockCode};
    } else {
        page = {PageKind::Gann, kept | (kFirstGannFlags + quint32(command - Command::FirstGannChart)),
                stock->stockCode};
    }
    Open(page);
}

void PageSwitcher::ShowStock(const StockRecord& stock)
{
    if (IsLongNameMarket(stock.stockCode.marketType)) {
        Open(MakeBlockPage(stock.GetName()));
    } else if (m_page.IsChartPage() || m_page.GetViewId() == ViewId::Detail ||
               m_page.GetViewId() == ViewId::MultiChart) {
        m_page.FreePageStockList();
        m_page.SetPageStock(stock);
    } else {
        SwitchChartPage(&stock, Command::TrendPage);
    }
}

CViewCutPage* PageSwitcher::HandStock(PageFrame& frame, const StockRecord& stock)
{
    const CViewCutPage* target = frame.GetCurrentCutPage() ? frame.GetCurrentCutPage()->GetCommandPage() : nullptr;
    if (!target)
        return nullptr;
    const PageParam page = target->IsChartPage() ? MakePageForStock(target->GetPageParam(), stock.stockCode)
                                                 : MakeTrendPage({}, stock.stockCode);
    return HandOver(frame, page);
}

CViewCutPage* PageSwitcher::HandStockToChartPage(const StockRecord& stock)
{
    PageFrame* own = m_page.GetChildFrame();
    if (!own)
        return nullptr;
    PageFrame* frame = StaysInFrame(*own, ViewId::TechAnalysis) ? own : own->GetViewById(ViewId::TechAnalysis, true);
    return frame ? HandStock(*frame, stock) : nullptr;
}

bool PageSwitcher::ToggleKLine()
{
    const PageParam& from = m_page.GetPageParam();
    const StockRecord* stock = StockOrCurrent(nullptr);
    // A page of a built-in group hands what it shows to the page of the other chart: the user's page of that title,
    // else the built-in chart page.
    if (PageFrame* own = m_page.GetChildFrame(); own && own->GetPageEntry().IsBuiltIn()) {
        constexpr int kKLineGroup = 1;
        const CommandId command = from.kind == PageKind::StockTrend || own->GetPageEntry().group == kKLineGroup
                                      ? Command::TechPage
                                      : Command::TrendPage;
        const QString title = GetPageTitleByCommand(from.stock.marketType, command);
        PageFrame* frame = title.isEmpty() ? own->GetViewById(ViewId::TechAnalysis, true) : own->OpenUserPage(title);
        if (!frame && !title.isEmpty())
            m_page.ShowMessage(QString("页面文件 [%1] 不存在,请重新建立！").arg(title));
        if (frame && frame != own)
            HandOver(*frame, from);
        return true;
    }
    if (from.kind == PageKind::Ranking) {
        SwitchChartPage(nullptr, Command::TrendPage);
        return true;
    }
    const std::optional<PageParam> page =
        stock ? ToggleKLineInPlace(from, stock->stockCode, m_page.GetPartnerView() != nullptr) : std::nullopt;
    if (!page)
        return false;
    // A Hong Kong stock turns on its own page where there is one.
    if (IsHongKong(stock->stockCode.marketType) && IsHongKongChart(page->kind) && !m_hkSwitched &&
        ShowHongKongPage(stock->stockCode, page->kind, 0))
        return true;
    // A page that shows no chart, such as the company information, hands the chart to the chart page.
    return m_page.IsChartPage() ? m_page.ReopenPage(*page) : Open(*page) != nullptr;
}

bool PageSwitcher::SwitchHongKongPage(const StockRecord* stock, PageKind kind, quint32 flags)
{
    stock = StockOrCurrent(stock);
    return stock && ShowHongKongPage(stock->stockCode, kind, flags);
}

CViewCutPage* PageSwitcher::ShowHongKongPage(const StockCode& stock, PageKind kind, quint32 flags)
{
    PageFrame* own = m_page.GetChildFrame();
    if (!own || !IsHongKong(stock.marketType) || !IsHongKongChart(kind))
        return nullptr;
    PageFrame* frame = own->OpenUserPage(kHongKongPage);
    const CViewCutPage* target = frame ? frame->GetCurrentCutPage() : nullptr;
    if (!target)
        return nullptr;
    // The K-line in the page's layout 2 at the day; the intraday chart in its plain display.
    constexpr quint32 kKLineFlags = 0x20006;
    const quint32 old = target->GetPageParam().flags;
    if (!flags) {
        flags = kind == PageKind::StockKLine
                    ? (old & page_flags::kSecondByteMask) | kKLineFlags
                    : (old & (page_flags::kSecondByteMask | page_flags::kHighByteMask)) | kPlainTrendDisplay;
    }
    CViewCutPage* shown = HandOver(*frame, {kind, flags, stock});
    if (shown)
        shown->Switcher().m_hkSwitched = true;
    return shown;
}

void PageSwitcher::StepPeriod(bool forward)
{
    if (IsKLinePage(m_page.GetPageParam().kind))
        ShowTechPage(nullptr, static_cast<Period>(forward ? m_page.NextPeriod() : m_page.PreviousPeriod()));
    else
        ShowTechPage(nullptr, forward ? Period::Day : Period::Minute1);
}

bool PageSwitcher::ShowIndexView(PageKind kind)
{
    const std::optional<StockCode> index = GetIndexKindCode(static_cast<int>(kind));
    if (!index)
        return false;
    PageParam page = MakeTrendPage({}, *index);
    page.kind = kind;
    const PageParam before = m_page.GetCurrentPageParam();
    const bool wasChart = m_page.IsChartPage();
    CViewCutPage* shown = Open(page);
    if (shown)
        shown->FreePageStockList();
    // A view that no panel draws must not leave the page empty.
    else if (wasChart && !m_page.GetCurrentPanel())
        m_page.ShowPage(before);
    return shown;
}

std::optional<PageParam> PageSwitcher::GetDetailPage(Qt::Key key, const StockRecord* stock) const
{
    stock = StockOrCurrent(stock);
    if (!stock)
        return std::nullopt;
    const PageParam& from = m_page.GetPageParam();
    const bool keepsPeriod = IsKLinePage(from.kind) || IsDetailPage(from);
    PageParam page{from.kind, keepsPeriod ? from.flags : 0, stock->stockCode};
    return CTableBaseWndDetail::ResolveDetailKind(page, key) ? std::optional(page) : std::nullopt;
}

bool PageSwitcher::OpenDetailPage(Qt::Key key, const StockRecord* stock)
{
    const std::optional<PageParam> page = GetDetailPage(key, stock);
    return page && Open(*page);
}

bool PageSwitcher::ReturnToOrigin()
{
    PageFrame* own = m_page.GetChildFrame();
    const bool leadsBack = m_cameFrom == ViewId::MultiChart || m_cameFrom == ViewId::TechAnalysis;
    PageFrame* origin = own && leadsBack ? own->GetViewById(std::exchange(m_cameFrom, 0), false) : nullptr;
    if (!origin || origin == own)
        return ReturnToReport();
    origin->ActivateFrame();
    origin->GetCurrentCutPage()->RequestData();
    return true;
}

bool PageSwitcher::ReturnToReport()
{
    PageFrame* own = m_page.GetChildFrame();
    PageFrame* frame = own ? own->GetViewById(ViewId::Report, true) : nullptr;
    CViewCutPage* report = frame ? frame->GetCurrentCutPage() : nullptr;
    if (!report || report == &m_page)
        return false;
    const StockRecord* stock = m_page.GetCurrentStock();
    const PageParam back = GetReturnReport();
    // A page that kept no report and names no market, such as the browser, came from no report: the report page comes
    // back as it stands, for a report of no market would only add an empty tab to its strip.
    const bool keptReport = m_keptReport && m_keptReport->kind != PageKind::None && m_keptReport->flags != 0;
    const bool cameFromReport = keptReport || back.stock.marketType != 0;
    if (cameFromReport && (!report->HasReportHost() || back != report->GetPageParam())) {
        OpenReportPageAt(back, ViewId::Report, true);
    } else if (!report->HasReportHost()) {
        // A report page made afresh shows nothing yet: it starts as a new one does, with the Shanghai A report.
        PageParam first{.kind = PageKind(Command::ShanghaiAReport)};
        frame->ExecutePageCommand(&first);
    }
    if (stock)
        report->SetPageStock(*stock);
    frame->ActivateFrame();
    report->UpdateFrameTitle();
    report->RequestData();
    return true;
}

PageParam PageSwitcher::GetReturnReport() const
{
    // The market of a block's report that the tab set gave it stays; other reports show the market of the
    // page's stock.
    constexpr MarketType kBlockMarketBits = 0xF0;
    constexpr MarketType kBlockMarket = 0x40;
    PageParam page = m_page.GetPageParam();
    CheckForeignQuoteKind(page);
    if (m_keptReport && m_keptReport->kind != PageKind::None && m_keptReport->flags != 0) {
        const auto kind = qint32(m_keptReport->kind);
        page.kind = kind == 276 || kind == 277 ? PageKind::QuoteReport : m_keptReport->kind;
        page.flags = m_keptReport->flags;
        page.SetKeyText(m_keptReport->keyText);
        if ((m_keptReport->stock.marketType & kBlockMarketBits) == kBlockMarket)
            page.stock.marketType = m_keptReport->stock.marketType;
    } else {
        page.kind = PageKind::QuoteReport;
        page.flags = page_flags::kMarketReport;
    }
    GetForeignQuoteKind(page);
    return page;
}

CViewCutPage* PageSwitcher::OpenReportPageAt(const PageParam& page, int viewId, bool keepFocus)
{
    PageFrame* own = m_page.GetChildFrame();
    PageFrame* frame = own ? own->GetViewById(viewId ? viewId : ViewId::Report, true) : nullptr;
    CViewCutPage* report = frame ? frame->GetCurrentCutPage() : nullptr;
    if (!report)
        return nullptr;
    // The position in the whole list of the focus row and of the top row, and the column of the focus.
    std::optional<std::pair<int, int>> saved;
    ColumnId focusColumn = Column::None;
    if (const CTableBaseWnd* host = report->GetTableBaseWnd();
        host && host->GetActiveGrid() && host->GetPageParam().stock.marketType == page.stock.marketType) {
        const CQXGridCtrl& grid = *host->GetActiveGrid();
        saved = {grid.GetFocusDataIndex(), grid.GetTopDataIndex()};
        focusColumn = grid.GetColumnId(grid.GetFocusCell().column);
    }
    report->OpenStock(page);
    report->RequestData();
    if (!keepFocus)
        return report;
    // A focus on the name or the code of the row is not brought back.
    const bool restores = focusColumn != Column::Name && focusColumn != Column::Code;
    if (CTableBaseWnd* host = report->GetTableBaseWnd();
        host && host->GetActiveGrid() && saved && saved->first >= 0 && restores) {
        CQXGridCtrl& grid = *host->GetActiveGrid();
        if (grid.GetCurrentPage()) {
            grid.GoToPage(saved->first);
        } else {
            grid.ScrollToCell({saved->second + 1, grid.GetFirstVisibleCell().column});
            grid.MoveFocusCell({saved->first, grid.GetFocusCell().column});
        }
    }
    frame->ActivateFrame();
    return report;
}

PageFrame* OpenNewHomePage(PageFrame& frame)
{
    return frame.OpenUserPage("新版首页");
}

} // namespace kav
