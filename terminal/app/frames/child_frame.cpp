#include "app/frames/child_frame.h"

#include "infoservice/service/grade_wizard.h"
#include "infoview/info_commands.h"
#include "infoview/info_views.h"
#include "infoview/links/link_spec.h"
#include "infoview/pages/view_info.h"
#include "infoview/web/web_links.h"

#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/frame_requests.h"
#include "app/frames/main_frame.h"
#include "app/pages/keyboard_order.h"
#include "app/pages/page_file.h"
#include "app/pages/quick_pages.h"
#include "bars/frame_bars.h"
#include "bars/status/status_bar.h"
#include "chart/cost/cost_distribution.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/version_list.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "comm/web/info_web.h"
#include "dialogs/tools/broker_list_dialog.h"
#include "dialogs/tools/invest_calc_dialog.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/chart_widget.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/index_market.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/gbk.h"
#include "platform/gui/desktop.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "uikit/support/gdi_set.h"
#include "uikit/tips/data_tip.h"
#include "views/page/page_keys.h"
#include "views/page/page_switcher.h"
#include "views/pages/chart_page.h"
#include "views/pages/finance_view.h"
#include "views/pages/menu_page.h"
#include "views/pages/multi_view.h"
#include "views/pages/report_views.h"
#include "views/pages/right_view.h"
#include "views/pages/split_template.h"
#include "views/pages/split_unit.h"
#include "views/pages/tab_manager.h"
#include "watch/alarms/alarm_windows.h"
#include "watch/alarms/short_wizard_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

#include <map>

