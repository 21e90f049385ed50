#pragma once

#include "app/calc/big_orders.h"
#include "app/calc/block_statistics.h"
#include "app/calc/watch_dialogs.h"
#include "comm/request_batch.h"
#include "formula/calc/formula_calc.h"
#include "foundation/records/formula_quote.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;

// "Compile Data": what the formula library, its calculation threads, the screening dialogs and the alarm windows ask
// of the page in front. Every page answers alike, from the program's tables; the state below is the program's, not a
// page's. The windows that show results (the formula manager's result grid, the screening dialogs, the alarm lists)
// receive the calculation's reports through `CalcReport` once they register. The comments give the number by which
// those modules know each request.
namespace kav {

class BackgroundJobs;
class CQXDiskComm;
class PageFrame;

class CompileDataChannel : public QObject, public CalcReport {
    Q_OBJECT

public:
    CompileDataChannel(QWidget& mainWindow, BackgroundJobs& jobs);
    ~CompileDataChannel() override;

    /// The page in front, through which pages are opened and commands are sent.
    void SetActiveFrameQuery(std::function<PageFrame*()> query) { m_activeFrame = std::move(query); }
    /// Local data is read only while the store is open.
    void SetLocalStore(CQXDiskComm* store) { m_store = store; }
    /// The dialogs of the block and alarm windows, which that module registers.
    void SetWatchDialogs(WatchDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // Look-ups.

    /// 0x10001: any market, by code; the default stock when none has it.
    static const StockRecord* FindStock(const QString& code);
    /// 19: the default stock when the key is unknown.
    static const StockRecord* GetStockRecord(const StockCode& stock);
    /// 0x10002
    static int PriceUnit(const StockCode& stock);
    /// 0x10003
    static int PriceDecimals(const StockCode& stock);
    /// 68
    static int MarketPriceUnit(MarketType type);
    /// 0x10005: the stock of that code in any market; null when none has it.
    static const StockRecord* FindStockByCodeText(const StockCode& stock);
    /// 0x10008: the stock in the code table of its own market; null when unknown.
    static const StockRecord* LookupStockEntry(const StockCode& stock);
    /// 0x10006: the blocks that hold the stock.
    static QStringList GetStockBlocks(const StockCode& stock);
    /// 0x10007: the latest stored quote of the stock of that code (the default stock when the code is unknown).
    static std::optional<FormulaQuote> LatestQuote(const QString& code);
    /// 0x10004: the day bars of the stock that follows the request's head, the newest as many as its count word says
    /// (all for 0). Nothing while the local store is closed.
    std::optional<std::vector<KLineRecord>> ReadLocalData(QByteArrayView request) const;
    /// 0x10009
    static std::optional<std::vector<BigOrderRecord>> BigOrders(QByteArrayView request)
    {
        return ReadBigOrders(request);
    }
    /// 71: the stock of the page in front.
    const StockRecord* CurrentStock() const;

    // Blocks. "自选板块" is read from the user's own folder.

    static std::vector<StockCode> ReadBlockStocks(const QString& block);
    /// 31
    static int CountBlockStocks(const QString& block);
    /// 30: only when all of them fit into the array as it is: false, and the array unchanged, when it is too small.
    static bool CopyBlockStocks(const QString& block, std::vector<StockCode>& array);
    /// 67: the stocks of the markets and blocks of a range, each once, in range order.
    static std::vector<StockRecord> BuildRangeStockList(const std::vector<NamedValue>& range);
    /// The windows whose stocks stay watched, the alarm lists and the news ticker, register themselves.
    void AddWatchedStockSource(QObject* source);
    /// 43, 44, 47: the quotes of their stocks are asked for in one batch.
    void SendWatchedStockRequests() const;

    /// 24: every block, to the window that asks.
    static QStringList SendBlockNames(QObject* requester);
    /// 34: the window that 46 sends the user's blocks to; a null window leaves it as it is.
    void SetBlockListWindow(QObject* window)
    {
        if (window)
            m_blockListWindow = window;
    }
    /// 46: the custom-stock block and the user's blocks, also to the block-list window when one is set.
    QStringList SendUserBlockNames();
    /// 32: the stocks with that of the page in front appended; a receiver that is given gets them when there are any.
    std::vector<const StockRecord*> AppendCurrentStock(std::vector<const StockRecord*> stocks, QObject* receiver) const;

    /// 10-15 and 22: the block statistics of the formula library.
    BlockStatistics& BlockStats() { return m_blockStats; }
    /// 14: a text in the job progress window; an empty one shows "终止..." and closes it.
    void ShowJobText(const QString& text);
    /// 36: "导入中: %d%%..." in the job progress window.
    void ShowImportProgress(int percent);

    // Dialogs of the block and alarm windows.

    /// 1: the block manager.
    void RunBlockManager(QWidget* parent);
    /// 2: the choice of a range.
    void RunBlockRange(QWidget* parent);
    /// 8: the block manager over the result grid, when there is one.
    void RunResultBlockManager();
    /// 40: the market radar's list, made when missing; all its hits again, or only the new ones.
    void RefreshMarketRadar(bool whole);
    /// 41: the list is shown when asked to, or when the alarm settings say so.
    void ShowMarketRadar(bool show);
    /// 42: "市场雷达设置".
    void RunMarketRadarSettings(QWidget* parent);
    /// 50: the condition alarms are judged again, all of them or only the new ones, and their list is refreshed.
    void RefreshConditionAlarms(bool whole);
    /// 51
    void ShowConditionAlarms(bool show);
    /// 52: "条件预警设置".
    void RunConditionAlarmSettings(QWidget* parent);

    // The formula library's windows.

    /// The window of the formula manager or of the stock picking. Screenings report to it, and the result grid sits
    /// on it.
    void SetFormulaManagerWindow(QWidget* window) { m_formulaManager = window; }
    /// 37: a report grid for the results on the window, over the formula manager; null without one.
    CQXGridCtrl* CreateResultGrid(QWidget* parent);
    /// 21: the result grid keeps only its fixed rows.
    void ClearResultGrid();
    CQXGridCtrl* ResultGrid() const { return m_resultGrid.data(); }
    /// 23: the keyboard wizard for a key typed in the window.
    QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key);

