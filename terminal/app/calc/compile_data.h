#pragma once

#include "formula/calc/formula_calc.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QObject>
#include <QPointer>

// "Compile Data": what the formula library, its calculation threads, the screening dialogs and the alarm windows ask
// of the page in front. Every page answers alike, from the program's tables; the state below is the program's, not a
// page's. The windows that show results (the formula manager's result grid, the screening dialogs, the alarm lists)
// receive the calculation's reports through `CalcReport` once they register.
namespace kav {

class CompileDataChannel : public QObject, public CalcReport {
    Q_OBJECT

public:
    explicit CompileDataChannel(QWidget& mainWindow);
    ~CompileDataChannel() override;

    // Look-ups.

    /// Any market, by code; the default stock when none has it.
    static const StockRecord* FindStock(const QString& code);
    /// The default stock when the key is unknown.
    static const StockRecord* GetStockRecord(const StockCode& stock);
    static int PriceUnit(const StockCode& stock);
    static int PriceDecimals(const StockCode& stock);
    static int MarketPriceUnit(MarketType type);

    // Blocks. "自选板块" is read from the user's own folder.

    static std::vector<StockCode> ReadBlockStocks(const QString& block);
    static int CountBlockStocks(const QString& block);
    /// Only when all of them fit into the array as it is: false, and the array unchanged, when it is too small.
    static bool CopyBlockStocks(const QString& block, std::vector<StockCode>& array);
    /// The stocks of the markets and blocks of a range, each once, in range order.
    static std::vector<StockRecord> BuildRangeStockList(const std::vector<NamedValue>& range);

    // Calculations (slot A of the calculation threads).

    /// The window that receives a calculation's reports besides this channel; set by the formula library or a
    /// screening dialog. Its progress comes to the calculation dialog first.
    void SetReplyWindow(QObject* window) { m_replyWindow = window; }
    /// Shows the calculation dialog with "进行中..." once it runs; false when it could not start.
    bool StartCalculation(CalcRequest request);
    /// The same for a screening, which refuses an empty range with a message.
    bool StartStockPicking(CalcRequest request);
    /// Asks the calculation to stop; its dialog closes when it has.
    void StopCalculation();
    /// Closes the calculation dialog.
    void CloseCalculation();
    CProgressDlg* CalcDialog() const;
    /// One formula for one stock, at once.
    static ExchangeRequest::Status RunReportCalculation(ExchangeRequest& request);

    // The condition monitor (slot B), whose hits go to the alarm window.

    void SetAlarmWindow(QObject* window) { m_alarmWindow = window; }
    /// 0 once it runs, 1 when it ran already, -1 when it could not start.
    int StartConditionMonitor(std::vector<MonitorPlan> plans);
    void StopConditionMonitor();
    static bool IsPlanActive(int plan);

    // What the calculation threads report.
    void OnCalcProgress(const CalcProgress& progress) override;
    void OnCalcFinished(quint16 flags) override;
    void OnConditionStats(const ConditionStats& stats) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;
    /// Without an alarm window the hit is shown as a notice, and the plan stays on.
    bool OnConditionAlarm(const ConditionAlarmHit& hit) override;
    void OnMonitorEnded() override;

    /// The text of an alarm notice.
    static QString FormatAlarmNotice(const ConditionAlarmHit& hit);

signals:
    void PromptPosted(const QString& text);

private:
    CalcReport* Reply() const;
    CalcReport* AlarmWindow() const;
    bool Start(CalcRequest request);

    QWidget& m_mainWindow;
    QPointer<QObject> m_replyWindow;
    QPointer<QObject> m_alarmWindow;
    DialogSlot<CProgressDlg> m_calcDialog;
};

} // namespace kav