namespace kav {
namespace {

constexpr CommandId kLastFinanceCommand = Command::FinanceFigures + 6;
/// The market, indicator, style, window and user-page commands, and the Hong Kong index list.
constexpr std::pair<CommandId, CommandId> kMarketCommandRanges[] = {{28752, 29793}, {40821, 41121}};
/// The quick numbers of the information tree's entries, which come as their negatives.
constexpr int kFirstQuickInfoNumber = 71;
constexpr int kLastQuickInfoNumber = 76;
/// The quick number of the information entry of the current stock's exchange.
constexpr int kExchangeInfoNumber = 15;
/// "无" of the block menus.
constexpr CommandId kNothingBlockCommand = Command::FirstBlockToAdd - 1;
/// The market and block commands that an information page leaves to the report page.
constexpr std::pair<CommandId, CommandId> kReportPageRanges[] = {
    {Command::FirstFuturesMarket, Command::FirstDomesticMarket - 1},
    {Command::FirstDomesticMarket, Command::LastSpecialClass},
    {Command::FirstComposite, Command::ServerScreening - 1},
    {Command::FirstSecondFuturesMarket, Command::LastSecondFuturesMarket},
    {Command::FirstSecondDomesticMarket, Command::LastSecondDomesticMarket},
    {Command::FirstRanking, Command::LastRanking}};

/// The quick code 05: the page's own chart.
constexpr int kQuickCodeSameStock = -5;

struct ResearchReportCommand {
    CommandId command;
    const char* type;
    const char* code; ///< empty: the page's stock
};
constexpr ResearchReportCommand kResearchReports[] = {
    {42388, "yjyc", ""}, {42389, "zljk", ""}, {42390, "xjpd", ""}, {42391, "zlmx", ""}, {42395, "zlmx", "1A0001"}};

} // namespace

CQXChildFrame::CQXChildFrame(CMainFrame& mainFrame, const CPageEntry& entry, CViewCutPage* view)
    : m_mainFrame(mainFrame), m_pageEntry(entry), m_view(view)
{
    // The first page of the main window: the frame is not among its pages yet.
    const bool first = m_mainFrame.Pages().Frames().empty();
    InitOnFirstFrame(*this);
    m_mainFrame.PrepareInfoTreeBar();
    // Without a stored block the cost distribution keeps the settings it has.
    LoadMoveCostData();
    InitPainterColors();
    FillGdiColors();
    m_mainFrame.Bars().StatusBar().ReloadIndexSet();
    BuildSplitContentMenu();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    if (entry.viewId == ViewId::TechAnalysis) {
        m_rightView = new CViewRight(this);
        m_rightView->setFixedWidth(CViewRight::kDefaultWidth);
        m_rightView->setVisible(HasOption(Option::RightPanelShown));
        layout->addWidget(m_rightView);
    }
    m_view->OnInitialUpdate(*this);
    if (m_rightView)
        m_rightView->OnInitialUpdate(*this);
    ApplyLayoutLock();

    AddMarketCommands(m_commands, *this);
    AddChartCommands(m_commands, *this);
    AddCustomStockCommands(m_commands, *this);
    AddBlockCommands(m_commands, *this);
    AddCalculatorCommands(m_commands, *this);
    AddFrameRangeCommands(m_commands, *this);
    AddInfoPageCommands(m_commands, *this);
    AddTemplatePageCommand(m_commands, *this);
    AddResearchReportCommands();
    if (first)
        OnGetMainHost(0);
    m_commands.Add(Command::WriteVersionList, {.run = [this] {
                       const QString path = WriteProgramVersionList(ProgramFileFolders());
                       if (!path.isEmpty())
                           ShowMessageBox(this, "文件产生成功: " + path, "提示");
                   }});
}

CQXChildFrame::~CQXChildFrame()
{
    // The views reach for their frame while they are taken down, so they go while it is still whole.
    delete std::exchange(m_rightView, nullptr);
    delete std::exchange(m_view, nullptr);
    // The windows that the pages' commands keep for the whole program close with any page: the two alarm lists,
    // the short-term monitor and the stock calculator.
    GetAlarmWindows().CloseLists();
    CloseShortWizard();
    CloseInvestCalculator();
}

QString CQXChildFrame::GetTitle() const
{
    if (m_pageTitle.isEmpty() || m_pageEntry.name.isEmpty())
        return m_pageTitle.isEmpty() ? m_pageEntry.name : m_pageTitle;
    return m_pageEntry.name + '-' + m_pageTitle;
}

bool CQXChildFrame::IsSavable() const
{
    return !IsSystemPageName(m_pageEntry.name) && !m_pageEntry.notOverwritable;
}

void CQXChildFrame::SetPageTitle(const QString& title)
{
    if (std::exchange(m_pageTitle, title) != title)
        emit TitleChanged();
}

CQXView* CQXChildFrame::GetActivePage() const
{
    return m_view;
}

bool CQXChildFrame::IsLocalData(const CommEvent* event) const
{
    if (event)
        return event->isLocal;
    // The quotes come from the local files while the quote connection's record has no open link.
    const CCommConnection* quotes = GetCommDataManager().GetConnection(ConnectionKind::Quote);
    return quotes && !quotes->Handle();
}

const StockRecord* CQXChildFrame::GetCurrentStock() const
{
    return m_view->GetCurrentStock();
}

bool CQXChildFrame::IsRightColumnShown() const
{
    return m_rightView && !m_rightView->isHidden();
}

void CQXChildFrame::ShowRightColumn(bool show)
{
    SetRightColumn(show ? 1 : 0);
}

void CQXChildFrame::RefreshPageData()
{
    if (IsRequestSendEnabled())
        m_view->RequestData();
}

void CQXChildFrame::CorrectPageData()
{
    m_view->SetCorrectingData(true);
    RefreshPageData();
    m_view->SetCorrectingData(false);
}

void CQXChildFrame::FillGdiColors()
{
    // The kit's lists draw on the colour entry that holds the scheme's list colours.
    GetGdiSet().SetEntry(GlobalGdiSet::kListEntry, SchemeColor(ColorId::ListBackground),
                         SchemeColor(ColorId::ListText));
}

void CQXChildFrame::RefreshColors()
{
    InitPainterColors();
    FillGdiColors();
    if (m_rightView)
        m_rightView->RefreshPage();
    m_view->RefreshPage();
}

void CQXChildFrame::AddHostRequests(RequestCycle& cycle)
{
    // The short-term monitor's pushes live as long as the page's: each cycle cancels the old registrations.
    CollectPushRequests(cycle);
}

void CQXChildFrame::RequestInfoByWeb(QByteArrayView packet)
{
    ::kav::RequestInfoByWeb(packet);
}

bool CQXChildFrame::IsMultiPageFrame() const
{
    const int viewId = GetFrameViewId();
    return viewId == ViewId::SplitPage || viewId == ViewId::Viewpoints || viewId == ViewId::HotBlocks;
}

CViewCutPage* CQXChildFrame::GetPageView() const
{
    if (CViewCutPage* page = GetActiveCutPage(this))
        return page->GetRootPage();
    const std::vector<CQXBaseView*> views = GetRegisteredPageViews();
    auto* first = views.empty() ? nullptr : qobject_cast<CViewCutPage*>(views.front());
    CViewCutPage* root = first ? first->GetRootPage() : nullptr;
    return root ? root->GetRootPage() : nullptr;
}

const PageParam* CQXChildFrame::GetActivePageData() const
{
    const CViewCutPage* page = GetCurrentCutPage();
    return page ? &page->GetPageParam() : nullptr;
}

int CQXChildFrame::NotifyCutPages()
{
    if (m_rightView)
        m_rightView->RefreshPage();
    if (CViewCutPage* page = GetCurrentCutPage())
        page->RefreshPage();
    return 0;
}

bool CQXChildFrame::IsActiveFrame() const
{
    return m_mainFrame.Pages().GetActiveChildFrame() == this;
}

void CQXChildFrame::ActivateFrame()
{
    m_mainFrame.Pages().Activate(*this);
    ApplyPageEntry(CPageEntry(m_pageEntry), true);
}

PageFrame* CQXChildFrame::GetViewById(int viewId, bool open)
{
    return m_mainFrame.Pages().FindViewById(viewId, open);
}

std::optional<PageParam> CQXChildFrame::GetQuickPage(int number) const
{
    return FillQuickPageParam(number);
}

int CQXChildFrame::QuickCodeToViewId(const QString& text, int kind) const
{
    return ::kav::QuickCodeToViewId(text, kind);
}

PageFrame* CQXChildFrame::OpenUserPage(const QString& name)
{
    return m_mainFrame.Pages().OpenUserPage(name);
}

// A command that began in the right-hand column, or at the frame itself, has not passed the page's view yet.

void CQXChildFrame::TogglePageLock()
{
    m_pageEntry.noResize = IsLayoutLocked() ? 0 : 1;
    m_pageEntry.notOverwritable = !m_pageEntry.notOverwritable;
    ApplyLayoutLock();
    ShowMessageBox(this, m_pageEntry.notOverwritable ? "关闭页面设置！" : "打开页面设置！", "提示",
                   {.icon = MessageIcon::Information});
}

int CQXChildFrame::SetRightColumn(int mode, int)
{
    if (!m_rightView || mode < 0 || mode > 2)
        return 0;
    if (mode != 2)
        m_rightColumn = mode;
    const bool shown = m_rightColumn != 0;
    m_rightView->setVisible(shown);
    return shown ? 1 : 0;
}

void CQXChildFrame::ApplyLayoutLock()
{
    // The page's splitters come and go with its layout: the frame holds every handle of its own still, made when
    // it may. Locked pages are few, so the program's events pass through the frame only while one is locked.
    if (IsLayoutLocked())
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CQXChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick) {
        if (auto* handle = qobject_cast<QSplitterHandle*>(watched); handle && isAncestorOf(handle))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CQXChildFrame::OnCommandRange(CommandId id)
{
    // A number of the range that the frame has no entry for goes to the page, as the drawing tools do.
    return m_view->ExecuteCommand(id) || m_commands.ExecuteCommand(id);
}

void CQXChildFrame::FirstPageLayout()
{
    if (!m_mainFrame.TakeFirstPageLayout())
        return;
    SiteConfig site;
    if (CServerSiteList::ReadSiteInfo(site) && IsAutoConnectEnabled(site))
        GetCommDataManager().ReconnectAll();
    else
        SendCommand(this, Command::CloseConnections);
}

void CQXChildFrame::ApplyPageEntry(const CPageEntry& entry, bool registerName)
{
    if (registerName)
        m_mainFrame.Pages().RegisterPageFrame(entry.name, this);
    const bool renamed = m_pageEntry.name != entry.name;
    m_pageEntry = entry;
    ApplyLayoutLock();
    if (renamed)
        emit TitleChanged();
}

CQXSplitViewBase* CQXChildFrame::GetActiveSplitView() const
{
    QWidget* view = QApplication::focusWidget();
    while (view && view != this && !qobject_cast<CViewCutPage*>(view))
        view = view->parentWidget();
    if (!view || view == this || !isAncestorOf(view))
        view = m_view;
    for (QWidget* window = view; window && window != this; window = window->parentWidget()) {
        if (auto* split = qobject_cast<CQXSplitViewBase*>(window))
            return split;
        if (qobject_cast<QSplitter*>(window))
            return nullptr;
    }
    return nullptr;
}

bool CQXChildFrame::ExecuteCommand(CommandId id)
{
    // The unit commands are for the unit around the input.
    const bool unitCommand = (id >= Command::CloseTab && id <= Command::LockHeight) ||
                             (id >= Command::FirstUnitContent && id <= Command::LastUnitContent);
    if (CQXSplitViewBase* split = unitCommand ? GetActiveSplitView() : nullptr)
        return split->OnUnitCommand(id);
    if (id >= Command::FirstChildFrameCommand && id <= Command::LastChildFrameCommand)
        return OnCommandRange(id);
    if (id >= Command::FirstBlockCommand && id <= Command::LastBlockCommand)
        return OnBlockCommand(id);
    if (id >= Command::FirstTechCommand && id <= Command::LastTechCommand)
        return OnPageCommand28464(id);
    if (id >= Command::FinanceFigures && id <= kLastFinanceCommand)
        return OnCommand30648(id);
    if (std::ranges::any_of(kMarketCommandRanges,
                            [id](const auto& range) { return id >= range.first && id <= range.second; }))
        return OnMarketCommand(id);
    // Printing is the page view's, whichever part of the page has the input.
    if (id == Command::PrintPreview || id == Command::Print) {
        id == Command::PrintPreview ? PrintPreviewActiveView() : PrintActiveView();
        return true;
    }
    return m_view->ExecuteCommand(id) || OnWebLinkCommand(id) || OnInfoLinkCommand(id) || OnInfoMenuCommand(id) ||
           m_commands.ExecuteCommand(id);
}

bool CQXChildFrame::OnMarketCommand(CommandId id)
{
    // The page in front first (the common indicators, the star field, the chart pan), then the frame's entries; what
    // neither takes, such as the templates and the links, goes on to the main window.
    return m_view->ExecuteCommand(id) || m_commands.ExecuteCommand(id);
}

bool CQXChildFrame::OnInfoMenuCommand(CommandId id)
{
    const bool quickNumber = id >= -kLastQuickInfoNumber && id <= -kFirstQuickInfoNumber;
    if (!quickNumber && (id < Command::Browser || id > Command::LastInfoMenuCommand))
        return false;
    // The entries are the main window's, which keeps the information tree's lists for every page.
    static_cast<void>(m_commands.ExecuteCommand(id) || m_mainFrame.ExecuteCommand(id));
    return true;
}

bool CQXChildFrame::OnInfoLinkCommand(CommandId id)
{
    if (id < Command::FirstInfoLinkButton || id > Command::LastInfoLinkButton)
        return false;
    static_cast<void>(m_commands.ExecuteCommand(id) || m_mainFrame.ExecuteCommand(id));
    return true;
}

bool CQXChildFrame::OnWebLinkCommand(CommandId id)
{
    if (id < Command::FirstNewsPage || id > Command::LastWebLinkCommand)
        return false;
    m_commands.ExecuteCommand(id);
    return true;
}

void CQXChildFrame::AddResearchReportCommands()
{
    // The save of the research menu: the page in front is saved and closes, while it is not the last one.
    m_commands.Add(
        Command::SaveActivePage, {.run = [this] {
            CQXChildFrame* page = m_mainFrame.Pages().GetActiveChildFrame();
            if (page && m_mainFrame.Pages().IsClosingAllOrSeveralWindows()) {
                // A failed save is in the run log already; the page closes all the same.
                if (const Status closed = SavePage(*page, page->GetPageEntry(), PageSaveMode::ReplaceAndClose); !closed)
                    LogError(log_module::kProgram, "保存页面:" + closed.Reason());
            }
        }});
    for (const ResearchReportCommand& report : kResearchReports) {
        m_commands.Add(report.command, {.run = [this, report] {
                           m_reportType = report.type;
                           OpenResearchReport(m_reportType, report.code);
                       }});
    }
}

void CQXChildFrame::OpenResearchReport(const QString& type, const QString& code)
{
    const StockRecord* stock = m_view->GetCurrentStock();
    const QString text = code.size() == 6 ? code : stock ? stock->stockCode.GetCode() : QString();
    if (text.isEmpty())
        return;
    // The answer only refreshes the time that the next report is signed with.
    RequestServerTime(*this);
    ResearchContext context{.clientId = GetClientIdBstr()};
    if (const qint64 time = m_mainFrame.Dispatcher().ServerTime(); time != 0)
        context.serverTime = QDateTime::fromSecsSinceEpoch(time);
    OpenWebAddress(*this, BuildResearchReportAddress(type, text, context));
}

bool CQXChildFrame::OnBlockCommand(CommandId id)
{
    m_lastBlockCommand = id;
    if (id == kNothingBlockCommand)
        return true;
    CViewCutPage* page = m_view;
    if (dynamic_cast<CViewInfo*>(page) && std::ranges::any_of(kReportPageRanges, [id](const auto& range) {
            return id >= range.first && id <= range.second;
        })) {
        PageFrame* report = GetViewById(ViewId::Report, true);
        page = report ? report->GetCurrentCutPage() : nullptr;
        if (!page)
            return true;
        if (report != this)
            return page->ExecuteCommand(id);
    }
    return page->ExecuteCommand(id) || m_commands.ExecuteCommand(id);
}

bool CQXChildFrame::OnUpdateBlockCommand(CommandState& state)
{
    return m_view->UpdateCommand(state) || m_commands.UpdateCommand(state);
}

bool CQXChildFrame::OnPageCommand28464(CommandId id)
{
    return m_view->ExecuteCommand(id) || m_commands.ExecuteCommand(id);
}

bool CQXChildFrame::OnCommand30648(CommandId id)
{
    if (id == Command::FinanceFigures)
        m_view->ExecuteCommand(id);
    return true;
}

CViewCutPage* CQXChildFrame::ActivateOtherFrameView(const CViewCutPage* page)
{
    const CViewCutPage* source = page ? page : m_view;
    const StockRecord* stock = source ? source->GetCurrentStock() : nullptr;
    const std::optional<StockRecord> shown = stock ? std::optional(*stock) : std::nullopt;
    PageFrame* tech = GetViewById(ViewId::TechAnalysis, true);
    CViewCutPage* chart = tech && tech != this ? tech->GetCurrentCutPage() : nullptr;
    if (chart && shown)
        chart->Switcher().ShowTechPage(&*shown);
    return chart;
}

int CQXChildFrame::GetPageTitle(CPageEntry& entry) const
{
    entry.name = ViewIdToPageTypeName(m_pageEntry.viewId);
    entry.viewId = m_pageEntry.viewId;
    // Without a section of that name the entry keeps the name and the id.
    GetPageConfig().ReadPageEntry(entry.name, entry);
    return 1;
}

bool CQXChildFrame::UpdateCommand(CommandState& state)
{
    if (state.id >= Command::FirstChildFrameCommand && state.id <= Command::LastChildFrameCommand)
        return OnUpdateCommandRange(state);
    if (state.id >= Command::FirstBlockCommand && state.id <= Command::LastBlockCommand)
        return OnUpdateBlockCommand(state);
    if (state.id >= Command::FinanceFigures && state.id <= kLastFinanceCommand)
        return OnUpdateCommandRange30648(state);
    return m_view->UpdateCommand(state) || m_commands.UpdateCommand(state);
}

bool CQXChildFrame::OnUpdateCommandRange(CommandState& state)
{
    if (!m_view->UpdateCommand(state) && !m_commands.UpdateCommand(state))
        return false;
    // The page's handlers say what they can do; which kinds of chart offer the command is the frame's rule.
    const CQXBase* panel = m_view->GetCurrentPanel();
    if (const std::optional<bool> offered =
            ChartKindCommandEnabled(state.id, int(m_view->GetPanelKind()), panel ? panel->GetStyle() : 0))
        state.enabled = state.enabled && *offered;
    return true;
}

bool CQXChildFrame::OnUpdateCommandRange30648(CommandState& state)
{
    return m_view->UpdateCommand(state) || m_commands.UpdateCommand(state);
}

int CQXChildFrame::CanFrameHandleDragData(DragKind kind, DragDataInfo* data) const
{
    switch (kind) {
    case DragKind::UserPage:
    case DragKind::Address:
    case DragKind::Page: return 1;
    case DragKind::DataTip:
    case DragKind::BrokerSeat: return 0;
    default: break;
    }
    if (!data)
        return 1;
    if (kind >= DragKind::Formula && kind <= DragKind::FormulaOverlay)
        return 1;
    const int viewId = QuickCodeToViewId(data->text, int(kind));
    if (viewId == Command::DrawingToolBar)
        return Command::DrawingToolBar;
    const CQXBaseView* view = GetActivePageView(this);
    if (!view)
        return 1;
    // The detail table, the information and the quick code 05 are for the stock that the page shows.
    if (viewId == ViewId::Detail || viewId == ViewId::Information || viewId == kQuickCodeSameStock) {
        if (const StockRecord* stock = view->GetCurrentStock())
            data->stock = stock->stockCode;
        return 0;
    }
    if (qobject_cast<const CViewCompare*>(view))
        return 0;
    if (qobject_cast<const CViewMenuPage*>(view))
        return 1;
    if (!qobject_cast<const CViewCutPage*>(view))
        return 1;
    if (qobject_cast<const CViewDetail*>(view) || qobject_cast<const CViewInfo*>(view) ||
        qobject_cast<const CQXGraphicFinanceView*>(view))
        return 0;
    if (qobject_cast<const CViewReport*>(view) && GetFrameViewId() == ViewId::CustomStocks)
        return 0;
    if (qobject_cast<const CQXTabManagerView*>(view))
        return 0;
    return 1;
}

int CQXChildFrame::ExecuteDragData(DragKind kind, const DragDataInfo& data)
{
    switch (kind) {
    case DragKind::BrokerSeat: return ShowBrokerList(this, data.text)->isVisible() ? 1 : -1;
    case DragKind::StockOnFittingPage: {
        // A stock alone: a share goes as a typed code would, an index to the page that its empty code names.
        if (data.stock == StockCode() || !data.text.isEmpty())
            return -1;
        if (!IsIndexMarket(data.stock.marketType))
            return OnCompileDragData(DragKind::Stock, data);
        SetGlobalDragData(data);
        auto* page =
            dynamic_cast<CQXChildFrame*>(GetViewById(kav::QuickCodeToViewId(data.text, int(DragKind::Stock)), true));
        return page ? page->ExecuteDragData(DragKind::Stock, data) : 0;
    }
    case DragKind::Stock: {
        SetGlobalDragData(data);
        bool isNumber = false;
        const int number = data.text.toInt(&isNumber);
        if (isNumber && number >= kFirstQuickInfoNumber && number <= kLastQuickInfoNumber) {
            OnInfoMenuCommand(-number);
            return 1;
        }
        if (isNumber && number == kExchangeInfoNumber)
            return ShowExchangeInfo();
        // On the company information the codes 03 to 05 are its keys F3 to F5, and 08 and 10 are nothing.
        if (qobject_cast<CViewInfo*>(m_view)) {
            static const std::map<QString, Qt::Key> kInfoKeys = {
                {"03", Qt::Key_F3}, {"04", Qt::Key_F4}, {"05", Qt::Key_F5}};
            if (const auto key = kInfoKeys.find(data.text); key != kInfoKeys.end()) {
                QKeyEvent press(QEvent::KeyPress, key->second, Qt::NoModifier);
                QCoreApplication::sendEvent(m_view, &press);
                return 1;
            }
            if (data.text == "08" || data.text == "10")
                return 0;
        }
        // Any other page: its chart first turns to the way the stock's market is drawn, the line chart ("折线图")
        // for a fund, else the candles ("Ｋ线图"); then the page takes the record as it takes Enter, or with Ctrl
        // its chart lays the stock beside its own.
        if (!GetActivePageData())
            return 0;
        m_view->ExecuteCommand(GetMarketKey(data.stock.marketType) == kMarketOpenFund ? Command::CloseLineChart
                                                                                      : Command::CandleChart);
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            return m_view->OnKLinePan(CViewCutPage::PanNotice::kStockChosen, 0, FindTypedStock(data)) ? 1 : 0;
        return m_view->OnCompileDragData(kind, data);
    }
    default: return m_view->OnCompileDragData(kind, data);
    }
}

int CQXChildFrame::ExecutePageCommand(PageParam* command, int /*layoutValue*/, int /*layoutArgument*/,
                                      DragDataInfo* record)
{
    if (!command)
        return 0;
    const int id = int(command->kind);
    if (id == 0) {
        PageFrame* menu = GetViewById(ViewId::MainMenu, true);
        if (menu)
            menu->ActivateFrame();
        return menu && menu->GetCurrentCutPage() ? 1 : 0;
    }
    CViewCutPage* page = GetCurrentCutPage();
    if (!page)
        return 0;
    if (id == ViewId::MultiChart || id == Command::MultiPeriodChart) {
        auto* multi = qobject_cast<CViewMulti*>(page);
        const StockRecord* stock = GetStockRecord(page->GetPageParam().stock);
        return multi && stock && multi->CreateLayout(Command::MultiStockChart, *stock) ? 1 : 0;
    }
    if (id >= Command::FirstBlockCommand && id <= Command::LastBlockCommand)
        return SendCommand(this, CommandId(id)) ? 1 : 0;

    const StockRecord* given = record ? GetStockRecord(record->stock) : nullptr;
    if (given) {
        record->Clear();
        // A report keeps its market: only a chart takes the stock.
        if (!page->HasReportHost() && page->GetPageParam().stock != given->stockCode)
            page->SetPageStock(*given);
    }
    if (id == Command::TechPage || id == Command::TrendPage || id == Command::StarField) {
        SendCommand(page, CommandId(id));
        command->kind = PageKind::None;
        page->RelayoutAll();
        return 1;
    }
    const StockRecord* stock = given;
    for (const char* code : {"000001", "0001", "1A0001"}) {
        if (!stock)
            stock = FindStockRecord(code);
    }
    PageParam opened = *command;
    if (opened.stock == StockCode() && stock)
        opened.stock = stock->stockCode;
    page->OpenPage(opened);
    return 1;
}

int CQXChildFrame::ShowExchangeInfo()
{
    // Only the domestic exchanges have an entry of their own.
    const StockRecord* stock = m_view->GetCurrentStock();
    const MarketType market = stock ? stock->stockCode.marketType : 0;
    QString name;
    if (GetMarketGroup(market) == kGroupDomestic)
        name = GetMarketExchange(market) == kMarketShanghai ? "上证信息" : "深证信息";
    QString section;
    const bool found = !name.isEmpty() && !LoadWebLinks(kInfoTreeFile, 0, name, &section).isEmpty();
    if (!found || !RequestTreeItem(name, section))
        ShowMessageBox(this, "无此信息!", "提示", {.icon = MessageIcon::Warning});
    return 1;
}

int CQXChildFrame::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // A stock of another market than the page shows goes to the chart page, unless Ctrl asks for this page.
    // The units of a split page take a stock of any market.
    if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) && GetFrameViewId() != ViewId::SplitPage &&
        OpenStockInMatchingPage(*this, kind, data))
        return 0;
    DragDataInfo request = data; // the decision may give it the page's stock
    switch (const int decision = CanFrameHandleDragData(kind, &request)) {
    case Command::DrawingToolBar: SendCommand(this, Command::DrawingToolBar); return 1;
    case 0: return ExecuteDragData(kind, request);
    default: static_cast<void>(decision); break;
    }
    switch (kind) {
    case DragKind::UserPage: return m_mainFrame.OpenPage(data.text);
    case DragKind::Address: return OpenAddressRequest(*this, data);
    case DragKind::Page:
        // Only a report or a ranking is opened so: the multi-chart page's layout for the composite rankings.
        return ResolvePageIdFromSubtype(data.page) != -1 && m_view->OpenPage(data.page) ? 1 : 0;
    case DragKind::Stock:
        // The entries of the long-name market are blocks, which no page shows as a stock.
        if (IsLongNameMarket(data.stock.marketType) && GetStockRecord(data.stock))
            return 0;
        return ExecuteDragData(kind, request);
    default: return ExecuteDragData(kind, data);
    }
}

