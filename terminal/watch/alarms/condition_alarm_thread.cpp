/*
 * Keeps the stored bars of the listed stocks in memory and tests a bar made from a live quote
 * against them with one formula. The Post methods are called from outside and queue jobs; Load,
 * Evaluate and Reset run as those jobs on the worker. A quote waits in the pending records, is
 * taken out by its job, becomes a bar behind the stored ones, and a signal goes back to the main
 * thread as a hit. The bars, codes, period and formula have no lock because they belong to the
 * jobs; the pending records have their own. Until a load has filled the bars a quote gives no
 * signal, and a second load does nothing before a reset.
 */
#include "watch/alarms/condition_alarm_thread.h"

#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "formula/data/data_source.h"
#include "formula/language/evaluator.h"
#include "formula/language/expression.h"
#include "formula/language/host_tables.h"
#include "foundation/system/run_log.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "watch/alarms/con_hq_alarm_sys.h"

#include <algorithm>
#include <limits>

namespace kav {
namespace {

// A record shorter than this is dropped before its stock code is read.
constexpr int kHeadSize = 32;

/// What follows an output's value: its style comes first; this bit of it keeps the line from being drawn.
constexpr std::uint32_t kStyleNotDrawn = 0x100000;
// Zero-based places among the drawn lines that have data, not among the formula's outputs. The
// sell line comes before the buy line, so finding the buy line present proves both.
constexpr int kBuyLine = 5;
constexpr int kSellLine = 4;

void LogCondition(const QString& text)
{
    LogError(log_module::kProgram, "ConHQAlarmSys", text);
}

/// Whether the line of the output carries the drawn style as a technical-analysis chart binds it: an output line,
/// not a "REFLINE" with values (drawn as the scale instead), and no style that keeps it from being drawn.
bool IsDrawnOutput(FormulaEvaluator& evaluator, const FormulaOutput& output, int index)
{
    if (!output.drawn)
        return false;
    const std::vector<double> attributes = evaluator.Attributes(index);
    if (!attributes.empty() && !output.unnamed && output.name.compare("REFLINE", Qt::CaseInsensitive) == 0)
        return false;
    // The range test must come before the cast below, because converting a double that does not
    // fit the unsigned type is undefined. An output without a usable style counts as drawn.
    if (attributes.empty() || !IsValidValue(attributes[0]) || attributes[0] < 0 ||
        attributes[0] > double(std::numeric_limits<std::uint32_t>::max()))
        return true;
    // Other bits do not matter: 0x100001 hides the line, 0x200000 leaves it drawn.
    return (std::uint32_t(attributes[0]) & kStyleNotDrawn) == 0;
}

/// The hit of a formula signal, made on the main thread, where the market's clock is known.
AlarmHit MakeFormulaHit(QByteArrayView record, FormulaSignal signal)
{
    // Only a record that has already given a usable bar gets here, so its last price is present
    // and above 0.
    ByteReader in(record);
    const StockCode code = StockCode::Read(in);
    return {.stock = code,
            .time = ClockTimeHHMM(code, in.At(quote_offset::kMinutes).U16()),
            .price = double(in.At(quote_offset::kLast).I32()) / PriceScale(code),
            .volume = VolumeInHands(record),
            .text = signal == FormulaSignal::Buy ? "买点预警" : "卖点预警"};
}

} // namespace

std::optional<KLineRecord> BuildConditionBar(QByteArrayView record, const QString& periodText, const QDateTime& now)
{
    // The value is four bytes wide; at offset 140 it needs a record of at least 144 bytes.
    if (record.size() < quote_offset::kValue + 4)
        return std::nullopt;
    ByteReader in(record);
    KLineRecord bar;
    const QDate day = now.date();
    // 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305; below, 14:35 becomes 1435 for the
    // minute key.
    const int yyyymmdd = day.year() * 10000 + day.month() * 100 + day.day();
    bar.date = periodText == kConditionPeriodDay
                   ? std::uint32_t(yyyymmdd)
                   : MakeMinuteKey(yyyymmdd, now.time().hour() * 100 + now.time().minute());
    bar.open = in.At(quote_offset::kOpen).I32();
    bar.high = in.At(quote_offset::kHigh).I32();
    bar.low = in.At(quote_offset::kLow).I32();
    bar.close = in.At(quote_offset::kLast).I32();
    const double amount = in.At(quote_offset::kAmount).F32();
    // Clamped before the cast to keep it within 32 bits: 3e9 becomes 2147483647 and -5 becomes -1,
    // which the usability test then refuses.
    bar.amount = amount >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                            : std::int32_t(std::max(amount, -1.0));
    bar.volume = in.At(quote_offset::kTotalVolume).U32();
    bar.extra = in.At(quote_offset::kValue).I32();
    if (!in.Ok())
        return std::nullopt;
    return bar;
}

bool IsConditionBarUsable(const KLineRecord& bar)
{
    // The value at record offset 140 is a fund's net value or a bond's accrued interest, and 0 for a share: the formula
    // signal is for the securities whose quotes carry one.
    return bar.close > 0 && bar.open > 0 && bar.high > 0 && bar.low > 0 && bar.amount > 0 && bar.extra > 0 &&
           bar.volume != 0;
}

FormulaSignal EvaluateFormulaSignal(const std::shared_ptr<const CompiledFormula>& formula,
                                    std::span<const KLineRecord> bars, const StockCode& stock, int priceUnit)
{
    if (!formula || bars.empty())
        return FormulaSignal::None;
    try {
        CQXDataSource source;
        source.SetStockInfo(stock);
        source.LoadDayRecords(bars, {.price = priceUnit});
        FormulaEvaluator evaluator(formula, source);
        const int count = int(bars.size());
        std::vector<FormulaLine> signalLines;
        // Stops once six lines are collected, as later outputs are not looked at. With outputs 0
        // to 7, of which 2 is not drawn and 4 has no data, the list holds 0, 1, 3, 5, 6, 7: output
        // 6 is the sell line and 7 the buy line.
        for (int index = 0; index < int(formula->outputs.size()) && signalLines.size() <= kBuyLine; ++index) {
            FormulaLine line{.ownerIndex = index};
            if (IsDrawnOutput(evaluator, formula->outputs[index], index))
                line.SetStyle(FormulaLine::Drawn);
            if (!line.TestStyle(FormulaLine::Drawn))
                continue;
            line.Resize(count);
            evaluator.CalcToLine(index, line, 0, count);
            if (!line.IsEmpty())
                signalLines.push_back(std::move(line));
        }
        if (signalLines.size() <= kBuyLine)
            return FormulaSignal::None;
        // The last index is the live bar. Buy is tested first, so a bar marked on both lines is a
        // buy.
        if (signalLines[kBuyLine].data.AttachmentAt(count - 1))
            return FormulaSignal::Buy;
        if (signalLines[kSellLine].data.AttachmentAt(count - 1))
            return FormulaSignal::Sell;
        return FormulaSignal::None;
    } catch (...) {
        // A record whose evaluation fails gives no signal, as the alarm has always done; the log says why.
        LogCondition(QString("预警公式计算出错(%1)：%2").arg(stock.GetTrimmedCode(), DescribeCurrentException()));
        return FormulaSignal::None;
    }
}

bool PendingConditionRecords::Put(const StockCode& stock, Entry entry)
{
    const std::scoped_lock hold(m_lock);
    // The result is true for an insertion and false for a replacement. Three quotes of one stock
    // arriving before its job runs give true, false, false: one job, which tests the third.
    return m_entries.insert_or_assign(stock, std::move(entry)).second;
}

std::optional<PendingConditionRecords::Entry> PendingConditionRecords::Take(const StockCode& stock)
{
    const std::scoped_lock hold(m_lock);
    auto found = m_entries.find(stock);
    if (found == m_entries.end())
        return std::nullopt;
    Entry entry = std::move(found->second);
    m_entries.erase(found);
    return entry;
}

void PendingConditionRecords::Clear()
{
    const std::scoped_lock hold(m_lock);
    m_entries.clear();
}

int PendingConditionRecords::Count() const
{
    const std::scoped_lock hold(m_lock);
    return int(m_entries.size());
}

ConditionAlarmThread::ConditionAlarmThread() = default;

ConditionAlarmThread::~ConditionAlarmThread()
{
    // The jobs capture this object, so the worker has to end before the members go.
    Quit();
}

void ConditionAlarmThread::PostLoad(const QString& conditionFile)
{
    // Stays null when the table has no such formula; the evaluation then gives no signal.
    std::shared_ptr<const CompiledFormula> formula;
    if (const CExpression* expression = GetHostTables().FindFormula(FormulaKind::Tech, kConditionFormulaName))
        formula = expression->Compile().formula;
    m_worker.Post([this, conditionFile, formula = std::move(formula)](std::stop_token) mutable {
        Load(conditionFile, std::move(formula));
    });
}

void ConditionAlarmThread::PostEvaluate(QByteArray record, int priceUnit, ConditionHitTarget target)
{
    if (record.size() < kHeadSize)
        return;
    ByteReader in(record);
    const StockCode stock = StockCode::Read(in);
    if (!m_pending.Put(stock, {.record = std::move(record), .priceUnit = priceUnit, .target = std::move(target)}))
        return;
    // The job carries the stock and not the record, so it picks up whatever is newest when it
    // runs.
    m_worker.Post([this, stock](std::stop_token) {
        if (std::optional<PendingConditionRecords::Entry> entry = m_pending.Take(stock))
            Evaluate(entry->record, entry->priceUnit, entry->target);
    });
}

void ConditionAlarmThread::PostReset()
{
    m_worker.Post([this](std::stop_token) { Reset(); });
}

void ConditionAlarmThread::Quit()
{
    // Must come first: the lines below change the jobs' state from the calling thread, which is
    // allowed only once no job runs.
    m_worker.Stop();
    m_pending.Clear();
    ClearKLineMap();
    m_codes.clear();
    m_reload = true;
}

void ConditionAlarmThread::Load(const QString& conditionFile, std::shared_ptr<const CompiledFormula> formula)
{
    if (!m_reload)
        return;
    // Cleared before the file is read, so a missing or damaged file also counts as the one load
    // until the next reset.
    m_reload = false;
    m_formula = std::move(formula);
    const std::optional<ConditionFile> file = LoadConditionFile(conditionFile);
    if (!file)
        return;
    m_period = file->period;
    const int periodCode = ConditionPeriodCode(m_period);
    const StoreRootsSnapshot roots; // the settings once for all the files
    for (const AlarmStockItem& item : file->items)
        m_codes.push_back(item.stock);
    // The alarm runs on downloaded data, which the settings page asks to be complete: the stocks after the first one
    // without a usable file are not loaded.
    for (const StockCode& code : m_codes) {
        if (!LoadKLineFile(code, periodCode))
            break;
    }
}

// An empty path counts as no file. A file of 10000 bars is cut to its last 7999, so the live bar
// makes 8000.
bool ConditionAlarmThread::LoadKLineFile(const StockCode& code, int periodCode)
{
    const QString path = BuildDataFilePath(code, DataFileKind(periodCode));
    std::optional<std::vector<KLineRecord>> bars = path.isEmpty() ? std::nullopt : ReadKLineFile(path);
    if (!bars)
        return false;
    // The newest bars, and room for the one of the record.
    if (bars->size() >= std::size_t(kConditionBarCapacity))
        bars->erase(bars->begin(), bars->end() - (kConditionBarCapacity - 1));
    // Logged before the move, which hands over the same buffer, so ClearKLineMap logs the same
    // address for it.
    LogCondition(
        QString("日线地址: %1   数组地址: %2").arg(quintptr(bars->data()), 0, 16).arg(quintptr(&m_bars), 0, 16));
    m_bars[code.GetCode().left(StockCode::kCodeLength)] = std::move(*bars);
    return true;
}

void ConditionAlarmThread::ClearKLineMap()
{
    for (const auto& [code, bars] : m_bars) {
        LogCondition(QString("map中key: %1  日线地址: %2   数组地址: %3")
                         .arg(code)
                         .arg(quintptr(bars.data()), 0, 16)
                         .arg(quintptr(&m_bars), 0, 16));
    }
    m_bars.clear();
}

void ConditionAlarmThread::Reset()
{
    // With the flag already set nothing has been loaded since the last clearing, so there is
    // nothing to free.
    if (m_reload)
        return;
    m_reload = true;
    ClearKLineMap();
    m_codes.clear();
}

FormulaSignal ConditionAlarmThread::EvaluateCondition(const QByteArray& record, int priceUnit) const
{
    if (record.size() < kHeadSize || m_bars.empty())
        return FormulaSignal::None;
    // Dated by the moment of evaluation, not by the time the record was queued.
    const std::optional<KLineRecord> bar = BuildConditionBar(record, m_period, QDateTime::currentDateTime());
    if (!bar || !IsConditionBarUsable(*bar))
        return FormulaSignal::None;
    ByteReader in(record);
    const StockCode code = StockCode::Read(in);
    const auto found = m_bars.find(code.GetCode().left(StockCode::kCodeLength));
    if (found == m_bars.end())
        return FormulaSignal::None;
    // Works on a copy, so the live bar does not stay in the stored ones and the next quote starts
    // from them again.
    std::vector<KLineRecord> bars;
    bars.reserve(found->second.size() + 1);
    bars.assign(found->second.begin(), found->second.end());
    bars.push_back(*bar);
    return EvaluateFormulaSignal(m_formula, bars, code, priceUnit);
}

void ConditionAlarmThread::Evaluate(const QByteArray& record, int priceUnit, const ConditionHitTarget& target)
{
    const FormulaSignal signal = EvaluateCondition(record, priceUnit);
    if (signal == FormulaSignal::None)
        return;
    // Every hit of a price above 0 is listed, which the usable bar has.
    PostToMainThread([record, signal, target] {
        // The window may have been destroyed while the hit was on its way, so it is tested here,
        // on the thread that delivers.
        if (!target.window || !target.deliver) {
            LogCondition("预警界面未创建");
            return;
        }
        target.deliver(MakeFormulaHit(record, signal));
    });
}

ConditionAlarmThread& GetConditionAlarmThread()
{
    // Built by the first call; its destructor at program exit ends the worker.
    static ConditionAlarmThread thread;
    return thread;
}

} // namespace kav