    // Calculations (slot A of the calculation threads).

    /// The window that receives a calculation's reports besides this channel; set by the formula library or a
    /// screening dialog. Its progress comes to the calculation dialog first.
    void SetReplyWindow(QObject* window) { m_replyWindow = window; }
    /// 16: shows the calculation dialog with "进行中..." once it runs; false when it could not start.
    bool StartCalculation(CalcRequest request);
    /// 29864-29866, 29868: a screening for the formula manager, which refuses an empty range with a message. The
    /// quick one (29864) runs without a window.
    bool StartStockPicking(CalcRequest request, bool quiet = false);
    /// 29867: the quotes of the range's stocks are asked for, for the formula manager.
    bool UpdateRangeQuotes(const CalcRequest& request);
    /// 29870, 29871, 29896, 29897, 29923-29927: the analysis page is brought up and its grid gives the request, which
    /// runs for it.
    bool RunReportAnalysis(int command, const CalcRequest& asked);
    /// 70: the analysis page of the interval reports, on the current page's stocks, runs the command.
    bool OpenReportAnalysis(int command, const CalcRequest& asked);
    /// 72: asks the calculation to stop; its dialog closes when it has.
    void StopCalculation();
    /// 9: the calculation in slot A is asked to end, without a word to its dialog.
    static void EndCalcThread() { GetFormulaCalc().StopCalcThread(); }
    /// 18: closes the calculation dialog.
    void CloseCalculation();
    CProgressDlg* CalcDialog() const;
    /// 66: one formula for one stock, at once.
    static ExchangeRequest::Status RunReportCalculation(ExchangeRequest& request);

    // The condition monitor (slot B), whose hits go to the alarm window.

    /// 28: the alarm judge of the formula library; a null window leaves the judge as it is.
    void SetAlarmWindow(QObject* window)
    {
        if (window)
            m_alarmWindow = window;
    }
    /// 25: 0 once it runs, 1 when it ran already, -1 when it could not start.
    int StartConditionMonitor(std::vector<MonitorPlan> plans);
    /// 26
    void StopConditionMonitor();
    static bool IsPlanActive(int plan);
    /// 33: the judge's settings again, or the alarm set-up when the judge is not shown.
    void ReopenAlarmSettings();
    /// 29
    void StopAlarmSound();
    bool IsAlarmSoundPlaying() const { return m_soundPlaying; }

    // What the calculation threads report.
    /// 17 for the calculation dialog, 4 for the reply window.
    void OnCalcProgress(const CalcProgress& progress) override;
    /// 5
    void OnCalcFinished(quint16 flags) override;
    void OnConditionStats(const ConditionStats& stats) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;
    /// 27: the judge decides whether the hit sounds, is shown and keeps its plan on. Without a judge the hit is shown
    /// as a notice, and the plan stays on.
    bool OnConditionAlarm(const ConditionAlarmHit& hit) override;
    void OnMonitorEnded() override;

    /// The text of an alarm notice.
    static QString FormatAlarmNotice(const ConditionAlarmHit& hit);

signals:
    void PromptPosted(const QString& text);
    /// The status bar's "预警": flashing for new hits ("Compile Data" 0 to the status bar), steady once the alarms
    /// have been looked after (1).
    void AlarmIndicatorChanged(bool newHits);
    /// The alarm set-up is asked for (command 29869).
    void AlarmSetupRequested();

private:
    CalcReport* Reply() const;
    AlarmJudge* Judge() const;
    PageFrame* ActiveFrame() const;
    bool Start(CalcRequest request, QObject* reply, int stopKind, bool withDialog);
    AlarmListWindow* AlarmList(AlarmListKind kind) const;
    void ShowAlarmList(AlarmListKind kind, bool show);
    void RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title);
    void PlayAlarmSound();

    QWidget& m_mainWindow;
    BackgroundJobs& m_jobs;
    BlockStatistics m_blockStats;
    std::function<PageFrame*()> m_activeFrame;
    CQXDiskComm* m_store = nullptr;
    WatchDialogs m_dialogs;
    QPointer<QObject> m_replyWindow;
    QPointer<QObject> m_runReply; ///< the window of the calculation that runs
    QPointer<QObject> m_alarmWindow;
    QPointer<QObject> m_blockListWindow;
    QPointer<QWidget> m_formulaManager;
    QPointer<CQXGridCtrl> m_resultGrid;
    DialogSlot<CProgressDlg> m_calcDialog;
    std::vector<QPointer<QObject>> m_watchedSources;
    bool m_soundPlaying = false;
};

} // namespace kav
