#include "app/frames/main_frame.h"

#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/frames/caption_buttons.h"
#include "app/frames/child_frame.h"
#include "app/frames/frame_requests.h"
#include "app/frames/hide_hot_key.h"
#include "app/frames/tray_icon.h"
#include "app/pages/page_file.h"
#include "app/pages/quick_pages.h"
#include "app/startup/login_library.h"
#include "app/startup/program_registry.h"
#include "app/startup/update_check.h"
#include "app/windows/close_box.h"
#include "app/windows/hide_box.h"
#include "app/windows/notice_window.h"
#include "bars/frame_bars.h"
#include "bars/menu_bar.h"
#include "bars/page_tabs.h"
#include "bars/status/index_set.h"
#include "bars/status/index_tickers.h"
#include "bars/status/status_bar.h"
#include "bars/tool_bar.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/frame_services.h"
#include "comm/dispatch/init_requests.h"
#include "datastore/disk_comm.h"
#include "datastore/info/page_style_file.h"
#include "drawbase/channels/result_grid_channel.h"
#include "drawbase/hotkeys/hot_key_table.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "grid/table/grid_table.h"
#include "infoservice/news/commentary_wnd.h"
#include "infoservice/news/info_prompt.h"
#include "infoview/html/color_bar.h"
#include "infoview/tree/info_tree_bar.h"
#include "platform/gui/global_hot_key.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/tips/data_tip.h"
#include "views/config/page_config.h"
#include "views/page/cut_page.h"
#include "views/pages/split_unit.h"
#include "views/view_id.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace kav {
namespace {

constexpr QSize kMinimumSize(800, 520);
constexpr QSize kRestoredSize(1200, 720);

/// The base title at creation: the product name, or the system name that the login gave.
QString SetFrameTitle()
{
    const QString name = IniFile(GetSettingFile("Kavfrom.ini")).String("system", "sysname");
    return name.isEmpty() ? "Kavlo行情终端" : name;
}

void ApplyDataTipStyle()
{
    const auto color = [](ColorId id) { return &GetPublicData()->ColorItem(id).color; };
    SetDataTipStyle({.textFont = SchemeFont(FontId::TipText).ToQFont(),
                     .titleFont = SchemeFont(FontId::TipTitle).ToQFont(),
                     .textBack = color(ColorId::TipBackground),
                     .text = color(ColorId::TipText),
                     .titleBack = color(ColorId::TipTitleBackground),
                     .title = color(ColorId::TipTitleText)});
}

} // namespace

