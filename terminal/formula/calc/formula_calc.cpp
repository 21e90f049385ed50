/*
 * Starts calculations and gives their workers what they share. StartFormulaCalc clears slot A of
 * an earlier run, builds a CalcRun with its formulas and quotes, and starts the thread body of the
 * request's family, which posts its results to the window. StockBars keeps the current stock's
 * bars, so that conditions on the same period do not read or load them again. Exceptions are
 * logged, kept in the run and posted at its end.
 */
#include "formula/calc/calc_run.h"

#include "datastore/store_paths.h"
#include "formula/data/local_provider.h"
#include "foundation/system/run_log.h"
#include "platform/numbers.h"

#include <QCoreApplication>

#include <algorithm>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr auto kStopGrace = 100ms;

/// Set by slot A's worker for the length of its calculation.
thread_local CQXDataSource* t_calcSource = nullptr;

// Repeated ids may stay in the list, since taking the same quote again only rewrites its entry.
std::vector<int> QuoteItems(const CalcRequest& request)
{
    std::vector<int> types;
    const auto add = [&](const CalcColumnItem& item) {
        if (const int id = LeadingInt(item.line);
            item.Kind() == FormulaKind::BasicData && id >= FormulaCalc::kQuoteFirst && id <= FormulaCalc::kQuoteLast)
            types.push_back(id);
    };
    if (request.condition)
        add(*request.condition);
    if (request.groups) {
        for (const CalcItemSet& set : request.groups->sets)
            std::ranges::for_each(set.items, add);
    }
    return types;
}

} // namespace

CalcDataProvider::CalcDataProvider(FormulaDataProvider* base) : m_base(base ? base : &GetLocalFormulaData()) {}

// StartFormulaCalc calls this before the worker starts, so the run tests against quotes from one
// moment. The key joins code and market type, which keeps equal codes of two markets apart.
void CalcDataProvider::TakeQuotes(const std::vector<StockRecord>& stocks, const std::vector<int>& valueTypes)
{
    for (const StockRecord& stock : stocks) {
        for (int type : valueTypes)
            m_quotes[{stock.GetCode() + QString::number(stock.stockCode.marketType), type}] =
                m_base->QuoteValue(stock.stockCode, type);
    }
}

void CalcDataProvider::TakeNowQuotes(const std::map<StockCode, BlockNowRecord>& quotes)
{
    for (const auto& [code, quote] : quotes) {
        const QString key = code.GetCode() + QString::number(code.marketType);
        m_quotes[{key, block_quote::kOpen}] = quote.open;
        m_quotes[{key, block_quote::kLatest}] = quote.latest;
        m_quotes[{key, block_quote::kPrevClose}] = quote.prevClose;
        m_quotes[{key, block_quote::kVolume}] = quote.volume;
        m_quotes[{key, block_quote::kAmount}] = quote.amount;
    }
}

// Answers from the quotes taken earlier and does not turn to the base provider; a quote that was
// not taken gives the lower marker.
double CalcDataProvider::QuoteValue(const StockCode& stock, int valueType)
{
    const auto found = m_quotes.find({stock.GetCode() + QString::number(stock.marketType), valueType});
    return found == m_quotes.end() ? kLowerMarker : found->second;
}

CalcRun::CalcRun(CalcSlot& slot, CalcRequest request, FormulaDataProvider* provider)
    : slot(slot), request(std::move(request)), provider(provider)
{}

// The context points into this run (its formulas, source and column counter), so it must not
// outlive the run. Sharing the counter keeps column ids running on from one condition to the next.
ConditionContext CalcRun::Context()
{
    return {.formulas = formulas,
            .source = source,
            .datesMode = (request.flags & kCalcDates) != 0,
            .columnCounter = &columnCounter,
            .registerColumns = [this](const ColumnRegistration& columns) {
                report.Post([columns](CalcReport& window) { window.OnCalcColumns(columns); });
            }};
}

// Holds the bars of one stock, by period. A read for another stock clears them, so a returned span
// must not be kept across stocks.
std::span<const KLineRecord> StockBars::Read(const StockRecord& stock, Period period)
{
    if (!(m_readStock == stock.stockCode)) {
        m_read.clear();
        m_readStock = stock.stockCode;
    }
    const auto found = m_read.find(period);
    if (found != m_read.end())
        return *found->second;
    return *(m_read[period] = std::make_shared<const std::vector<KLineRecord>>(
                 m_provider.ReadBars(stock.stockCode, period, m_readOption)));
}

