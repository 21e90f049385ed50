#pragma once

#include "app/export.h"

#include "app/calc/block_statistics.h"
#include "drawbase/channels/calc_channel.h"
#include "foundation/pages/page_param.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QObject>
#include <QPointer>

// "Compile Data", the calculations and the stock picking, as the program answers them: each runs in slot A of the
// calculation threads, with the calculation dialog over the main window, and reports here first; the reports go on to
// the window that asked.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class BackgroundJobs;
class CQXGridTable;
class ChannelHost;
class ResultGridChannel;

class CalcRouter final : public QObject, public CalcChannel, public CalcReport {
    Q_OBJECT

public:
    CalcRouter(const ChannelHost& host, BackgroundJobs& jobs, const ResultGridChannel& resultGrid);
    ~CalcRouter() override;

    void SetReplyWindow(QObject* window) override { m_replyWindow = window; }
    bool StartCalculation(CalcRequest request) override;
    bool StartStockPicking(CalcRequest request, bool quiet) override;
    bool UpdateRangeQuotes(const CalcRequest& request) override;
    bool RunReportAnalysis(int command, const CalcRequest& asked) override;
    bool OpenReportAnalysis(int command, const CalcRequest& asked) override;
    void StopCalculation() override;
    void EndCalculation() override { GetFormulaCalc().StopCalcThread(); }
    void CloseCalculation() override;
    ExchangeRequest::Status RunReportCalculation(ExchangeRequest& request) override { return ExchangeCalc(request); }

    void ShowJobText(const QString& text) override;
    void ShowImportProgress(int percent) override;
    BlockStatistics& BlockStats() override { return m_blockStats; }

    CProgressDlg* CalcDialog() const { return m_calcDialog.Get(); }
    /// Brings up the analysis page, turned to the report of the command; its grid, or null.
    CQXGridTable* ShowReportAnalysis(int command);
    /// The analysis page of a command; none for a command of no analysis.
    static PageKind AnalysisPageOf(int command);

    /// 17 for the calculation dialog, 4 for the reply window.
    void OnCalcProgress(const CalcProgress& progress) override;
    /// 5
    void OnCalcFinished(quint16 flags) override;
    void OnCalcFailed(quint16 flags, const QString& reason) override;
    void OnConditionStats(const ConditionStats& stats) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;

private:
    CalcReport* Reply() const;
    bool Start(CalcRequest request, QObject* reply, int stopKind, bool withDialog);
    /// The range's stocks, or "股票范围里没有股票列表，不能选股！" when it has none.
    bool HasPickingStocks(const CalcRequest& request) const;

    const ChannelHost& m_host;
    BackgroundJobs& m_jobs;
    const ResultGridChannel& m_resultGrid;
    BlockStatistics m_blockStats;
    QPointer<QObject> m_replyWindow;
    QPointer<QObject> m_runReply; ///< the window of the calculation that runs
    DialogSlot<CProgressDlg> m_calcDialog;
};

} // namespace kav
KAV_APP_END_EXPORTS
