#pragma once

#include "watch/export.h"

#include "foundation/records/stock_record.h"
#include "platform/result.h"
#include "watch/alarms/alarm_records.h"

#include <QByteArrayView>

#include <array>
#include <map>
#include <vector>

// The market radar: eleven tests over the real-time quotes of the watched stocks, with the hits they raise.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

/// Bits of the radar's test switch word.
enum RadarTest : std::uint32_t {
    kRadarNewHigh = 0x001,
    kRadarNewLow = 0x002,
    kRadarSuspension = 0x004,
    kRadarRise = 0x008,
    kRadarVolumeRatio = 0x010,
    kRadarBigTradeMove = 0x020,
    kRadarBigTradeLimit = 0x040,
    kRadarBigTradeShare = 0x080,
    kRadarOrderDifference = 0x100,
    kRadarFall = 0x200,
    kRadarOrderRatio = 0x400,
};

/// Every test but the suspension test.
inline constexpr std::uint32_t kDefaultRadarTests = 0x7FB;

/// The eight thresholds, in their stored order.
enum class RadarThreshold {
    Rise,
    Fall,
    VolumeRatio,
    BigTradeMove,
    BigTradeLimit,
    BigTradeShare,
    OrderRatio,
    OrderDifference,
};
inline constexpr int kRadarThresholdCount = 8;
using RadarThresholds = std::array<double, kRadarThresholdCount>;
inline constexpr RadarThresholds kDefaultRadarThresholds = {5.0, 5.0, 5.0, 0.1, 50.0, 0.1, 50.0, 500.0};

/// The radar run state, process-wide: 1 running, -1 stopped (at start).
int GetMarketRadarState();
void SetMarketRadarState(int value);
/// "触发时弹出预警对话框": the radar list shows itself when new hits arrive. Process-wide, stored with the radar.
bool GetRadarPopUp();
void SetRadarPopUp(bool popUp);

class CHQAlarmData {
public:
    /// With the defaults, then what "HqAlarm.Dat" in the user's own folder holds.
    CHQAlarmData();

    /// "HqAlarm.Dat" in the logged-in user's own folder.
    static QString DefaultPath();

    /// Whether the file was read whole. A damaged file is set aside and named; what was read before the damage stays.
    bool Load(const QString& path);
    /// Writes a temporary file and renames it over the old one.
    Status Save(const QString& path) const;

    /// A real-time answer (0x0A03, 0x0201): 1 when a new hit was added, 0 when none.
    int ProcessAnswer(QByteArrayView answer);
    /// Whether the stock of the record is watched and a test fired; `hit` is then filled.
    bool TestRecord(QByteArrayView record, AlarmHit& hit);
    /// False, and nothing added, for a hit the same as a stored one.
    bool AddHit(const AlarmHit& hit);
    void ClearHits() { m_hits.Clear(); }
    void ClearStocks();

    int FindStock(const StockCode& code) const;
    int FindTrackingItem(const StockCode& code) const;
    /// The watched stocks while the radar runs; none while it is stopped.
    int CollectStocks(std::vector<StockCode>& out) const;

    const std::vector<AlarmHit>& Hits() const { return m_hits.Hits(); }
    const std::vector<StockRecord>& Stocks() const { return m_stocks; }
    /// The stock list in this order; each stock's high and low marks start again at its previous close.
    void SetStocks(std::vector<StockRecord> stocks);
    /// Appends one stock; false when it is watched already.
    bool AddStock(const StockRecord& stock);
    std::uint32_t TestSwitches() const { return m_switches; }
    void SetTestSwitches(std::uint32_t switches) { m_switches = switches; }
    double Threshold(RadarThreshold which) const { return m_thresholds[int(which)]; }
    void SetThreshold(RadarThreshold which, double value) { m_thresholds[int(which)] = value; }
    const RadarThresholds& Thresholds() const { return m_thresholds; }

private:
    AlarmStockItem* TrackingItem(const StockRecord& stock, std::int32_t dayHigh, std::int32_t dayLow);

    std::vector<AlarmStockItem> m_tracking;
    std::vector<StockRecord> m_stocks;
    /// Where each stock stands in the two lists: a busy market asks for every record.
    std::map<StockCode, int> m_stockIndex;
    std::map<StockCode, int> m_trackingIndex;
    std::uint32_t m_switches = kDefaultRadarTests;
    RadarThresholds m_thresholds = kDefaultRadarThresholds;
    AlarmHitList m_hits;
};

/// The archive's strings as "HqAlarm.Dat" and "HqConAlarm.Dat" store them: GBK behind a length of 1, 3 or 7 bytes,
/// or UTF-16 behind 0xFF 0xFFFE.
QString ReadAlarmString(class ArchiveReader& in);

} // namespace kav
KAV_WATCH_END_EXPORTS
