#include "watch/alarms/hq_alarm_data.h"

#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/archive.h"
#include "platform/files.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace kav {
namespace {

std::atomic<int> g_radarState{-1};
std::atomic<bool> g_radarPopUp{false};

constexpr char kFileName[] = "HqAlarm.Dat";
constexpr std::uint16_t kUnicodeMark = 0xFFFE;
constexpr int kHeadSize = 32;
constexpr int kDefaultLot = 100;

// Offsets of the order book in a real-time record.
constexpr int kBuyVolumesOffset = 60;
constexpr int kSellVolumesOffset = 100;
constexpr int kLevelStep = 8;
constexpr int kLevels = 5;

struct TestName {
    std::uint32_t bit;
    const char* name;
};

// The order in which the tests run.
constexpr TestName kTestOrder[] = {
    {kRadarBigTradeLimit, "大笔限值预警"},
    {kRadarBigTradeShare, "大笔份额预警"},
    {kRadarBigTradeMove, "单笔升跌预警"},
    {kRadarOrderDifference, "委差预警"},
    {kRadarOrderRatio, "委比预警"},
    {kRadarVolumeRatio, "量比预警"},
    {kRadarRise, "涨幅预警"},
    {kRadarFall, "跌幅预警"},
    {kRadarNewHigh, "创新高预警"},
    {kRadarNewLow, "创新低预警"},
};

// The fields of one record that the tests read; the order book and the lot size only where the record holds them.
struct QuoteFields {
    StockCode code;
    int minutes = 0;
    std::int64_t tradeVolume = 0;
    std::int64_t open = 0;
    std::int32_t high = 0;
    std::int64_t low = 0;
    std::int64_t last = 0;
    std::int64_t totalVolume = 0;
    double amount = 0;
    bool hasBook = false;
    std::int64_t buy = 0;
    std::int64_t sell = 0;
    std::int64_t lot = kDefaultLot;
};

QuoteFields ReadFields(QByteArrayView record)
{
    ByteReader in(record);
    QuoteFields fields;
    fields.code = StockCode::Read(in);
    fields.minutes = in.At(quote_offset::kMinutes).U16();
    fields.tradeVolume = in.At(quote_offset::kTradeVolume).I32();
    fields.open = in.At(quote_offset::kOpen).I32();
    fields.high = in.At(quote_offset::kHigh).I32();
    fields.low = in.At(quote_offset::kLow).I32();
    fields.last = in.At(quote_offset::kLast).I32();
    fields.totalVolume = in.At(quote_offset::kTotalVolume).I32();
    fields.amount = in.At(quote_offset::kAmount).F32();
    if (record.size() >= quote_offset::kLot) {
        fields.hasBook = true;
        for (int level = 0; level < kLevels; ++level) {
            fields.buy += in.At(kBuyVolumesOffset + level * kLevelStep).I32();
            fields.sell += in.At(kSellVolumesOffset + level * kLevelStep).I32();
        }
    }
    if (record.size() >= quote_offset::kLot + 4) {
        if (const std::int32_t lot = in.At(quote_offset::kLot).I32(); lot > 0)
            fields.lot = lot;
    }
    return fields;
}

bool IsSuspended(const QuoteFields& q)
{
    return q.amount == 0 && q.totalVolume == 0 && q.low == 0 && q.last == 0 && q.open == 0;
}

} // namespace

int GetMarketRadarState()
{
    return g_radarState.load();
}

void SetMarketRadarState(int value)
{
    // Re-written until it reads back what was written; the word is atomic, so the first write holds and no pause is
    // needed.
    for (int round = 0; round < 100 && g_radarState.load() != value; ++round)
        g_radarState.store(value);
}

bool GetRadarPopUp()
{
    return g_radarPopUp.load();
}

void SetRadarPopUp(bool popUp)
{
    g_radarPopUp.store(popUp);
}

QString ReadAlarmString(ArchiveReader& in)
{
    ArchiveReader probe = in;
    if (probe.U8() == 0xFF && probe.U16() == kUnicodeMark) {
        in = probe;
        qsizetype length = in.U8();
        if (length == 0xFF) {
            length = in.U16();
            if (length == 0xFFFF)
                length = in.U32();
        }
        if (length < 0 || length > in.Remaining() / 2) {
            in.Fail();
            return {};
        }
        const QByteArrayView bytes = in.Bytes(length * 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), length);
    }
    return in.String();
}

CHQAlarmData::CHQAlarmData()
{
    Load(DefaultPath());
}

QString CHQAlarmData::DefaultPath()
{
    return GetOwnUserDir() + kFileName;
}