CMainFrame::CMainFrame(AnswerDispatcher& dispatcher)
    : m_dispatcher(dispatcher), m_login(new LoginLibrary(this)), m_baseTitle(SetFrameTitle()),
      m_hotKey(new GlobalHotKey(this)), m_jobs(std::make_unique<BackgroundJobs>(*this)),
      m_compileData(std::make_unique<CompileDataChannel>(*this, *m_jobs)), m_updateCheck(new ServerUpdateCheck(*this))
{
    // The pages start without turning by themselves.
    CViewCutPage::SetAutoPageTurning(false);
    // A small screen, or a large scale factor, leaves less room than the window would like.
    const QSize room = screen()->availableGeometry().size();
    setMinimumSize(kMinimumSize.boundedTo(room));
    resize(kRestoredSize.boundedTo(room));

    auto* client = new QStackedWidget;
    setCentralWidget(client);
    m_pages = std::make_unique<CQXDocManager>(*this, *client);

    AddCommands();
    CreateBars();
    m_frameStyleFlags = 2;

    constexpr int kSettledTitleMs = 200;
    m_publishTitle = new QTimer(this);
    m_publishTitle->setSingleShot(true);
    m_publishTitle->setInterval(kSettledTitleMs);
    connect(m_publishTitle, &QTimer::timeout, this, [this] {
        if (isVisible())
            PublishMainWindowInfo(*this, windowTitle());
    });
    connect(m_pages.get(), &CQXDocManager::ActivePageChanged, this, &CMainFrame::UpdateMainFrameTitle);
    connect(&dispatcher, &AnswerDispatcher::AnswerDistributed, this, &CMainFrame::OnAnswer);
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, &CMainFrame::RefreshAllAfterColorChange);
    // In the hidden mode a server's notice, such as that no server could be reached, goes to the run log only.
    connect(&dispatcher, &AnswerDispatcher::PromptReceived, this, [this](const QString& text) {
        if (IsManagerMode())
            LogError(log_module::kProgram, "WekControl", text);
        else
            PostPromptText(text);
    });
    connect(&m_compileData->Alarms(), &AlarmRouter::PromptPosted, this, &CMainFrame::PostPromptText);
    connect(&m_compileData->Alarms(), &AlarmRouter::AlarmIndicatorChanged, &m_bars->StatusBar(),
            [bar = &m_bars->StatusBar()](bool newHits) { newHits ? bar->StartAlarmFlash() : bar->StopAlarmFlash(); });
    connect(&m_bars->StatusBar(), &CStatusBarWnd::AlarmListRequested, &m_compileData->Alarms(),
            &AlarmRouter::ShowListsWithNewHits);
    connect(m_jobs.get(), &BackgroundJobs::PromptPosted, this, &CMainFrame::PostPromptText);
    // The alarm set-up that a window asks for while the judge of the condition alarms is not shown.
    connect(&m_compileData->Alarms(), &AlarmRouter::AlarmSetupRequested, this,
            [this] { RouteCommand(Command::AlarmConditions); });
    m_compileData->SetActiveFrameQuery([this]() -> PageFrame* { return m_pages->GetActiveChildFrame(); });
    connect(m_hotKey, &GlobalHotKey::Activated, this, &CMainFrame::OnHideHotKey);
    connect(m_jobs.get(), &BackgroundJobs::ExitRequested, this, &CMainFrame::ExitRequested, Qt::QueuedConnection);
    connect(m_login, &LoginLibrary::ExitRequested, this, &CMainFrame::ExitRequested);
    m_presenceTimer = new QTimer(this);
    connect(m_presenceTimer, &QTimer::timeout, this, &CMainFrame::ReportPresence);
    m_presenceTimer->start(LoginLibrary::kReportMilliseconds);

    ApplyFrameSettings();
    UpdateMainFrameTitle();

    auto* openFile = new QAction(this);
    openFile->setShortcut(QKeySequence::Open);
    connect(openFile, &QAction::triggered, this, [this] { RouteCommand(Command::OpenPageFile); });
    addAction(openFile);

    // Before any page sees it, since Enter means something to every page.
    QApplication::instance()->installEventFilter(this);

    auto* versionList = new QAction(this);
    versionList->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F11));
    connect(versionList, &QAction::triggered, this, [this] { RouteCommand(Command::WriteVersionList); });
    addAction(versionList);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::PostPromptText(const QString& text)
{
    // The window of notices is made by the first notice: most starts show none.
    if (!m_notices)
        m_notices = new NoticeWindow(this);
    m_notices->PostPromptText(text);
}

bool CMainFrame::IsPromptShown() const
{
    return m_notices && m_notices->isVisible();
}

void CMainFrame::ReportPresence()
{
    m_login->ReportPresence();
    if (m_login->IsLoaded())
        m_colorBar->ShowUserAvatar(LoginAccount::Read().user);
}

void CMainFrame::UpdateColorBar()
{
    m_colorBar->setVisible(m_colorBarShown && m_colorBar->HasPage() && !HasOption(Option::FullScreen));
}

void CMainFrame::CreateFrameToolBars()
{
    // The main and the drawing tool bar are the bars' own (the main one starts hidden). The colour bar stands before
    // the main tool bar and takes its stored style: shown while that has the visible bit, whether or not the tool bar
    // itself shows, once it has an avatar page to show.
    constexpr int kMainToolBarStyle = 0x50002FB4;
    constexpr int kVisibleStyle = 0x10000000;
    m_colorBar = new CDialogColorBar(this);
    insertToolBar(&m_bars->MainToolBar(), m_colorBar);
    m_colorBarShown = (GetProfileInt("工具条", "主工具条", kMainToolBarStyle) & kVisibleStyle) != 0;
    UpdateColorBar();
    connect(m_colorBar, &CDialogColorBar::PageShown, this, &CMainFrame::UpdateColorBar);
}

