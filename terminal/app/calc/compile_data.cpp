#include "app/calc/compile_data.h"

#include "app/calc/background_jobs.h"
#include "app/calc/watched_stocks.h"
#include "datastore/disk_comm.h"
#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "formula/library/compile_library.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/data_paths.h"
#include "grid/control/grid_ctrl.h"
#include "platform/gui/desktop.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/pages/report_views.h"

#include <QKeyEvent>

#include <algorithm>
#include <unordered_set>

namespace kav {
namespace {

constexpr int kResultGridId = 1001;
constexpr char kAlarmSoundFile[] = "AlarmSound.wav";

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

CompileDataChannel::CompileDataChannel(QWidget& mainWindow, BackgroundJobs& jobs)
    : m_mainWindow(mainWindow), m_jobs(jobs), m_blockStats(jobs)
{}

CompileDataChannel::~CompileDataChannel()
{
    GetFormulaCalc().StopCalcThread();
    GetFormulaCalc().StopMonitorThread();
    StopAlarmSound();
    m_calcDialog.Reset();
}

PageFrame* CompileDataChannel::ActiveFrame() const
{
    return m_activeFrame ? m_activeFrame() : nullptr;
}

const StockRecord* CompileDataChannel::FindStock(const QString& code)
{
    return FindStockRecord(code, kAnyMarket, SearchBy::Code, Fallback::DefaultStock);
}

const StockRecord* CompileDataChannel::GetStockRecord(const StockCode& stock)
{
    return kav::GetStockRecord(stock, Fallback::DefaultStock);
}

int CompileDataChannel::PriceUnit(const StockCode& stock)
{
    return GetPriceUnit(stock);
}

int CompileDataChannel::PriceDecimals(const StockCode& stock)
{
    return GetPriceDecimals(stock);
}

int CompileDataChannel::MarketPriceUnit(MarketType type)
{
    return GetMarketPriceUnit(type);
}

const StockRecord* CompileDataChannel::FindStockByCodeText(const StockCode& stock)
{
    return FindStockRecord(stock.GetTrimmedCode(), kAnyMarket, SearchBy::Code, Fallback::None);
}

const StockRecord* CompileDataChannel::LookupStockEntry(const StockCode& stock)
{
    return kav::GetStockRecord(stock, Fallback::None);
}

QStringList CompileDataChannel::GetStockBlocks(const StockCode& stock)
{
    return FindBlocksOfStock(stock);
}

std::optional<FormulaQuote> CompileDataChannel::LatestQuote(const QString& code)
{
    const StockRecord* record = FindStock(code);
    return record ? GetCurrentQuoteRecord(record->stockCode) : std::nullopt;
}

std::optional<std::vector<KLineRecord>> CompileDataChannel::ReadLocalData(QByteArrayView request) const
{
    if (!m_store || !m_store->IsConnect())
        return std::nullopt;
    const std::optional<StockRequest> asked = StockRequest::Read(request);
    if (!asked)
        return std::nullopt;
    const int count = quint16(asked->count);
    std::vector<KLineRecord> bars = ReadLocalDataToBlock(asked->stock);
    if (count > 0 && count < std::ssize(bars))
        bars.erase(bars.begin(), bars.end() - count);
    return bars;
}

const StockRecord* CompileDataChannel::CurrentStock() const
{
    PageFrame* frame = ActiveFrame();
    CViewCutPage* page = frame ? frame->GetCurrentCutPage() : nullptr;
    return page ? page->GetCurrentStock() : nullptr;
}

std::vector<StockCode> CompileDataChannel::ReadBlockStocks(const QString& block)
{
    return ReadBlockCodes(block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0 ? QString(kSelfBlockName) : block);
}

int CompileDataChannel::CountBlockStocks(const QString& block)
{
    return int(ReadBlockStocks(block).size());
}

bool CompileDataChannel::CopyBlockStocks(const QString& block, std::vector<StockCode>& array)
{
    const std::vector<StockCode> stocks = ReadBlockStocks(block);
    if (stocks.size() > array.size())
        return false;
    std::ranges::copy(stocks, array.begin());
    return true;
}

std::vector<StockRecord> CompileDataChannel::BuildRangeStockList(const std::vector<NamedValue>& range)
{
    std::vector<StockRecord> stocks;
    std::unordered_set<StockCode> taken;
    const auto add = [&](const StockRecord* record) {
        if (record && taken.insert(record->stockCode).second)
            stocks.push_back(*record);
    };
    for (const NamedValue& item : range) {
        if (item.value == NamedValue::kBlock) {
            for (const StockCode& member : ReadBlockStocks(item.name))
                add(kav::GetStockRecord(member));
        } else {
            for (const StockRecord* record : CollectSubtypeRecords(MarketType(item.value)))
                add(record);
        }
    }
    return stocks;
}

void CompileDataChannel::AddWatchedStockSource(QObject* source)
{
    std::erase_if(m_watchedSources, [](const QPointer<QObject>& each) { return each.isNull(); });
    if (source &&
        std::ranges::none_of(m_watchedSources, [source](const QPointer<QObject>& each) { return each == source; }))
        m_watchedSources.emplace_back(source);
}

void CompileDataChannel::SendWatchedStockRequests() const
{
    std::vector<const WatchedStockSource*> sources;
    for (const QPointer<QObject>& source : m_watchedSources) {
        if (const auto* watched = dynamic_cast<const WatchedStockSource*>(source.data()))
            sources.push_back(watched);
    }
    if (RequestList requests = BuildWatchedStockRequests(sources); !requests.empty())
        SendRequestBatch(0, std::move(requests), {}, send_flag::kAlsoLocal);
}

QStringList CompileDataChannel::SendBlockNames(QObject* requester)
{
    const QStringList names = BlockListOp(BlockListKind::Files);
    if (auto* receiver = dynamic_cast<BlockListReceiver*>(requester))
        receiver->OnBlockNames(names);
    return names;
}

QStringList CompileDataChannel::SendUserBlockNames()
{
    const QStringList names = BlockListOp(BlockListKind::User);
    if (auto* receiver = dynamic_cast<BlockListReceiver*>(m_blockListWindow.data()))
        receiver->OnBlockNames(names);
    return names;
}

std::vector<const StockRecord*> CompileDataChannel::AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                                       QObject* receiver) const
{
    PageFrame* frame = ActiveFrame();
    CViewCutPage* page = frame ? frame->GetCurrentCutPage() : nullptr;
    if (page)
        page->AppendCurrentStock(stocks);
    if (auto* window = dynamic_cast<BlockListReceiver*>(receiver); window && !stocks.empty())
        window->OnStockList(stocks);
    return stocks;
}

void CompileDataChannel::ShowJobText(const QString& text)
{
    m_jobs.ShowText(text);
}

void CompileDataChannel::ShowImportProgress(int percent)
{
    m_jobs.ShowImportProgress(percent);
}

void CompileDataChannel::RunBlockManager(QWidget* parent)
{
    if (m_dialogs.runBlockManager)
        m_dialogs.runBlockManager(parent ? parent : &m_mainWindow, kBlockManagerFromFormulas);
}

void CompileDataChannel::RunBlockRange(QWidget* parent)
{
    if (m_dialogs.runBlockRange)
        m_dialogs.runBlockRange(parent ? parent : &m_mainWindow);
}

void CompileDataChannel::RunResultBlockManager()
{
    if (m_resultGrid && m_dialogs.runBlockManager)
        m_dialogs.runBlockManager(m_resultGrid, kBlockManagerOverResults);
}

AlarmListWindow* CompileDataChannel::AlarmList(AlarmListKind kind) const
{
    return m_dialogs.alarmList ? m_dialogs.alarmList(kind) : nullptr;
}

void CompileDataChannel::RefreshMarketRadar(bool whole)
{
    if (AlarmListWindow* list = AlarmList(AlarmListKind::MarketRadar))
        list->RefreshAlarms(whole);
    if (!whole)
        emit AlarmIndicatorChanged(true);
}

void CompileDataChannel::ShowAlarmList(AlarmListKind kind, bool show)
{
    AlarmListWindow* list = AlarmList(kind);
    if (list && (show || list->ShowsItself()))
        list->ShowList();
    else
        emit AlarmIndicatorChanged(true);
}

void CompileDataChannel::ShowMarketRadar(bool show)
{
    ShowAlarmList(AlarmListKind::MarketRadar, show);
}

void CompileDataChannel::RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title)
{
    if (m_dialogs.runAlarmSettings)
        m_dialogs.runAlarmSettings(parent ? parent : &m_mainWindow, kind, title);
}

