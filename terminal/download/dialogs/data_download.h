#pragma once

#include "download/export.h"

#include "comm/connection/comm_connection.h"
#include "download/protocol/download_files.h"
#include "download/protocol/download_packets.h"
#include "formula/records/channels.h"
#include "infoview/html/prompt_dlg.h"
#include "platform/owner_token.h"
#include "platform/worker.h"
#include "uikit/dialogs/base_dialog.h"

#include <QDateTime>
#include <QThreadPool>
#include <QTimer>

#include <map>
#include <memory>
#include <stop_token>
#include <vector>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidgetItem;

namespace kav {

class CNotifyTreeCtrl;

/// The data kinds of the kind list; the number is the item's data and picks the request.
enum class DownloadKind : int {
    Separator = 0,
    TodayData = 100,
    HistoryTrend = 101,
    Minute1 = 102,
    Minute5 = 103,
    Day = 104,
    DeleteMinute1 = 105,
    DeleteMinute5 = 106,
    DeleteDay = 107,
    ModifyMinute1 = 109,
    ModifyMinute5 = 110,
    ModifyDay = 111,
};

/// The time range of a market's last whole download of day lines, as the profile's section "datadownload" keeps it.
struct DownloadRange {
    qint64 start = 0; ///< seconds since 1970
    qint64 end = 0;
};

/// A dialog to which the download hands every whole answer, and which passes it on to other servers.
class DataForwarder {
public:
    /// The sum of what the targets took; 0 when none did.
    virtual int ForwardAnswer(QByteArrayView answer, DownloadOperation operation) = 0;
    virtual int CountConnectedTargets() const = 0;

protected:
    ~DataForwarder() = default;
};

/// "数据下载": fetches history from a quote server, over a connection of its own, into the local files or the
/// chosen folders. The answers are written on a worker of the dialog, so the windows go on meanwhile, and several
/// downloads may run side by side.
class CDataDownload : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    /// `autoClose`: as the condition alarms open it, closing itself when a run ends.
    explicit CDataDownload(QWidget* parent = nullptr, bool autoClose = false);
    ~CDataDownload() override;

    /// The connection kind of every look-up and connect of the dialog.
    static ConnectionKind DownloadConnectionKind();
    /// The configured server of that kind; nothing when none is configured.
    static std::optional<CommOptions> LoadServerEntry();

    /// The start and end that a run of the kind sends: the pickers' days (yyyymmdd for day lines, the first and the
    /// last minute of the days otherwise) for the deletions, and for the bars unless "全部补充" is checked; else the
    /// whole range.
    struct RequestDates {
        std::uint32_t start = kWholeRange;
        std::uint32_t end = kWholeRange;
        bool picked = false;
    };
    static RequestDates DatesToSend(DownloadKind kind, bool full, const QDate& start, const QDate& end);

    /// Sends the bars of one stock to be changed on the server, after the user has confirmed it. False when nothing
    /// was sent.
    bool SendModifyRequest(DownloadKind kind, const StockCode& stock, std::span<const KLineRecord> bars);

    const CommOptions& ServerEntry() const { return m_server; }
    bool IsRunning() const { return m_running; }
    /// The forwarding dialog, which the folder dialog makes and removes; not owned.
    void SetForwarder(DataForwarder* forwarder, QObject* window);
    DataForwarder* Forwarder() const;
    QObject* ForwarderWindow() const { return m_forwarderWindow; }
    bool NoTodayData() const { return m_noToday; }
    bool SwapBytes() const { return m_swapBytes; }
    void SetFlags(bool noToday, bool swapBytes);

    // For tests and the folder dialog.
    CNotifyTreeCtrl* Tree() const { return m_tree; }
    QComboBox* KindList() const { return m_kinds; }
    QCheckBox* FullSupplement() const { return m_full; }
    QCheckBox* SmartSupplement() const { return m_smart; }
    QPushButton* StartButton() const { return m_start; }
    CDlgPrompt* NoticeWindow() const { return m_notice; }
    QString StatusText() const;
    QString CurrentItemText() const;
    int ProgressValue() const;
    const QProgressBar* Progress() const { return m_progress; }
    const std::map<MarketType, DownloadRange>& Ranges() const { return m_ranges; }
    bool IsConnected() const { return m_connection && m_connection->IsConnected(); }
    void SelectKind(DownloadKind kind);
    /// Blocks until the answers that have come are written; for tests.
    void WaitForWrites() { m_worker.WaitUntilIdle(); }

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