bool CQXChildFrame::OnDragFormula(DragKind kind, const CExpression& formula)
{
    // A formula for the selected figure is for a chart with figures: the intraday trend and the K-lines.
    if (kind == DragKind::FormulaReplace || kind == DragKind::FormulaOverlay) {
        const PanelKind chart = m_view->GetPanelKind();
        if (chart < PanelKind::Trend || chart > PanelKind::IndexKLine)
            return false;
    }
    // A formula for the chart goes to the frame's other pages first: the first that takes it ends the request.
    if (kind == DragKind::Formula) {
        for (CViewCutPage* linked : m_view->GetFramePageViews()) {
            if (linked != m_view && linked->OnFrameFormula(kind, formula))
                return true;
        }
    }
    return m_view->OnDragFormula(kind, formula);
}

bool CQXChildFrame::OnDragTechUnion(const std::vector<TechUnionItem>& items)
{
    return m_view->OnDragTechUnion(items);
}

bool CQXChildFrame::OnDragDataTip(const QString& title, const QString& text)
{
    return !text.isEmpty() && ShowDataTipAt(QCursor::pos(), title, text);
}

void CQXChildFrame::OnCompileUpdateData(const CompileUpdate& update)
{
    BroadcastToPageViews(update);
}

int CQXChildFrame::BroadcastToPageViews(const CompileUpdate& update)
{
    for (CViewCutPage* linked : m_view->GetFramePageViews()) {
        if (linked != m_view)
            linked->OnCompileUpdateData(update);
    }
    m_view->OnCompileUpdateData(update);
    return 0;
}

