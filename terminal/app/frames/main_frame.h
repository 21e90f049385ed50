#pragma once

#include "app/export.h"

#include "app/frames/doc_manager.h"
#include "formula/records/channels.h"
#include "platform/gui/commands.h"

#include <QMainWindow>

#include <memory>
#include <vector>

KAV_APP_BEGIN_EXPORTS
class QTimer;

namespace kav {

class AnswerDispatcher;
class CTableBaseWnd;
class CTabManagerWnd;
class BackgroundJobs;
class CDialogColorBar;
class CompileDataChannel;
class ServerUpdateCheck;
class LoginLibrary;
class FrameBars;
class GlobalHotKey;
class NoticeWindow;
class TrayIcon;
struct Answer;
struct KeyEvent;
struct StockCode;

/// The terminal's one top-level window. It hands answers and requests to the page in front, and is the last stop of
/// the commands that no page takes.
class CMainFrame : public QMainWindow, public CommandTarget, public DragDataReceiver, public UpdateDataReceiver {
    Q_OBJECT

public:
    explicit CMainFrame(AnswerDispatcher& dispatcher);
    ~CMainFrame() override;

    CQXDocManager& Pages() const { return *m_pages; }
    FrameBars& Bars() const { return *m_bars; }
    /// "Compile Data": the same for every page.
    CompileDataChannel& CompileData() const { return *m_compileData; }
    BackgroundJobs& Jobs() const { return *m_jobs; }
    /// The answers of the servers, with the quote server's last time.
    AnswerDispatcher& Dispatcher() const { return m_dispatcher; }
    /// The login library, which reports the user's presence while a login lasts.
    LoginLibrary& Login() const { return *m_login; }
    /// The bar with the user's avatar page.
    CDialogColorBar& ColorBar() const { return *m_colorBar; }
    /// The login report of every 100 seconds: the user's presence to the login library, and while that library is
    /// loaded, the user's avatar page in the colour bar anew.
    void ReportPresence();
    /// The check for a new version that the user asked the server for.
    ServerUpdateCheck& UpdateCheck() const { return *m_updateCheck; }
    /// Shows a notice of a server, an alarm or a job; notices wait for each other.
    void PostPromptText(const QString& text);
    /// Whether the prompt window shows.
    bool IsPromptShown() const;
    /// Sends the command on its way from the page in front, as a menu does.
    bool RouteCommand(CommandId id);
    /// Shows the page of that name: a kind of page (its built-in page, or else the report) or the user's own page,
    /// or says that it cannot. The page in front stays as it is when it is that page. With a stock, the page shows
    /// it, and the report its market.
    bool OpenPage(const QString& name, const StockCode* stock = nullptr);
    /// Saves a user page and closes it. The last page stays open.
    void ClosePage(CQXChildFrame& frame);
    /// After a change of style: every page but `frame` closes, the start page shows, and then `frame` closes too
    /// unless it is the start page; the hot keys and the indices of the status bar are read again. The frame of the
    /// start page.
    CQXChildFrame* ReopenStartPage(CQXChildFrame* frame);
    /// Closes every page but `spare` as the page's own close does; the last page stays open all the same.
    bool CloseAllChildWindows(CQXChildFrame* spare);
    /// The style word that the pages share: 0 until the window is made, 2 from then on. Setting it makes the page
    /// tabs anew, with a tab for each page still open. 1.
    int SetMainFrameStyle(quint16 flags);
    /// The bits of the style word among `bits`.
    quint16 TestMainFrameStyle(quint16 bits) const { return m_frameStyleFlags & bits; }
    /// A key that reached the page's frame from elsewhere than its page: the page in front takes the focus and the
    /// key. 1 when it went there, 0 when the page had it already or there is no page.
    int ActivatePageForKey(const KeyEvent& key);
    /// False once the exit has begun.
    bool IsAppRunning() const { return !m_exiting; }
    /// When a page's frame is made: the first time, the information tree is made, hidden, at its first page. Later
    /// calls do nothing.
    void PrepareInfoTreeBar();
    /// True the first time only: the first page's layout step is to run.
    bool TakeFirstPageLayout() { return !std::exchange(m_firstPageLaidOut, true); }
    /// For other programs. A code that names no stock opens the default stock.
    void OpenStockByCode(const QString& code);
    /// The code tables have changed, or a server has come.
    void OnDataRenewed();
    /// The custom stocks have changed.
    void OnRefreshTable();
    /// Saves what the window remembers and hides it.
    void PrepareExit();
    /// An advert waits for the user: the tray icon says so while the window is hidden there.
    void SetAdvertPending(bool pending);

    /// The product's name, with the delay of Hong Kong quotes if there is one.
    QString GetFrameTitle() const;

    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    bool OnDragFormula(DragKind kind, const CExpression& formula) override;
    bool OnDragTechUnion(const std::vector<TechUnionItem>& items) override;
    void OnCompileUpdateData(const CompileUpdate& update) override;

signals:
    void ExitRequested();
    /// The exit that follows is the updater's, which is not to be closed then.
    void ExitByUpdaterRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OpenPageOfType(int viewId, CQXChildFrame* current, const StockCode* stock);
    static void ShowStockOrRefresh(CQXChildFrame& frame, const StockCode* stock);
    QWidget* CommandOrigin();
    void CreateBars();
    /// The page tabs follow the pages, and the pages the tabs.
    void ConnectPageTabs(CTabManagerWnd* tabs);
    /// The colour bar beside the main tool bar.
    void CreateFrameToolBars();
    void UpdateColorBar();
    void AddCommands();
    void ToggleFullScreen();
    void HideToTray();
    void ShowMainWindow();
    void OnAnswer(const Answer& answer);
    void UpdateMainFrameTitle();
    /// The base title, and " - " and the page's title when there is one.
    void UpdateFrameTitleForDocument(const QString& documentTitle);
    void ApplyFrameSettings();
    /// What the system settings sheet changed, applied to the frame after its OK.
    void ApplySystemSettings() { ApplyFrameSettings(); }
    void OnHideHotKey();
    void RefreshAllAfterColorChange();

    AnswerDispatcher& m_dispatcher;
    LoginLibrary* m_login;
    QString m_baseTitle;
    CommandMap m_commands;
    std::unique_ptr<CQXDocManager> m_pages;
    std::unique_ptr<FrameBars> m_bars;
    CDialogColorBar* m_colorBar = nullptr;
    /// Whether the colour bar shows outside the full screen.
    bool m_colorBarShown = false;
    std::unique_ptr<TrayIcon> m_tray;
    bool m_advertPending = false;
    NoticeWindow* m_notices = nullptr; ///< made by the first notice
    GlobalHotKey* m_hotKey;
    QTimer* m_presenceTimer = nullptr; ///< the login report
    std::unique_ptr<BackgroundJobs> m_jobs;
    std::unique_ptr<CompileDataChannel> m_compileData;
    ServerUpdateCheck* m_updateCheck;
    bool m_exiting = false;
    quint16 m_frameStyleFlags = 0;
    bool m_infoTreePrepared = false;
    bool m_firstPageLaidOut = false;
    bool m_hidePromptOpen = false;
    /// The title goes to the registry once it has settled, not at each step of a page change.
    QTimer* m_publishTitle = nullptr;
};

/// The reports of a page: its own, and on a page of units those of its units.
std::vector<CTableBaseWnd*> PageReports(const CQXChildFrame& frame);

} // namespace kav
KAV_APP_END_EXPORTS