void StockBars::Load(const StockRecord& stock, Period period, std::span<const KLineRecord> bars)
{
    // The same bars are recognised by address and length, not by content.
    const Loaded wanted{stock.stockCode, period, bars.data(), bars.size()};
    if (wanted == m_loaded)
        return;
    m_source.SetStockInfo(stock.stockCode, period);
    // The bars, whose fields are converted as the formulas read them: that costs less than converting the fields
    // that a picking's formulas never read. Bars from the first of a read are shared with the source, others copied.
    const DataScale scale{.price = m_provider.PriceUnit(stock.stockCode)};
    // Of 300 bars read, a cut of the first 200 is shared with the source, while a cut that starts
    // at bar 50 is copied.
    const auto read = std::ranges::find_if(m_read, [&](const auto& entry) {
        return !bars.empty() && entry.second->data() == bars.data() && bars.size() <= entry.second->size();
    });
    if (read != m_read.end())
        m_source.LoadDayRecords(read->second, bars.size(), scale);
    else
        m_source.LoadDayRecords(std::vector(bars.begin(), bars.end()), scale);
    m_loaded = wanted;
}

void StockBars::SetStock(const StockRecord& stock)
{
    if (m_source.Stock() == stock.stockCode)
        return;
    m_source.SetStockInfo(stock.stockCode);
    m_source.LoadFinanceBlock(stock.stockCode);
    // The source has moved to another stock, so the next Load must not take its bars for loaded.
    m_loaded = {};
}

int CalcRun::TestStock(ConditionState& state, const StockRecord& stock, std::span<const KLineRecord> records,
                       Period period)
{
    if (records.empty())
        return 0;
    bars.Load(stock, period, records);
    const ConditionContext context = Context();
    return state.Test(context, int(records.size()));
}

// The state must hold a condition. An id in the quote range is read as a quote only if the caller
// allows quotes, otherwise as a finance value.
int CalcRun::TestBasicData(ConditionState& state, const StockRecord& stock, bool quotes)
{
    const int id = LeadingInt(state.Condition()->line);
    bars.SetStock(stock);
    const bool quote = quotes && id >= FormulaCalc::kQuoteFirst && id <= FormulaCalc::kQuoteLast;
    return state.TestBasicData(quote ? source.GetQuoteValue(id) : source.GetFinanceValue(id));
}

bool CalcRun::RegisterColumns(CalcResultTable& table, std::vector<FormulaCalcItem>& items)
{
    return table.RegisterColumns(items, columnCounter, SendColumns());
}

bool CalcRun::RegisterColumnsKeepIds(CalcResultTable& table, std::vector<FormulaCalcItem>& items)
{
    return table.RegisterColumnsKeepIds(items, SendColumns());
}

bool CalcRun::RegisterColumnsKeepIds(CalcResultTable& table, std::vector<FormulaCalcItem>& items, int lastId)
{
    return table.RegisterColumnsKeepIds(items, lastId, SendColumns());
}

// The returned function keeps a pointer to this run, so it is to be used only while the run lives.
std::function<void(const ColumnRegistration&)> CalcRun::SendColumns() const
{
    // Only a run with a window registers its columns with one.
    if (!report.IsSet())
        return {};
    return [this](const ColumnRegistration& columns) {
        report.Post([columns](CalcReport& window) { window.OnCalcColumns(columns); });
    };
}

// Call it from a catch block, because the text is taken from the exception being handled.
// ReportFailure posts it later.
void CalcRun::Fail(const char* format, std::source_location where)
{
    failure = LogCalcException(format, where);
}

void CalcRun::ReportFailure() const
{
    if (failure)
        report.Post(
            [flags = request.flags, reason = *failure](CalcReport& window) { window.OnCalcFailed(flags, reason); });
}

// The failure goes first, so the window knows the reason by the time it hears of the end.
void CalcRun::Finished() const
{
    ReportFailure();
    report.Post([flags = request.flags](CalcReport& window) { window.OnCalcFinished(flags); });
}

// The format must hold exactly one %s, which receives the exception's text.
QString LogCalcException(const char* format, std::source_location where)
{
    const QString what = DescribeCurrentException();
    LogError(log_module::kFormula, ".\\FormulaCalc", QString::asprintf(format, what.toUtf8().constData()), where);
    return what;
}

// The end is exclusive. Of ten bars, end 8 and count 3 give bars 5 to 7; end 8 with count 20 or 0
// gives bars 0 to 7; an end of 12 is cut to 10.
std::span<const KLineRecord> BarsBefore(std::span<const KLineRecord> bars, int end, int count)
{
    end = std::clamp(end, 0, int(bars.size()));
    // With fewer bars before the end date than asked for, the bars still stop before it.
    const int first = count > 0 && end >= count ? end - count : 0;
    return bars.subspan(first, end - first);
}

