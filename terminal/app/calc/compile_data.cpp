#include "app/calc/compile_data.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/stock_record.h"
#include "uikit/dialogs/message_box.h"

#include <QDate>

#include <algorithm>
#include <unordered_set>

namespace kav {
namespace {

constexpr int kCalcStopKind = 3;

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

CompileDataChannel::CompileDataChannel(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

CompileDataChannel::~CompileDataChannel()
{
    GetFormulaCalc().StopCalcThread();
    GetFormulaCalc().StopMonitorThread();
    m_calcDialog.Reset();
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

CalcReport* CompileDataChannel::Reply() const
{
    return dynamic_cast<CalcReport*>(m_replyWindow.data());
}

CalcReport* CompileDataChannel::AlarmWindow() const
{
    return dynamic_cast<CalcReport*>(m_alarmWindow.data());
}

CProgressDlg* CompileDataChannel::CalcDialog() const
{
    return m_calcDialog.Get();
}

bool CompileDataChannel::Start(CalcRequest request)
{
    std::vector<StockRecord> stocks = request.range ? BuildRangeStockList(*request.range) : std::vector<StockRecord>();
    if (GetFormulaCalc().StartFormulaCalc(
            {.request = std::move(request), .report = this, .stocks = std::move(stocks)}) != 1) {
        CloseCalculation();
        return false;
    }
    CProgressDlg* dialog = m_calcDialog.Get();
    if (!dialog) {
        dialog = m_calcDialog.Reset(new CProgressDlg(&m_mainWindow));
        dialog->SetKind(kCalcStopKind);
        // "终止" closes the window; the calculation ends at its next step.
        connect(dialog, &QDialog::rejected, this, [] { GetFormulaCalc().StopCalcThread(); });
    }
    dialog->SetText("进行中...");
    dialog->SetPos(0);
    dialog->ShowWindow();
    dialog->move(m_mainWindow.geometry().center() - dialog->rect().center());
    return true;
}

bool CompileDataChannel::StartCalculation(CalcRequest request)
{
    return Start(std::move(request));
}

bool CompileDataChannel::StartStockPicking(CalcRequest request)
{
    if (!request.range || BuildRangeStockList(*request.range).empty()) {
        ShowMessageBox(&m_mainWindow, "股票范围里没有股票列表，不能选股！");
        return false;
    }
    return Start(std::move(request));
}

void CompileDataChannel::StopCalculation()
{
    GetFormulaCalc().StopCalcThread();
    if (CProgressDlg* dialog = m_calcDialog.Get())
        dialog->SetText("终止...");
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
}

bool CompileDataChannel::IsPlanActive(int plan)
{
    return GetFormulaCalc().IsPlanActive(plan);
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
    if (CalcReport* alarms = AlarmWindow())
        return alarms->OnConditionAlarm(hit);
    emit PromptPosted(FormatAlarmNotice(hit));
    return true;
}

void CompileDataChannel::OnMonitorEnded()
{
    if (CalcReport* alarms = AlarmWindow())
        alarms->OnMonitorEnded();
}

} // namespace kav