void CMainFrame::CreateBars()
{
    m_bars = std::make_unique<FrameBars>(*this, [this] { return CommandOrigin(); });
    CreateFrameToolBars();
    m_bars->WatchConnections(GetCommDataManager(), m_dispatcher);
    SetDataIndicatorBar(&m_bars->StatusBar());
    CCommDataManager& manager = GetCommDataManager();
    connect(&manager, &CCommDataManager::PacketSent, this, [] { SetStatusDataIndicator(0.0F); });
    connect(&m_dispatcher, &AnswerDispatcher::DataIndicatorChanged, this, &SetStatusDataIndicator);
    // Each quote server that comes up shows the user's avatar page anew.
    connect(&manager, &CCommDataManager::EventOccurred, this, [this](ConnectionKind kind, const CommEvent& event) {
        if (event.code == CommEventCode::Connected && kind != ConnectionKind::Information)
            m_colorBar->ShowUserAvatar(LoginAccount::Read().user);
    });
    if (QWidget* buttons = CreateCaptionButtons(&m_bars->MenuBar(), [this](CommandId id) { RouteCommand(id); }))
        m_bars->MenuBar().setCornerWidget(buttons);

    ConnectPageTabs(&m_bars->PageTabs());
    // Queued, because a page that has just come to the front does not show anything yet.
    connect(m_pages.get(), &CQXDocManager::ActivePageChanged, m_bars.get(), &FrameBars::UpdateCommands,
            Qt::QueuedConnection);
    // The status bar names the market group of the stock in front, and shows the indexes of that group.
    connect(m_pages.get(), &CQXDocManager::ActivePageChanged, m_bars.get(), [this] {
        const CQXChildFrame* page = m_pages->GetActiveChildFrame();
        const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
        const MarketType group = stock ? CUserDefIndexSet::GetIndexGroupOf(stock->stockCode.marketType) : kAnyMarket;
        CStatusBarWnd& status = m_bars->StatusBar();
        if (std::ranges::find(kIndexGroups, group) != std::end(kIndexGroups) &&
            group != status.Tickers().IndexSet().GetCurrentMarket())
            status.SetMarketGroup(group);
    });
}

void CMainFrame::ConnectPageTabs(CTabManagerWnd* tabs)
{
    connect(m_pages.get(), &CQXDocManager::FrameOpened, tabs,
            [tabs](CQXChildFrame* frame) { tabs->AddPageTab(frame, frame->GetPageEntry().name); });
    connect(m_pages.get(), &CQXDocManager::FrameClosed, tabs, &CTabManagerWnd::RemovePageTab);
    connect(m_pages.get(), &CQXDocManager::ActivePageChanged, tabs,
            [this, tabs] { tabs->SetActivePage(m_pages->GetActiveChildFrame()); });
    connect(tabs, &CTabManagerWnd::PageActivated, this,
            [this](QWidget* frame) { m_pages->SwitchTo(*static_cast<CQXChildFrame*>(frame)); });
    connect(tabs, &CTabManagerWnd::CloseRequested, this,
            [this](QWidget* frame) { ClosePage(*static_cast<CQXChildFrame*>(frame)); });
    // A page of the tab group that cannot be opened leaves the groups.
    connect(tabs, &CTabManagerWnd::OpenRequested, this, [this, tabs](const QString& name) {
        const CTabManagerWnd::FreezeTabs frozen;
        if (!m_pages->LoadUserPageByName(name, true)) {
            ShowMessageBox(this, QString(" 抱歉！ \"%1\" 页面不存在或已经损坏,请重新建立。").arg(name));
            tabs->ForgetPage(name);
        }
    });
}

void CMainFrame::AddCommands()
{
    m_commands.Add(Command::Exit, {.run = [this] { emit ExitRequested(); }});
    m_commands.Add(Command::ExitByUpdater, {.run = [this] { emit ExitByUpdaterRequested(); }});
    m_commands.Add(Command::CloseMainWindow, {.run = [this] { close(); }});
    m_commands.Add(Command::ShowMainWindow, {.run = [this] { ShowMainWindow(); }});
    m_commands.Add(Command::FullScreen, {.run = [this] { ToggleFullScreen(); },
                                         .update =
                                             [](CommandState& state) {
                                                 state.text = HasOption(Option::FullScreen) ? "关闭全屏显示\tALT+ENTER"
                                                                                            : "全屏显示\tALT+ENTER";
                                             }});
    AddPageCommands(m_commands, *this);
    AddStyleCommands(m_commands, *this);
    AddConnectionCommands(m_commands, *this, m_dispatcher);
    AddToolCommands(m_commands, *this);
    AddAnalysisCommands(m_commands, *this);
    AddInfoCommands(m_commands, *this);
    AddAlarmCommands(m_commands, *this);
    AddDataCommands(m_commands, *this);
}