void CompileDataChannel::RunMarketRadarSettings(QWidget* parent)
{
    RunAlarmSettings(parent, AlarmListKind::MarketRadar, "市场雷达设置");
}

void CompileDataChannel::RefreshConditionAlarms(bool whole)
{
    AlarmListWindow* list = AlarmList(AlarmListKind::ConditionAlarm);
    if (m_dialogs.judgeConditionAlarms)
        m_dialogs.judgeConditionAlarms(whole);
    if (list && list->IsListMode())
        list->RefreshAlarms(whole);
    emit AlarmIndicatorChanged(true);
}

void CompileDataChannel::ShowConditionAlarms(bool show)
{
    ShowAlarmList(AlarmListKind::ConditionAlarm, show);
}

void CompileDataChannel::RunConditionAlarmSettings(QWidget* parent)
{
    RunAlarmSettings(parent, AlarmListKind::ConditionAlarm, "条件预警设置");
}

CQXGridCtrl* CompileDataChannel::CreateResultGrid(QWidget* parent)
{
    if (!m_formulaManager || !parent)
        return nullptr;
    delete m_resultGrid.data();
    auto* grid = new CQXGridCtrl(parent);
    grid->setObjectName(QString::number(kResultGridId));
    grid->setGeometry(m_formulaManager->rect());
    grid->setFocusPolicy(Qt::TabFocus);
    grid->show();
    m_resultGrid = grid;
    return grid;
}