bool CHQAlarmData::Load(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return false;
    ArchiveReader in(*content);
    // What is read before a damage stays, field by field.
    for (double& threshold : m_thresholds) {
        const double value = in.F64();
        if (!in.Ok())
            break;
        threshold = value;
    }
    // Each stock takes at least a length byte, a code and a market type.
    const int count = in.Bounded(in.I32(), 1 + StockCode::kCodeLength + 2);
    const std::uint32_t switches = in.U32();
    if (in.Ok())
        m_switches = switches;
    in.I32(); // reserved
    // A stock that the code table no longer holds is dropped. While there is no code table yet (a first start before
    // the server has sent one), each stock stays under its code, so that the next save does not empty the list.
    const bool haveCodeTable = !IsCodeTableEmpty();
    std::vector<StockRecord> stocks;
    for (int i = 0; i < count && in.Ok(); ++i) {
        const QString code = ReadAlarmString(in).left(StockCode::kCodeLength);
        const MarketType type = in.U16();
        if (!in.Ok())
            break;
        const StockCode key(type, code);
        const StockRecord* known = GetStockRecord(key);
        if (known) {
            stocks.push_back(*known);
        } else if (!haveCodeTable) {
            StockRecord stock;
            stock.stockCode = key;
            stocks.push_back(std::move(stock));
        }
    }
    const std::int32_t popUp = in.I32();
    SetStocks(std::move(stocks));
    if (!in.Ok()) {
        // What was read before the damage stays; the next save writes a whole file where this one was.
        if (const Result<QString> aside = SetDamagedFileAside(path, "损坏之前的预警设置和股票照旧"); !aside)
            WriteRunLog(aside.Reason());
        return false;
    }
    SetRadarPopUp(popUp != 0);
    return true;
}

Status CHQAlarmData::Save(const QString& path) const
{
    ArchiveWriter out;
    for (double value : m_thresholds)
        out.F64(value);
    out.I32(std::int32_t(m_stocks.size()));
    out.U32(m_switches);
    out.I32(0);
    for (const StockRecord& stock : m_stocks) {
        out.String(stock.stockCode.GetCode());
        out.U16(stock.stockCode.marketType);
    }
    out.I32(GetRadarPopUp() ? 1 : 0);
    return SaveFile(path, out.Take());
}

int CHQAlarmData::ProcessAnswer(QByteArrayView answer)
{
    bool added = false;
    ForEachRealTimeRecord(answer, [&](QByteArrayView record) {
        AlarmHit hit;
        if (TestRecord(record, hit))
            added = AddHit(hit) || added;
    });
    return added ? 1 : 0;
}

AlarmStockItem* CHQAlarmData::TrackingItem(const StockRecord& stock, std::int32_t dayHigh, std::int32_t dayLow)
{
    const int index = FindTrackingItem(stock.stockCode);
    if (index >= 0)
        return &m_tracking[index];
    // The marks start at the previous close and take in what the day has reached before the first record seen, so
    // that only a price beyond both is new.
    AlarmStockItem item = AlarmStockItem::FromPreviousClose(stock.stockCode, stock.prevClose);
    item.highMark = std::max(item.highMark, dayHigh);
    if (dayLow > 0)
        item.lowMark = item.lowMark > 0 ? std::min(item.lowMark, dayLow) : dayLow;
    m_trackingIndex[item.stock] = int(m_tracking.size());
    m_tracking.push_back(item);
    return &m_tracking.back();
}

