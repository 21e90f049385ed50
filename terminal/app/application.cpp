#include "app/application.h"

#include "app/calc/compile_data.h"
#include "app/ex_rights_setting.h"
#include "app/frames/child_frame.h"
#include "app/frames/frame_requests.h"
#include "app/frames/main_frame.h"
#include "app/pages/keyboard_order.h"
#include "app/startup/login_image.h"
#include "app/startup/login_library.h"
#include "app/startup/program_registry.h"
#include "app/startup/single_instance.h"
#include "app/startup/update_check.h"
#include "app/windows/init_progress_window.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "app/wiring.h"
#include "bars/frame_bars.h"
#include "bars/page_tabs.h"
#include "comm/dispatch/frame_services.h"
#include "datastore/local_store_link.h"
#include "download/manager/srv_manager.h"
#include "drawbase/hotkeys/hot_key_table.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/codes/pinyin.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/out_data.h"
#include "foundation/system/run_log.h"
#include "grid/columns/column_registry.h"
#include "grid/control/grid_ctrl.h"
#include "grid/table/grid_table.h"
#include "infoservice/news/advert_popup.h"
#include "infoservice/news/dyn_news.h"
#include "infoservice/news/news_info_dlg.h"
#include "infoservice/news/strategy_tip.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "uikit/dialogs/focus_return.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "views/config/page_config.h"
#include "watch/custom/custom_set.h"
#include "watch/custom/custom_stock_sync.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <functional>

namespace kav {
namespace {

/// Calls `then` once from the event loop, after the window of `widget` was first exposed, and so painted: a window
/// paints and hands its picture to the screen while it takes the exposure, before the call comes.
class FirstExposeWatch : public QObject {
public:
    FirstExposeWatch(QWindow* window, QWidget* widget, std::function<void()> then)
        : QObject(window), m_widget(widget), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            if (m_widget)
                QMetaObject::invokeMethod(m_widget, std::move(m_then), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void()> m_then;
};

void AfterFirstExpose(QWidget* widget, std::function<void()> then)
{
    if (QWindow* window = widget->windowHandle(); window && !window->isExposed())
        new FirstExposeWatch(window, widget, std::move(then));
    else
        QMetaObject::invokeMethod(widget, std::move(then), Qt::QueuedConnection);
}

/// The outside resource library, when it is installed, is told the program folder once and then kept until the
/// program ends; what it does with the folder is its own affair.
void LoadResourceLibrary(CResourceLibrary& library)
{
    // A library that does not load is skipped, as a missing one is.
    if (!library.Load("Fenwick"))
        return;
    if (CResourceLibrary::LoadFunction* load = library.WekLoad())
        load(QFile::encodeName(ProgramFolder()).constData(), 0);
}

/// The line that the run log has always given for an exception out of the event loop.
constexpr int kRunLoopLogLine = 578;

} // namespace

CCorvelApp::CCorvelApp() = default;

CCorvelApp::~CCorvelApp()
{
    GetCommDataManager().CloseAll();
    UnwireMainFrame();
    m_mainFrame.reset();
    UnwireConnections();
    SetCustomStockListWriter({});
    SetCustomStocks(nullptr);
    m_customStocks.reset();
    GetCompileDll().CloseCompile();
}

bool CCorvelApp::InitInstance(const CommandLine& commandLine)
{
    if (InitProgramDirectory())
        return false;
    SetDamagedSettingsFilesAside();
    SetHiddenModeFlag(commandLine.managerMode);
    if (TerminateProgramProcess(0))
        CloseRunningUpdater();
    ListenToOtherPrograms();

    LoadResourceLibrary(m_resourceLibrary);
    LoadSettings();
    // The initials of names are wanted first by the user blocks below, the keyboard wizard or an import of codes:
    // their table is read beside the start (or by the first use, if that comes sooner), so that it is ready when the
    // user blocks ask for it.
    m_chores.Post([](std::stop_token) { LoadPinyinTable(); });
    ReturnFocusAfterDialogs();
    RegisterProgramPath();
    EnableSplashScreen(true);
    // A new run: its first page loads the code tables, makes the connections and reads the user blocks.
    ArmFirstFrameInit();
    WireFolders();
    // The first page gives the library the main window, registers the pages' hot keys and orders the wizard.
    if (!LoadFormulaLibrary())
        LogError(log_module::kProgram, "公式库无法载入");

    m_dispatcher = std::make_unique<AnswerDispatcher>(GetCommDataManager());
    m_storeLink = std::make_unique<LocalStoreLink>(*m_dispatcher, [] {
        const SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::ReadLocalData);
        return setting && SameFirstChar(*setting, "1");
    });
    WireConnections(*m_dispatcher, *m_storeLink);