void CompileDataChannel::ClearResultGrid()
{
    if (m_resultGrid)
        m_resultGrid->DeleteNonFixedRows();
}

QWidget* CompileDataChannel::OpenKeyboardWizard(QWidget* window, const QKeyEvent& key)
{
    if (!window || key.text().isEmpty())
        return nullptr;
    return kav::OpenKeyboardWizard(window, key.text(), window->rect().translated(window->mapToGlobal(QPoint())));
}

CalcReport* CompileDataChannel::Reply() const
{
    return dynamic_cast<CalcReport*>(m_runReply.data());
}

AlarmJudge* CompileDataChannel::Judge() const
{
    return dynamic_cast<AlarmJudge*>(m_alarmWindow.data());
}

CProgressDlg* CompileDataChannel::CalcDialog() const
{
    return m_calcDialog.Get();
}

bool CompileDataChannel::Start(CalcRequest request, QObject* reply, int stopKind, bool withDialog)
{
    std::vector<StockRecord> stocks = request.range ? BuildRangeStockList(*request.range) : std::vector<StockRecord>();
    if (GetFormulaCalc().StartFormulaCalc(
            {.request = std::move(request), .report = this, .stocks = std::move(stocks)}) != 1)
        return false;
    // Reports come queued, so none of the new run arrives before this; one that could not start leaves the reports
    // of the run before it where they went.
    m_runReply = reply;
    if (!withDialog)
        return true;
    CProgressDlg* dialog = m_calcDialog.Get();
    if (!dialog) {
        dialog = m_calcDialog.Reset(new CProgressDlg(&m_mainWindow));
        // "终止" closes the window; the calculation ends at its next step.
        connect(dialog, &QDialog::rejected, this, [] { GetFormulaCalc().StopCalcThread(); });
    }
    dialog->SetKind(stopKind);
    dialog->SetText("进行中...");
    dialog->SetPos(0);
    dialog->ShowWindow();
    dialog->move(m_mainWindow.geometry().center() - dialog->rect().center());
    return true;
}