int CQXChildFrame::OnGetMainHost(int code, const MainHostNotice& notice)
{
    // The chart-host part of the frame keeps no count of its own: the notices that answer it answer 0.
    constexpr int kCountWord = 0;
    const auto refresh = [this](bool whole) {
        if (whole)
            LoadKeyboardOrder();
        RequestCycle cycle = RequestCycle::Next();
        // The active page and the open report ask again themselves, this frame's among them.
        if (CQXChildFrame* active = m_mainFrame.Pages().GetActiveChildFrame())
            active->RefreshPageData();
        if (whole) {
            if (CQXChildFrame* report = m_mainFrame.Pages().FindViewById(ViewId::Report, false))
                report->RefreshPageData();
        }
        RequestMonitorData();
        // They asked under ids of their own, and the answers to an earlier id count as stale: this batch takes the
        // id that then stands.
        cycle.id = NextRequestId(0);
        CollectPageRequests(cycle);
        cycle.Send();
    };
    switch (code) {
    case 0: {
        // The first page: the formula library gets the main window, and the pages their hot keys.
        QWidget* main = window();
        if (GetCompileDll().LoadDll() && main)
            GetCompileDll().OpenCompile(main, CompileMode::FillHostTables);
        if (!main)
            ShowMessageBox(nullptr, "系统启动不正常,调入主窗口失败!", "提示");
        GetPageConfig().RegisterPageHotKeys();
        LoadKeyboardOrder();
        return 1;
    }
    case 2: refresh(true); return kCountWord;
    case 5:
        if (notice.text.isEmpty())
            return 0;
        if (!m_mainFrame.IsPromptShown())
            m_mainFrame.PostPromptText(notice.text);
        return 1;
    case 6: m_mainFrame.Jobs().ShowText({}); return 0;
    case 100: {
        RequestMonitorData();
        RequestCycle cycle = RequestCycle::Continue();
        cycle.id = 0;
        CollectPageRequests(cycle);
        if (!cycle.packets.empty())
            cycle.Send();
        return kCountWord;
    }
    case 101: LoadKeyboardOrder(); return kCountWord;
    case 102: refresh(false); return kCountWord;
    case 103: return 0;
    case 104: RefreshPageData(); return kCountWord;
    case 107: ShowMessageBox(&m_mainFrame, notice.text, {}, {.icon = MessageIcon::Warning}); return kCountWord;
    case 108: ShowInfoGradePrompt(&m_mainFrame, true); return kCountWord;
    case 111: return notice.hasData ? kCountWord : -1;
    default: return kCountWord;
    }
}

