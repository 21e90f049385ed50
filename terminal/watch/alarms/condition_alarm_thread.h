#pragma once

#include "watch/export.h"

#include "foundation/records/kline_record.h"
#include "platform/worker.h"
#include "watch/alarms/alarm_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>

// The condition alarm's worker: it keeps the stored bars of the listed stocks, appends a bar made from each queued
// real-time record and evaluates the formula "XQ-信号参照" over them. A buy or sell point becomes a hit, which goes to
// the list window on the main thread.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

struct CompiledFormula;

inline constexpr char kConditionFormulaName[] = "XQ-信号参照";

/// The signals of the formula: 2 a buy point, 1 a sell point, 0 none.
enum class FormulaSignal { None = 0, Sell = 1, Buy = 2 };

/// Room for the stored bars and the one made from the record.
inline constexpr int kConditionBarCapacity = 8000;

/// The bar that a real-time record adds to the stored ones, dated by `now`: yyyymmdd for the period "日线", a minute
/// key for any other period text. Amounts beyond the field are clamped. Nothing when a field is missing.
std::optional<KLineRecord> BuildConditionBar(QByteArrayView record, const QString& periodText, const QDateTime& now);
/// Whether the bar may be tested: prices, amount and the value above 0, and some volume.
bool IsConditionBarUsable(const KLineRecord& bar);

/// The signal at the newest bar: the formula's sixth drawn line with data carries something there for a buy, else the
/// fifth for a sell. A formula with fewer than six such lines gives none.
FormulaSignal EvaluateFormulaSignal(const std::shared_ptr<const CompiledFormula>& formula,
                                    std::span<const KLineRecord> bars, const StockCode& stock, int priceUnit);

/// Where a hit of a queued record is handed, on the main thread: the window that queued it, while it exists.
struct ConditionHitTarget {
    QPointer<QObject> window{};
    std::function<void(const AlarmHit&)> deliver{};
};

/// The records that wait for the worker, at most one per stock: a newer record of a stock replaces the one that
/// waits, since its bar holds the day so far. So the queue stays as long as the list of stocks however fast the
/// server pushes, and the worker always tests a stock's latest quote.
class PendingConditionRecords {
public:
    struct Entry {
        QByteArray record;
        int priceUnit = 0;
        ConditionHitTarget target;
    };

    /// True when the stock had nothing waiting, so that one job must be posted for it.
    bool Put(const StockCode& stock, Entry entry);
    /// The entry that waits for the stock, taken out; none when it was taken already.
    std::optional<Entry> Take(const StockCode& stock);
    void Clear();
    int Count() const;

private:
    mutable std::mutex m_lock;
    std::map<StockCode, Entry> m_entries;
};

class ConditionAlarmThread {
public:
    ConditionAlarmThread();
    ~ConditionAlarmThread();
    Q_DISABLE_COPY_MOVE(ConditionAlarmThread)

    /// Load (12775): reads the condition file and the stored bars of its stocks, once after a reset. The formula is
    /// taken from the formula table now, on the main thread.
    void PostLoad(const QString& conditionFile);
    /// Evaluate (12776): one queued record. The price unit is the stock's. A record of a stock whose previous record
    /// still waits takes its place.
    void PostEvaluate(QByteArray record, int priceUnit, ConditionHitTarget target);
    /// Reset (12777): the next load reads everything again.
    void PostReset();
    /// Quit (12783): drops what waits, frees everything and ends the thread.
    void Quit();

    /// Until every posted message has been handled; for tests.
    void WaitUntilIdle() { m_worker.WaitUntilIdle(); }

    /// How many codes have stored bars in memory (stocks of one 6-character code share them); worker state, read only
    /// while the worker is idle.
    int LoadedStockCount() const { return int(m_bars.size()); }

private:
    struct State;

    void Load(const QString& conditionFile, std::shared_ptr<const CompiledFormula> formula);
    /// The stored bars of one stock for the period; false when there is no usable file.
    bool LoadKLineFile(const StockCode& code, int periodCode);
    void ClearKLineMap();
    /// The signal of the record's bar over its stock's stored bars; none for a record that cannot be tested.
    FormulaSignal EvaluateCondition(const QByteArray& record, int priceUnit) const;
    void Evaluate(const QByteArray& record, int priceUnit, const ConditionHitTarget& target);
    void Reset();

    // Touched by the worker's jobs only.
    // Keyed by the 6-character code: the last loaded file of a code serves every market that lists it.
    std::map<QString, std::vector<KLineRecord>> m_bars;
    std::vector<StockCode> m_codes;
    QString m_period;
    std::shared_ptr<const CompiledFormula> m_formula;
    bool m_reload = true;

    PendingConditionRecords m_pending;
    Worker m_worker{"ConAlarm"};
};

/// The program's, started with the program and ended by its exit.
ConditionAlarmThread& GetConditionAlarmThread();

} // namespace kav
KAV_WATCH_END_EXPORTS
