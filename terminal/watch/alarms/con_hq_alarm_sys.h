#pragma once

#include "platform/result.h"
#include "watch/export.h"

#include "watch/alarms/alarm_records.h"

#include <QByteArrayView>

#include <functional>
#include <map>
#include <vector>

// The condition alarm: each watched stock's up-break and down-break prices, tested on the main thread for every
// real-time record, and the formula "XQ-信号参照", which the condition worker evaluates over the stock's stored bars.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

/// The bits of the condition engine's flag word.
enum ConditionAlarmFlag : std::uint32_t {
    kConditionFormula = 0x800, ///< the formula condition is on
};

/// The periods of the stored bars that the formula runs over.
inline constexpr char kConditionPeriodMinute1[] = "1分钟线";
inline constexpr char kConditionPeriodMinute5[] = "5分钟线";
inline constexpr char kConditionPeriodDay[] = "日线";

/// The condition run state, process-wide: 1 running, -1 stopped (at start); not stored.
int GetConditionAlarmState();
void SetConditionAlarmState(int value);
/// "触发时弹出预警对话框" of the condition alarm: its list shows itself when new hits arrive. Stored with it.
bool GetConditionPopUp();
void SetConditionPopUp(bool popUp);

/// The period code of the local store (16 day, 48 five minutes, 192 one minute) for a period text; any text but the
/// two minute periods gives the day file. Case is ignored.
int ConditionPeriodCode(const QString& periodText);

class CConHQAlarmSys {
public:
    /// A copy of one real-time record (head and body) for the formula test.
    using RecordQueue = std::function<void(QByteArray record)>;

    CConHQAlarmSys() = default;

    /// "HqConAlarm.Dat", beside "HqAlarm.Dat" in the logged-in user's own folder.
    static QString DefaultPath();

    /// Whether the file was read whole. A damaged file is set aside and named; the items read before the damage stay.
    bool Load(const QString& path);
    /// Writes a temporary file and renames it over the old one; the old file stays when that fails.
    Status Save(const QString& path) const;

    /// A real-time answer (0x0A03, 0x0201): 1 when a new hit was added, 0 when none.
    int ProcessAnswer(QByteArrayView answer);
    /// Whether a price break of a listed stock fired; `hit` is then filled. With the formula condition on, the record
    /// also goes to the queue.
    bool CheckRecord(QByteArrayView record, AlarmHit& hit);
    /// Whether the last price lies outside the item's break prices; the names of the breaks go into `text`. Nothing
    /// fires for a last price or a total volume of 0.
    static bool CheckPriceBreak(const AlarmStockItem& item, std::int64_t last, std::int64_t totalVolume, double scale,
                                QString& text);
    /// False, and nothing added, for a hit the same as a stored one.
    bool AddHit(const AlarmHit& hit);
    void ClearHits();
    void ClearItems();

    int FindItem(const StockCode& code) const;
    /// The listed stocks while the condition alarm runs; none while it is stopped.
    int CollectStocks(std::vector<StockCode>& out) const;

    const std::vector<AlarmHit>& Hits() const { return m_hits.Hits(); }
    const std::vector<AlarmStockItem>& Items() const { return m_items; }
    /// The list in this order; a second item of a stock is left out.
    void SetItems(std::vector<AlarmStockItem> items);
    /// False when the stock is listed already.
    bool AddItem(const AlarmStockItem& item);
    const QString& PeriodText() const { return m_period; }
    void SetPeriodText(const QString& text) { m_period = text; }
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    bool IsFormulaOn() const { return (m_flags & kConditionFormula) != 0; }

    /// Where the records go while the formula condition is on; without one they go nowhere.
    void SetRecordQueue(RecordQueue queue) { m_queue = std::move(queue); }

private:
    std::vector<AlarmStockItem> m_items;
    std::map<StockCode, int> m_itemIndex;
    QString m_period;
    std::uint32_t m_flags = 0;
    AlarmHitList m_hits;
    RecordQueue m_queue;
};

/// What the worker reads of "HqConAlarm.Dat": the period text and the listed stocks, in list order. Nothing for a file
/// that is missing or damaged.
struct ConditionFile {
    QString period{};
    std::uint32_t flags = 0;
    std::vector<AlarmStockItem> items{};
    bool popUp = false;
};
std::optional<ConditionFile> LoadConditionFile(const QString& path);

} // namespace kav
KAV_WATCH_END_EXPORTS