QWidget* CMainFrame::CommandOrigin()
{
    if (const CQXChildFrame* frame = m_pages->GetActiveChildFrame()) {
        // On a cut page the commands are for the pane that the user turned to; those it leaves go up to the page.
        CViewCutPage* page = frame->GetCurrentCutPage();
        return page ? page->GetCommandPage() : nullptr;
    }
    return this;
}

bool CMainFrame::RouteCommand(CommandId id)
{
    return SendCommand(CommandOrigin(), id);
}

bool CMainFrame::ExecuteCommand(CommandId id)
{
    return m_commands.ExecuteCommand(id) || (m_bars && m_bars->ExecuteCommand(id));
}

bool CMainFrame::UpdateCommand(CommandState& state)
{
    return m_commands.UpdateCommand(state) || (m_bars && m_bars->UpdateCommand(state));
}

bool CMainFrame::OpenPage(const QString& name, const StockCode* stock)
{
    CQXChildFrame* current = m_pages->GetActiveChildFrame();
    if (name.isEmpty())
        return current != nullptr;
    if (const int viewId = PageTypeNameToViewId(name); viewId != 0)
        return OpenPageOfType(viewId, current, stock);
    const CTabManagerWnd::FreezeTabs frozen;
    CQXChildFrame* frame = m_pages->OpenUserPage(name);
    if (frame && frame != current) {
        // A page of the group of market pages is given the stock's market as the report is, by a number of its own.
        constexpr int kMarketPageGroup = 2;
        constexpr int kMarketPageOffset = 10000;
        if (frame->GetPageEntry().group == kMarketPageGroup && stock) {
            if (const MarketTable* table = FindMarketTableExact(GetMarketKey(stock->marketType)))
                RouteCommand(table->FindSubtypeValue(stock->marketType) + kMarketPageOffset);
        }
        ShowStockOrRefresh(*frame, stock);
    } else if (!frame)
        ShowMessageBox(this, QString(" 抱歉！ \"%1\" 页面不存在或已经损坏,请重新建立。").arg(name));
    return frame;
}

bool CMainFrame::OpenPageOfType(int viewId, CQXChildFrame* current, const StockCode* stock)
{
    // A kind of page that cannot be made gives the report page.
    CQXChildFrame* frame = m_pages->FindViewById(viewId, true);
    const bool fallenBack = !frame;
    if (fallenBack)
        frame = m_pages->FindViewById(ViewId::Report, true);
    if (!frame)
        return false;
    if (frame == current)
        return true;
    m_pages->Activate(*frame);
    // Other kinds are not sent the report's market command: here it would bring the report to the front in their
    // place.
    if (fallenBack) {
        PageParam command = CQXChildFrame::PageCommand(Command::ShanghaiAReport);
        frame->ExecutePageCommand(&command);
    } else if (viewId == ViewId::Report && stock) {
        // The report shows the stock's market as the market's own menu item would.
        if (const MarketTable* table = FindMarketTableExact(GetMarketKey(stock->marketType)))
            RouteCommand(table->FindSubtypeValue(stock->marketType));
    }
    ShowStockOrRefresh(*frame, stock);
    return true;
}

void CMainFrame::ShowStockOrRefresh(CQXChildFrame& frame, const StockCode* stock)
{
    constexpr quint32 kStockChangeCode = 34;
    const StockRecord* record = stock ? GetStockRecord(*stock) : nullptr;
    if (CViewCutPage* page = frame.GetCurrentCutPage(); page && record)
        page->SetPageStock(*record, kStockChangeCode);
    else
        frame.RefreshPageData();
}

void CMainFrame::ClosePage(CQXChildFrame& frame)
{
    if (!m_pages->CanClose())
        return;
    // A user page goes into its page file as it closes; the save's failure is logged and does not keep it open.
    if (!frame.IsSavable()) {
        m_pages->Close(frame);
        return;
    }
    if (const Status closed = SavePage(frame, frame.GetPageEntry(), PageSaveMode::ReplaceAndClose); !closed)
        LogError(log_module::kProgram, closed.Reason());
}