bool CHQAlarmData::TestRecord(QByteArrayView record, AlarmHit& hit)
{
    if (record.size() < kHeadSize)
        return false;
    const QuoteFields q = ReadFields(record);
    const int index = FindStock(q.code);
    if (index < 0)
        return false;
    // The list's copy takes the code table's record once there is one: one loaded before it only carries its code.
    StockRecord& listed = m_stocks[index];
    if (listed.name.isEmpty())
        listed.CopyFrom(GetStockRecord(q.code));
    // The previous close and the volume base are the code table's of now, which a new day renews; a stock that the
    // code table does not hold (yet) is tested with its list copy, not with the default stock's figures.
    const StockRecord* current = GetStockRecord(q.code);
    const StockRecord& stock = current ? *current : listed;

    QString text;
    if ((m_switches & kRadarSuspension) && IsSuspended(q)) {
        text = "停板预警";
    } else {
        const int decimals = PriceDecimals(q.code);
        const double scale = std::pow(10.0, decimals);
        const std::int64_t hands = q.tradeVolume / q.lot;
        const std::int64_t dayHands = q.totalVolume / q.lot;
        const double tradeAmount = hands > 0 ? double(hands) * double(q.last) / scale * double(q.lot) * 0.0001 : 0;
        const double tradeShare = hands > 0 && dayHands > 0 ? double(hands) * 100 / double(dayHands) : 0;
        const int dayMinutes = GetDayMinuteCount(q.code.marketType);
        const std::uint64_t base = stock.avgVolume5;
        const std::int64_t volumeRatio =
            base != 0 ? std::int64_t(double(q.totalVolume) * dayMinutes * 100 / (double(q.minutes + 1) * double(base)))
                      : 0;
        const std::int64_t reference = stock.prevClose;
        const std::int64_t diff = q.last - reference;
        // A record without a last price has not traded yet: no change to test, where a price of 0 would read as a
        // fall of 100 %. A reference price of 0 makes any positive last price an endless rise.
        const bool hasChange = q.last != 0;
        const double change = reference != 0 ? double(std::abs(diff)) * 100 / double(reference)
                              : diff != 0    ? std::numeric_limits<double>::infinity()
                                             : 0;
        const auto fires = [&](std::uint32_t bit) {
            switch (bit) {
            case kRadarBigTradeLimit: return tradeAmount > Threshold(RadarThreshold::BigTradeLimit);
            case kRadarBigTradeShare: return tradeShare > Threshold(RadarThreshold::BigTradeShare);
            case kRadarBigTradeMove:
                return double(volumeRatio) > Threshold(RadarThreshold::BigTradeMove) &&
                       tradeAmount > Threshold(RadarThreshold::BigTradeLimit);
            case kRadarOrderDifference:
                return q.hasBook && double((q.buy - q.sell) / q.lot) > Threshold(RadarThreshold::OrderDifference);
            case kRadarOrderRatio:
                return q.hasBook && q.buy + q.sell > 0 &&
                       double((q.buy - q.sell) * 100 / (q.buy + q.sell)) > Threshold(RadarThreshold::OrderRatio);
            case kRadarVolumeRatio: return double(volumeRatio) > Threshold(RadarThreshold::VolumeRatio);
            case kRadarRise: return hasChange && diff >= 0 && change > Threshold(RadarThreshold::Rise);
            case kRadarFall: return hasChange && diff < 0 && change > Threshold(RadarThreshold::Fall);
            case kRadarNewHigh: {
                AlarmStockItem* item = TrackingItem(stock, q.high, std::int32_t(q.low));
                if (q.last <= item->highMark)
                    return false;
                item->highMark = std::int32_t(q.last);
                return true;
            }
            case kRadarNewLow: {
                AlarmStockItem* item = TrackingItem(stock, q.high, std::int32_t(q.low));
                if (q.last == 0 || q.last > item->highMark || q.last >= item->lowMark)
                    return false;
                item->lowMark = std::int32_t(q.last);
                return true;
            }
            default: return false;
            }
        };
        for (const TestName& test : kTestOrder) {
            if ((m_switches & test.bit) && fires(test.bit)) {
                if (!text.isEmpty())
                    text += '|';
                text += test.name;
            }
        }
    }
    if (text.isEmpty())
        return false;
    hit = {.stock = q.code,
           .time = ClockTimeHHMM(q.code, q.minutes),
           .price = double(q.last) / PriceScale(q.code),
           .volume = VolumeInHands(record),
           .text = text};
    return true;
}

bool CHQAlarmData::AddHit(const AlarmHit& hit)
{
    return m_hits.Add(hit);
}

void CHQAlarmData::ClearStocks()
{
    SetStocks({});
}

int CHQAlarmData::FindStock(const StockCode& code) const
{
    const auto found = m_stockIndex.find(code);
    return found == m_stockIndex.end() ? -1 : found->second;
}

int CHQAlarmData::FindTrackingItem(const StockCode& code) const
{
    const auto found = m_trackingIndex.find(code);
    return found == m_trackingIndex.end() ? -1 : found->second;
}

int CHQAlarmData::CollectStocks(std::vector<StockCode>& out) const
{
    if (GetMarketRadarState() != 1)
        return 0;
    for (const StockRecord& stock : m_stocks)
        out.push_back(stock.stockCode);
    return int(m_stocks.size());
}

void CHQAlarmData::SetStocks(std::vector<StockRecord> stocks)
{
    m_stocks.clear();
    m_stockIndex.clear();
    m_tracking.clear();
    m_trackingIndex.clear();
    for (StockRecord& stock : stocks)
        AddStock(stock);
}

bool CHQAlarmData::AddStock(const StockRecord& stock)
{
    if (FindStock(stock.stockCode) >= 0)
        return false;
    m_stockIndex[stock.stockCode] = int(m_stocks.size());
    m_stocks.push_back(stock);
    return true;
}

} // namespace kav