int CQXChildFrame::OnCompileData(int code, qintptr value)
{
    AlarmRouter& alarms = m_mainFrame.CompileData().Alarms();
    switch (code) {
    case 29: alarms.StopAlarmSound(); return 0;
    case 39: return 1;
    case 40: alarms.RefreshMarketRadar(value == 0); return 0;
    case 41: alarms.ShowMarketRadar(value == 1); return 0;
    case 42: alarms.RunMarketRadarSettings(value ? reinterpret_cast<QWidget*>(value) : this); return 0;
    case 43:
    case 44:
    case 47: return RequestMonitorData();
    case 45: return OnBlocksChanging();
    case 50:
        // 0 switches the alarm off, anything else on; a switch to the state it is in does nothing.
        if ((value != 0) != GetAlarmWindows().IsConditionAlarmOn())
            GetAlarmWindows().ToggleConditionAlarm();
        return 0;
    case 51: alarms.ShowConditionAlarms(value == 1); return 0;
    case 52: alarms.RunConditionAlarmSettings(value ? reinterpret_cast<QWidget*>(value) : this); return 0;
    default: return 0;
    }
}

int CQXChildFrame::RequestMonitorData()
{
    m_mainFrame.CompileData().Alarms().SendWatchedStockRequests();
    return 1;
}