bool CMainFrame::CloseAllChildWindows(CQXChildFrame* spare)
{
    const std::vector<CQXChildFrame*> others = m_pages->Frames();
    m_pages->SetClosingAll(true);
    const auto done = qScopeGuard([this] { m_pages->SetClosingAll(false); });
    for (CQXChildFrame* other : others) {
        if (other != spare)
            ClosePage(*other);
    }
    return true;
}

CQXChildFrame* CMainFrame::ReopenStartPage(CQXChildFrame* frame)
{
    // The stock that the page shows stays in front: the start page shows it in place of the style's own stock.
    const CViewCutPage* shown = frame ? frame->GetCurrentCutPage() : nullptr;
    const StockRecord* current = shown ? shown->GetCurrentStock() : nullptr;
    const StockCode remembered = current ? current->stockCode : StockCode();
    SetMainFrameStyle(2);
    CloseAllChildWindows(frame);
    // The current style names its start page, a kind of page or the user's own, and may name its stock. Without
    // one, and for the report, the start page is the report of the Shanghai A shares. The page meant for the stock
    // in the start page's group comes in its place.
    CQXChildFrame* start = nullptr;
    const std::optional<PageStyleSettings> style = GetPageStyleFile().ReadCurrentStyle();
    const StockCode stock = remembered != StockCode() ? remembered : style ? style->defaultStock : StockCode();
    if (style) {
        const QString name = stock != StockCode() ? ResolvePageForStock(style->defaultPage, stock) : style->defaultPage;
        const int viewId = PageTypeNameToViewId(name);
        if (viewId == 0)
            start = m_pages->OpenUserPage(name);
        else if (viewId != ViewId::Report && (start = m_pages->FindViewById(viewId, true)))
            m_pages->Activate(*start);
    }
    if (!start) {
        m_pages->OnFileNew();
        start = m_pages->GetActiveChildFrame();
    }
    if (start && style && stock != StockCode())
        ShowStockOrRefresh(*start, &stock);
    if (frame && start && start != frame)
        ClosePage(*frame);
    LoadHotKeyTemplate();
    m_bars->StatusBar().ReloadIndexSet();
    return start;
}

int CMainFrame::SetMainFrameStyle(quint16 flags)
{
    m_frameStyleFlags = flags;
    CTabManagerWnd& tabs = m_bars->RecreatePageTabs();
    ConnectPageTabs(&tabs);
    for (CQXChildFrame* frame : m_pages->Frames())
        tabs.AddPageTab(frame, frame->GetPageEntry().name);
    tabs.SetActivePage(m_pages->GetActiveChildFrame());
    return 1;
}

int CMainFrame::ActivatePageForKey(const KeyEvent& key)
{
    CQXChildFrame* frame = m_pages->GetActiveChildFrame();
    CViewCutPage* page = frame ? frame->GetCurrentCutPage() : nullptr;
    if (!page)
        return 0;
    // The page is the frame's active view while the focus is in it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == page || page->isAncestorOf(focus)))
        return 0;
    page->setFocus(Qt::OtherFocusReason);
    page->RouteKeyToFocusPage(key);
    return 1;
}

void CMainFrame::PrepareInfoTreeBar()
{
    if (std::exchange(m_infoTreePrepared, true))
        return;
    CDlgToolBarInfoTree* bar = GetInfoTreeBar(this, true);
    QWidget* dock = bar->parentWidget() != this ? bar->parentWidget() : bar;
    dock->hide();
    bar->ShowPage(1);
}

std::vector<CTableBaseWnd*> PageReports(const CQXChildFrame& frame)
{
    std::vector<CTableBaseWnd*> reports;
    const auto add = [&reports](const CViewCutPage* view) {
        CTableBaseWnd* report = view ? view->GetTableBaseWnd() : nullptr;
        if (report && std::ranges::find(reports, report) == reports.end())
            reports.push_back(report);
    };
    add(frame.GetCurrentCutPage());
    if (const auto* unit = qobject_cast<const CQXSplitViewBase*>(frame.GetCurrentCutPage())) {
        for (const CQXSplitViewBase* each : unit->FrameUnits())
            add(each->GetInnerView());
    }
    return reports;
}

void CMainFrame::OnRefreshTable()
{
    for (CQXChildFrame* frame : m_pages->Frames()) {
        bool reloaded = false;
        for (CTableBaseWnd* report : PageReports(*frame)) {
            if (CQXGridTable* grid = report->GetActiveGrid())
                grid->update(); // every report marks the custom stocks
            if (report->GetPageParam().keyText == kSelfBlockName) {
                report->Reload();
                reloaded = true;
            }
        }
        if (reloaded && frame->IsActiveFrame())
            frame->RefreshPageData();
    }
}