FormulaCalc::~FormulaCalc()
{
    StopAll();
}

// Workers hold references to the slots, so both have to be joined before this object goes.
void FormulaCalc::StopAll()
{
    m_slotA.Join();
    m_slotB.Join();
}

// Each slot gets the full timeout, so 100 ms can become 200; if slot A is still busy, slot B is
// not waited for.
bool FormulaCalc::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    return m_slotA.WaitUntilIdle(timeout) && m_slotB.WaitUntilIdle(timeout);
}

// The wait is bounded, so the worker may still be running afterwards; the caller has to check the
// slot's state.
void FormulaCalc::Stop(CalcSlot& slot)
{
    if (slot.State() != CalcState::Running)
        return;
    slot.RequestStop();
    slot.WaitUntilIdle(kStopGrace);
}

// Returns 1 when started, 0 when the slot did not start, -1 when the old run has not ended or a
// default request lacks its range, and -2 when it has no stocks.
int FormulaCalc::StartFormulaCalc(CalcJob job)
{
    Stop(m_slotA);
    if (m_slotA.State() != CalcState::Idle)
        return -1;
    // Taken here because the request is moved into the run further down. The dates switch set next
    // is shared with the monitor in slot B, which reads it at each test.
    const CalcFamily family = CalcFamilyOf(job.request.flags);
    *m_datesSwitch = (job.request.flags & kCalcDates) != 0;
    if (family == CalcFamily::Default) {
        if (!job.request.range)
            return -1;
        if (job.stocks.empty())
            return -2;
        // Comes after the refusals, so a refused request leaves the former hits and description in
        // place.
        ClearStockHitMap();
        m_description = DescribeConditionGroups(job.request, GroupRule::Default);
    }
    if (family == CalcFamily::BlockReport)
        LogError(log_module::kFormula, ".\\FormulaCalc", "创建计算线程");

    auto run = std::make_shared<CalcRun>(m_slotA, std::move(job.request), job.provider);
    run->stocks = std::move(job.stocks);
    run->formulas = CalcFormulas::ForRequest(run->request);
    // Runs for the same window share one counter, which is created on the window's first run.
    CalcReportTarget::RunCounter& runs = m_runsByWindow[job.report];
    if (!runs)
        runs = std::make_shared<std::atomic<int>>(0);
    run->report = CalcReportTarget(job.report, runs);
    if (family == CalcFamily::Default)
        run->provider.TakeQuotes(run->stocks, QuoteItems(run->request));

    static const std::map<CalcFamily, void (*)(CalcRun&)> kFamilies = {
        {CalcFamily::Default, ConditionSelectThread},   {CalcFamily::Screening, IntelligentSelectThread},
        {CalcFamily::BlockReport, BlockReportThread},   {CalcFamily::TechSort, TechSortThread},
        {CalcFamily::Statistics, ConditionStatsThread},
    };
    // The closure holds the run and so keeps it alive until the body is done. The family is looked
    // up here on the caller's thread, where one missing from the table would throw.
    return StartCalcThread([run, body = kFamilies.at(family)](CalcSlot&) {
        const StoreRootsSnapshot roots; // the run reads the store's settings once
        t_calcSource = &run->source;
        body(*run);
        t_calcSource = nullptr;
    });
}

// Success is 1 here, whereas StartMonitorThread returns 0 for it.
int FormulaCalc::StartCalcThread(CalcSlot::Body routine)
{
    return m_slotA.Start(std::move(routine)) ? 1 : 0;
}

// Before the first monitor starts there is no list, and every plan counts as inactive.
bool FormulaCalc::IsPlanActive(int plan) const
{
    return m_planActive && plan >= 0 && plan < std::ssize(*m_planActive) && (*m_planActive)[plan].load();
}

// The pointer is per thread: null except on slot A's worker while its calculation runs.
CQXDataSource* GetCalcDataSource()
{
    return t_calcSource;
}

SharedSeries GetCalcDateSeries()
{
    return t_calcSource ? t_calcSource->GetSeries(DayField::Date) : nullptr;
}

FormulaCalc& GetFormulaCalc()
{
    static FormulaCalc calc;
    // Workers read the code table and the store, so they end before the program takes those down.
    static const bool joinsAtExit = [] {
        // Connected once, on the first call. Without an application object at that moment, the
        // workers are joined by the static object's destructor instead.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] { calc.StopAll(); });
        return true;
    }();
    Q_UNUSED(joinsAtExit);
    return calc;
}

} // namespace kav