int CQXChildFrame::CollectPageRequests(RequestCycle& cycle)
{
    ForwardRequestBuild(cycle);
    if (m_rightView)
        m_rightView->MakeDataRequest(cycle);
    CollectPushRequests(cycle);
    return int(cycle.stocks.size());
}

int CQXChildFrame::CollectSplitPageRequests(RequestCycle& cycle)
{
    return CollectPageRequests(cycle);
}

CQXBase* CQXChildFrame::GetActivePageObject() const
{
    return m_view ? m_view->GetCurrentPanel() : nullptr;
}

void CQXChildFrame::CollectPushRequests(RequestCycle& cycle)
{
    // A fresh cycle ends the server's earlier pushes: what it asks for is what the page now has pushed.
    if (!(cycle.flags & send_flag::kIncremental)) {
        m_pageStocks = cycle.stocks;
        m_pagePushes.clear();
        for (const QByteArray& packet : cycle.packets) {
            // A dialog's batch carries the page's registrations again; they are kept once.
            if (PacketTypeWord(packet) == std::uint16_t(RequestType::PushRegistration) &&
                std::ranges::find(m_pagePushes, packet) == m_pagePushes.end())
                m_pagePushes.push_back(packet);
        }
    }
    AddShortWizardRegistration(cycle);
}

