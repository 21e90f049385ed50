#include "app/calc/calc_router.h"

#include "app/calc/background_jobs.h"
#include "app/calc/channel_host.h"
#include "app/calc/compile_lookups.h"
#include "app/frames/frame_requests.h"
#include "comm/request_batch.h"
#include "drawbase/channels/result_grid_channel.h"
#include "foundation/commands/command_id.h"
#include "grid/control/grid_ctrl.h"
#include "reports/analysis/reports.h"
#include "reports/blocks/block_report.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/pages/report_views.h"

namespace kav {
namespace {

std::vector<StockRecord> RangeStocks(const CalcRequest& request)
{
    return request.range ? CompileLookups::BuildRangeStockList(*request.range) : std::vector<StockRecord>();
}

} // namespace

CalcRouter::CalcRouter(const ChannelHost& host, BackgroundJobs& jobs, const ResultGridChannel& resultGrid)
    : m_host(host), m_jobs(jobs), m_resultGrid(resultGrid), m_blockStats(jobs)
{}

CalcRouter::~CalcRouter()
{
    GetFormulaCalc().StopCalcThread();
    m_calcDialog.Reset();
}

CalcReport* CalcRouter::Reply() const
{
    return dynamic_cast<CalcReport*>(m_runReply.data());
}

bool CalcRouter::Start(CalcRequest request, QObject* reply, int stopKind, bool withDialog)
{
    std::vector<StockRecord> stocks = RangeStocks(request);
    if (GetFormulaCalc().StartFormulaCalc(
            {.request = std::move(request), .report = this, .stocks = std::move(stocks)}) != 1)
        return false;
    // Reports come queued, so none of the new run arrives before this; one that could not start leaves the reports
    // of the run before it where they went.
    m_runReply = reply;
    if (!withDialog)
        return true;
    QWidget& mainWindow = m_host.MainWindow();
    CProgressDlg* dialog = m_calcDialog.Get();
    if (!dialog) {
        dialog = m_calcDialog.Reset(new CProgressDlg(&mainWindow));
        // "终止" closes the window; the calculation ends at its next step.
        connect(dialog, &QDialog::rejected, this, [] { GetFormulaCalc().StopCalcThread(); });
    }
    dialog->SetKind(stopKind);
    dialog->SetText("进行中...");
    dialog->SetPos(0);
    dialog->ShowWindow();
    dialog->move(mainWindow.geometry().center() - dialog->rect().center());
    return true;
}

bool CalcRouter::StartCalculation(CalcRequest request)
{
    // A calculation that cannot start closes the dialog, as the formula library expects; a refused screening leaves
    // the dialog of the calculation that runs.
    if (Start(std::move(request), m_replyWindow, CProgressDlg::Calculation, true))
        return true;
    CloseCalculation();
    return false;
}

bool CalcRouter::HasPickingStocks(const CalcRequest& request) const
{
    if (!RangeStocks(request).empty())
        return true;
    ShowMessageBox(&m_host.MainWindow(), "股票范围里没有股票列表，不能选股！");
    return false;
}

bool CalcRouter::StartStockPicking(CalcRequest request, bool quiet)
{
    if (!HasPickingStocks(request))
        return false;
    return Start(std::move(request), m_resultGrid.FormulaManagerWindow(), CProgressDlg::ConfirmedCalculation, !quiet);
}

bool CalcRouter::UpdateRangeQuotes(const CalcRequest& request)
{
    const std::vector<StockRecord> stocks = RangeStocks(request);
    if (stocks.empty()) {
        ShowMessageBox(&m_host.MainWindow(), "股票范围里没有股票列表，不能更新行情数据！");
        return false;
    }
    std::vector<StockCode> codes;
    codes.reserve(stocks.size());
    for (const StockRecord& stock : stocks)
        codes.push_back(stock.stockCode);
    // Quotes of the whole list, over the connection that the packet names.
    for (const QByteArray& packet :
         BuildCodeListRequest(codes, NextRequestId(1), ConnectionKind::NotSet, RequestType::RealTime))
        SendPacket(packet, 0);
    return true;
}

PageKind CalcRouter::AnalysisPageOf(int command)
{
    if (const int index = GetBlockCommandIndex(command); index >= 0)
        return PageKind(index);
    // The indicator chosen for the ranking report (29871) and the interval report by an indicator (29927) show
    // their results on the pages of their neighbours.
    if (command == Command::AddIndicator)
        return PageKind::IndicatorSort;
    if (command == Command::IntervalIndicator)
        return PageKind::IntervalReport;
    return PageKind::None;
}

CQXGridTable* CalcRouter::ShowReportAnalysis(int command)
{
    PageFrame* frame = m_host.ActiveFrame();
    const PageKind kind = AnalysisPageOf(command);
    if (!frame)
        return nullptr;
    PageFrame* analysis = frame->GetViewById(ViewId::ReportAnalysis, true);
    CViewCutPage* page = analysis ? analysis->GetCurrentCutPage() : nullptr;
    if (!page)
        return nullptr;
    // An interval report in front takes the measure of the command: its results are ordered by it at once, and the
    // page, keeping its grid, is titled by it.
    CTableBaseWnd* shown = page->GetTableBaseWnd();
    const bool otherMeasure = kind == PageKind::IntervalReport && page->GetPageParam().kind == kind &&
                              page->GetPageParam().stock.marketType != MarketType(command);
    if (auto* interval = otherMeasure && shown ? dynamic_cast<CGridPhaseReport*>(shown->GetActiveGrid()) : nullptr)
        interval->ShowKind(command);
    // The page in front shows the report of the command, or is turned to it.
    if (kind != PageKind::None && (page->GetPageParam().kind != kind || otherMeasure)) {
        PageParam param = page->GetPageParam();
        param.kind = kind;
        // The interval reports keep their command in the market word, with no code.
        param.stock = kind == PageKind::IntervalReport ? StockCode{MarketType(command), ""} : StockCode{};
        page->OpenStock(param, {.withStock = false});
    }
    analysis->ActivateFrame();
    CTableBaseWnd* table = page->GetTableBaseWnd();
    return table ? table->GetActiveGrid() : nullptr;
}

bool CalcRouter::RunReportAnalysis(int command, const CalcRequest& asked)
{
    CQXGridTable* grid = ShowReportAnalysis(command);
    auto* source = dynamic_cast<CalcRequestSource*>(grid);
    std::optional<CalcRequest> request = source ? source->OfferCalcRequest(command, asked) : std::nullopt;
    if (!request)
        return false;
    // The block report goes over its blocks, not over a range of stocks.
    const bool blocks = request->flags & kCalcBlockReport;
    if ((blocks || HasPickingStocks(*request)) &&
        Start(std::move(*request), grid, CProgressDlg::ConfirmedCalculation, true))
        return true;
    source->OnCalcNotStarted();
    return false;
}

bool CalcRouter::OpenReportAnalysis(int command, const CalcRequest& asked)
{
    // The interval reports run on the stocks of the page in front.
    PageFrame* frame = m_host.ActiveFrame();
    CViewCutPage* current = frame ? frame->GetCurrentCutPage() : nullptr;
    PageFrame* analysis = frame ? frame->GetViewById(ViewId::ReportAnalysis, true) : nullptr;
    CViewCutPage* page = analysis ? analysis->GetCurrentCutPage() : nullptr;
    if (!page)
        return false;
    PageParam param = current ? current->GetPageParam() : PageParam{};
    param.kind = PageKind::IntervalReport;
    param.stock = {MarketType(command), ""};
    page->OpenStock(param, {.withStock = false});
    analysis->ActivateFrame();
    return RunReportAnalysis(command, asked);
}

void CalcRouter::StopCalculation()
{
    GetFormulaCalc().StopCalcThread();
    if (CProgressDlg* dialog = m_calcDialog.Get()) {
        dialog->SetNoConfirmation(true);
        dialog->SetText("终止...");
    }
}

void CalcRouter::CloseCalculation()
{
    if (CProgressDlg* dialog = m_calcDialog.Get())
        dialog->disconnect(this); // closed by the program, not stopped by the user
    m_calcDialog.Reset();
}

void CalcRouter::ShowJobText(const QString& text)
{
    m_jobs.ShowText(text);
}

void CalcRouter::ShowImportProgress(int percent)
{
    m_jobs.ShowImportProgress(percent);
}

void CalcRouter::OnCalcProgress(const CalcProgress& progress)
{
    if (CProgressDlg* dialog = m_calcDialog.Get()) {
        // The index counts from 0. A calculation shows the stocks done; the run of an analysis report shows the index
        // of the stock that it reports, with the stock's name.
        const bool ofReport = qobject_cast<const CGridReportAnalysisBase*>(m_runReply.data()) != nullptr;
        const int done = ofReport ? progress.index : std::min(progress.index + 1, progress.total);
        const std::optional<StockRecord>& stock = progress.result ? progress.result->stock : std::nullopt;
        dialog->SetText(stock ? QString("进行中: %1 / %2 %3").arg(done).arg(progress.total).arg(stock->name)
                              : QString("进行中: %1 / %2").arg(done).arg(progress.total));
        dialog->SetPos(progress.total > 0 ? double(done) / progress.total : 0.0);
    }
    if (CalcReport* reply = Reply())
        reply->OnCalcProgress(progress);
}

void CalcRouter::OnCalcFinished(quint16 flags)
{
    CloseCalculation();
    if (CalcReport* reply = Reply())
        reply->OnCalcFinished(flags);
}

void CalcRouter::OnCalcFailed(quint16 flags, const QString& reason)
{
    if (CalcReport* reply = Reply())
        reply->OnCalcFailed(flags, reason);
}

void CalcRouter::OnConditionStats(const ConditionStats& stats)
{
    if (CalcReport* reply = Reply())
        reply->OnConditionStats(stats);
}

void CalcRouter::OnCalcColumns(const ColumnRegistration& columns)
{
    if (CalcReport* reply = Reply())
        reply->OnCalcColumns(columns);
}

} // namespace kav