void CMainFrame::OpenStockByCode(const QString& code)
{
    const StockRecord* stock = FindStockRecord(code.rightJustified(StockCode::kCodeLength, '0'), kAnyMarket,
                                               SearchBy::Code, Fallback::DefaultStock);
    OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(stock->stockCode));
}

void CMainFrame::OnAnswer(const Answer& answer)
{
    // Each pushed information prompt comes in a pop-up of its own.
    if (answer.head.type == RequestType::InfoPrompt && !IsManagerMode())
        CDlgAutoInfoPrompt::ReceivePush(this, answer.bytes);
    else if (answer.head.type == RequestType::Commentary && !IsManagerMode())
        CQXFloatWnd::ReceivePush(this, answer.bytes);
    if (CQXChildFrame* frame = m_pages->GetActiveChildFrame()) {
        frame->GetCurrentCutPage()->OnCommData({.data = answer.bytes, .isLocal = answer.isLocal});
        KeepAutoPageTurning(*frame);
    }
    // The result grid of the picking windows sits in no page; it takes the quotes of the stocks it picked.
    const ResultGridChannel* results = GetResultGridChannel();
    if (auto* grid = results ? qobject_cast<CQXGridTable*>(results->ResultGrid()) : nullptr; grid && grid->isVisible())
        grid->OnCommData(answer);
}

void CMainFrame::OnDataRenewed()
{
    for (const CQXChildFrame* frame : m_pages->Frames()) {
        CViewCutPage* view = frame->GetCurrentCutPage();
        if (CTableBaseWnd* report = view->GetTableBaseWnd())
            report->Reload();
        view->RenewStock();
        view->UpdateFrameTitle();
    }
    m_bars->UpdateCommands();
    if (CQXChildFrame* frame = m_pages->GetActiveChildFrame())
        frame->RefreshPageData();
    // A server that has come again knows nothing of the alarms' and the ticker's stocks: the init batch names them on
    // one connection only, so each connection is given its own list again.
    CompileData().Alarms().SendWatchedStockRequests();
    UpdateMainFrameTitle();
}

int CMainFrame::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    return SendDragData(m_pages->GetActiveChildFrame(), kind, data);
}

bool CMainFrame::OnDragFormula(DragKind kind, const CExpression& formula)
{
    return SendDragFormula(m_pages->GetActiveChildFrame(), formula, kind);
}

bool CMainFrame::OnDragTechUnion(const std::vector<TechUnionItem>& items)
{
    return SendDragTechUnion(m_pages->GetActiveChildFrame(), items);
}

void CMainFrame::OnCompileUpdateData(const CompileUpdate& update)
{
    for (CQXChildFrame* frame : m_pages->Frames())
        frame->BroadcastToPageViews(update);
}

QString CMainFrame::GetFrameTitle() const
{
    const int delay = m_dispatcher.HKQuoteDelay();
    return delay == 0 ? m_baseTitle : m_baseTitle + QString(" - 港股行情延时: %1 分钟").arg(delay);
}

void CMainFrame::UpdateFrameTitleForDocument(const QString& documentTitle)
{
    setWindowTitle(documentTitle.isEmpty() ? GetFrameTitle() : GetFrameTitle() + " - " + documentTitle);
}

void CMainFrame::UpdateMainFrameTitle()
{
    const CQXChildFrame* frame = m_pages->GetActiveChildFrame();
    UpdateFrameTitleForDocument(frame ? frame->GetTitle() : QString());
    if (m_publishTitle && testAttribute(Qt::WA_WState_Created) && isVisible())
        m_publishTitle->start();
}

void CMainFrame::ApplyFrameSettings()
{
    if (IsAppRunning())
        m_hotKey->Register(DecodeHotKey(GetPublicData()->SettingInt(SettingKey::HideHotKey)));
    ApplyDataTipStyle();
    CQXDataTip::SetMaxLines(GetPublicData()->SettingInt(SettingKey::TipMaxLines));
    if (const int delay = GetPublicData()->SettingInt(SettingKey::TipDelay))
        CQXDataTip::SetHoverDelay(delay);
    // A page that is turning its pages by itself goes on at the new interval.
    CQXChildFrame* frame = m_pages->GetActiveChildFrame();
    if (!frame || GetPublicData()->SettingInt(SettingKey::AutoPageSeconds) == 0)
        return;
    if (CViewCutPage* page = frame->GetCurrentCutPage(); page && page->GetCommandPage()->IsAutoPageDown())
        page->GetCommandPage()->EnableAutoPageTimer(true);
    RestartReportPaging(*frame);
}