std::vector<StockCode> CQXChildFrame::CollectPageStocks() const
{
    return m_pageStocks;
}

void CQXChildFrame::CollectPushRegistrations(RequestCycle& cycle) const
{
    constexpr int kRequestIdOffset = 2;
    for (QByteArray packet : m_pagePushes) {
        if (packet.size() > kRequestIdOffset)
            packet[kRequestIdOffset] = char(cycle.id);
        cycle.Add(std::move(packet));
    }
    AddShortWizardRegistration(cycle);
}

void CQXChildFrame::ForwardRequestBuild(RequestCycle& cycle)
{
    m_view->MakeDataRequest(cycle);
    // A report page asks through its table window.
    m_view->AddReportRequests(cycle);
}

void CQXChildFrame::PrintPreviewActiveView()
{
    m_view->ExecuteCommand(Command::PrintPreview);
}

void CQXChildFrame::PrintActiveView()
{
    m_view->ExecuteCommand(Command::Print);
}

const StockRecord* CQXChildFrame::UpdateCurrentStock()
{
    const StockRecord* stock = m_view->GetCurrentStock();
    m_currentStock = stock ? std::optional(*stock) : std::nullopt;
    return stock;
}

qintptr CQXChildFrame::OnDownloadDataMsg(int code, const DownloadDataMsg& message)
{
    BackgroundJobs& jobs = m_mainFrame.Jobs();
    switch (code) {
    case 2:
        switch (message.status) {
        case 0: return reinterpret_cast<qintptr>(jobs.Begin().get());
        case 1: jobs.SetRunning(); break;
        case 2: jobs.End(); break;
        case 4:
        case 5: jobs.SetProgress(message.total, message.done); break;
        case 9: jobs.RunSelfUpdate(); break;
        default: break;
        }
        return 0;
    case 4:
    case 5:
    case 10: // the job's own flags and answer window are the job's business here
        if (message.job)
            StartBackgroundJob(*message.job);
        return 0;
    case 8: jobs.ShowPrompt(message.text); return 0;
    case 9: SendCommand(this, Command::CheckUpdateSilently); return 1;
    default: return 0;
    }
}