bool CompileDataChannel::StartCalculation(CalcRequest request)
{
    // A calculation that cannot start closes the dialog, as the formula library expects; a refused screening leaves
    // the dialog of the calculation that runs.
    if (Start(std::move(request), m_replyWindow, CProgressDlg::Calculation, true))
        return true;
    CloseCalculation();
    return false;
}

bool CompileDataChannel::StartStockPicking(CalcRequest request, bool quiet)
{
    if (!request.range || BuildRangeStockList(*request.range).empty()) {
        ShowMessageBox(&m_mainWindow, "股票范围里没有股票列表，不能选股！");
        return false;
    }
    return Start(std::move(request), m_formulaManager, CProgressDlg::ConfirmedCalculation, !quiet);
}

bool CompileDataChannel::UpdateRangeQuotes(const CalcRequest& request)
{
    const std::vector<StockRecord> stocks =
        request.range ? BuildRangeStockList(*request.range) : std::vector<StockRecord>();
    if (stocks.empty()) {
        ShowMessageBox(&m_mainWindow, "股票范围里没有股票列表，不能更新行情数据！");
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

bool CompileDataChannel::RunReportAnalysis(int command, const CalcRequest& asked)
{
    PageFrame* frame = ActiveFrame();
    if (!frame)
        return false;
    if (!dynamic_cast<CViewReportAnalysis*>(frame->GetCurrentCutPage()))
        frame->OnHostCommand(command);
    PageFrame* analysis = frame->GetViewById(ViewId::ReportAnalysis, true);
    CViewCutPage* page = analysis ? analysis->GetCurrentCutPage() : nullptr;
    CTableBaseWnd* table = page ? page->GetTableBaseWnd() : nullptr;
    CQXGridTable* grid = table ? table->GetActiveGrid() : nullptr;
    auto* source = dynamic_cast<CalcRequestSource*>(grid);
    std::optional<CalcRequest> request = source ? source->OfferCalcRequest(command, asked) : std::nullopt;
    if (!request)
        return false;
    if (!request->range || BuildRangeStockList(*request->range).empty()) {
        ShowMessageBox(&m_mainWindow, "股票范围里没有股票列表，不能选股！");
        return false;
    }
    return Start(std::move(*request), grid, CProgressDlg::ConfirmedCalculation, true);
}

bool CompileDataChannel::OpenReportAnalysis(int command, const CalcRequest& asked)
{
    PageFrame* frame = ActiveFrame();
    CViewCutPage* current = frame ? frame->GetCurrentCutPage() : nullptr;
    PageFrame* analysis = frame ? frame->GetViewById(ViewId::ReportAnalysis, true) : nullptr;
    CViewCutPage* page = analysis ? analysis->GetCurrentCutPage() : nullptr;
    if (!page)
        return false;
    PageParam param = current ? current->GetPageParam() : PageParam{};
    param.kind = PageKind::IntervalReport;
    // The interval reports keep their command in the market word, with no code.
    param.stock = {MarketType(command), ""};
    page->OpenStock(param, {.withStock = false});
    analysis->ActivateFrame();
    return RunReportAnalysis(command, asked);
}

void CompileDataChannel::StopCalculation()
{
    GetFormulaCalc().StopCalcThread();
    if (CProgressDlg* dialog = m_calcDialog.Get()) {
        dialog->SetNoConfirmation(true);
        dialog->SetText("终止...");
    }
}

void CompileDataChannel::CloseCalculation()
{
    if (CProgressDlg* dialog = m_calcDialog.Get())
        dialog->disconnect(this); // closed by the program, not stopped by the user
    m_calcDialog.Reset();
}

ExchangeRequest::Status CompileDataChannel::RunReportCalculation(ExchangeRequest& request)
{
    return ExchangeCalc(request);
}

int CompileDataChannel::StartConditionMonitor(std::vector<MonitorPlan> plans)
{
    return GetFormulaCalc().StartMonitorThread({.plans = std::move(plans), .report = this});
}

void CompileDataChannel::StopConditionMonitor()
{
    GetFormulaCalc().StopMonitorThread();
    emit AlarmIndicatorChanged(false);
}

bool CompileDataChannel::IsPlanActive(int plan)
{
    return GetFormulaCalc().IsPlanActive(plan);
}

void CompileDataChannel::ReopenAlarmSettings()
{
    if (AlarmJudge* judge = Judge(); judge && judge->IsJudgeVisible())
        judge->ReopenAlarmSettings();
    else
        emit AlarmSetupRequested();
}

void CompileDataChannel::PlayAlarmSound()
{
    if (m_soundPlaying)
        return;
    m_soundPlaying = PlaySound(GetDataPath(DataPathKind::Setting) + kAlarmSoundFile, true);
}

void CompileDataChannel::StopAlarmSound()
{
    if (!std::exchange(m_soundPlaying, false))
        return;
    StopSound();
}

void CompileDataChannel::OnCalcProgress(const CalcProgress& progress)
{
    if (CProgressDlg* dialog = m_calcDialog.Get()) {
        const int done = std::min(progress.index + 1, progress.total); // the index counts from 0
        dialog->SetText(QString("进行中: %1 / %2").arg(done).arg(progress.total));
        dialog->SetPos(progress.total > 0 ? double(done) / progress.total : 0.0);
    }
    if (CalcReport* reply = Reply())
        reply->OnCalcProgress(progress);
}

void CompileDataChannel::OnCalcFinished(quint16 flags)
{
    CloseCalculation();
    if (CalcReport* reply = Reply())
        reply->OnCalcFinished(flags);
}

void CompileDataChannel::OnConditionStats(const ConditionStats& stats)
{
    if (CalcReport* reply = Reply())
        reply->OnConditionStats(stats);
}

void CompileDataChannel::OnCalcColumns(const ColumnRegistration& columns)
{
    if (CalcReport* reply = Reply())
        reply->OnCalcColumns(columns);
}

QString CompileDataChannel::FormatAlarmNotice(const ConditionAlarmHit& hit)
{
    const int month = hit.time / 1000000;
    const int day = hit.time / 10000 % 100;
    const int hour = hit.time % 10000 / 100;
    const int minute = hit.time % 100;
    const QString time = TwoDigits(month) + '-' + TwoDigits(day) + ' ' + TwoDigits(hour) + ':' + TwoDigits(minute);
    const QString code = hit.stock.GetTrimmedCode();
    return QString("股票%1预警提示信息开始\r\n\r\n预警条件:%2\r\n预警时间:%3\r\n预警描述:%4\r\n\r\n股票%"
                   "1预警提示信息终止\r\n\r\n")
        .arg(code, hit.name, time, hit.text.isEmpty() ? QString("无") : hit.text);
}

bool CompileDataChannel::OnConditionAlarm(const ConditionAlarmHit& hit)
{
    AlarmJudge* judge = Judge();
    const int answer = judge ? judge->JudgeAlarm(hit) : kAlarmPrompt | kAlarmKeep;
    if (answer & kAlarmSound)
        PlayAlarmSound();
    if (answer & kAlarmPrompt)
        emit PromptPosted(FormatAlarmNotice(hit));
    emit AlarmIndicatorChanged(true);
    return (answer & kAlarmKeep) != 0;
}

void CompileDataChannel::OnMonitorEnded()
{
    if (auto* alarms = dynamic_cast<CalcReport*>(m_alarmWindow.data()))
        alarms->OnMonitorEnded();
}

} // namespace kav