    m_mainFrame = std::make_unique<CMainFrame>(*m_dispatcher);
    WireMainFrame(*m_mainFrame, *m_storeLink);
    // The first pages get their tabs in one go.
    const CTabManagerWnd::FreezeTabs frozen;
    connect(m_mainFrame.get(), &CMainFrame::ExitRequested, this, &CCorvelApp::Exit);
    connect(m_mainFrame.get(), &CMainFrame::ExitByUpdaterRequested, this, [this] { m_exitByUpdater = true; });
    if (!IsManagerMode()) // nothing shows in the hidden mode but its own back office
        FollowInitProgress(m_dispatcher->Progress(), m_mainFrame.get());
    ConnectAnswers();
    LoadCustomStocks();
    m_mainFrame->Login().SetLoginSucceeded([this] { OnLoginSucceeded(); });
    connect(&m_infoRequests, &QTimer::timeout, this, [this] { m_mainFrame->Login().RequestInfo(); });

    if (!IsManagerMode()) {
        // Without a window manager a maximised window keeps its size, so it is given the screen first.
        m_mainFrame->setGeometry(m_mainFrame->screen()->availableGeometry());
        m_mainFrame->showMaximized();
        ShowSplashScreen(m_mainFrame.get());
    }
    if (!OpenFirstPage(IsManagerMode() ? QString() : commandLine.pageFile))
        return false;
    // A save that a kill cut short leaves its scratch file behind, which nothing else would ever remove. The sweep
    // lists every folder of the program, with a file for each stock in several of them: it waits until the main
    // window has shown its first picture (in the hidden mode, until the event loop runs), so that it does not take
    // the processor or the disk from the start.
    AfterFirstExpose(m_mainFrame.get(), [this, folder = ProgramFolder()] {
        m_chores.Post([folder](std::stop_token) { RemoveLeftoverScratchFiles(folder); });
    });
    if (IsManagerMode()) {
        // The back office is the one window of the hidden mode; closing it ends the program.
        connect(CSrvManager::Show(m_mainFrame.get()), &QObject::destroyed, this, [this] {
            if (m_mainFrame && !m_mainFrame->isVisible())
                Exit();
        });
    }
    return true;
}

bool CCorvelApp::OpenFirstPage(const QString& pageFile)
{
    if (pageFile.isEmpty()) {
        m_mainFrame->Pages().OnFileNew();
        return true;
    }
    CQXChildFrame* frame = m_mainFrame->Pages().OpenDocumentFile(pageFile);
    if (frame)
        frame->RefreshPageData();
    else // the program ends without a page, so the user hears why
        ShowMessageBox(
            m_mainFrame.get(),
            QString("页面文件\"%1\"无法打开，它不是页面文件或已经损坏。").arg(QFileInfo(pageFile).fileName()), "提示",
            {.icon = MessageIcon::Warning});
    return frame;
}

void CCorvelApp::LoadSettings()
{
    if (!InstallDefaultFiles())
        LogError(log_module::kProgram, "默认设置文件无法写入");
    GetPublicData()->InitDefaults();
    GetPublicData()->Style().LoadCurrentStyle();
    LoadTemplate({}, {}, TemplateKind::Colors | TemplateKind::Fonts);
    LoadHotKeyTemplate();
    LoadExRightsSetting();
}

void CCorvelApp::ConnectAnswers()
{
    connect(m_dispatcher.get(), &AnswerDispatcher::DataRenewed, m_mainFrame.get(), [this] {
        LoadKeyboardOrder();
        m_mainFrame->OnDataRenewed();
    });
    connect(m_dispatcher.get(), &AnswerDispatcher::BlockReceived, m_mainFrame.get(), [this](const QString& block) {
        PostDragData(m_mainFrame.get(), DragKind::BlockName, DragDataInfo::ForText(block));
    });
    // A formula file from the server is installed by the formula library, which tells the user what it took; not
    // inside the answer's round, which its message would hold up.
    connect(
        m_dispatcher.get(), &AnswerDispatcher::FormulaFileReceived, m_mainFrame.get(),
        [this](const QString& path) {
            GetCompileDll().OpenExpress(ExpressKind::InstallFile, {.owner = m_mainFrame.get(), .text = path});
        },
        Qt::QueuedConnection);
    // New system blocks number the block market anew; it is saved, as after a block made by the user, so that the next
    // start asks for the blocks' quotes under the same codes.
    const auto reloadBlocks = [] {
        CPublicData::InitUserBlocks(true);
        LoadKeyboardOrder();
        if (const MarketTable* blocks = FindMarketTableExact(kMarketLongName); blocks && !SaveMarketFile(*blocks))
            LogError(log_module::kProgram, "CorvelApp", "板块市场无法保存");
    };
    connect(&m_storeLink->Store(), &CQXDiskComm::SystemBlocksChanged, this, reloadBlocks);
    // A server has placed a new version list: unless the user waits for it, the program's files are checked against
    // it without a word, and the updater comes only when something is newer.
    connect(&m_storeLink->Store(), &CQXDiskComm::ClientVersionReceived, m_mainFrame.get(), [this] {
        if (!m_mainFrame->UpdateCheck().OnVersionListReceived())
            m_mainFrame->RouteCommand(Command::CheckUpdateSilently);
    });
    connect(m_dispatcher.get(), &AnswerDispatcher::SystemBlocksRenewed, this, reloadBlocks);
}

/// Nobody logs in by himself, so the program starts as the guest, whose list stays in its own folder.
void CCorvelApp::LoadCustomStocks()
{
    m_customStocks = std::make_unique<CustomStockSync>();
    SetCustomStocks(m_customStocks.get());
    // A report of the list that moves or deletes its rows hands the new list to its keeper, which tells the service.
    SetCustomStockListWriter([stocks = m_customStocks.get()](const std::vector<StockCode>& list) {
        return stocks->Replace(list) != CustomStockOutcome::NotSaved;
    });
    connect(m_customStocks.get(), &CustomStockSync::Refreshed, m_mainFrame.get(), [this] {
        RefreshSelfBlockNameSet();
        m_mainFrame->OnRefreshTable();
    });
    m_customStocks->SetService(MakeCustomStockService());
    m_customStocks->LoadAtLogin();
}

/// What a login by the login library brings: the user's own custom stocks, the update, the information requests and
/// the user's start page.
void CCorvelApp::OnLoginSucceeded()
{
    m_customStocks->SetService(MakeCustomStockService());
    m_customStocks->LoadAtLogin();
    if (!StartUpdater(m_mainFrame.get(), UpdaterStart::AtLogin)) {
        QMetaObject::invokeMethod(this, &CCorvelApp::Exit, Qt::QueuedConnection);
        return;
    }
    // A negative interval is longer than any run: the information is never asked for then.
    if (const int seconds = InfoRequestInterval(); seconds > 0)
        m_infoRequests.start(seconds * 1000);
    StartLoginPopups();
    if (CQXChildFrame* page = m_mainFrame->Pages().OpenUserPage("新版首页"))
        page->RefreshPageData();
}

void CCorvelApp::StartLoginPopups()
{
    if (!m_newsPopup) {
        m_newsPopup = new CNewsInfoDlg(m_mainFrame.get());
        m_newsPopup->Start();
    }
    if (!m_advertPopup) {
        m_advertPopup = new CAdvertPopupDlg(m_mainFrame.get());
        connect(m_advertPopup, &CAdvertPopupDlg::PendingChanged, m_mainFrame.get(), &CMainFrame::SetAdvertPending);
    }
    if (m_mainFrame->isVisible())
        m_advertPopup->StartAdvertTimer();
    // The picture of the log-in window comes first, then the strategy tip.
    DownloadLoginImage(this);
    if (!m_strategyTip) {
        m_strategyTip = new CDlgStrategyTip(m_mainFrame.get());
    }
}

void CCorvelApp::ListenToOtherPrograms()
{
    if (!m_channel.Listen(ProgramChannel::kTerminal))
        LogError(log_module::kProgram, "无法接收其他程序的命令");
    connect(&m_channel, &ProgramChannel::CommandReceived, this, [this](ProgramCommand command) {
        if (command == ProgramCommand::PrepareExit && m_mainFrame)
            m_mainFrame->RouteCommand(Command::ExitByUpdater);
        else if (command == ProgramCommand::PrepareExit)
            m_exitByUpdater = true;
        else if (command == ProgramCommand::Exit)
            QMetaObject::invokeMethod(this, &CCorvelApp::Exit, Qt::QueuedConnection);
    });
    connect(&m_channel, &ProgramChannel::OpenStockRequested, this,
            [this](const QString& code) { m_mainFrame->OpenStockByCode(code); });
}

int CCorvelApp::Run()
{
    // The tip of the day comes once the main window has shown its first picture: made and shown before it, the tip
    // held that picture back, and the main window painted only inside the tip's own loop.
    if (m_mainFrame->isVisible())
        AfterFirstExpose(m_mainFrame.get(), [this] { ShowTipAtStartup(m_mainFrame.get()); });
    try {
        return QApplication::exec();
    } catch (const std::exception&) {
        // The description names the loop as the run log has always named it, so that readers of old logs find it.
        if (!m_exiting)
            LogError(log_module::kProgram, "WekControl", kRunLoopLogLine, "CQXControlApp::Run()!");
        return 0;
    }
}

void CCorvelApp::Exit()
{
    if (std::exchange(m_exiting, true))
        return;
    // The web site hears of the log-out; the program waits half a second for it at most, and not at all without a
    // site.
    bool waitsForSite = false;
    if (const QUrl logout = WebLogoutAddress(); IsWebUrl(logout)) {
        waitsForSite = true;
        HttpGet(logout, this, [this](const Result<QByteArray>&) { emit Exited(); },
                {.timeout = std::chrono::milliseconds(kWebLogoutWaitMs), .maxBytes = kWebLogoutMaxBytes});
    }
    if (!m_exitByUpdater)
        CloseRunningUpdater();
    // The ticker's settings are stored, and its announcements written back.
    DestroyAllDynNews();
    // What the session changed in the column definitions goes to the column-property file.
    FreeColumnGroups();
    m_infoRequests.stop();
    // Setting 26211 guards the ex-rights mode's record and the log-out alike; the program ends either way.
    if (GetPublicData()->SettingInt(SettingKey::PromptOnExit) != 0) {
        SaveExRightsSetting();
        m_mainFrame->Login().LogOut();
    }
    m_mainFrame->PrepareExit();
    ReleaseOutDlls(ProgramOutDlls());
    GetCommDataManager().CloseAll();
    if (!waitsForSite)
        emit Exited();
}

} // namespace kav