    /// The records of the day's markets install here, and the after-close K-lines go there: for every dialog.
    static QString TodayDataFolder();
    static QString AfterCloseDataFolder();
    static void SetDataFolders(const QString& today, const QString& afterClose);
    /// The main window, which "隐藏背后窗口" hides and which the last dialog may close.
    static void RecordMainWindow(QWidget* window);
    /// Shows the recorded main window again when "隐藏背后窗口" hid it.
    static void ShowHiddenMainWindow();
    static int OpenDialogCount();

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RunState;
    struct AnswerContext;
    struct AnswerStep;

    static std::vector<AnswerStep> UnpackAndWrite(QByteArrayView answer, const AnswerContext& context,
                                                  QPointer<QObject> self, std::stop_token stop);

    void BuildControls();
    void FillKindList();
    void Connect();
    void OnCommEvent(const CommEvent& event);
    void OnWholeAnswer(QByteArray answer);
    /// Drops what the worker and the pool have not yet written, and tells the running ones to stop.
    void CancelWrites();
    void OnStartStop();
    void Stop(const QString& status);
    void StartRun();
    void OnMarketList(const MarketList& list);
    void OnAnswerWritten(int runId, DownloadOperation operation, const QString& status, const QString& item,
                         const QString& error);
    void ShowAnswer(const QString& status, const QString& item);
    void ShowLatestAnswer();
    void OnEndOfRun(int runId, int installed, const std::vector<InstallOutcome>& installFailures);
    void OnNotice(const QString& text);
    void OnTreeCheck(QTreeWidgetItem* item, bool checked);
    void OnKindChanged();
    void ApplyFullRule();
    void ApplySmartRule();
    void EnableControls(bool on);
    void RecordRange();
    void ReconnectAndReload();
    void OnCommSettings();
    /// "设置数据存放路径": the folders and the flags, and the forwarding dialog.
    void OnSetFolders();
    void AddStockItem(const StockCode& code, const QString& text);
    DownloadKind SelectedKind() const;
    void SetStatus(const QString& text);
    void SetItemText(const QString& text);
    /// A printable key other than the space opens the keyboard spirit, whose choice joins the tree.
    bool OpenWizardOnKey(const QKeyEvent& event);

    OwnerToken m_owner;
    bool m_autoClose;
    CommOptions m_server{};
    std::unique_ptr<CCommConnection> m_connection;
    QTreeWidgetItem* m_root = nullptr;
    std::vector<DownloadItem> m_items; ///< one for each child of the root, in tree order

    DownloadOperation m_operation = DownloadOperation::None;
    DownloadPeriod m_period = DownloadPeriod::None;
    std::uint32_t m_startValue = kWholeRange;
    std::uint32_t m_endValue = kWholeRange;
    std::vector<MarketType> m_runMarkets;
    int m_total = 0;
    int m_counter = 0;
    int m_failures = 0;
    int m_runId = 0;
    bool m_running = false;
    std::map<MarketType, DownloadRange> m_ranges;

    bool m_noToday = true;
    bool m_swapBytes = false;
    DataForwarder* m_forwarder = nullptr;
    QPointer<QObject> m_forwarderWindow;
    QPointer<CDlgPrompt> m_notice; ///< the server's last notice, while its window is open
    QString m_temporaryFolder;
    Worker m_worker{"data download"};
    /// Unpacks and writes the answers, several at once; a stop of the run reaches those that have not written yet.
    QThreadPool m_writers;
    std::stop_source m_writeStop;
    QTimer m_showTimer;
    QString m_shownStatus; ///< the latest file's, until the timer shows it
    QString m_shownItem;
    int m_shownProgress = 0;

    CNotifyTreeCtrl* m_tree = nullptr;
    QComboBox* m_kinds = nullptr;
    QDateEdit* m_startPicker = nullptr;
    QDateEdit* m_endPicker = nullptr;
    QCheckBox* m_full = nullptr;
    QCheckBox* m_smart = nullptr;
    QPushButton* m_start = nullptr;
    QCheckBox* m_closeWhenDone = nullptr;
    QCheckBox* m_closeProgram = nullptr;
    QPlainTextEdit* m_status = nullptr;
    QLineEdit* m_item = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_folders = nullptr;
    QPushButton* m_commSettings = nullptr;
    QPushButton* m_reconnect = nullptr;
    QPushButton* m_addStock = nullptr;
    QPushButton* m_newDownload = nullptr;
    QPushButton* m_hideMain = nullptr;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