void CMainFrame::RefreshAllAfterColorChange()
{
    ApplySystemSettings();
    for (CQXChildFrame* frame : m_pages->Frames())
        frame->RefreshColors();
    if (CQXChildFrame* frame = m_pages->GetActiveChildFrame())
        frame->RefreshPageData(); // with another font, other rows fit
}

void CMainFrame::ToggleFullScreen()
{
    const bool on = !HasOption(Option::FullScreen);
    if (on)
        ShowMessageBoxEx(this, "将切换到全屏状态。\n可用Alt+Enter组合键或是单击左下角的“菜单”返回到非全屏状态!",
                         "切换到全屏状态",
                         {.icon = MessageIcon::Warning, .again = MessageAgain::Show, .section = "切换到全屏状态"});
    GetPublicData()->SetOption(Option::FullScreen, on);
    m_bars->SetFullScreen(on);
    UpdateColorBar();
    setWindowState(on ? Qt::WindowFullScreen | Qt::WindowMaximized : Qt::WindowMaximized);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    constexpr Qt::KeyboardModifiers kPageLock = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    // The release of F12 reaches no window of the program.
    if (event->type() == QEvent::KeyRelease && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F12)
        return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool pageLock = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == kPageLock;
    // F12 places an order from every page, before a page can give the key a meaning of its own.
    const bool placeOrder = key->key() == Qt::Key_F12 && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    const bool swallowed = key->key() == Qt::Key_Backspace && modifiers == kPageLock;
    if (!pageLock && !placeOrder && !swallowed)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key press comes here too
        return true;
    }
    if (pageLock) {
        if (CQXChildFrame* page = m_pages->GetActiveChildFrame())
            page->TogglePageLock();
    } else if (placeOrder) {
        RouteCommand(Command::PlaceOrder);
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    event->setAccepted(m_exiting);
    if (m_exiting)
        return;
    switch (ChooseCloseAction(this, QSystemTrayIcon::isSystemTrayAvailable())) {
    case CloseAction::Stay: break;
    case CloseAction::HideToTray: HideToTray(); break;
    case CloseAction::Exit: emit ExitRequested(); break;
    }
}

/// Hides the program completely, or brings it back; only for a user who has logged in.
void CMainFrame::OnHideHotKey()
{
    if (IniFile(GetSettingFile("Kavfrom.ini")).String("system", "ip").trimmed().isEmpty())
        return;
    if (!isVisible()) {
        ShowMainWindow(); // the tray icon goes as well
        raise();
        return;
    }
    if (m_hidePromptOpen)
        return;
    const QScopedValueRollback promptOpen(m_hidePromptOpen, true);
    // Declined, the prompt leaves the window and the tray icon as they are.
    if (GetPublicData()->SettingInt(SettingKey::PromptOnHide) == 1 &&
        CDlgHideMsgBox(this).DoModal() != DialogResult::Ok)
        return;
    hide();
    if (m_tray)
        m_tray->hide();
}

void CMainFrame::HideToTray()
{
    if (!m_tray)
        m_tray = std::make_unique<TrayIcon>(*this);
    m_tray->SetAlert(m_advertPending);
    m_tray->show();
    hide();
}

void CMainFrame::SetAdvertPending(bool pending)
{
    m_advertPending = pending;
    if (m_tray)
        m_tray->SetAlert(pending);
}

void CMainFrame::ShowMainWindow()
{
    if (m_tray)
        m_tray->hide();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    activateWindow();
}

void CMainFrame::PrepareExit()
{
    m_exiting = true;
    // No presence is reported once the user has logged out.
    m_presenceTimer->stop();
    m_hotKey->Unregister();
    m_compileData->Calculations().StopCalculation();
    m_compileData->Alarms().StopConditionMonitor();
    m_jobs->StopAndWait();
    GetWriteDataManager().Stop();
    m_bars->SaveLayout();
    if (m_tray)
        m_tray->hide();
    hide();
}

} // namespace kav
