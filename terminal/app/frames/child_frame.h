#pragma once

#include "app/export.h"

#include "datastore/exchange/install.h"
#include "drawbase/channels/block_channel.h"
#include "formula/records/channels.h"
#include "platform/gui/commands.h"
#include "platform/owner_token.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"

#include <QWidget>

KAV_APP_BEGIN_EXPORTS
class QKeyEvent;

namespace kav {

class CMainFrame;
class CQXBase;
class CQXSplitViewBase;

/// What comes with a notice of "WEK_GET_WEKMAIN".
struct MainHostNotice {
    QString text; ///< 5 a prompt, 107 a message
    quint32 value = 0;
    bool hasData = false;
};

/// What a background job sends the page in front with "WEK_DOWNLOADDATA_MSG".
struct DownloadDataMsg {
    /// Code 2: 0 begins (the dialog says "准备...", the program is busy), 1 runs, 2 ends, 4 and 5 count, 9 updates
    /// the program itself.
    int status = 0;
    unsigned total = 0;
    unsigned done = 0;
    const DataJob* job = nullptr; ///< codes 4, 5 and 10
    QString text;                 ///< code 8: a prompt
};

/// The window of one page: its view and, on a chart page, the right-hand column. Commands, typed keys and requests
/// that the view leaves unused end up here.
class CQXChildFrame : public QWidget,
                      public PageFrame,
                      public CommandTarget,
                      public DragDataReceiver,
                      public UpdateDataReceiver,
                      public BlockChangeReceiver,
                      public DownloadNoticeReceiver {
    Q_OBJECT

public:
    /// Takes the view over and gives it its initial update.
    CQXChildFrame(CMainFrame& mainFrame, const CPageEntry& entry, CViewCutPage* view);
    ~CQXChildFrame() override;

    CMainFrame& MainFrame() const { return m_mainFrame; }
    /// The page's name, followed by "-" and what it shows.
    QString GetTitle() const;
    const QString& GetPageTitle() const { return m_pageTitle; }
    /// Whether it is a user page that may be overwritten.
    bool IsSavable() const;
    /// The frame's normal rectangle as its page file keeps it: the one that the file gave, else where it stands.
    QRect GetNormalPlacement() const { return m_normalPlacement.isNull() ? geometry() : m_normalPlacement; }
    void SetNormalPlacement(const QRect& rect) { m_normalPlacement = rect; }
    /// The page file that the page was read from or last written to; empty for a page of no file.
    const QString& GetDocumentPath() const { return m_documentPath; }
    void SetDocumentPath(const QString& path) { m_documentPath = path; }
    /// The stock of the chart, or of the report's current row; null when there is none.
    const StockRecord* GetCurrentStock() const;
    bool IsRightColumnShown() const;
    /// The owner of the requests that the frame sends itself.
    quint32 GetOwnerToken() const { return m_owner.Value(); }

    /// Locks the page's layout and file against changes, or unlocks them, and says which.
    void TogglePageLock();
    /// Whether the page entry's "不允许改变窗口大小" is 1: the splitters of the page then ignore dragging.
    bool IsLayoutLocked() const { return m_pageEntry.noResize == 1; }
    /// The right-hand column of a chart page: 0 hides it, 1 shows it, 2 shows it as it was last set (shown at first).
    /// The state it stands in then; 0 without the column.
    int SetRightColumn(int mode, int value = 0);
    /// The page entry's "自动缩放".
    int GetAutoScale() const { return m_pageEntry.autoScale ? 1 : 0; }
    /// Asks for everything that the page shows, unless requests are held back.
    void RefreshPageData();
    /// 数据修正: as RefreshPageData, the page marked as correcting its data while it asks.
    void CorrectPageData();
    void RefreshColors();
    /// Fills the kit's colour entries from the colour scheme.
    void FillGdiColors();

    /// After the main window's first page has opened, once: the connections start when the site settings of
    /// "Communication.ini" can be read, else the frame closes and resets them (30046).
    void FirstPageLayout();
    /// Takes the entry as the frame's page entry; with `registerName` the frame is found by the entry's name from then
    /// on.
    void ApplyPageEntry(const CPageEntry& entry, bool registerName);
    /// The unit of a split page around the page view that has the input (the frame's page view when the input is
    /// elsewhere), found going up from it as far as the first splitter; null when there is none.
    CQXSplitViewBase* GetActiveSplitView() const;
    /// A frame that holds several pages: the split page, the theme and viewpoint frame and the hot-block frame.
    bool IsMultiPageFrame() const override;
    int GetPageGroup() const override { return m_pageEntry.group; }
    void RefreshMultiPageData() override { RefreshPageData(); }
    /// The page that holds the active page view: that view's root page; null without one.
    CViewCutPage* GetPageView() const;
    /// The page parameter of the page in front; null without a page.
    const PageParam* GetActivePageData() const;
    /// The page of the right-hand column and the page in front refresh themselves. Answers 0.
    int NotifyCutPages();
    int GetFrameViewId() const override { return m_pageEntry.viewId; }
    const CPageEntry& GetPageEntry() const override { return m_pageEntry; }
    CViewCutPage* GetCurrentCutPage() const override { return m_view; }
    CQXView* GetActivePage() const override;
    bool IsActiveFrame() const override;
    void ActivateFrame() override;
    PageFrame* GetViewById(int viewId, bool open) override;
    PageFrame* OpenUserPage(const QString& name) override;
    void SetPageTitle(const QString& title) override;
    bool IsLocalData(const CommEvent* event = nullptr) const override;
    CViewRight* GetRightView() const override { return m_rightView; }
    void ShowRightColumn(bool show) override;
    bool BuildStockContextMenu(int unused) override;
    std::optional<PageParam> GetQuickPage(int number) const override;
    int QuickCodeToViewId(const QString& text, int kind) const override;
    /// A page description to carry out, its kind read as a command number: none, 0; 0 the main menu page (1 when it
    /// has a page); 29856 and 29857 the multi-chart layout of the page's stock (`layoutValue` and `layoutArgument`
    /// are the layout's, unused by ours); 26201-28401 a command of the frame, whose result it is. Any other number
    /// needs a page: the record's stock, which the record gives up, goes to the page first; 30012, 30013 and 30024
    /// run as the page's commands, after which the description's kind is 0 and the page lays itself out again; any
    /// other kind is the page that the page opens, with the stock of the record (else the first of "000001", "0001"
    /// and "1A0001") where it names none of its own. 1 then.
    int ExecutePageCommand(PageParam* command, int layoutValue = 0, int layoutArgument = 0,
                           DragDataInfo* record = nullptr) override;
    /// A description that is only a command number.
    static PageParam PageCommand(CommandId id) { return {.kind = PageKind(id)}; }

    QWidget* GetFrameWindow() override { return this; }
    void RequestInfoByWeb(QByteArrayView packet) override;
    void AddHostRequests(RequestCycle& cycle) override;
    std::vector<StockCode> CollectPageStocks() const override;
    void CollectPushRegistrations(RequestCycle& cycle) const override;

    /// A command of the frame's own range (Command::FirstChildFrameCommand to LastChildFrameCommand): the page in front
    /// has it first, then the frame's own entries. True when one took it.
    bool OnCommandRange(CommandId id);
    /// 28752-29793 and 40821-41121: the market quote buttons, font size, indicator lists, period and chart pan, the
    /// help links, the templates, the external programs, the common indicators, the window and user-page lists, the
    /// star field, the chart formulas and the Hong Kong indices. True when one took it; the others do nothing here.
    bool OnMarketCommand(CommandId id);
    /// The web menus' range, 42301 to 42414: the pages of the maker's and the outside sites, the decision lines, the
    /// research reports and the sibling programs. Numbers of the range without an entry do nothing; true for each.
    bool OnWebLinkCommand(CommandId id);
    /// The information menus, 28490-28691, and the information entries of the quick numbers 71-76 (-76 to -71): the
    /// items of the information tree and the outside links, each running its link. Numbers without an entry do nothing;
    /// true for each.
    bool OnInfoMenuCommand(CommandId id);
    /// The information link buttons, 28692-28712: the tool-bar links, the F10 page and the information pop-up menu.
    /// Numbers without an entry do nothing; true for each.
    bool OnInfoLinkCommand(CommandId id);
    /// Quick number 15: asks for the information entry of the current stock's exchange ("上证信息" or "深证信息"); says
    /// "无此信息!" when there is none or no request could be built.
    int ShowExchangeInfo();
    /// The research report of the type ("yjyc", "zljk", "xjpd" or "zlmx") for the code, when it has six characters,
    /// else for the stock of the page, in the browser page. Asks the quote server for its time on the way.
    void OpenResearchReport(const QString& type, const QString& code);
    /// The type of the research report that the frame opened last.
    const QString& GetReportType() const { return m_reportType; }
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;

    /// The block range, Command::FirstBlockCommand to LastBlockCommand: the block menus of the report pages. The
    /// frame remembers the last one. On an information page the market and block commands are for the report page,
    /// which they open. True when one took it.
    bool OnBlockCommand(CommandId id);
    bool OnUpdateBlockCommand(CommandState& state);
    /// 29794-30294: the page decides first, then the frame's own rules.
    bool OnUpdateCommandRange(CommandState& state);
    /// 30648-30654: the page's finance figures decide.
    bool OnUpdateCommandRange30648(CommandState& state);
    CommandId GetLastBlockCommand() const { return m_lastBlockCommand; }
    /// 28464-28489, the index views: the page's.
    bool OnPageCommand28464(CommandId id);
    /// 30648-30654: 30648 the finance figures of the page's stock; the others do nothing.
    bool OnCommand30648(CommandId id);
    /// The technical-analysis page, when it is another frame's, shows the stock of `page` (null: this frame's page)
    /// and is the result; else null.
    CViewCutPage* ActivateOtherFrameView(const CViewCutPage* page = nullptr);
    /// The entry of the frame's kind of page: its page-type name and view id, the rest from the page configuration.
    int GetPageTitle(CPageEntry& entry) const;

    /// A character that the page left: opens the keyboard wizard with it, except for the keys that pages use for
    /// themselves (Backspace, Tab, Enter, Escape, "*", "+", "-", ".", "/"). Held modifiers leave it to the menus.
    /// False: not taken.
    bool ChildFrameOnChar(const QString& text, Qt::KeyboardModifiers modifiers);
    /// A key that did not come from the page: the page takes the focus and the key. Enter forgets the keyboard
    /// wizard's program-wide record. False: not taken.
    bool ChildFrameOnKeyDown(const QKeyEvent& event);
    /// The download module's notice that data came: 0 finance data, 1 ex-rights data (both only once the code table
    /// has markets), 2 the user blocks, 3 a formula file to install (`data` its path), 4 the former stock names; the
    /// last two order the keyboard wizard's markets again and keep the block market's table. 0 for every code.
    qintptr OnDownloadNotify(int code, QByteArrayView data) override;
    /// The notices of "WEK_GET_WEKMAIN", by their distance from the message's own number: 0 the start-up of the first
    /// page (1), 2 and 102 a refresh of all that the page shows, 5 a prompt, 6 the progress dialog goes, 100 the
    /// requests again under id 0, 101 the wizard's markets, 104 RefreshPageData, 107 a message, 108 the grade prompt,
    /// 111 the information prompt (-1 without data). 0 for the others.
    int OnGetMainHost(int code, const MainHostNotice& notice = {});
    /// What the page needs asked for, added to the cycle; the number of stocks that the cycle names then.
    int CollectPageRequests(RequestCycle& cycle);
    /// The same for a split page's units: the page's collection here has no chart-mode test and adds no bar's
    /// stocks, which is all that this one leaves out.
    int CollectSplitPageRequests(RequestCycle& cycle);
    /// The main chart object of the page in front, null on a report page or without a page.
    CQXBase* GetActivePageObject() const;
    /// The pushes that outlive the page's own: the short-term monitor's, while it shows.
    void CollectPushRequests(RequestCycle& cycle);
    /// The page's own data requests, added to the cycle.
    void ForwardRequestBuild(RequestCycle& cycle);
    /// The print commands of the page in front.
    void PrintPreviewActiveView();
    void PrintActiveView();
    CViewCutPage* GetFrameActiveView() const { return m_view; }
    /// Keeps the page's stock as the frame's and gives it.
    const StockRecord* UpdateCurrentStock();
    const StockRecord* GetNextStock(const StockCode& code) const { return NextStock(code); }
    const StockRecord* GetPreviousStock(const StockCode& code) const { return PreviousStock(code); }
    /// A background job's report: 2 its progress (status 0 answers the address of the busy flag that the job polls),
    /// 4, 5 and 10 start the job, 8 shows the prompt, 9 asks for the update check (1). 0 for anything else.
    qintptr OnDownloadDataMsg(int code, const DownloadDataMsg& message);
    /// Runs the job on the program's job thread; while another runs, the user may stop that one instead. True when
    /// it started.
    bool StartBackgroundJob(const DataJob& job);

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    /// 1 when the frame answers the request itself, 0 when the default work applies, or 29797 (a command to run).
    /// For the quick codes of the detail table, the information and 05 the page's stock goes into `data`.
    int CanFrameHandleDragData(DragKind kind, DragDataInfo* data) const;
    /// The default work of a request: non-zero when done, -1 refused.
    int ExecuteDragData(DragKind kind, const DragDataInfo& data);
    bool OnDragFormula(DragKind kind, const CExpression& formula) override;
    bool OnDragTechUnion(const std::vector<TechUnionItem>& items) override;
    bool OnDragDataTip(const QString& title, const QString& text) override;
    /// A changed formula or ex-rights record concerns every page: the main window has every frame broadcast it.
    void OnCompileUpdateData(const CompileUpdate& update) override;
    /// The update to the page views linked with the frame's page, then to the page itself. 0.
    int BroadcastToPageViews(const CompileUpdate& update);
    /// "Compile Data" by its code, for the codes whose argument is a value: 29 the alarm sound stops; 39 answers 1;
    /// 40-42 the market radar (refresh, all for 0; its list, shown for 1; its settings); 43, 44 and 47
    /// RequestMonitorData; 45 OnBlocksChanging; 50-52 the condition alarm (off for 0, else on; its list, shown for 1;
    /// its settings). The codes that carry records come through the typed channels; 0 for them and for the others.
    int OnCompileData(int code, qintptr value = 0);
    /// "Compile Data" 43: the stocks of the alarm lists and of the other watching windows are asked for in one batch.
    /// 1.
    int RequestMonitorData();
    /// "Compile Data" 45, sent before a block routine changes a block: the frame takes it and does nothing; 0.
    int OnBlocksChanging() override { return 0; }

signals:
    void TitleChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddResearchReportCommands();
    /// Holds the splitters of the page still while the layout is locked.
    void ApplyLayoutLock();

    CMainFrame& m_mainFrame;
    CPageEntry m_pageEntry;
    QRect m_normalPlacement;
    QString m_documentPath;
    QString m_pageTitle;
    QString m_reportType;
    CommandId m_lastBlockCommand = 0;
    std::optional<StockRecord> m_currentStock;
    /// What the page's last request cycle asked the server to push: its stocks and its registrations (0x0F02).
    std::vector<StockCode> m_pageStocks;
    std::vector<QByteArray> m_pagePushes;
    int m_rightColumn = -1; ///< as SetRightColumn last set it; -1 not yet
    CViewCutPage* m_view;
    CViewRight* m_rightView = nullptr;
    CommandMap m_commands;
    OwnerToken m_owner;
};

} // namespace kav
KAV_APP_END_EXPORTS