bool CQXChildFrame::StartBackgroundJob(const DataJob& job)
{
    return m_mainFrame.Jobs().StartDataJob(job);
}

void CQXChildFrame::keyPressEvent(QKeyEvent* event)
{
    const bool typed = event->text().size() == 1 && event->text()[0].isPrint();
    if (typed ? !ChildFrameOnChar(event->text(), event->modifiers()) : !ChildFrameOnKeyDown(*event))
        event->ignore();
}

bool CQXChildFrame::ChildFrameOnChar(const QString& text, Qt::KeyboardModifiers modifiers)
{
    // With Alt the menu bar takes the letter of its own accord.
    static const QString kPageKeys = "\b\t\r\x10\x1b*+-./";
    if (modifiers & ~Qt::KeypadModifier || text.size() != 1 || kPageKeys.contains(text))
        return false;
    OpenKeyboardWizard(&m_mainFrame, text, QRect(mapToGlobal(QPoint()), size()));
    return true;
}

bool CQXChildFrame::ChildFrameOnKeyDown(const QKeyEvent& event)
{
    // A key from elsewhere than the page, the right-hand column for one, is the page's: it takes the focus too.
    const bool taken = m_mainFrame.ActivatePageForKey(ChartWidget::ToKeyEvent(event)) != 0;
    // What the wizard chose is done with.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        SetGlobalDragData({});
    return taken;
}

qintptr CQXChildFrame::OnDownloadNotify(int code, QByteArrayView data)
{
    const bool hasCodes = !CollectMarketTables().empty();
    const auto orderWizard = [] {
        LoadKeyboardOrder();
        if (const MarketTable* blocks = FindMarketTableExact(kMarketLongName); blocks && !SaveMarketFile(*blocks))
            LogError(log_module::kProgram, "QXChildFrame", "板块市场无法保存");
    };
    switch (code) {
    case 0:
        if (hasCodes)
            LoadFinanceData();
        break;
    case 1:
        if (hasCodes)
            LoadExRightsData();
        break;
    case 2:
        CPublicData::InitUserBlocks(true);
        orderWizard();
        break;
    case 3:
        if (!data.isEmpty())
            GetCompileDll().OpenExpress(ExpressKind::InstallFile, {.owner = this, .text = FromGbk(data)});
        break;
    case 4:
        LoadFormerStockNames(false);
        orderWizard();
        break;
    default: break;
    }
    return 0;
}

} // namespace kav
